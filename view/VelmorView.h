// The board view: draws the board and takes the clicks that move tiles.
#ifndef VELMOR_VELMORVIEW_H
#define VELMOR_VELMORVIEW_H

#include "../framework/afxwin.h"
#include "../model/VelmorDoc.h"

class CVelmorView : public CView
{
    DECLARE_DYNCREATE(CVelmorView)
    DECLARE_MESSAGE_MAP()

public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(HDC hDC) override;

    CVelmorDoc* GetDocument() const { return static_cast<CVelmorDoc*>(m_pDocument); }
    // The cell under a point of the client area (screen pixels at the window's scale), or -1.
    int HitTest(int x, int y) const;

    void OnScramble();
    void OnLButtonDown(UINT nFlags, CPoint point);
};

#endif
