// The status bar: the system's status bar control, its panes and their idle-time updates.
#include "afxwin.h"

namespace {

// Enables a status bar pane instead of a menu item.
class CStatusCmdUI : public CCmdUI
{
public:
    CStatusBar* m_pBar = nullptr;
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        m_bEnabled = bOn;
        m_pBar->EnablePane(static_cast<int>(m_nIndex), bOn);
    }
};

constexpr int kTopBorder = 2;   // the etched line of CBRS_BORDER_TOP
constexpr int kTextMargin = 3;  // at 96 DPI, on either side of a key pane's text, inside its sunken edge

// The control's window classes exist once the library has registered them, which it does
// once per process.
BOOL InitBarClasses()
{
    static const BOOL bDone = [] {
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_BAR_CLASSES};
        return InitCommonControlsEx(&icc);
    }();
    return bDone;
}

// The system's status font at nDpi; at the system's own scale where the system has its fonts
// at no other (before Windows 10), and then nDpi becomes that scale.
HFONT CreateStatusFont(UINT& nDpi)
{
    NONCLIENTMETRICSW ncm;
    if (!AfxGetNonClientMetricsForDpi(ncm, nDpi))
    {
        ncm = NONCLIENTMETRICSW{};
        ncm.cbSize = sizeof(ncm);
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0))
            return nullptr;
        nDpi = AfxGetSystemDpi();
    }
    return CreateFontIndirectW(&ncm.lfStatusFont);
}

}  // namespace

IMPLEMENT_DYNAMIC(CStatusBar, CWnd)

// clang-format off
BEGIN_MESSAGE_MAP(CStatusBar, CWnd)
    afx::OnWmNcCalcSize<&CStatusBar::OnNcCalcSize>(),
    afx::OnWmNcPaint<&CStatusBar::OnNcPaint>(),
    afx::OnWmSize<&CStatusBar::OnSize>(),
END_MESSAGE_MAP()
// clang-format on

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID, UINT nDpi)
{
    if (!InitBarClasses())
        return FALSE;
    // The low word holds the framework's control-bar bits, not Windows' styles. No
    // SBARS_SIZEGRIP: a grip belongs only to a frame that can be resized. The control may
    // size itself once, at creation, which gives its height in its font.
    m_dwBarStyle = dwStyle & 0xFFFF;
    DWORD dwWndStyle = (dwStyle & 0xFFFF0000) | WS_CHILD | CCS_NODIVIDER;
    HWND hWnd = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, dwWndStyle, 0, 0, 0, 0, pParentWnd->m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), AfxGetResourceHandle(), nullptr);
    if (!hWnd)
        return FALSE;
    // A frame on a screen of another scale than the system's has that screen's from the start.
    // The font is set on the control, so the key panes are measured in the font it draws with.
    m_nDpi = nDpi ? nDpi : AfxGetWindowDpi(pParentWnd->m_hWnd);
    if (HFONT hFont = CreateStatusFont(m_nDpi))
    {
        ::SendMessageW(hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
        m_hFont = hFont;
    }
    ::SendMessageW(hWnd, WM_SIZE, 0, 0);  // the control takes the height of its font
    RECT rc;
    ::GetWindowRect(hWnd, &rc);
    m_cyBar = rc.bottom - rc.top + TopBorder();
    // From now on the frame's layout places the bar, and the bar keeps the room for its border.
    SetWindowLongPtrW(hWnd, GWL_STYLE, static_cast<LONG_PTR>(dwWndStyle | CCS_NORESIZE | CCS_NOPARENTALIGN));
    if (!SubclassWindow(hWnd))
    {
        Detach();
        ::DestroyWindow(hWnd);
        return FALSE;
    }
    SetWindowPos(hWnd, nullptr, 0, 0, rc.right - rc.left, m_cyBar,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

int CStatusBar::TopBorder() const { return (m_dwBarStyle & CBRS_BORDER_TOP) ? kTopBorder : 0; }

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    m_panes.clear();
    for (int i = 0; i < nIDCount; ++i)
    {
        // Key panes start off, so that no paint shows a key that is not toggled on.
        Pane pane{lpIDArray[i], CString(), 0, lpIDArray[i] == ID_SEPARATOR};
        if (pane.nID != ID_SEPARATOR)
        {
            bool bFound = false;
            pane.strText = AfxLoadString(pane.nID, &bFound);
            if (!bFound)
                return FALSE;
        }
        m_panes.push_back(pane);
    }
    MeasurePanes();
    RecalcPanes();
    for (int i = 0; i < static_cast<int>(m_panes.size()); ++i)
        ShowPane(i);
    return TRUE;
}

void CStatusBar::MeasurePanes()
{
    HDC hDC = ::GetDC(m_hWnd);
    auto hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    HGDIOBJ hOld = SelectObject(hDC, hFont ? hFont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    for (Pane& pane : m_panes)
    {
        SIZE size{};
        if (pane.nID != ID_SEPARATOR)
            GetTextExtentPoint32W(hDC, pane.strText.c_str(), static_cast<int>(pane.strText.size()), &size);
        pane.cxText = size.cx;
    }
    SelectObject(hDC, hOld);
    ::ReleaseDC(m_hWnd, hDC);
}

// The window, if it is still there, goes after this in CWnd's destructor.
CStatusBar::~CStatusBar()
{
    if (!m_hFont)
        return;
    // A control may use its font until it is given another: it gets its default first.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::SendMessageW(m_hWnd, WM_SETFONT, 0, FALSE);
    DeleteObject(m_hFont);
}

void CStatusBar::SetDpi(UINT nDpi)
{
    NONCLIENTMETRICSW ncm;
    if (nDpi == m_nDpi || !m_hWnd || !AfxGetNonClientMetricsForDpi(ncm, nDpi))
        return;
    m_nDpi = nDpi;
    ResetFont();
}

void CStatusBar::ResetFont()
{
    if (!m_hWnd)
        return;
    UINT nDpi = m_nDpi;
    HFONT hFont = CreateStatusFont(nDpi);
    if (!hFont)
        return;
    m_nDpi = nDpi;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
    if (m_hFont)
        DeleteObject(m_hFont);
    m_hFont = hFont;
    // The control gives itself the height of its font on a WM_SIZE unless CCS_NORESIZE forbids
    // it: allowed once, as at creation, it measures the new height, so a bar moved to a scale
    // is as high as one created there.
    DWORD dwStyle = GetStyle();
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(dwStyle & ~CCS_NORESIZE));
    SendMessage(WM_SIZE, SIZE_RESTORED, 0);
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(dwStyle));
    RECT rc;
    GetWindowRect(&rc);
    m_cyBar = rc.bottom - rc.top + TopBorder();
    MeasurePanes();
    RecalcPanes();
    InvalidateRect(nullptr, TRUE);
}

