// The board view.
#include "VelmorView.h"

#include "../app/Velmor.h"
#include "../res/resource.h"
#include "BoardAccessible.h"
#include "BoardLayout.h"

IMPLEMENT_DYNCREATE(CVelmorView, CView)

// clang-format off
BEGIN_MESSAGE_MAP(CVelmorView, CView)
    afx::OnCommand<ID_SCRAMBLE, &CVelmorView::OnScramble>(),
    afx::OnWmLButtonDown<&CVelmorView::OnLButtonDown>(),
    // Not input: the view answering the system when assistive technology asks for the board.
    afx::OnWmGetObject<&CVelmorView::OnGetObject>(),
    // The framework's paint, then news for assistive clients where the board has moved.
    afx::OnWmPaint<&CVelmorView::OnPaint>(),
END_MESSAGE_MAP()
// clang-format on

// The framework's view class is the one the board needs (double clicks, a whole redraw on
// resizing, the window colour), so the board view changes nothing in it.
BOOL CVelmorView::PreCreateWindow(CREATESTRUCT& cs) { return CView::PreCreateWindow(cs); }

void CVelmorView::OnDraw(HDC hDC)
{
    CVelmorDoc* pDoc = GetDocument();
    if (!pDoc)
        return;  // the document is already gone while the window closes
    RECT rc;
    GetClientRect(&rc);
    UINT nDpi = AfxGetWindowDpi(m_hWnd);
    if (nDpi == kBoardDpi)
        DrawBoard(hDC, rc.right, rc.bottom, pDoc->m_nBoard, theApp.m_hTileIcon);
    else
        DrawBoardScaled(hDC, rc.right, rc.bottom, nDpi, pDoc->m_nBoard, theApp.m_hTileIcon);
}

SIZE CVelmorView::GetMinimumSize() const
{
    // The client area in board units is the pixels' units rounded down, so the board's extent
    // needs the first pixel of the unit past it.
    const UINT nDpi = AfxGetWindowDpi(m_hWnd);
    return SIZE{FromBoardUnits(kBoardWidth, nDpi), FromBoardUnits(kBoardHeight, nDpi)};
}

// Once the board is drawn at its new place, a client's highlight can follow it there.
void CVelmorView::OnPaint()
{
    CView::OnPaint();
    RECT rc;
    GetClientRect(&rc);
    NotifyBoardPainted(m_hWnd, SIZE{rc.right, rc.bottom}, AfxGetWindowDpi(m_hWnd));
}

int CVelmorView::HitTest(int x, int y) const
{
    RECT rc;
    GetClientRect(&rc);
    // Back into the units the board is drawn in, the way its picture was enlarged.
    UINT nDpi = AfxGetWindowDpi(m_hWnd);
    return BoardHitTest(ToBoardUnits(rc.right, nDpi), ToBoardUnits(rc.bottom, nDpi), ToBoardUnits(x, nDpi),
                        ToBoardUnits(y, nDpi));
}

RECT CVelmorView::CellRect(int nCell) const
{
    RECT rc;
    GetClientRect(&rc);
    UINT nDpi = AfxGetWindowDpi(m_hWnd);
    POINT c = BoardCentre(ToBoardUnits(rc.right, nDpi), ToBoardUnits(rc.bottom, nDpi));
    int x = c.x + g_nCellX[nCell], y = c.y + g_nCellY[nCell];
    return RECT{FromBoardUnits(x, nDpi), FromBoardUnits(y, nDpi), FromBoardUnits(x + kImageSize, nDpi),
                FromBoardUnits(y + kImageSize, nDpi)};
}

BOOL CVelmorView::NextToBlank(int nCell) const
{
    CVelmorDoc* pDoc = GetDocument();
    return pDoc && nCell >= 0 && nCell < kCellCount && pDoc->m_bAdjacent[pDoc->m_nBlank][nCell];
}

// A press moves; the release does nothing. A second press soon after arrives as a double
// click, which this view leaves unhandled, so it moves nothing.
void CVelmorView::OnLButtonDown(UINT, CPoint point)
{
    int nCell = HitTest(point.x, point.y);
    if (nCell >= 0)
        SlideTile(nCell);
}

BOOL CVelmorView::FrameEnabled() const { return ::IsWindowEnabled(::GetAncestor(m_hWnd, GA_ROOT)); }

BOOL CVelmorView::FrameMinimised() const { return ::IsIconic(::GetAncestor(m_hWnd, GA_ROOT)); }

BOOL CVelmorView::SlideTile(int nCell)
{
    CVelmorDoc* pDoc = GetDocument();
    if (!pDoc)
        return FALSE;
    const BOOL bEnabled = FrameEnabled(), bMinimised = FrameMinimised();
    CBoardSnapshot before = SnapshotBoard(*pDoc, bEnabled, bMinimised);
    if (!pDoc->MoveTile(nCell))
        return FALSE;
    UpdateWindow();
    InvalidateRect(nullptr, TRUE);
    // MoveTile leaves the blank's cell to its caller: the blank is where the tile was. Storing
    // it after the repaint request is safe, as that paint comes from the message loop later.
    pDoc->m_nBlank = nCell;
    NotifyBoardChanges(m_hWnd, before, SnapshotBoard(*pDoc, bEnabled, bMinimised), BoardChange::Move);
    return TRUE;
}

void CVelmorView::OnScramble()
{
    CVelmorDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    const BOOL bEnabled = FrameEnabled(), bMinimised = FrameMinimised();
    CBoardSnapshot before = SnapshotBoard(*pDoc, bEnabled, bMinimised);
    pDoc->Scramble();
    UpdateWindow();
    InvalidateRect(nullptr, TRUE);
    NotifyBoardChanges(m_hWnd, before, SnapshotBoard(*pDoc, bEnabled, bMinimised), BoardChange::Deal);
}

void CVelmorView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    if (lHint == kHintFrameState)
        OnFrameStateChanged();
    else
        CView::OnUpdate(pSender, lHint, pHint);
}

void CVelmorView::OnFrameStateChanged()
{
    CVelmorDoc* pDoc = GetDocument();
    const BOOL bEnabled = FrameEnabled(), bMinimised = FrameMinimised();
    if (!pDoc || (bEnabled == m_bToldEnabled && bMinimised == m_bToldMinimised))
        return;
    CBoardSnapshot before = SnapshotBoard(*pDoc, m_bToldEnabled, m_bToldMinimised);
    m_bToldEnabled = bEnabled;
    m_bToldMinimised = bMinimised;
    NotifyBoardChanges(m_hWnd, before, SnapshotBoard(*pDoc, bEnabled, bMinimised), BoardChange::FrameState);
}

// Only the client object is the board's; the window's other objects stay the system's.
LRESULT CVelmorView::OnGetObject(WPARAM wParam, DWORD dwObjectId)
{
    if (dwObjectId == static_cast<DWORD>(OBJID_CLIENT))
        if (LRESULT lResult = BoardAccessibleResult(m_hWnd, wParam))
            return lResult;
    return Default();
}
