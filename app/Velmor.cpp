// The application object and start-up.
#include "Velmor.h"

#include "../model/VelmorDoc.h"
#include "../res/resource.h"
#include "../view/VelmorView.h"
#include "AboutDlg.h"
#include "MainFrm.h"

// The IDs do not follow the index order (the blank's up form comes after tiles 1-5),
// so images are loaded by this table, never by counting IDs.
const UINT g_nTileIconID[kTileImages] = {
    IDI_TILE0_UP,   IDI_TILE1_UP,   IDI_TILE2_UP,    IDI_TILE3_UP,    IDI_TILE4_UP,    IDI_TILE5_UP,   IDI_TILE6_UP,
    IDI_TILE7_UP,   IDI_TILE8_UP,   IDI_TILE9_UP,    IDI_TILE10_UP,   IDI_TILE11_UP,   IDI_TILE12_UP,  IDI_TILE0_DOWN,
    IDI_TILE1_DOWN, IDI_TILE2_DOWN, IDI_TILE3_DOWN,  IDI_TILE4_DOWN,  IDI_TILE5_DOWN,  IDI_TILE6_DOWN, IDI_TILE7_DOWN,
    IDI_TILE8_DOWN, IDI_TILE9_DOWN, IDI_TILE10_DOWN, IDI_TILE11_DOWN, IDI_TILE12_DOWN,
};

CVelmorApp theApp;

// clang-format off
BEGIN_MESSAGE_MAP(CVelmorApp, CWinApp)
    afx::OnCommand<ID_APP_ABOUT, &CVelmorApp::OnAppAbout>(),
    afx::OnCommand<ID_FILE_NEW, &CWinApp::OnFileNew>(),
    afx::OnCommand<ID_FILE_OPEN, &CWinApp::OnFileOpen>(),
END_MESSAGE_MAP()
// clang-format on

// The icon slots are zero as a static object's are; they are filled by InitInstance.
CVelmorApp::CVelmorApp() {}

CVelmorApp::~CVelmorApp() = default;

BOOL CVelmorApp::InitInstance()
{
    // Asked for the look of old systems' dialogs; from Windows 4 on it does nothing.
    Enable3dControlsStatic();
    // No recent-file list: the game keeps nothing between runs.
    LoadStdProfileSettings(0);

    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, &CVelmorDoc::runtimeClass, &CMainFrame::runtimeClass,
                                          &CVelmorView::runtimeClass));

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return FALSE;

    // The window is shown but not yet painted: the first paint finds every image in place.
    for (int i = 0; i < kTileImages; ++i)
        m_hTileIcon[i] = LoadIcon(g_nTileIconID[i], kImageSize, kImageSize);
    return TRUE;
}

void CVelmorApp::OnAppAbout()
{
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
