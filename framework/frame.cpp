// The frame window: creation, its view and layout, commands, prompts, showing and closing.
#include "afxwin.h"

namespace {

// A frame window class carrying the frame's icon, registered once per resource ID.
LPCWSTR RegisterFrameClass(UINT nIDResource)
{
    static wchar_t szName[32];
    wsprintfW(szName, AFX_WNDCLASS_FRAME L"%u", nIDResource);
    return AfxRegisterClassOnce(szName, CS_DBLCLKS, COLOR_WINDOW, nIDResource);
}

UINT KeyOfIndicator(UINT nID)
{
    switch (nID)
    {
    case ID_INDICATOR_CAPS: return VK_CAPITAL;
    case ID_INDICATOR_NUM: return VK_NUMLOCK;
    case ID_INDICATOR_SCRL: return VK_SCROLL;
    }
    return 0;
}

}  // namespace

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

// clang-format off
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    afx::OnWmCreate<&CFrameWnd::OnCreate>(),
    afx::OnWmSize<&CFrameWnd::OnSize>(),
    afx::OnWmClose<&CFrameWnd::OnClose>(),
    afx::OnWmSetFocus<&CFrameWnd::OnSetFocus>(),
    afx::OnWmMenuSelect<&CFrameWnd::OnMenuSelect>(),
    afx::OnWmInitMenuPopup<&CFrameWnd::OnInitMenuPopup>(),
    afx::OnMessage<WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString>(),
    afx::OnMessage<WM_HELP, &CFrameWnd::OnHelpKey>(),
    afx::OnWmSysColorChange<&CFrameWnd::OnSysColorChange>(),
    afx::OnWmSettingChange<&CFrameWnd::OnSettingChange>(),
    afx::OnWmThemeChanged<&CFrameWnd::OnThemeChanged>(),
    afx::OnUpdateCommandRange<ID_INDICATOR_CAPS, ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator>(),
    afx::OnWmGetMinMaxInfo<&CFrameWnd::OnGetMinMaxInfo>(),
    afx::OnMessage<WM_GETDPISCALEDSIZE, &CFrameWnd::OnGetDpiScaledSize>(),
    afx::OnMessage<WM_ENTERSIZEMOVE, &CFrameWnd::OnEnterSizeMove>(),
    afx::OnMessage<WM_EXITSIZEMOVE, &CFrameWnd::OnExitSizeMove>(),
    afx::OnWmDpiChanged<&CFrameWnd::OnDpiChanged>(),
END_MESSAGE_MAP()
// clang-format on

// The window and its icons are gone by now; the icons were the window's only.
CFrameWnd::~CFrameWnd()
{
    if (m_hIconBig)
        DestroyIcon(m_hIconBig);
    if (m_hIconSmall)
        DestroyIcon(m_hIconSmall);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDResource = nIDResource;
    CString strDoc = AfxLoadString(nIDResource);
    m_strTitle = strDoc.substr(0, strDoc.find(L'\n'));
    HINSTANCE hInst = AfxGetResourceHandle();
    LPCWSTR lpszClass = RegisterFrameClass(nIDResource);
    m_hMenuDefault = LoadMenuW(hInst, MAKEINTRESOURCEW(nIDResource));
    m_hAccelTable = LoadAcceleratorsW(hInst, MAKEINTRESOURCEW(nIDResource));
    // On failure the window, if it was made, is gone and this object with it.
    if (!CreateEx(0, lpszClass, m_strTitle.c_str(), dwDefaultStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, pParentWnd ? pParentWnd->m_hWnd : nullptr, m_hMenuDefault, pContext))
        return FALSE;
    // Icons of the window's own: WM_GETICON answers only what WM_SETICON set, and some shells and
    // screen readers ask the window rather than its class. They are at the window's scale.
    SetIconsForDpi(GetDpi());
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = RegisterFrameClass(m_nIDResource);
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

int CFrameWnd::FirstShowState(int nCmdShow, DWORD dwStyle, int nStartupShow)
{
    if (nCmdShow == SW_SHOWDEFAULT)
        nCmdShow = nStartupShow >= 0 && nStartupShow != SW_SHOWDEFAULT ? nStartupShow : SW_SHOWNORMAL;
    // ShowWindow maximises even a frame without a maximise box: pinned to the screen's corner
    // at its own size, it could not be moved.
    if (nCmdShow == SW_SHOWMAXIMIZED && !(dwStyle & WS_MAXIMIZEBOX))
        return SW_SHOWNORMAL;
    return nCmdShow;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (Default() == -1)
        return -1;
    m_nLayoutDpi = m_nReportedDpi = QueryWindowDpi();
    m_settings = ReadSettings(m_nLayoutDpi);
    auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (!OnCreateClient(lpcs, pContext))
        return -1;
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    if (!pObject || !pObject->IsKindOf(&CWnd::runtimeClass))
    {
        delete pObject;
        return nullptr;
    }
    auto* pView = static_cast<CWnd*>(pObject);
    RECT rc{0, 0, 0, 0};
    // A view that fails to be created has deleted itself already.
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, rc, this, nID, pContext))
        return nullptr;
    if (!m_pViewActive && pView->IsKindOf(&CView::runtimeClass))
        m_pViewActive = static_cast<CView*>(pView);
    // The view draws its own sunken edge; two would be one too many.
    if (pView->GetExStyle() & WS_EX_CLIENTEDGE)
        ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    return pView;
}

