// The monitors as the frame's placement rules take them, and the rules: where a grown frame goes,
// a restored place after a change of size, a maximised place. The rules take the monitors'
// rectangles and work areas as plain values, so that any layout can be tested.
#include "afxwin.h"

#include <algorithm>

namespace {

long long Area(const RECT& r)
{
    return r.right > r.left && r.bottom > r.top ? static_cast<long long>(r.right - r.left) * (r.bottom - r.top) : 0;
}

// A few coordinates: where a span is cut (its two ends and every work area's edges inside it),
// or the moves that bring a frame's edge to some work area's. A fixed array, like
// CMonitorAreas, for the same reason.
class CCuts
{
public:
    explicit CCuts(LONG nFirst) : m_cuts{nFirst}, m_nCount(1) {}
    CCuts(LONG nFrom, LONG nTo) : m_cuts{nFrom, nTo}, m_nCount(2) {}
    void Add(LONG n) { m_cuts[m_nCount++] = n; }
    void Sort() { std::sort(m_cuts, m_cuts + m_nCount); }
    std::size_t size() const { return m_nCount; }
    LONG operator[](std::size_t i) const { return m_cuts[i]; }
    const LONG* begin() const { return m_cuts; }
    const LONG* end() const { return m_cuts + m_nCount; }

private:
    LONG m_cuts[2 + 2 * CMonitorAreas::kMax];
    std::size_t m_nCount;
};

RECT Offset(const RECT& r, LONG dx, LONG dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Where the work area of the monitor a place lies on begins, from the monitor's corner: what the
// taskbar (and any other application bar) at its top or left takes.
POINT WorkspaceOrigin(const RECT& rc, const CMonitorAreas& monitors)
{
    const int i = AfxMonitorOfRect(rc, monitors);
    if (i < 0)
        return POINT{0, 0};
    const CMonitorArea& m = monitors[static_cast<std::size_t>(i)];
    return POINT{m.rcWork.left - m.rcMonitor.left, m.rcWork.top - m.rcMonitor.top};
}

bool OnWorkArea(LONG x, LONG y, const CMonitorAreas& monitors)
{
    const POINT pt{x, y};
    return std::any_of(monitors.begin(), monitors.end(),
                       [&](const CMonitorArea& m) { return PtInRect(&m.rcWork, pt); });
}

BOOL CALLBACK AddMonitor(HMONITOR hMonitor, HDC, LPRECT, LPARAM lParam)
{
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (!GetMonitorInfoW(hMonitor, &mi))
        return TRUE;
    auto* monitors = reinterpret_cast<CMonitorAreas*>(lParam);
    const CMonitorArea m{mi.rcMonitor, mi.rcWork};
    if (mi.dwFlags & MONITORINFOF_PRIMARY)
        monitors->push_front(m);
    else
        monitors->push_back(m);
    return TRUE;
}

}  // namespace

CMonitorAreas AfxGetMonitorAreas()
{
    CMonitorAreas monitors;
    EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

// As MonitorFromRect with MONITOR_DEFAULTTONEAREST: the largest overlap, else the least distance.
int AfxMonitorOfRect(const RECT& rc, const CMonitorAreas& monitors)
{
    int best = -1;
    long long bestArea = 0, bestDistance = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i)
    {
        const RECT& m = monitors[i].rcMonitor;
        RECT common{};
        IntersectRect(&common, &rc, &m);
        const long long area = Area(common);
        const long long dx = std::max({0L, m.left - rc.right, rc.left - m.right});
        const long long dy = std::max({0L, m.top - rc.bottom, rc.top - m.bottom});
        const long long distance = dx * dx + dy * dy;
        if (best < 0 || area > bestArea || (area == 0 && bestArea == 0 && distance < bestDistance))
        {
            best = static_cast<int>(i);
            bestArea = area;
            bestDistance = distance;
        }
    }
    return best;
}

long long AfxAreaOffWorkAreas(const RECT& rc, const CMonitorAreas& monitors)
{
    // The rectangle cut along every work area's edges: each piece lies wholly on a work area or
    // wholly off them all, however the areas overlap.
    CCuts xs(rc.left, rc.right), ys(rc.top, rc.bottom);
    for (const CMonitorArea& m : monitors)
    {
        for (LONG x : {m.rcWork.left, m.rcWork.right})
            if (x > rc.left && x < rc.right)
                xs.Add(x);
        for (LONG y : {m.rcWork.top, m.rcWork.bottom})
            if (y > rc.top && y < rc.bottom)
                ys.Add(y);
    }
    xs.Sort();
    ys.Sort();
    long long off = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < ys.size(); ++j)
        {
            const RECT piece{xs[i], ys[j], xs[i + 1], ys[j + 1]};
            const bool on = std::any_of(monitors.begin(), monitors.end(), [&](const CMonitorArea& m) {
                return piece.left >= m.rcWork.left && piece.right <= m.rcWork.right && piece.top >= m.rcWork.top &&
                       piece.bottom <= m.rcWork.bottom;
            });
            if (!on)
                off += Area(piece);
        }
    return off;
}

