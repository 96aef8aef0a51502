// Framework resource and command IDs, shared by C++ and the resource compiler.
#ifndef VELMOR_AFXRES_H
#define VELMOR_AFXRES_H

// Standard commands
#define ID_SEPARATOR    0
#define ID_FILE_NEW     57600
#define ID_FILE_OPEN    57601
#define ID_FILE_CLOSE   57602
#define ID_FILE_SAVE    57603
#define ID_FILE_SAVE_AS 57604
#define ID_EDIT_COPY    57634
#define ID_EDIT_CUT     57635
#define ID_EDIT_PASTE   57637
#define ID_EDIT_UNDO    57643
#define ID_APP_ABOUT    57664
#define ID_APP_EXIT     57665
#define ID_HELP         57670
#define ID_NEXT_PANE    57680
#define ID_PREV_PANE    57681

// Status bar indicators (also the IDs of their strings)
#define ID_INDICATOR_CAPS 59137
#define ID_INDICATOR_NUM  59138
#define ID_INDICATOR_SCRL 59139

// Child window IDs
#define AFX_IDW_STATUS_BAR 59393
#define AFX_IDW_PANE_FIRST 59648

// Window classes: a frame's class is this prefix followed by its resource ID in decimal.
// AFX_WNDCLASS_FRAME_OF(IDR_MAINFRAME) spells that name out for an ID defined as a plain
// decimal number, as the IDs in resource.h are.
#define AFX_WNDCLASS_FRAME        L"VelmorFrame:"
#define AFX_WNDCLASS_DECIMAL_(n)  #n
#define AFX_WNDCLASS_FRAME_OF(id) AFX_WNDCLASS_FRAME AFX_WNDCLASS_DECIMAL_(id)

// Strings
#define AFX_IDS_APP_TITLE   57344
#define AFX_IDS_IDLEMESSAGE 57345
#define AFX_IDS_SCFIRST     61184
// The system menu's prompts: AFX_IDS_SCFIRST + (command - SC_SIZE) / 16.
#define AFX_IDS_SCSIZE       61184
#define AFX_IDS_SCMOVE       61185
#define AFX_IDS_SCMINIMIZE   61186
#define AFX_IDS_SCMAXIMIZE   61187
#define AFX_IDS_SCNEXTWINDOW 61188
#define AFX_IDS_SCPREVWINDOW 61189
#define AFX_IDS_SCCLOSE      61190
#define AFX_IDS_SCRESTORE    61202
#define AFX_IDS_SCTASKLIST   61203
#define AFX_IDS_OPENFILE     61440
#define AFX_IDS_SAVEFILE     61441
#define AFX_IDS_ALLFILTER    61442
#define AFX_IDS_UNTITLED     61443

// Prompts and file error texts ("%1" stands for the path)
#define AFX_IDP_ASK_TO_SAVE          61699
#define AFX_IDP_FAILED_TO_CREATE_DOC 61700
#define AFX_IDP_FAILED_FILE_DIALOG   61701
#define AFX_IDP_FILE_DIALOG_ERROR    61702
#define AFX_IDP_FILE_NONE            61856
#define AFX_IDP_FILE_GENERIC         61857
#define AFX_IDP_FILE_NOT_FOUND       61858
#define AFX_IDP_FILE_BAD_PATH        61859
#define AFX_IDP_FILE_TOO_MANY_OPEN   61860
#define AFX_IDP_FILE_ACCESS_DENIED   61861
#define AFX_IDP_FILE_INVALID_FILE    61862
#define AFX_IDP_FILE_REMOVE_CURRENT  61863
#define AFX_IDP_FILE_DIR_FULL        61864
#define AFX_IDP_FILE_BAD_SEEK        61865
#define AFX_IDP_FILE_HARD_IO         61866
#define AFX_IDP_FILE_SHARING         61867
#define AFX_IDP_FILE_LOCKING         61868
#define AFX_IDP_FILE_DISKFULL        61869
#define AFX_IDP_FILE_EOF             61870

#endif
