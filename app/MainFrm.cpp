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

} // namespace

const CRuntimeClass CMainFrame::runtimeClass = afx::DynamicClass<CMainFrame>("CMainFrame", &CFrameWnd::runtimeClass);
const CRuntimeClass* CMainFrame::GetRuntimeClass() const { return &runtimeClass; }

const UINT CMainFrame::indicators[4] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

const AFX_MSGMAP* CMainFrame::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {
        afx::OnWmCreate<&CMainFrame::OnCreate>(),
        afx::OnCommand<ID_PRICE, &CMainFrame::OnPrice>(),
        afx::OnCommand<ID_INSTRUCTIONS, &CMainFrame::OnInstructions>(),
    };
    static const AFX_MSGMAP map = afx::MessageMap(CFrameWnd::GetThisMessageMap(), entries);
    return &map;
}

const AFX_MSGMAP* CMainFrame::GetMessageMap() const { return GetThisMessageMap(); }

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    CFrameWnd::PreCreateWindow(cs);
    cs.cx = kWidth;
    cs.cy = kHeight;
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
    return 0;
}

void CMainFrame::OnInstructions()
{
    MessageBox(kInstructionsText, kInstructionsCaption, MB_OK);
}

void CMainFrame::OnPrice()
{
    MessageBox(kPriceText, kPriceCaption, MB_OK);
}
