// The frame's scale: its size at a coming scale, a change of scale, the scale a restore brings,
// and its icons at the scale.
#include "afxwin.h"

// In a per-monitor-aware process GetSystemMetrics answers at the system's scale, not the
// window's: the sizes come at the window's, and LoadImage picks the resource's nearest form.
void CFrameWnd::SetIconsForDpi(UINT nDpi)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    auto load = [&](int nMetric) {
        const int n = AfxGetSystemMetricsForDpi(nMetric, nDpi);
        return static_cast<HICON>(LoadImageW(hInst, MAKEINTRESOURCEW(m_nIDResource), IMAGE_ICON, n, n, 0));
    };
    HICON hBig = load(SM_CXICON), hSmall = load(SM_CXSMICON);
    if (!hBig || !hSmall)
    {
        // Keep what the window shows rather than leave it without an icon.
        if (hBig)
            DestroyIcon(hBig);
        if (hSmall)
            DestroyIcon(hSmall);
        return;
    }
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hBig));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hSmall));
    if (m_hIconBig)
        DestroyIcon(m_hIconBig);
    if (m_hIconSmall)
        DestroyIcon(m_hIconSmall);
    m_hIconBig = hBig;
    m_hIconSmall = hSmall;
}

UINT CFrameWnd::QueryWindowDpi() const { return AfxGetWindowDpi(m_hWnd); }

UINT CFrameWnd::GetDpi() const { return m_nLayoutDpi ? m_nLayoutDpi : QueryWindowDpi(); }

// The size at a coming scale, before WM_DPICHANGED: the design's at that scale, with what the
// view needs beyond it grown in proportion, as the system's fonts and metrics grow at a new
// scale ("WM_GETDPISCALEDSIZE message"; wParam is the DPI). TakeDpi carries the growth by the same
// rule, so the fit after WM_DPICHANGED starts from the size answered here and changes it only
// where the view needs another (the caption and menu bar need not grow exactly in proportion).
LRESULT CFrameWnd::OnGetDpiScaledSize(WPARAM wParam, LPARAM lParam)
{
    const UINT nDpi = static_cast<UINT>(wParam);
    if (!IsFixedSize() || !AfxIsPerMonitorAware(m_hWnd) || nDpi == 0 || !lParam)
        return Default();
    const SIZE design = FixedSizeForDpi(m_sizeFixed, m_nFixedDpi, nDpi);
    const SIZE grown = ScaleGrowth(m_sizeGrown, GetDpi(), nDpi);
    *reinterpret_cast<SIZE*>(lParam) = SIZE{design.cx + grown.cx, design.cy + grown.cy};
    return TRUE;
}

void CFrameWnd::TakeDpi(UINT nDpi)
{
    if (m_nLayoutDpi && nDpi != m_nLayoutDpi)
        m_sizeGrown = ScaleGrowth(m_sizeGrown, m_nLayoutDpi, nDpi);
    m_nLayoutDpi = nDpi;
    m_settings = ReadSettings(nDpi);
    if (CStatusBar* pBar = GetMessageBar())
        pBar->SetDpi(nDpi);
    SetIconsForDpi(nDpi);
}

// Windows sends the message to windows of any awareness, but only a per-monitor-aware one is
// left to scale itself; for the others the system scales the window, and it means nothing.
void CFrameWnd::OnDpiChanged(UINT nDpi, const RECT* lpSuggested)
{
    if (!AfxIsPerMonitorAware(m_hWnd))
    {
        Default();
        return;
    }
    m_nReportedDpi = QueryWindowDpi();
    // The suggested rectangle already has the new size: the growth is judged against the frame
    // as it was before it.
    RECT rcBefore;
    ::GetWindowRect(m_hWnd, &rcBefore);
    TakeDpi(nDpi);
    // A minimised window stays where it is; its restored place takes the new size.
    if (!IsIconic(m_hWnd))
        SetWindowPos(m_hWnd, nullptr, lpSuggested->left, lpSuggested->top, lpSuggested->right - lpSuggested->left,
                     lpSuggested->bottom - lpSuggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_bFitting)
        m_bScaleChangedInFit = TRUE;  // a fit's resize brought it: that fit starts again at this scale
    else if (IsFixedSize() && IsIconic(m_hWnd))
        FitRestoredPlace();
    else if (IsFixedSize())
    {
        GrowToView();
        KeepOnScreen(rcBefore);
    }
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// A frame restored on another monitor, or after the scale changed while it was minimised,
// may have been told nothing of it: the system's answer now is compared with the last one.
void CFrameWnd::TakeDpiOfRestore()
{
    const UINT nNow = QueryWindowDpi();
    if (nNow == m_nReportedDpi || !AfxIsPerMonitorAware(m_hWnd))
        return;
    m_nReportedDpi = nNow;
    if (nNow == m_nLayoutDpi)
        return;
    TakeDpi(nNow);
    m_bFitPending = TRUE;
}
