// The status bar: the common control, its panes and their idle-time updates.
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

// Room around a pane's text for the control's borders and margins.
constexpr int kPaneMargin = 8;

} // namespace

const CRuntimeClass CStatusBar::runtimeClass = afx::AbstractClass("CStatusBar", &CWnd::runtimeClass);
const CRuntimeClass* CStatusBar::GetRuntimeClass() const { return &runtimeClass; }

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The low word holds the framework's control-bar bits, not Windows' styles; and no
    // SBARS_SIZEGRIP: the grip belongs only to frames that can be resized.
    DWORD dwWndStyle = (dwStyle & 0xFFFF0000) | CCS_BOTTOM;
    HWND hWnd = CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, dwWndStyle, 0, 0, 0, 0, pParentWnd->m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), AfxGetResourceHandle(), nullptr);
    if (!hWnd)
        return FALSE;
    Attach(hWnd);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    m_panes.clear();
    HDC hDC = GetDC(m_hWnd);
    auto hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    HGDIOBJ hOld = SelectObject(hDC, hFont ? hFont : GetStockObject(DEFAULT_GUI_FONT));
    BOOL bOK = TRUE;
    for (int i = 0; i < nIDCount && bOK; ++i)
    {
        Pane pane{lpIDArray[i], CString(), 0, TRUE};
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
    ReleaseDC(m_hWnd, hDC);
    if (!bOK)
        return FALSE;
    RecalcPanes();
    for (int i = 0; i < static_cast<int>(m_panes.size()); ++i)
        ShowPane(i);
    return TRUE;
}

void CStatusBar::RecalcPanes()
{
    if (m_panes.empty())
        return;
    RECT rc;
    GetClientRect(&rc);
    CArray<int> edges(m_panes.size());
    int right = rc.right;
    for (std::size_t i = m_panes.size(); i-- > 0;)
    {
        edges[i] = right;
        right -= m_panes[i].cxText + kPaneMargin;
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

int CStatusBar::GetHeight() const
{
    RECT rc;
    GetWindowRect(&rc);
    return rc.bottom - rc.top;
}
