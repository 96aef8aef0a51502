// Window objects: binding to HWNDs, the window procedure and message dispatch.
#include "afxwin.h"

namespace {

// The object waiting to be bound to the next window this thread creates.
CWnd* g_pWndInit = nullptr;

// The window property that names a window's object; only windows we bound carry it, so it
// answers safely for any window. Our own window procedures read GWLP_USERDATA instead, a slot
// that is theirs there: it is read on every message, and a property is a lookup by name
// (under Wine a request to its server).
const wchar_t kWndProp[] = L"VelmorCWnd";

// The message being dispatched, for CWnd::Default.
struct CurrentMsg
{
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
CurrentMsg g_currentMsg{};

}  // namespace

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

// clang-format off
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()
// clang-format on

CWnd::~CWnd()
{
    if (m_hWnd && IsWindow(m_hWnd) && FromHandle(m_hWnd) == this)
    {
        // The object goes before its window: unbind so no message reaches freed memory.
        HWND hWnd = m_hWnd;
        if (reinterpret_cast<CWnd*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA)) == this)
            SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        // A control gets its own procedure back, so that it frees what it holds.
        if (m_pfnSuper)
            SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        Detach();
        ::DestroyWindow(hWnd);
    }
}

CWnd* CWnd::FromHandle(HWND hWnd) { return hWnd ? static_cast<CWnd*>(GetPropW(hWnd, kWndProp)) : nullptr; }

void CWnd::Attach(HWND hWnd)
{
    m_hWnd = hWnd;
    SetPropW(hWnd, kWndProp, this);
}

void CWnd::Detach()
{
    if (m_hWnd)
        RemovePropW(m_hWnd, kWndProp);
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    Attach(hWnd);
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    m_pfnSuper =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    return m_pfnSuper != nullptr;
}

void CWnd::HookWindowCreate() { g_pWndInit = this; }
void CWnd::UnhookWindowCreate() { g_pWndInit = nullptr; }

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = reinterpret_cast<CWnd*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (!pWnd && g_pWndInit)
    {
        // First message of a window we are creating: bind before anything else runs.
        pWnd = g_pWndInit;
        g_pWndInit = nullptr;
        pWnd->Attach(hWnd);
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pWnd));
    }
    if (!pWnd)
        return DefWindowProcW(hWnd, message, wParam, lParam);

    CurrentMsg saved = g_currentMsg;
    g_currentMsg = {hWnd, message, wParam, lParam};
    LRESULT lResult = pWnd->WindowProc(message, wParam, lParam);
    g_currentMsg = saved;

    if (message == WM_NCDESTROY)
    {
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        pWnd->Detach();
        pWnd->PostNcDestroy();
    }
    return lResult;
}

LPCWSTR AfxRegisterClassOnce(LPCWSTR lpszName, UINT nStyle, int nBackgroundColor, UINT nIconID)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    HINSTANCE hInst = AfxGetResourceHandle();
    if (GetClassInfoExW(hInst, lpszName, &wc))
        return lpszName;
    wc.cbSize = sizeof(wc);
    wc.style = nStyle;
    wc.lpfnWndProc = AfxWndProc;
    wc.hInstance = hInst;
    if (nIconID)
    {
        // Only now: loading icons for a class that exists already would be wasted.
        wc.hIcon = LoadIconW(hInst, MAKEINTRESOURCEW(nIconID));
        wc.hIconSm = static_cast<HICON>(LoadImageW(hInst, MAKEINTRESOURCEW(nIconID), IMAGE_ICON,
                                                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    }
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(nBackgroundColor + 1));
    wc.lpszClassName = lpszName;
    return RegisterClassExW(&wc) ? lpszName : nullptr;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }
