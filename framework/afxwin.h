// Velmor's small document/view application framework. Include this header; it brings in
// the framework's headers by area:
//
//   afxmsg.h    CObject, CRuntimeClass   run-time class records and dynamic creation
//               CCmdTarget, CCmdUI       message maps, command routing and enabling
//   afxwnd.h    CWnd                     a window object bound to its HWND
//               CFrameWnd                the main window: menu, accelerators, status bar, layout
//               CView                    the pane that shows a document
//               AfxGetWindowDpi ...      the screen scale, on every system from Windows 7 on
//   afxdoc.h    CDocument, CArchive      document data, its path and title, file commands
//               CDocTemplate,
//               CSingleDocTemplate       binds document, frame and view classes to one resource ID
//   afxapp.h    CCommandLineInfo         the standard command line
//               CWinApp                  the application object, start-up and the message loop
//   afxdlgs.h   CDialog                  modal dialogs from a template, message boxes
//               CStatusBar               the frame's status bar, the system's control
//   afxstr.h    CString, CArray          strings, arrays and string resources
//   afxres.h                             the framework's resource and command IDs
#ifndef VELMOR_AFXWIN_H
#define VELMOR_AFXWIN_H

#include "afxmsg.h"
#include "afxwnd.h"
#include "afxdoc.h"
#include "afxapp.h"
#include "afxdlgs.h"

#endif
