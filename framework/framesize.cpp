// The frame's size and scale: the fit to its view, the work area, scale and settings changes, icons.
#include "afxwin.h"

namespace {

BOOL SameFont(const LOGFONTW& a, const LOGFONTW& b)
{
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfCharSet == b.lfCharSet && a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           wcsncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

}  // namespace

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

UINT CFrameWnd::QueryWindowDpi() const { return AfxGetWindowDpi(m_hWnd); }

UINT CFrameWnd::GetDpi() const { return m_nLayoutDpi ? m_nLayoutDpi : QueryWindowDpi(); }

BOOL CFrameWnd::IsFixedSize() const { return m_sizeFixed.cx > 0 && !(GetStyle() & WS_THICKFRAME); }

SIZE CFrameWnd::GetFixedSize() const
{
    const SIZE size = FixedSizeForDpi(m_sizeFixed, m_nFixedDpi, GetDpi());
    return SIZE{size.cx + m_sizeGrown.cx, size.cy + m_sizeGrown.cy};
}

// Windows makes a top-level window at least its minimum tracking size, which newer systems'
// wide caption buttons put above a small frame's width; only this answer lowers it. The
// maximised size and place are the normal ones: a maximise that Windows forces on the first
// showing then shows nothing larger, and the restore that undoes it moves nothing.
void CFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    Default();
    if (!IsFixedSize())
        return;
    const SIZE size = GetFixedSize();
    lpMMI->ptMinTrackSize = POINT{size.cx, size.cy};
    lpMMI->ptMaxTrackSize = POINT{size.cx, size.cy};
    lpMMI->ptMaxSize = POINT{size.cx, size.cy};
    RECT rc;
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (IsIconic(m_hWnd) || IsZoomed(m_hWnd) || !::GetWindowRect(m_hWnd, &rc) ||
        !GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi))
        return;
    // The place is given as on the primary monitor, and Windows moves it to the window's
    // own ("MINMAXINFO structure"): relative to the monitor's corner.
    lpMMI->ptMaxPosition = POINT{rc.left - mi.rcMonitor.left, rc.top - mi.rcMonitor.top};
}

// The size at a coming scale, before WM_DPICHANGED: the design's at that scale, with what the
// view needs beyond it grown in proportion, as the system's fonts and metrics grow at a new
// scale ("WM_GETDPISCALEDSIZE message"). Left to itself Windows would scale the grown size
// linearly from the design's rounding, and the fit that follows would make the frame jump.
LRESULT CFrameWnd::OnGetDpiScaledSize(WPARAM wParam, LPARAM lParam)
{
    const UINT nDpi = LOWORD(wParam);
    if (!IsFixedSize() || !AfxIsPerMonitorAware(m_hWnd) || nDpi == 0 || !lParam)
        return Default();
    const UINT nNow = GetDpi();
    const SIZE design = FixedSizeForDpi(m_sizeFixed, m_nFixedDpi, nDpi);
    *reinterpret_cast<SIZE*>(lParam) =
        SIZE{design.cx + MulDiv(m_sizeGrown.cx, static_cast<int>(nDpi), static_cast<int>(nNow)),
             design.cy + MulDiv(m_sizeGrown.cy, static_cast<int>(nDpi), static_cast<int>(nNow))};
    return TRUE;
}

void CFrameWnd::FitToView(const RECT* prcBefore)
{
    if (!IsFixedSize() || m_bFitting)
        return;
    if (IsIconic(m_hWnd))
    {
        // A minimised window has no client area to measure: the fit waits for the restore, and
        // the restored place takes the fixed size now, so that the restore brings it.
        m_bFitPending = TRUE;
        WINDOWPLACEMENT wp{};
        wp.length = sizeof(wp);
        if (!GetWindowPlacement(m_hWnd, &wp))
            return;
        const SIZE size = GetFixedSize();
        wp.rcNormalPosition.right = wp.rcNormalPosition.left + size.cx;
        wp.rcNormalPosition.bottom = wp.rcNormalPosition.top + size.cy;
        wp.showCmd = SW_SHOWMINNOACTIVE;
        SetWindowPlacement(m_hWnd, &wp);
        return;
    }
    m_bFitPending = FALSE;
    m_bFitting = TRUE;
    RECT rcBefore;
    if (prcBefore)
        rcBefore = *prcBefore;
    else
        ::GetWindowRect(m_hWnd, &rcBefore);
    const HWND hView = m_pViewActive ? m_pViewActive->m_hWnd : nullptr;
    const SIZE need = hView ? m_pViewActive->GetMinimumSize() : SIZE{0, 0};
    auto resize = [&] {
        const SIZE size = GetFixedSize();
        // FRAMECHANGED: the caption and the menu bar may have changed height with the metrics.
        SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        RecalcLayout();
    };
    m_sizeGrown = SIZE{0, 0};
    resize();
    // Width first: a wider frame may lay its menu bar out on fewer lines, which gives back height.
    for (int i = 0; i < 4 && hView; ++i)
    {
        RECT rc;
        ::GetClientRect(hView, &rc);
        const int dx = need.cx - rc.right, dy = need.cy - rc.bottom;
        if (dx <= 0 && dy <= 0)
            break;
        if (dx > 0)
            m_sizeGrown.cx += dx;
        else
            m_sizeGrown.cy += dy;
        resize();
    }
    KeepInWorkArea(rcBefore);
    m_bFitting = FALSE;
}