void CWnd::OnPreCreate(const CREATESTRUCT&) {}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, int x, int y, int cx,
                    int cy, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    CREATESTRUCT cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = cx;
    cs.cy = cy;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetResourceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs))
    {
        PostNcDestroy();
        return FALSE;
    }
    OnPreCreate(cs);

    HookWindowCreate();
    HWND hWnd = CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    bool bNeverBound = g_pWndInit == this;
    UnhookWindowCreate();
    // A window that failed before its first message never reached PostNcDestroy.
    if (!hWnd && bNeverBound)
        PostNcDestroy();
    return hWnd != nullptr;
}

BOOL CWnd::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

void CWnd::PostNcDestroy() {}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() { return DefWindowProc(g_currentMsg.message, g_currentMsg.wParam, g_currentMsg.lParam); }

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND)
    {
        *pResult = 0;
        return OnCommand(wParam, lParam);
    }
    const AFX_MSGMAP_ENTRY* pEntry = FindEntry(GetMessageMap(), message, 0, 0);
    if (!pEntry)
        return FALSE;
    *pResult = pEntry->pfn(this, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    int nCode = HIWORD(wParam);
    if (lParam == 0 && (nCode == 0 || nCode == 1))
    {
        // From a menu or an accelerator: ask the update handlers first and drop a disabled command.
        CCmdUI state;
        state.m_nID = nID;
        state.DoUpdate(this, TRUE);
        if (!state.m_bEnabled)
            return TRUE;
    }
    else if (nCode != BN_CLICKED)
    {
        // Other control notifications get Windows' default handling.
        return FALSE;
    }
    // A command that nobody lists is dropped without any sign.
    return OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);
}

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE)); }

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = GetExStyle();
    DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNew)
        return FALSE;
    SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(dwNew));
    if (nFlags)
        SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
void CWnd::Invalidate(BOOL bErase) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
void CWnd::InvalidateRect(const RECT* lpRect, BOOL bErase) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
HWND CWnd::GetDlgItem(int nID) const { return ::GetDlgItem(m_hWnd, nID); }
void CWnd::SetWindowText(LPCWSTR lpszString) { ::SetWindowTextW(m_hWnd, lpszString); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }

CString CWnd::GetWindowText() const
{
    CString s(static_cast<std::size_t>(GetWindowTextLengthW(m_hWnd)) + 1, L'\0');
    s.resize(static_cast<std::size_t>(::GetWindowTextW(m_hWnd, s.data(), static_cast<int>(s.size()))));
    return s;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

int CWnd::MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption, UINT nType)
{
    if (!lpszCaption)
        lpszCaption = AfxGetApp()->m_strAppName.c_str();
    return ::MessageBoxW(m_hWnd, lpszText, lpszCaption, nType);
}

CFrameWnd* CWnd::GetParentFrame() const
{
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h))
    {
        CWnd* p = FromHandle(h);
        if (p && p->IsKindOf(&CFrameWnd::runtimeClass))
            return static_cast<CFrameWnd*>(p);
    }
    return nullptr;
}

void CWnd::CenterWindow(HWND hWndCenter)
{
    if (!hWndCenter)
        hWndCenter = GetWindow(m_hWnd, GW_OWNER);
    RECT rcDlg, rcCenter;
    ::GetWindowRect(m_hWnd, &rcDlg);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromWindow(hWndCenter ? hWndCenter : m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
    if (hWndCenter && ::IsWindowVisible(hWndCenter) && !IsIconic(hWndCenter))
        ::GetWindowRect(hWndCenter, &rcCenter);
    else
        rcCenter = mi.rcWork;

    int cx = rcDlg.right - rcDlg.left;
    int cy = rcDlg.bottom - rcDlg.top;
    int x = (rcCenter.left + rcCenter.right) / 2 - cx / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - cy / 2;
    // Keep the whole box on the screen even when the owner sits near an edge.
    if (x + cx > mi.rcWork.right)
        x = mi.rcWork.right - cx;
    if (x < mi.rcWork.left)
        x = mi.rcWork.left;
    if (y + cy > mi.rcWork.bottom)
        y = mi.rcWork.bottom - cy;
    if (y < mi.rcWork.top)
        y = mi.rcWork.top;
    SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