namespace {

// What a frame's growth from a frame of size `before` (at rcNow's corner) puts off every work
// area. Beside an edge that was itself off (across a taskbar between two monitors, or where the
// user left it past the screen's edge) the growth is where the user put that edge, and counts not.
long long GrowthOff(SIZE before, const RECT& rcNow, const CMonitorAreas& monitors)
{
    const LONG xe = rcNow.left + before.cx, ye = rcNow.top + before.cy;
    // The bands along an edge, cut where a work area begins or ends, each on a work area or not.
    auto bands = [&](LONG nFrom, LONG nTo, bool bRows) {
        CCuts v(nFrom, nTo);
        for (const CMonitorArea& m : monitors)
        {
            const LONG edges[2] = {bRows ? m.rcWork.top : m.rcWork.left, bRows ? m.rcWork.bottom : m.rcWork.right};
            for (LONG n : edges)
                if (n > nFrom && n < nTo)
                    v.Add(n);
        }
        v.Sort();
        return v;
    };
    long long off = 0;
    if (rcNow.right > xe)
    {
        const CCuts ys = bands(rcNow.top, std::min(ye, rcNow.bottom), true);
        for (std::size_t i = 0; i + 1 < ys.size(); ++i)
            if (OnWorkArea(xe - 1, ys[i], monitors))
                off += AfxAreaOffWorkAreas(RECT{xe, ys[i], rcNow.right, ys[i + 1]}, monitors);
    }
    if (rcNow.bottom > ye)
    {
        const CCuts xs = bands(rcNow.left, std::min(xe, rcNow.right), false);
        for (std::size_t i = 0; i + 1 < xs.size(); ++i)
            if (OnWorkArea(xs[i], ye - 1, monitors))
                off += AfxAreaOffWorkAreas(RECT{xs[i], ye, xs[i + 1], rcNow.bottom}, monitors);
    }
    if (rcNow.right > xe && rcNow.bottom > ye)
        off += AfxAreaOffWorkAreas(RECT{xe, ye, rcNow.right, rcNow.bottom}, monitors);
    return off;
}

}  // namespace

POINT AfxPlaceGrownFrame(const RECT& rcBefore, const RECT& rcNow, const CMonitorAreas& monitors)
{
    const POINT stay{rcNow.left, rcNow.top};
    const SIZE before{rcBefore.right - rcBefore.left, rcBefore.bottom - rcBefore.top};
    const BOOL bWider = rcNow.right - rcNow.left > before.cx, bTaller = rcNow.bottom - rcNow.top > before.cy;
    const int ref = AfxMonitorOfRect(rcBefore, monitors);
    if ((!bWider && !bTaller) || ref < 0 || GrowthOff(before, rcNow, monitors) == 0)
        return stay;
    // Up or left by what brings the far edge to some work area's, never past the reference
    // monitor's top or left edge; the least move that takes all the growth back wins, else the
    // one that leaves least of it off.
    const RECT& work = monitors[static_cast<std::size_t>(ref)].rcWork;
    auto shifts = [&](BOOL bGrew, LONG nNear, LONG nFar, LONG nWorkNear, LONG (*farOf)(const CMonitorArea&)) {
        CCuts v(0);
        const LONG room = std::max(0L, nNear - nWorkNear);
        for (const CMonitorArea& m : monitors)
            if (const LONG over = nFar - farOf(m); bGrew && over > 0)
                v.Add(std::min(over, room));
        return v;
    };
    const CCuts dxs =
        shifts(bWider, rcNow.left, rcNow.right, work.left, [](const CMonitorArea& m) { return m.rcWork.right; });
    const CCuts dys =
        shifts(bTaller, rcNow.top, rcNow.bottom, work.top, [](const CMonitorArea& m) { return m.rcWork.bottom; });
    POINT best = stay;
    long long bestOff = -1, bestMove = 0;
    for (LONG dx : dxs)
        for (LONG dy : dys)
        {
            const long long off = GrowthOff(before, Offset(rcNow, -dx, -dy), monitors);
            const long long move = static_cast<long long>(dx) + dy;
            if (bestOff < 0 || off < bestOff || (off == bestOff && move < bestMove))
            {
                best = POINT{rcNow.left - dx, rcNow.top - dy};
                bestOff = off;
                bestMove = move;
            }
        }
    return best;
}

RECT AfxWorkspaceToScreen(const RECT& rc, const CMonitorAreas& monitors)
{
    const POINT origin = WorkspaceOrigin(rc, monitors);
    return Offset(rc, origin.x, origin.y);
}

RECT AfxScreenToWorkspace(const RECT& rc, const CMonitorAreas& monitors)
{
    const POINT origin = WorkspaceOrigin(rc, monitors);
    return Offset(rc, -origin.x, -origin.y);
}

RECT AfxRestoredPlaceForSize(const RECT& rcNormal, SIZE size, const CMonitorAreas& monitors)
{
    const RECT before = AfxWorkspaceToScreen(rcNormal, monitors);
    const RECT grown{before.left, before.top, before.left + size.cx, before.top + size.cy};
    const POINT pt = AfxPlaceGrownFrame(before, grown, monitors);
    return AfxScreenToWorkspace(Offset(grown, pt.x - grown.left, pt.y - grown.top), monitors);
}

POINT AfxMaxPositionAt(const RECT& rcScreen, const CMonitorAreas& monitors)
{
    const int i = AfxMonitorOfRect(rcScreen, monitors);
    if (i < 0)
        return POINT{rcScreen.left, rcScreen.top};
    const RECT& m = monitors[static_cast<std::size_t>(i)].rcMonitor;
    return POINT{rcScreen.left - m.left, rcScreen.top - m.top};
}
