// The main frame: fixed size, fixed caption, status bar, and the two Help boxes.
#ifndef VELMOR_MAINFRM_H
#define VELMOR_MAINFRM_H

#include "../framework/afxwin.h"

class CMainFrame : public CFrameWnd
{
    DECLARE_DYNCREATE(CMainFrame)
    DECLARE_MESSAGE_MAP()

public:
    ~CMainFrame() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // The status bar's panes, left to right.
    static const UINT indicators[4];
    // The outer size at 96 dots per inch; at other scales it grows in proportion.
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 180;
    static SIZE SizeForDpi(UINT nDpi);

    CStatusBar m_wndStatusBar;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPrice();
    void OnInstructions();
    void OnSize(UINT nType, int cx, int cy);
    LRESULT OnEnable(WPARAM wParam, LPARAM lParam);

private:
    void BoardStateChanged();
};

#endif
