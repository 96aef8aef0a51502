// The main frame window.
#include "MainFrm.h"

#include "../res/resource.h"
#include "../view/VelmorView.h"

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
    afx::OnWmSize<&CMainFrame::OnSize>(),
    afx::OnMessage<WM_ENABLE, &CMainFrame::OnEnable>(),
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
    // The design's size at the window's own scale, which is another than the system's on a
    // second screen, and larger where the system's fonts leave the view too little for the board.
    UpdateFixedSize();
    return 0;
}

// A modal box disables the frame, and minimising takes the board off the screen: the board
// tells its readers of both.
void CMainFrame::OnSize(UINT nType, int cx, int cy)
{
    CFrameWnd::OnSize(nType, cx, cy);
    BoardStateChanged();
}

LRESULT CMainFrame::OnEnable(WPARAM, LPARAM)
{
    Default();
    BoardStateChanged();
    return 0;
}

// Through the view base's update, with a hint that another kind of view would pass to
// CView's own (a repaint) rather than act on.
void CMainFrame::BoardStateChanged()
{
    if (m_pViewActive)
        m_pViewActive->OnUpdate(nullptr, CVelmorView::kHintFrameState, nullptr);
}

void CMainFrame::OnInstructions() { MessageBox(kInstructionsText, kInstructionsCaption, MB_OK); }

void CMainFrame::OnPrice() { MessageBox(kPriceText, kPriceCaption, MB_OK); }