void CStatusBar::RecalcPanes()
{
    if (m_panes.empty())
        return;
    // The control takes each part's right edge; parts lie apart by its own spacing.
    int borders[3] = {};
    SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    RECT rc;
    GetClientRect(&rc);
    // At the bar's scale, not the system's, which a per-monitor-aware process is told otherwise.
    const int cxBorder = AfxGetSystemMetricsForDpi(SM_CXBORDER, m_nDpi);
    const int cxMargin = AfxScaleForDpi(kTextMargin, m_nDpi);
    CArray<int> edges(m_panes.size());
    int right = rc.right;
    for (std::size_t i = m_panes.size(); i-- > 0;)
    {
        edges[i] = right > 0 ? right : 0;
        right -= m_panes[i].cxText + 2 * (cxBorder + cxMargin) + borders[2];
    }
    edges.back() = -1;  // the last pane runs to the bar's right edge
    SendMessage(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

void CStatusBar::ShowPane(int nIndex)
{
    const Pane& pane = m_panes[static_cast<std::size_t>(nIndex)];
    const wchar_t* pszText = pane.bEnabled ? pane.strText.c_str() : L"";
    WPARAM wParam = static_cast<WPARAM>(nIndex) | (nIndex == 0 ? SBT_NOBORDERS : 0);
    SendMessage(SB_SETTEXTW, wParam, reinterpret_cast<LPARAM>(pszText));
}

void CStatusBar::SetPaneText(int nIndex, const CString& text)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return;
    Pane& pane = m_panes[static_cast<std::size_t>(nIndex)];
    if (pane.strText == text && pane.bEnabled)
        return;
    pane.strText = text;
    pane.bEnabled = TRUE;
    ShowPane(nIndex);
}

void CStatusBar::EnablePane(int nIndex, BOOL bEnable)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return;
    Pane& pane = m_panes[static_cast<std::size_t>(nIndex)];
    if (!pane.bEnabled == !bEnable)
        return;  // unchanged: spare the control a repaint at every idle moment
    pane.bEnabled = bEnable;
    ShowPane(nIndex);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget)
{
    CStatusCmdUI state;
    state.m_pBar = this;
    for (std::size_t i = 1; i < m_panes.size(); ++i)
    {
        state.m_nID = m_panes[i].nID;
        state.m_nIndex = static_cast<UINT>(i);
        state.DoUpdate(pTarget, FALSE);
    }
}

LRESULT CStatusBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    // The border along the top lies outside the control's client area, which stays its own.
    LRESULT lResult = Default();
    lpncsp->rgrc[0].top += TopBorder();
    if (lpncsp->rgrc[0].top > lpncsp->rgrc[0].bottom)
        lpncsp->rgrc[0].top = lpncsp->rgrc[0].bottom;
    return lResult;
}

void CStatusBar::OnNcPaint()
{
    Default();
    if (!TopBorder())
        return;
    HDC hDC = GetWindowDC(m_hWnd);
    RECT rc;
    GetWindowRect(&rc);
    OffsetRect(&rc, -rc.left, -rc.top);
    rc.bottom = kTopBorder;
    DrawEdge(hDC, &rc, EDGE_ETCHED, BF_TOP);
    ReleaseDC(m_hWnd, hDC);
}

void CStatusBar::OnSize(UINT, int, int)
{
    // The control does not place itself, and so does not re-divide itself either.
    Default();
    RecalcPanes();
}