CStatusBar* CFrameWnd::GetMessageBar() const
{
    CWnd* pBar = FromHandle(GetDlgItem(AFX_IDW_STATUS_BAR));
    return pBar && pBar->IsKindOf(&CStatusBar::runtimeClass) ? static_cast<CStatusBar*>(pBar) : nullptr;
}

void CFrameWnd::RecalcLayout()
{
    RECT rc;
    GetClientRect(&rc);
    // The bar's own style, not whether it shows: while the frame is still hidden the bar
    // must be laid out all the same.
    if (CStatusBar* pBar = GetMessageBar(); pBar && (pBar->GetStyle() & WS_VISIBLE))
    {
        int cy = pBar->GetHeight();
        rc.bottom -= cy;
        ::MoveWindow(pBar->m_hWnd, 0, rc.bottom, rc.right, cy, TRUE);
    }
    if (HWND hView = GetDlgItem(AFX_IDW_PANE_FIRST))
        ::MoveWindow(hView, 0, 0, rc.right, rc.bottom > 0 ? rc.bottom : 0, TRUE);
}

void CFrameWnd::OnSetFocus()
{
    if (m_pViewActive && m_pViewActive->m_hWnd)
        ::SetFocus(m_pViewActive->m_hWnd);
}

CDocument* CFrameWnd::GetActiveDocument() const { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }

void CFrameWnd::OnClose()
{
    HWND hWnd = m_hWnd;
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this)
    {
        // The main window asks once for every document, then closes them all,
        // which destroys their frames, this one among them.
        if (!pApp->SaveAllModified())
            return;
        pApp->CloseAllDocuments(FALSE);
    }
    else if (CDocument* pDoc = GetActiveDocument(); pDoc && !pDoc->CanCloseFrame(this))
    {
        return;
    }
    if (IsWindow(hWnd))
        ::DestroyWindow(hWnd);
}

