// The board view.
#include "VelmorView.h"

#include "../app/Velmor.h"
#include "../res/resource.h"
#include "BoardLayout.h"

const CRuntimeClass CVelmorView::runtimeClass = afx::DynamicClass<CVelmorView>("CVelmorView", &CView::runtimeClass);
const CRuntimeClass* CVelmorView::GetRuntimeClass() const { return &runtimeClass; }

const AFX_MSGMAP* CVelmorView::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {
        afx::OnCommand<ID_SCRAMBLE, &CVelmorView::OnScramble>(),
        afx::OnWmLButtonDown<&CVelmorView::OnLButtonDown>(),
    };
    static const AFX_MSGMAP map = afx::MessageMap(CView::GetThisMessageMap(), entries);
    return &map;
}

const AFX_MSGMAP* CVelmorView::GetMessageMap() const { return GetThisMessageMap(); }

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
