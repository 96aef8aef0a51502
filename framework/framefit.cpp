// The frame's size and place: the fixed size, its growth for the view, the work areas, the
// user's move loop, and the sizes and places Windows asks it for.
#include "afxwin.h"

void CFrameWnd::OnPreCreate(const CREATESTRUCT& cs)
{
    // CW_USEDEFAULT is negative: a frame left at the system's size keeps the system's rules.
    const bool bFixed = cs.cx > 0 && cs.cy > 0 && !(cs.style & WS_THICKFRAME);
    m_sizeFixed = bFixed ? SIZE{cs.cx, cs.cy} : SIZE{0, 0};
    // The window has no screen yet: the size was asked for at the system's scale.
    m_nFixedDpi = AfxGetSystemDpi();
}

SIZE CFrameWnd::FixedSizeForDpi(SIZE sizeAsked, UINT nDpiAsked, UINT nDpi)
{
    if (nDpiAsked == 0 || nDpi == nDpiAsked)
        return sizeAsked;
    return SIZE{MulDiv(sizeAsked.cx, static_cast<int>(nDpi), static_cast<int>(nDpiAsked)),
                MulDiv(sizeAsked.cy, static_cast<int>(nDpi), static_cast<int>(nDpiAsked))};
}

SIZE CFrameWnd::ScaleGrowth(SIZE sizeGrown, UINT nDpiFrom, UINT nDpiTo)
{
    return FixedSizeForDpi(sizeGrown, nDpiFrom, nDpiTo);
}

CMonitorAreas CFrameWnd::QueryMonitors() const { return AfxGetMonitorAreas(); }

BOOL CFrameWnd::IsFixedSize() const { return m_sizeFixed.cx > 0 && !(GetStyle() & WS_THICKFRAME); }

SIZE CFrameWnd::GetFixedSize() const
{
    const SIZE size = FixedSizeForDpi(m_sizeFixed, m_nFixedDpi, GetDpi());
    return SIZE{size.cx + m_sizeGrown.cx, size.cy + m_sizeGrown.cy};
}

// Windows makes a top-level window at least its minimum tracking size, which newer systems'
// wide caption buttons put above a small frame's width; only this answer lowers it. The
// maximised size and place are the normal ones: a maximise that Windows forces on the first
// showing, or one asked while the frame is minimised, then shows nothing larger or elsewhere,
// and the restore that undoes it moves nothing.
void CFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    Default();
    if (!IsFixedSize())
        return;
    const SIZE size = GetFixedSize();
    lpMMI->ptMinTrackSize = POINT{size.cx, size.cy};
    lpMMI->ptMaxTrackSize = POINT{size.cx, size.cy};
    lpMMI->ptMaxSize = POINT{size.cx, size.cy};
    // Minimised or maximised, the window's rectangle is not its place: the restored one is.
    RECT rc;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    const CMonitorAreas monitors = QueryMonitors();
    if (IsIconic(m_hWnd) || IsZoomed(m_hWnd))
    {
        if (!GetWindowPlacement(m_hWnd, &wp))
            return;
        rc = AfxWorkspaceToScreen(wp.rcNormalPosition, monitors);
    }
    else if (!::GetWindowRect(m_hWnd, &rc))
        return;
    lpMMI->ptMaxPosition = AfxMaxPositionAt(rc, monitors);
}

void CFrameWnd::UpdateFixedSize()
{
    if (!IsFixedSize() || m_bFitting)
        return;
    if (IsIconic(m_hWnd))
    {
        FitRestoredPlace();
        return;
    }
    RECT rcBefore;
    ::GetWindowRect(m_hWnd, &rcBefore);
    GrowToView();
    KeepOnScreen(rcBefore);
}

// A minimised window has no client area to measure: the fit waits for the restore, and the
// restored place takes the fixed size now, so that the restore brings it, on a work area.
void CFrameWnd::FitRestoredPlace()
{
    m_bFitPending = TRUE;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    if (!GetWindowPlacement(m_hWnd, &wp))
        return;
    wp.rcNormalPosition = AfxRestoredPlaceForSize(wp.rcNormalPosition, GetFixedSize(), QueryMonitors());
    wp.showCmd = SW_SHOWMINNOACTIVE;
    SetWindowPlacement(m_hWnd, &wp);
}

