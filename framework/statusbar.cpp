// The status bar: a window of the framework's own that lays out and draws its panes, and
// their idle-time updates. Drawing it here spares every start the common-controls library.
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
    void SetCheck(int) override {}
};

constexpr int kTopBorder = 2;  // the etched line along the top edge
constexpr int kPad = 1;        // above and below the panes
constexpr int kEdge = 1;       // a key pane's sunken edge
constexpr int kGap = 2;        // between neighbouring panes
constexpr int kTextMargin = 3; // between a pane's edge and its text

int TopBorder(DWORD dwBarStyle) { return (dwBarStyle & CBRS_BORDER_TOP) ? kTopBorder : 0; }

HFONT BarFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

} // namespace

const CRuntimeClass CStatusBar::runtimeClass = afx::AbstractClass("CStatusBar", &CWnd::runtimeClass);
const CRuntimeClass* CStatusBar::GetRuntimeClass() const { return &runtimeClass; }

const AFX_MSGMAP* CStatusBar::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {
        afx::OnWmPaint<&CStatusBar::OnPaint>(),
        afx::OnWmSize<&CStatusBar::OnSize>(),
        afx::OnMessage<WM_GETTEXT, &CStatusBar::OnGetText>(),
        afx::OnMessage<WM_GETTEXTLENGTH, &CStatusBar::OnGetTextLength>(),
        afx::OnMessage<SB_GETTEXTW, &CStatusBar::OnGetPaneText>(),
        afx::OnMessage<SB_GETTEXTLENGTHW, &CStatusBar::OnGetPaneTextLength>(),
    };
    static const AFX_MSGMAP map = afx::MessageMap(CWnd::GetThisMessageMap(), entries);
    return &map;
}
const AFX_MSGMAP* CStatusBar::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The low word holds the framework's control-bar bits, not Windows' styles.
    m_dwBarStyle = dwStyle & 0xFFFF;
    LPCWSTR lpszClass = AfxRegisterClassOnce(L"VelmorStatusBar", 0, COLOR_BTNFACE);
    if (!lpszClass)
        return FALSE;

    // As tall as a line of the bar's font with room for the pane edges around it.
    HDC hDC = ::GetDC(nullptr);
    HGDIOBJ hOld = SelectObject(hDC, BarFont());
    TEXTMETRICW tm{};
    GetTextMetricsW(hDC, &tm);
    SelectObject(hDC, hOld);
    ::ReleaseDC(nullptr, hDC);
    m_cyBar = tm.tmHeight + 2 * (kEdge + kPad) + TopBorder(m_dwBarStyle);

    RECT rc{0, 0, 0, m_cyBar};
    return CWnd::Create(lpszClass, nullptr, (dwStyle & 0xFFFF0000) | WS_CHILD, rc, pParentWnd, nID);
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    m_panes.clear();
    HDC hDC = ::GetDC(m_hWnd);
    HGDIOBJ hOld = SelectObject(hDC, BarFont());
    BOOL bOK = TRUE;
    for (int i = 0; i < nIDCount && bOK; ++i)
    {
        Pane pane{lpIDArray[i], CString(), 0, TRUE, RECT{}};
        if (pane.nID != ID_SEPARATOR)
        {
            bool bFound = false;
            pane.strText = AfxLoadString(pane.nID, &bFound);
            SIZE size{};
            GetTextExtentPoint32W(hDC, pane.strText.c_str(), static_cast<int>(pane.strText.size()), &size);
            pane.cxText = size.cx;
            bOK = bFound;
        }
        m_panes.push_back(pane);
    }
    SelectObject(hDC, hOld);
    ::ReleaseDC(m_hWnd, hDC);
    if (!bOK)
        return FALSE;
    RecalcPanes();
    return TRUE;
}