void CFrameWnd::PostNcDestroy()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this)
    {
        pApp->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    delete this;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || !m_hAccelTable)
        return FALSE;
    if (pMsg->hwnd != m_hWnd && !IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    if (GetActiveWindow() != m_hWnd || !IsWindowEnabled(m_hWnd))
        return FALSE;
    return TranslateAcceleratorW(m_hWnd, m_hAccelTable, pMsg) != 0;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo)
{
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pInfo);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    CString caption = m_strTitle;
    CDocument* pDoc = GetActiveDocument();
    if (bAddToTitle && pDoc)
        caption = (GetStyle() & FWS_PREFIXTITLE) ? pDoc->GetTitle() + L" - " + m_strTitle
                                                 : m_strTitle + L" - " + pDoc->GetTitle();
    if (GetWindowText() != caption)
        SetWindowText(caption.c_str());
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1)
        nCmdShow = !IsWindowVisible() ? SW_SHOWNORMAL : IsIconic(m_hWnd) ? SW_RESTORE : SW_SHOW;
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_HIDE && nCmdShow != SW_MINIMIZE && nCmdShow != SW_SHOWMINNOACTIVE)
        BringWindowToTop(m_hWnd);
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    if (!m_pViewActive)
    {
        CWnd* pView = FromHandle(GetDlgItem(AFX_IDW_PANE_FIRST));
        if (pView && pView->IsKindOf(&CView::runtimeClass))
            m_pViewActive = static_cast<CView*>(pView);
    }
    if (bMakeVisible)
    {
        if (CView* pView = pDoc ? pDoc->GetFirstView() : nullptr)
            pView->OnInitialUpdate();
        int nCmdShow = -1;
        CWinApp* pApp = AfxGetApp();
        const bool bFirst = pApp && pApp->m_pMainWnd == this && pApp->m_nCmdShow != -1;
        if (bFirst)
        {
            // The show state given at start-up applies to the first showing only.
            STARTUPINFOW si{};
            si.cb = sizeof(si);
            GetStartupInfoW(&si);
            const int nStartup = (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : -1;
            nCmdShow = FirstShowState(pApp->m_nCmdShow, GetStyle(), nStartup);
            pApp->m_nCmdShow = -1;
        }
        ActivateFrame(nCmdShow);
        // ShowWindow's first call may take the start-up info's state whatever it is given
        // ("ShowWindow function"): a maximise that the frame cannot have is undone. The frame's
        // maximised size and place are its normal ones (OnGetMinMaxInfo), so nothing larger
        // was shown meanwhile and the restore moves nothing.
        if (bFirst && IsZoomed(m_hWnd) && !(GetStyle() & WS_MAXIMIZEBOX))
            ShowWindow(SW_RESTORE);
    }
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::SetMessageText(const CString& text)
{
    if (CStatusBar* pBar = GetMessageBar())
        pBar->SetPaneText(0, text);
}

void CFrameWnd::SetMessageText(UINT nID) { SetMessageText(nID ? AfxExtractPrompt(AfxLoadString(nID)) : CString()); }

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    if (wParam)
        SetMessageText(static_cast<UINT>(wParam));
    else
        SetMessageText(lParam ? CString(reinterpret_cast<LPCWSTR>(lParam)) : CString());
    return 0;
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    if (nFlags == 0xFFFF && !hSysMenu)
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;  // the menu has closed
    else if (nFlags & (MF_SEPARATOR | MF_POPUP))
        m_nIDTracking = 0;
    else if ((nFlags & MF_SYSMENU) || nItemID >= 0xF000)
        m_nIDTracking = nItemID >= 0xF000 ? AfxSysCommandPromptID(nItemID) : 0;
    else
        m_nIDTracking = nItemID;
    OnSetMessageString(m_nIDTracking, 0);
}

void CFrameWnd::OnInitMenuPopup(HMENU hPopup, UINT, BOOL bSysMenu)
{
    Default();
    if (bSysMenu)
        return;
    int nCount = GetMenuItemCount(hPopup);
    for (int i = 0; i < nCount; ++i)
    {
        UINT nID = GetMenuItemID(hPopup, i);
        if (nID == 0 || nID == static_cast<UINT>(-1))
            continue;  // separators and sub-menus
        CCmdUI state;
        state.m_nID = nID;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_hMenu = hPopup;
        state.DoUpdate(this, TRUE);
    }
}

LRESULT CFrameWnd::OnHelpKey(WPARAM, LPARAM)
{
    // F1 becomes the help command, which goes the usual route (and may find nobody).
    SendMessage(WM_COMMAND, ID_HELP);
    return TRUE;
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetKeyState(static_cast<int>(KeyOfIndicator(pCmdUI->m_nID))) & 1);
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    if (CStatusBar* pBar = GetMessageBar())
        pBar->OnUpdateCmdUI(this);
}

CString AfxExtractPrompt(const CString& strCommand) { return strCommand.substr(0, strCommand.find(L'\n')); }

UINT AfxSysCommandPromptID(UINT nSysCommand) { return AFX_IDS_SCFIRST + ((nSysCommand & 0xFFF0) - 0xF000) / 16; }
