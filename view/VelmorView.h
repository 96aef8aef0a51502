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
    // The hint of OnUpdate that the frame gives once it was disabled or enabled, minimised or
    // restored, so that assistive clients hear which cells offer their action and whether the
    // board is on the screen.
    static constexpr LPARAM kHintFrameState = 1;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(HDC hDC) override;
    // A repaint, as for any view, or for the frame's new state its news for assistive clients.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // The whole board, at the window's scale.
    SIZE GetMinimumSize() const override;

    CVelmorDoc* GetDocument() const { return static_cast<CVelmorDoc*>(m_pDocument); }
    // The cell under a point of the client area (screen pixels at the window's scale), or -1.
    int HitTest(int x, int y) const;
    // The square a cell's image is drawn in, in client pixels: 32 x 32 at 96 DPI, and at
    // other scales the square that its enlarged picture covers.
    RECT CellRect(int nCell) const;
    // Whether the cell shares an edge with the blank's, so that its tile can slide there.
    BOOL NextToBlank(int nCell) const;
    // What a left press on the cell does: the move, the repaint, the blank's new cell, and the
    // events that tell assistive clients. FALSE, with nothing changed, when the tile cannot move.
    BOOL SlideTile(int nCell);
    // Whether the frame takes input now: not while a modal box has it disabled.
    BOOL FrameEnabled() const;
    // Whether the frame is minimised now, which takes the board off the screen.
    BOOL FrameMinimised() const;

    void OnScramble();
    void OnLButtonDown(UINT nFlags, CPoint point);
    LRESULT OnGetObject(WPARAM wParam, DWORD dwObjectId);
    void OnPaint();

private:
    void OnFrameStateChanged();

    // The frame's state as clients were last told it.
    BOOL m_bToldEnabled = TRUE;
    BOOL m_bToldMinimised = FALSE;
};

#endif