void CFrameWnd::GrowToView()
{
    m_bFitPending = FALSE;
    m_bFitting = TRUE;
    const HWND hView = m_pViewActive ? m_pViewActive->m_hWnd : nullptr;
    auto resize = [&] {
        const SIZE size = GetFixedSize();
        // FRAMECHANGED: the caption and the menu bar may have changed height with the metrics.
        SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        RecalcLayout();
    };
    // A resize may move most of the frame onto a monitor of another scale, whose WM_DPICHANGED
    // comes inside it: the fit starts again at that scale, with the view's need there.
    for (int nScales = 0; nScales < 3; ++nScales)
    {
        m_bScaleChangedInFit = FALSE;
        const SIZE need = hView ? m_pViewActive->GetMinimumSize() : SIZE{0, 0};
        resize();
        // From the growth the frame has, carried over a change of scale, so that a frame whose
        // growth is right takes no other size on the way. Width first: a wider frame may lay its
        // menu bar out on fewer lines, which gives back height.
        for (int i = 0; i < 6 && hView && !m_bScaleChangedInFit; ++i)
        {
            RECT rc;
            ::GetClientRect(hView, &rc);
            const int dx = need.cx - rc.right, dy = need.cy - rc.bottom;
            if (dx > 0 || (dx < 0 && m_sizeGrown.cx > 0))
                m_sizeGrown.cx = dx > -m_sizeGrown.cx ? m_sizeGrown.cx + dx : 0;
            else if (dy > 0 || (dy < 0 && m_sizeGrown.cy > 0))
                m_sizeGrown.cy = dy > -m_sizeGrown.cy ? m_sizeGrown.cy + dy : 0;
            else
                break;
            resize();
        }
        if (!m_bScaleChangedInFit)
            break;
    }
    m_bFitting = FALSE;
}

// Grown at its bottom or right, the frame could reach under a taskbar or off the screen, where
// its status bar or its board's edge would not be seen. Only what lies on no monitor's work area
// counts: a frame across two monitors is where the user put it. Inside the user's move loop
// nothing is judged: the frame stays under the cursor, and the loop's end judges once.
void CFrameWnd::KeepOnScreen(const RECT& rcBefore)
{
    if (m_bInSizeMove)
        return;
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    const POINT pt = AfxPlaceGrownFrame(rcBefore, rc, QueryMonitors());
    if (pt.x != rc.left || pt.y != rc.top)
        SetWindowPos(m_hWnd, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CFrameWnd::OnEnterSizeMove(WPARAM, LPARAM)
{
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    m_sizeAtSizeMove = SIZE{rc.right - rc.left, rc.bottom - rc.top};
    m_bInSizeMove = TRUE;
    return Default();
}

// A frame that grew in the loop (dragged onto a monitor of a larger scale) is judged where the
// user left it, against the size it had when the loop began there.
LRESULT CFrameWnd::OnExitSizeMove(WPARAM, LPARAM)
{
    const LRESULT lResult = Default();
    if (!m_bInSizeMove)
        return lResult;
    m_bInSizeMove = FALSE;
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    if (IsFixedSize() && !IsIconic(m_hWnd))
        KeepOnScreen(RECT{rc.left, rc.top, rc.left + m_sizeAtSizeMove.cx, rc.top + m_sizeAtSizeMove.cy});
    return lResult;
}

void CFrameWnd::OnSize(UINT nType, int, int)
{
    if (nType == SIZE_MINIMIZED)
    {
        m_bIconic = TRUE;
        return;
    }
    if (m_bIconic)
    {
        m_bIconic = FALSE;
        TakeDpiOfRestore();
    }
    if (m_bFitPending)
        UpdateFixedSize();
    else
        RecalcLayout();
}