void CStatusBar::RecalcPanes()
{
    RECT rc;
    GetClientRect(&rc);
    rc.top += TopBorder(m_dwBarStyle) + kPad;
    rc.bottom -= kPad;
    int right = rc.right;
    for (std::size_t i = m_panes.size(); i-- > 1;)
    {
        int cx = m_panes[i].cxText + 2 * (kEdge + kTextMargin);
        m_panes[i].rect = RECT{right - cx, rc.top, right, rc.bottom};
        right -= cx + kGap;
    }
    if (!m_panes.empty())
        m_panes[0].rect = RECT{0, rc.top, right > 0 ? right : 0, rc.bottom};
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

const CString& CStatusBar::ShownText(int nIndex) const
{
    static const CString empty;
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return empty;
    const Pane& pane = m_panes[static_cast<std::size_t>(nIndex)];
    return pane.bEnabled ? pane.strText : empty;
}

void CStatusBar::InvalidatePane(int nIndex)
{
    ::InvalidateRect(m_hWnd, &m_panes[static_cast<std::size_t>(nIndex)].rect, TRUE);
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
    InvalidatePane(nIndex);
}

void CStatusBar::EnablePane(int nIndex, BOOL bEnable)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size()))
        return;
    Pane& pane = m_panes[static_cast<std::size_t>(nIndex)];
    if (!pane.bEnabled == !bEnable)
        return;  // unchanged: spare the bar a repaint at every idle moment
    pane.bEnabled = bEnable;
    InvalidatePane(nIndex);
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

void CStatusBar::OnPaint()
{
    PAINTSTRUCT ps;
    HDC hDC = BeginPaint(m_hWnd, &ps);
    if (m_dwBarStyle & CBRS_BORDER_TOP)
    {
        RECT rc;
        GetClientRect(&rc);
        DrawEdge(hDC, &rc, EDGE_ETCHED, BF_TOP);
    }
    HGDIOBJ hOld = SelectObject(hDC, BarFont());
    SetBkMode(hDC, TRANSPARENT);
    SetTextColor(hDC, GetSysColor(COLOR_BTNTEXT));
    for (std::size_t i = 0; i < m_panes.size(); ++i)
    {
        RECT rc = m_panes[i].rect;
        // The message pane has no border; the key panes are sunken, whether lit or not.
        if (i != 0)
            DrawEdge(hDC, &rc, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
        else
            InflateRect(&rc, 0, -kEdge);  // its text on the same line as theirs
        rc.left += kTextMargin;
        const CString& text = ShownText(static_cast<int>(i));
        // Clipped rather than fitted: the narrow message pane shows what of a prompt it can.
        ExtTextOutW(hDC, rc.left, rc.top, ETO_CLIPPED, &rc, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    }
    SelectObject(hDC, hOld);
    EndPaint(m_hWnd, &ps);
}

void CStatusBar::OnSize(UINT, int, int)
{
    RecalcPanes();
}

LRESULT CStatusBar::OnGetText(WPARAM wParam, LPARAM lParam)
{
    auto* pszBuffer = reinterpret_cast<wchar_t*>(lParam);
    if (!pszBuffer || wParam == 0)
        return 0;
    const CString& text = ShownText(0);
    std::size_t n = text.copy(pszBuffer, wParam - 1);
    pszBuffer[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT CStatusBar::OnGetTextLength(WPARAM, LPARAM)
{
    return static_cast<LRESULT>(ShownText(0).size());
}

LRESULT CStatusBar::OnGetPaneText(WPARAM wParam, LPARAM lParam)
{
    // As with the system's control, the caller sizes the buffer from SB_GETTEXTLENGTH.
    const CString& text = ShownText(static_cast<int>(wParam));
    if (auto* pszBuffer = reinterpret_cast<wchar_t*>(lParam))
        pszBuffer[text.copy(pszBuffer, text.size())] = 0;
    return OnGetPaneTextLength(wParam, 0);
}

LRESULT CStatusBar::OnGetPaneTextLength(WPARAM wParam, LPARAM)
{
    // The high word says how the pane is drawn: the message pane without a border.
    return MAKELRESULT(LOWORD(ShownText(static_cast<int>(wParam)).size()), wParam == 0 ? SBT_NOBORDERS : 0);
}
