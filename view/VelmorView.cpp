// The board view.
#include "VelmorView.h"

#include "../app/Velmor.h"
#include "../res/resource.h"
#include "BoardLayout.h"

IMPLEMENT_DYNCREATE(CVelmorView, CView)

// clang-format off
BEGIN_MESSAGE_MAP(CVelmorView, CView)
    afx::OnCommand<ID_SCRAMBLE, &CVelmorView::OnScramble>(),
    afx::OnWmLButtonDown<&CVelmorView::OnLButtonDown>(),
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

int CVelmorView::HitTest(int x, int y) const
{
    RECT rc;
    GetClientRect(&rc);
    // Back into the units the board is drawn in, the way its picture was enlarged.
    UINT nDpi = AfxGetWindowDpi(m_hWnd);
    return BoardHitTest(ToBoardUnits(rc.right, nDpi), ToBoardUnits(rc.bottom, nDpi), ToBoardUnits(x, nDpi),
                        ToBoardUnits(y, nDpi));
}

// A press moves; the release does nothing. A second press soon after arrives as a double
// click, which this view leaves unhandled, so it moves nothing.
void CVelmorView::OnLButtonDown(UINT, CPoint point)
{
    int nCell = HitTest(point.x, point.y);
    if (nCell < 0)
        return;
    CVelmorDoc* pDoc = GetDocument();
    if (!pDoc || !pDoc->MoveTile(nCell))
        return;
    UpdateWindow();
    InvalidateRect(nullptr, TRUE);
    // MoveTile leaves the blank's cell to its caller: the blank is where the tile was. Storing
    // it after the repaint request is safe, as that paint comes from the message loop later.
    pDoc->m_nBlank = nCell;
}

void CVelmorView::OnScramble()
{
    CVelmorDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    pDoc->Scramble();
    UpdateWindow();
    InvalidateRect(nullptr, TRUE);
}