POINT CFrameWnd::PlaceInWorkArea(const RECT& rcWindow, const RECT& rcWork, BOOL bWider, BOOL bTaller)
{
    auto back = [](LONG nNear, LONG nFar, LONG nWorkNear, LONG nWorkFar) {
        const LONG over = nFar - nWorkFar, room = nNear - nWorkNear;
        return over > 0 && room > 0 ? nNear - (over < room ? over : room) : nNear;
    };
    return POINT{bWider ? back(rcWindow.left, rcWindow.right, rcWork.left, rcWork.right) : rcWindow.left,
                 bTaller ? back(rcWindow.top, rcWindow.bottom, rcWork.top, rcWork.bottom) : rcWindow.top};
}

// Grown at its bottom or right, the frame could reach under the taskbar or off the screen,
// where its status bar or its board's edge would not be seen. One that did not grow stays
// where the user put it.
void CFrameWnd::KeepInWorkArea(const RECT& rcBefore)
{
    RECT rc;
    ::GetWindowRect(m_hWnd, &rc);
    const BOOL bWider = rc.right - rc.left > rcBefore.right - rcBefore.left;
    const BOOL bTaller = rc.bottom - rc.top > rcBefore.bottom - rcBefore.top;
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if ((!bWider && !bTaller) || !GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi))
        return;
    const POINT pt = PlaceInWorkArea(rc, mi.rcWork, bWider, bTaller);
    if (pt.x != rc.left || pt.y != rc.top)
        SetWindowPos(m_hWnd, nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFrameWnd::TakeDpi(UINT nDpi)
{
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
    TakeDpi(nDpi);
    // The suggested rectangle already has the new size: the fit judges growth against the frame
    // as it was before it, so that a frame grown by the new scale is kept in the work area too.
    RECT rcBefore;
    ::GetWindowRect(m_hWnd, &rcBefore);
    // A minimised window stays where it is; FitToView gives its restored place the new size.
    if (!IsIconic(m_hWnd))
        SetWindowPos(m_hWnd, nullptr, lpSuggested->left, lpSuggested->top, lpSuggested->right - lpSuggested->left,
                     lpSuggested->bottom - lpSuggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    FitToView(&rcBefore);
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
        FitToView();
    else
        RecalcLayout();
}

// Windows tells top-level windows alone, and common controls take the new colours only once
// the message reaches them.
void CFrameWnd::OnSysColorChange()
{
    for (HWND hChild = ::GetWindow(m_hWnd, GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        ::SendMessageW(hChild, WM_SYSCOLORCHANGE, 0, 0);
    RedrawAll();
}

CFrameSettings CFrameWnd::ReadSettings(UINT nDpi)
{
    CFrameSettings s;
    if (!AfxGetNonClientMetricsForDpi(s.ncm, nDpi))
    {
        s.ncm = NONCLIENTMETRICSW{};
        s.ncm.cbSize = sizeof(s.ncm);
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(s.ncm), &s.ncm, 0);
    }
    HIGHCONTRASTW hc{};
    hc.cbSize = sizeof(hc);
    s.bHighContrast =
        SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(hc), &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
    return s;
}

// The borders, the caption, the menu bar and the status bar are what the frame lays out with;
// scroll bars and message boxes are not its own.
BOOL CFrameWnd::SettingsDiffer(const CFrameSettings& a, const CFrameSettings& b)
{
    const NONCLIENTMETRICSW &m = a.ncm, &n = b.ncm;
    return m.iBorderWidth != n.iBorderWidth || m.iPaddedBorderWidth != n.iPaddedBorderWidth ||
           m.iCaptionWidth != n.iCaptionWidth || m.iCaptionHeight != n.iCaptionHeight || m.iMenuWidth != n.iMenuWidth ||
           m.iMenuHeight != n.iMenuHeight || !SameFont(m.lfCaptionFont, n.lfCaptionFont) ||
           !SameFont(m.lfMenuFont, n.lfMenuFont) || !SameFont(m.lfStatusFont, n.lfStatusFont) ||
           !a.bHighContrast != !b.bHighContrast;
}

// New fonts and sizes (the status font, high contrast, larger text): the bar takes the status
// font again, and the frame lays its children out in its fixed size, grown if the view needs
// it. The message's parameters do not say what changed ("WM_SETTINGCHANGE message"), so the
// settings are read and compared with the last ones; Windows 10 and 11 broadcast it often for
// locale, policy and colour-set changes, which leave everything as it was.
void CFrameWnd::OnSettingChange(UINT, LPCWSTR)
{
    Default();
    const CFrameSettings now = ReadSettings(GetDpi());
    if (!SettingsDiffer(now, m_settings))
        return;
    m_settings = now;
    if (CStatusBar* pBar = GetMessageBar())
        pBar->ResetFont();
    if (m_sizeFixed.cx > 0)
        FitToView();
    else
    {
        // The caption and the menu bar may have changed height: the client area follows.
        SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        RecalcLayout();
    }
    RedrawAll();
}

void CFrameWnd::OnThemeChanged()
{
    Default();
    RedrawAll();
}

void CFrameWnd::RedrawAll()
{
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}
