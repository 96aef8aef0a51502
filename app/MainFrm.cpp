// The main frame window.
#include "MainFrm.h"

#include "../res/resource.h"

namespace {

const wchar_t kInstructionsCaption[] = L"Velmor Instructions";
const wchar_t kInstructionsText[] =
    L"The objective of this game is to restore\n"
    L"the picture by sliding the tiles around.\n"
    L"To move a tile, single-click on it with\n"
    L"the left button.  Note that a tile can\n"
    L"slide only into an open space next to it.\n";

const wchar_t kPriceCaption[] = L"Velmor Price";
const wchar_t kPriceText[] =
    L"If you like this game, please pay for it.\n"
    L"Send $5.00 to Velmor Works,\n"
    L"1 Example Lane, Sample Town, EX 00000.\n";

}  // namespace

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

const UINT CMainFrame::indicators[4] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// clang-format off
BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    afx::OnWmCreate<&CMainFrame::OnCreate>(),
    afx::OnCommand<ID_PRICE, &CMainFrame::OnPrice>(),
    afx::OnCommand<ID_INSTRUCTIONS, &CMainFrame::OnInstructions>(),
    afx::OnWmDpiChanged<&CMainFrame::OnDpiChanged>(),
END_MESSAGE_MAP()
// clang-format on

CMainFrame::~CMainFrame() = default;

SIZE CMainFrame::SizeForDpi(UINT nDpi) { return SIZE{AfxScaleForDpi(kWidth, nDpi), AfxScaleForDpi(kHeight, nDpi)}; }

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    CFrameWnd::PreCreateWindow(cs);
    // The window has no monitor yet; it starts on the primary one, and OnCreate corrects
    // the size if the system puts it on another of a different scale.
    SIZE size = SizeForDpi(AfxGetSystemDpi());
    cs.cx = size.cx;
    cs.cy = size.cy;
    // No sizing border, no maximise box, and no FWS_ADDTOTITLE: the caption stays "Velmor".
    cs.style = WS_SYSMENU | WS_MINIMIZEBOX;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR))
        return -1;
    if (!m_wndStatusBar.SetIndicators(indicators, 4))
        return -1;
    SIZE size = SizeForDpi(AfxGetWindowDpi(m_hWnd));
    RECT rc;
    GetWindowRect(&rc);
    if (rc.right - rc.left != size.cx || rc.bottom - rc.top != size.cy)
        SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

// Moved to a screen of another scale: the size Windows proposes is the design's at that
// scale, the status bar takes the scale's font, and the board is drawn again at it.
void CMainFrame::OnDpiChanged(UINT nDpi, const RECT* lpSuggested)
{
    m_nDpiChanged = nDpi;
    m_wndStatusBar.SetDpi(nDpi);
    SetWindowPos(m_hWnd, nullptr, lpSuggested->left, lpSuggested->top, lpSuggested->right - lpSuggested->left,
                 lpSuggested->bottom - lpSuggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    RecalcLayout();  // the bar's height may change when the window's size does not
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void CMainFrame::OnInstructions() { MessageBox(kInstructionsText, kInstructionsCaption, MB_OK); }

void CMainFrame::OnPrice() { MessageBox(kPriceText, kPriceCaption, MB_OK); }
