// The game's own windows made in this process, where another process could not ask them: the
// main frame's reaction to a change of scale and its icons, and the About box's layout in its
// own font and dialog units. tests/tests.cmake runs these at the larger scales too.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../app/AboutDlg.h"
#include "../app/MainFrm.h"
#include "../model/VelmorDoc.h"
#include "../res/resource.h"
#include "../view/VelmorView.h"
#include "dialog_template.h"
#include "icon_pixels.h"
#include "narrow.h"

// A view whose least size the test sets, for each scale of its frame: a wider one than the
// design's view grows the frame in width, as larger text grows it in height.
class MinimumView : public CView
{
    DECLARE_DYNCREATE(MinimumView)

public:
    static std::map<UINT, SIZE> s_minimum;  // by the frame's scale; none where it names none
    void OnDraw(HDC) override {}
    SIZE GetMinimumSize() const override
    {
        const CFrameWnd* frame = GetParentFrame();
        const auto it = frame ? s_minimum.find(frame->GetDpi()) : s_minimum.end();
        return it != s_minimum.end() ? it->second : SIZE{0, 0};
    }
};
std::map<UINT, SIZE> MinimumView::s_minimum;
IMPLEMENT_DYNCREATE(MinimumView, CView)

// The game's frame on a monitor whose scale the test sets, and with the first showing that
// Windows may force on it: ShowWindow's first call takes the start-up info's state, whatever it
// is given ("ShowWindow function"), which Wine does not do.
class TestFrame : public CMainFrame
{
public:
    UINT m_nMonitorDpi = 0;            // the scale the system reports for the window; 0, the real one
    bool m_bStartUpMaximises = false;  // the next showing is maximised whatever it asks
    CMonitorAreas m_monitors;          // the monitors the frame is told of; none, the real ones
    UINT QueryWindowDpi() const override { return m_nMonitorDpi ? m_nMonitorDpi : CMainFrame::QueryWindowDpi(); }
    CMonitorAreas QueryMonitors() const override
    {
        return m_monitors.empty() ? CMainFrame::QueryMonitors() : m_monitors;
    }
    void ActivateFrame(int nCmdShow) override
    {
        if (m_bStartUpMaximises)
        {
            m_bStartUpMaximises = false;
            nCmdShow = SW_SHOWMAXIMIZED;
        }
        CMainFrame::ActivateFrame(nCmdShow);
    }
};

namespace {

using PfnSetThreadDpiAwarenessContext = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);

// This thread's DPI awareness for the windows it makes while the object lives: a window keeps
// the awareness of the thread that made it.
class ThreadAwareness
{
public:
    explicit ThreadAwareness(DPI_AWARENESS_CONTEXT context)
    {
        if (m_pfn)
            m_old = m_pfn(context);
        // Wine 8 knows per-monitor awareness of version 1 only, which takes WM_DPICHANGED alike.
        if (m_pfn && !m_old && context == DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)
        {
            m_old = m_pfn(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
            m_asVersion1 = m_old != nullptr;
        }
    }
    ~ThreadAwareness()
    {
        if (m_pfn && m_old)
            m_pfn(m_old);
    }
    bool Ok() const { return m_old != nullptr; }
    // Per-monitor awareness of version 2 was asked for and version 1 given.
    bool AsVersion1() const { return m_asVersion1; }

private:
    const PfnSetThreadDpiAwarenessContext m_pfn = afx::SystemFunction<PfnSetThreadDpiAwarenessContext>(
        GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext");
    DPI_AWARENESS_CONTEXT m_old = nullptr;
    bool m_asVersion1 = false;
};

// Says in the test's output what the test could not show here, beside the checks it makes.
void Note(const std::string& text) { std::printf("note: %s\n", text.c_str()); }

// The real frame with its view and status bar, made as the document template makes it.
class MainFrame : public ::testing::Test
{
protected:
    // Windows leaves a change of scale to the window only where it is per-monitor aware, as
    // the game's manifest asks on Windows 10 and 11: the frame is made so, whatever this
    // program's own awareness.
    void SetUp() override { m_frame = MakeFrame(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2); }
    void TearDown() override
    {
        if (IsWindow(m_frame))
            DestroyWindow(m_frame);  // the frame and the view delete themselves with their windows
        MinimumView::s_minimum.clear();
    }

    HWND MakeFrame(DPI_AWARENESS_CONTEXT awareness, CMainFrame* frame = nullptr,
                   const CRuntimeClass* view = &CVelmorView::runtimeClass)
    {
        ThreadAwareness scope(awareness);
        EXPECT_TRUE(scope.Ok()) << "SetThreadDpiAwarenessContext failed";
        m_madeAsVersion1 = scope.AsVersion1();
        static bool notedVersion1 = false;
        if (scope.AsVersion1() && !notedVersion1)
        {
            notedVersion1 = true;
            Note(
                "Wine has no per-monitor awareness of version 2: the frame runs as version 1 here, which takes "
                "WM_DPICHANGED alike; Windows sends WM_GETDPISCALEDSIZE to version 2 alone, so here the test sends "
                "it");
        }
        CCreateContext context;
        context.m_pNewViewClass = view;
        context.m_pCurrentDoc = &m_doc;
        if (!frame)
            frame = new CMainFrame;
        EXPECT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context));
        return frame->m_hWnd;
    }

    // Replaces the fixture's frame with the test's own, on a view whose least size the test sets.
    TestFrame* MakeTestFrame()
    {
        DestroyWindow(m_frame);
        auto* frame = new TestFrame;
        m_frame = MakeFrame(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, frame, &MinimumView::runtimeClass);
        return IsWindow(m_frame) ? frame : nullptr;
    }

    static SIZE OuterSize(HWND hwnd)
    {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }
    SIZE ViewSize() const
    {
        RECT r{};
        GetClientRect(View(), &r);
        return SIZE{r.right, r.bottom};
    }
    void ChangeScale(UINT dpi, int x = 40, int y = 30)
    {
        const SIZE size = CMainFrame::SizeForDpi(dpi);
        const RECT suggested{x, y, x + size.cx, y + size.cy};
        SendMessageW(m_frame, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    }

    static SIZE SizeOf(const RECT& r) { return SIZE{r.right - r.left, r.bottom - r.top}; }

    HWND Bar() const { return GetDlgItem(m_frame, AFX_IDW_STATUS_BAR); }
    HWND View() const { return GetDlgItem(m_frame, AFX_IDW_PANE_FIRST); }

    // The status bar along the bottom of the client area, across it, the view above it.
    std::string LayoutFault() const
    {
        RECT client{}, bar{}, view{};
        GetClientRect(m_frame, &client);
        GetWindowRect(Bar(), &bar);
        GetWindowRect(View(), &view);
        MapWindowPoints(HWND_DESKTOP, m_frame, reinterpret_cast<POINT*>(&bar), 2);
        MapWindowPoints(HWND_DESKTOP, m_frame, reinterpret_cast<POINT*>(&view), 2);
        std::string faults;
        if (bar.left != 0 || bar.right != client.right || bar.bottom != client.bottom)
            faults += "the bar is not along the bottom; ";
        if (view.top != 0 || view.bottom != bar.top || view.right - view.left != client.right)
            faults += "the view does not fill the rest; ";
        return faults;
    }

    CVelmorDoc m_doc;
    HWND m_frame = nullptr;
    bool m_madeAsVersion1 = false;  // the last frame made asked for version 2 and got version 1
};

// Moved to a screen of a larger scale, the frame takes the place Windows suggests, and its
// status bar grows with the scale's font; back again, it all returns. The larger scale keeps the
// window inside Wine's 640 x 480 desktop, which bounds a window's size; a smaller one would fall
// below the minimum size of Wine's metrics, which stay at the start's scale.
TEST_F(MainFrame, TakesTheSuggestedRectangleOnAChangeOfScale)
{
    const UINT start = AfxGetSystemDpi(), other = start <= 120 ? 2 * start : start + 48;
    RECT bar{};
    GetWindowRect(Bar(), &bar);
    const int startHeight = bar.bottom - bar.top;
    ASSERT_GT(startHeight, 10);
    struct Case
    {
        UINT dpi;
        RECT suggested;
    };
    const Case cases[] = {
        {other, {40, 30, 40 + AfxScaleForDpi(120, other), 30 + AfxScaleForDpi(180, other)}},
        {start, {70, 50, 70 + AfxScaleForDpi(120, start), 50 + AfxScaleForDpi(180, start)}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE("at " + std::to_string(k.dpi) + " DPI");
        SendMessageW(m_frame, WM_DPICHANGED, MAKEWPARAM(k.dpi, k.dpi), reinterpret_cast<LPARAM>(&k.suggested));
        RECT rc{};
        GetWindowRect(m_frame, &rc);
        EXPECT_TRUE(EqualRect(&rc, &k.suggested)) << "the frame is at " << rc.left << "," << rc.top << " "
                                                  << rc.right - rc.left << " x " << rc.bottom - rc.top;
        EXPECT_EQ(LayoutFault(), "");
        GetWindowRect(Bar(), &bar);
        // As high as a bar made at that scale, in the font the control sizes itself to.
        CStatusBar made;
        ASSERT_TRUE(made.Create(CWnd::FromHandle(m_frame), WS_CHILD | CBRS_BOTTOM, AFX_IDW_STATUS_BAR + 1, k.dpi));
        EXPECT_EQ(bar.bottom - bar.top, made.GetHeight()) << "the bar's height";
        if (k.dpi > start)
        {
            EXPECT_GT(bar.bottom - bar.top, startHeight) << "the bar's height at the larger scale";
        }
    }
}

// Windows sends WM_DPICHANGED to windows of any awareness, and only a per-monitor-aware one
// is left to scale itself; to the others the message means nothing.
TEST_F(MainFrame, TakesAChangeOfScaleOnlyWhenPerMonitorAware)
{
    struct Case
    {
        const char* name;
        DPI_AWARENESS_CONTEXT awareness;
        bool takes;
    };
    const Case cases[] = {
        {"per-monitor aware, version 2", DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, true},
        {"per-monitor aware, version 1", DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE, true},
        {"system aware", DPI_AWARENESS_CONTEXT_SYSTEM_AWARE, false},
        {"unaware", DPI_AWARENESS_CONTEXT_UNAWARE, false},
    };
    const UINT start = AfxGetSystemDpi(), other = start <= 120 ? 2 * start : start + 48;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        const HWND frame = MakeFrame(k.awareness);
        ASSERT_TRUE(IsWindow(frame));
        if (m_madeAsVersion1)
            Note(std::string("the row \"") + k.name + "\" ran as per-monitor awareness of version 1 here");
        // An unaware frame is told the scale is 100 %, and is made for it.
        RECT made{};
        GetWindowRect(frame, &made);
        const RECT suggested{40, 30, 40 + AfxScaleForDpi(120, other), 30 + AfxScaleForDpi(180, other)};
        SendMessageW(frame, WM_DPICHANGED, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));
        RECT rc{};
        GetWindowRect(frame, &rc);
        const SIZE want = SizeOf(k.takes ? suggested : made);
        EXPECT_EQ(SizeOf(rc).cx, want.cx) << "the frame's width";
        EXPECT_EQ(SizeOf(rc).cy, want.cy) << "the frame's height";
        // Asked for another size later, an unaware frame still keeps the design's at its start.
        SetWindowPos(frame, nullptr, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        GetWindowRect(frame, &rc);
        EXPECT_EQ(SizeOf(rc).cx, want.cx) << "the frame's width when asked for another";
        DestroyWindow(frame);
    }
}

// A change of scale while the frame is minimised moves no minimised window: the new size waits
// in its restored place, and the restore brings it, laid out at the new scale.
TEST_F(MainFrame, AChangeOfScaleWhileMinimisedComesWithTheRestore)
{
    const UINT start = AfxGetSystemDpi(), other = start <= 120 ? 2 * start : start + 48;
    ShowWindow(m_frame, SW_SHOWNORMAL);
    ShowWindow(m_frame, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(m_frame)) << "the frame did not minimise";
    RECT icon{};
    GetWindowRect(m_frame, &icon);
    const RECT suggested{40, 30, 40 + AfxScaleForDpi(120, other), 30 + AfxScaleForDpi(180, other)};
    SendMessageW(m_frame, WM_DPICHANGED, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));
    RECT rc{};
    GetWindowRect(m_frame, &rc);
    EXPECT_TRUE(IsIconic(m_frame)) << "the frame is no longer minimised";
    EXPECT_TRUE(EqualRect(&rc, &icon)) << "the minimised window moved to " << rc.left << "," << rc.top << " "
                                       << SizeOf(rc).cx << " x " << SizeOf(rc).cy;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    ASSERT_TRUE(GetWindowPlacement(m_frame, &wp));
    const SIZE want = CMainFrame::SizeForDpi(other);
    EXPECT_EQ(SizeOf(wp.rcNormalPosition).cx, want.cx) << "the restored place's width";
    EXPECT_EQ(SizeOf(wp.rcNormalPosition).cy, want.cy) << "the restored place's height";

    ShowWindow(m_frame, SW_RESTORE);
    ASSERT_FALSE(IsIconic(m_frame)) << "the frame did not restore";
    GetWindowRect(m_frame, &rc);
    EXPECT_EQ(SizeOf(rc).cx, want.cx) << "the restored width";
    EXPECT_EQ(SizeOf(rc).cy, want.cy) << "the restored height";
    EXPECT_EQ(LayoutFault(), "");
    CStatusBar made;
    ASSERT_TRUE(made.Create(CWnd::FromHandle(m_frame), WS_CHILD | CBRS_BOTTOM, AFX_IDW_STATUS_BAR + 1, other));
    RECT bar{};
    GetWindowRect(Bar(), &bar);
    EXPECT_EQ(bar.bottom - bar.top, made.GetHeight()) << "the bar's height at the new scale";
}

// The window's own icons at its scale: the system's icon sizes there, the resource's form the
// system picks for each (LoadImage from res/velmor.ico at that size), and again after a change
// of scale. GetSystemMetrics would give the system's sizes, not the window's.
TEST_F(MainFrame, IconsAreAtTheWindowsScale)
{
    const UINT start = AfxGetSystemDpi(), other = start <= 120 ? 2 * start : start + 48;
    const std::wstring file = std::wstring(VELMOR_RES_DIR_W) + L"/velmor.ico";
    struct Case
    {
        const char* name;
        WPARAM which;
        int size96;
    };
    const Case cases[] = {{"ICON_BIG", ICON_BIG, 32}, {"ICON_SMALL", ICON_SMALL, 16}};
    const UINT scales[] = {other, start};
    if (AfxGetWindowDpi(m_frame) == start)
        Note(
            "Wine makes every window at the system's scale: the icons a frame made on a screen of another scale "
            "takes at creation cannot be shown here, only those it takes on a change of scale");
    for (UINT dpi : scales)
    {
        const RECT suggested{40, 30, 40 + AfxScaleForDpi(120, dpi), 30 + AfxScaleForDpi(180, dpi)};
        SendMessageW(m_frame, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        for (const Case& k : cases)
        {
            SCOPED_TRACE(std::string(k.name) + " at " + std::to_string(dpi) + " DPI");
            const int size = AfxScaleForDpi(k.size96, dpi);
            auto icon = reinterpret_cast<HICON>(SendMessageW(m_frame, WM_GETICON, k.which, 0));
            ASSERT_NE(icon, nullptr);
            ICONINFO info{};
            ASSERT_TRUE(GetIconInfo(icon, &info));
            BITMAP bm{};
            GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
            DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
            EXPECT_EQ(bm.bmWidth, size) << "the icon's width";
            HICON expected =
                static_cast<HICON>(LoadImageW(nullptr, file.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE));
            ASSERT_NE(expected, nullptr) << Narrow(file);
            EXPECT_TRUE(bm.bmWidth == size && IconPixels(icon, size) == IconPixels(expected, size))
                << "differs from velmor.ico at " << size << " pixels";
            DestroyIcon(expected);
        }
    }
}

// The window's icons, as the class carries them and as WM_GETICON gives them, are the images
// of res/velmor.ico at the system's large and small icon sizes.
TEST_F(MainFrame, IconsAreTheProgramIcon)
{
    const int big = GetSystemMetrics(SM_CXICON), small = GetSystemMetrics(SM_CXSMICON);
    struct Case
    {
        const char* name;
        HICON icon;
        int size;
    };
    auto getIcon = [&](WPARAM which) { return reinterpret_cast<HICON>(SendMessageW(m_frame, WM_GETICON, which, 0)); };
    const Case cases[] = {
        {"the class's icon", reinterpret_cast<HICON>(GetClassLongPtrW(m_frame, GCLP_HICON)), big},
        {"the class's small icon", reinterpret_cast<HICON>(GetClassLongPtrW(m_frame, GCLP_HICONSM)), small},
        {"WM_GETICON ICON_BIG", getIcon(ICON_BIG), big},
        {"WM_GETICON ICON_SMALL", getIcon(ICON_SMALL), small},
    };
    const std::wstring file = std::wstring(VELMOR_RES_DIR_W) + L"/velmor.ico";
    for (const Case& k : cases)
    {
        ASSERT_NE(k.icon, nullptr) << k.name;
        HICON expected =
            static_cast<HICON>(LoadImageW(nullptr, file.c_str(), IMAGE_ICON, k.size, k.size, LR_LOADFROMFILE));
        ASSERT_NE(expected, nullptr) << Narrow(file);
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(k.icon, &info)) << k.name;
        BITMAP bm{};
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        EXPECT_EQ(bm.bmWidth, k.size) << k.name << ": the image's own width";
        EXPECT_TRUE(IconPixels(k.icon, k.size) == IconPixels(expected, k.size)) << k.name << " differs from velmor.ico";
        DestroyIcon(expected);
    }
}

// A view wider than the design's leaves grows the frame in width by just what the view lacks,
// at the start's scale and after a change of scale; with the view's need gone, the frame is
// back at exactly its design size, at either scale.
TEST_F(MainFrame, GrowsInWidthForAWiderViewAndComesBackToItsDesignSize)
{
    TestFrame* frame = MakeTestFrame();
    ASSERT_NE(frame, nullptr);
    const UINT start = AfxGetSystemDpi(), other = start <= 120 ? 2 * start : start + 48;
    const SIZE design = CMainFrame::SizeForDpi(start), designOther = CMainFrame::SizeForDpi(other);
    const SIZE view0 = ViewSize();
    ASSERT_TRUE(OuterSize(m_frame).cx == design.cx && OuterSize(m_frame).cy == design.cy) << "not at the design size";
    ChangeScale(other);
    const SIZE viewOther = ViewSize();
    ChangeScale(start);
    struct Step
    {
        const char* name;
        UINT dpi;
        SIZE need;  // the view's least size there, 0 x 0 for none
        SIZE frame;
        SIZE view;
    };
    const Step steps[] = {
        {"wider at the start's scale",
         start,
         {view0.cx + 37, 0},
         {design.cx + 37, design.cy},
         {view0.cx + 37, view0.cy}},
        {"the need gone", start, {0, 0}, design, view0},
        {"wider after a change of scale",
         other,
         {viewOther.cx + 25, 0},
         {designOther.cx + 25, designOther.cy},
         {viewOther.cx + 25, viewOther.cy}},
        {"back at the start's scale, where the view needs nothing", start, {0, 0}, design, view0},
        {"wider and higher",
         start,
         {view0.cx + 9, view0.cy + 11},
         {design.cx + 9, design.cy + 11},
         {view0.cx + 9, view0.cy + 11}},
        {"the need gone again", start, {0, 0}, design, view0},
    };
    for (const Step& k : steps)
    {
        SCOPED_TRACE(k.name);
        MinimumView::s_minimum.clear();
        if (k.need.cx || k.need.cy)
            MinimumView::s_minimum[k.dpi] = k.need;
        if (frame->GetDpi() != k.dpi)
            ChangeScale(k.dpi);
        else
            frame->UpdateFixedSize();
        const SIZE outer = OuterSize(m_frame), view = ViewSize();
        EXPECT_TRUE(outer.cx == k.frame.cx && outer.cy == k.frame.cy)
            << "the frame is " << outer.cx << " x " << outer.cy << ", not " << k.frame.cx << " x " << k.frame.cy;
        EXPECT_TRUE(view.cx == k.view.cx && view.cy == k.view.cy)
            << "the view is " << view.cx << " x " << view.cy << ", not " << k.view.cx << " x " << k.view.cy;
        EXPECT_EQ(LayoutFault(), "");
    }
}

// Before a change of scale Windows asks a per-monitor-v2 frame its size there: the design's at
// that scale, with what it grew by for its view grown in proportion; left unanswered, Windows
// scales the grown size on its own and the fit after WM_DPICHANGED would make the frame jump.
TEST_F(MainFrame, AnswersItsSizeAtTheComingScale)
{
    TestFrame* frame = MakeTestFrame();
    ASSERT_NE(frame, nullptr);
    const UINT start = AfxGetSystemDpi(), other = start <= 120 ? 2 * start : start + 48;
    const SIZE design = CMainFrame::SizeForDpi(start), view0 = ViewSize();
    struct Case
    {
        const char* name;
        SIZE grow;  // beyond the design's view, at the start's scale
        UINT dpi;
    };
    const Case cases[] = {
        {"at the design size, to a larger scale", {0, 0}, other},
        {"grown in width, to a larger scale", {30, 0}, other},
        {"grown in both, to a larger scale", {30, 14}, other},
        {"grown in width, to the same scale", {30, 0}, start},
        {"grown in width, to a smaller scale", {30, 0}, start * 3 / 4},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        MinimumView::s_minimum[start] = SIZE{view0.cx + k.grow.cx, view0.cy + k.grow.cy};
        frame->UpdateFixedSize();
        ASSERT_TRUE(OuterSize(m_frame).cx == design.cx + k.grow.cx && OuterSize(m_frame).cy == design.cy + k.grow.cy)
            << "the frame did not grow by what the test asked";
        SIZE size = OuterSize(m_frame);
        const LRESULT answered = SendMessageW(m_frame, WM_GETDPISCALEDSIZE, k.dpi, reinterpret_cast<LPARAM>(&size));
        EXPECT_EQ(answered, TRUE) << "no answer: Windows would scale the size itself";
        const SIZE want = CMainFrame::SizeForDpi(k.dpi);
        const int cx = want.cx + MulDiv(k.grow.cx, static_cast<int>(k.dpi), static_cast<int>(start));
        const int cy = want.cy + MulDiv(k.grow.cy, static_cast<int>(k.dpi), static_cast<int>(start));
        EXPECT_TRUE(size.cx == cx && size.cy == cy)
            << "answered " << size.cx << " x " << size.cy << " at " << k.dpi << " DPI, not " << cx << " x " << cy;
    }
    // Windows asks no other frame; one that is not per-monitor aware is scaled by the system.
    const HWND aware = MakeFrame(DPI_AWARENESS_CONTEXT_SYSTEM_AWARE);
    SIZE size = OuterSize(aware);
    EXPECT_EQ(SendMessageW(aware, WM_GETDPISCALEDSIZE, other, reinterpret_cast<LPARAM>(&size)), FALSE)
        << "a system-aware frame answered";
    DestroyWindow(aware);
}

// Restored from minimised, the frame takes the scale the system reports for it then, which
// differs from its last one when it comes back on a monitor of another scale or the scale
// changed meanwhile; with the same scale it comes back as it was.
TEST_F(MainFrame, ARestoreTakesTheScaleTheSystemReportsThen)
{
    TestFrame* frame = MakeTestFrame();
    ASSERT_NE(frame, nullptr);
    const UINT start = AfxGetSystemDpi(), other = start <= 120 ? 2 * start : start + 48;
    ShowWindow(m_frame, SW_SHOWNORMAL);
    const UINT steps[] = {start, other, other, start};
    for (UINT dpi : steps)
    {
        SCOPED_TRACE("restored at " + std::to_string(dpi) + " DPI");
        ShowWindow(m_frame, SW_MINIMIZE);
        ASSERT_TRUE(IsIconic(m_frame)) << "the frame did not minimise";
        frame->m_nMonitorDpi = dpi;
        ShowWindow(m_frame, SW_RESTORE);
        ASSERT_FALSE(IsIconic(m_frame)) << "the frame did not restore";
        const SIZE want = CMainFrame::SizeForDpi(dpi), got = OuterSize(m_frame);
        EXPECT_TRUE(got.cx == want.cx && got.cy == want.cy)
            << "the frame is " << got.cx << " x " << got.cy << ", not " << want.cx << " x " << want.cy;
        EXPECT_EQ(frame->GetDpi(), dpi) << "the frame's scale";
        EXPECT_EQ(LayoutFault(), "");
        CStatusBar made;
        ASSERT_TRUE(made.Create(CWnd::FromHandle(m_frame), WS_CHILD | CBRS_BOTTOM, AFX_IDW_STATUS_BAR + 1, dpi));
        RECT bar{};
        GetWindowRect(Bar(), &bar);
        EXPECT_EQ(bar.bottom - bar.top, made.GetHeight()) << "the bar's height";
        auto icon = reinterpret_cast<HICON>(SendMessageW(m_frame, WM_GETICON, ICON_BIG, 0));
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bm{};
        GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        EXPECT_EQ(bm.bmWidth, AfxScaleForDpi(32, dpi)) << "the big icon's width";
    }
}

// A frame that grows at the bottom or the right of its monitor's work area moves up or left by
// what it needs and stays inside; one that does not grow, or shrinks, stays where it is, even
// partly outside, where the user may have put it.
TEST_F(MainFrame, AFrameThatGrowsStaysInsideTheWorkArea)
{
    TestFrame* frame = MakeTestFrame();
    ASSERT_NE(frame, nullptr);
    ShowWindow(m_frame, SW_SHOWNORMAL);
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(m_frame, MONITOR_DEFAULTTONEAREST), &mi));
    const RECT work = mi.rcWork;
    const UINT start = AfxGetSystemDpi();
    const SIZE design = CMainFrame::SizeForDpi(start), view0 = ViewSize();
    struct Step
    {
        const char* name;
        POINT from;  // where the frame is put first
        SIZE grow;   // beyond the design's view
        POINT to;    // where the frame is after the fit
    };
    const Step steps[] = {
        {"wider, its right edge 5 pixels in",
         {work.right - design.cx - 5, work.top + 20},
         {30, 0},
         {work.right - design.cx - 30, work.top + 20}},
        {"taller, against the bottom",
         {work.left + 20, work.bottom - design.cy},
         {0, 24},
         {work.left + 20, work.bottom - design.cy - 24}},
        {"the need gone, in the middle: not moved",
         {work.left + 20, work.top + 20},
         {0, 0},
         {work.left + 20, work.top + 20}},
        {"both, in the corner",
         {work.right - design.cx, work.bottom - design.cy},
         {30, 24},
         {work.right - design.cx - 30, work.bottom - design.cy - 24}},
        {"grown as before, partly outside: not moved",
         {work.right - design.cx, work.bottom - design.cy},
         {30, 24},
         {work.right - design.cx, work.bottom - design.cy}},
        {"shrinking, partly outside: not moved",
         {work.right - design.cx, work.bottom - design.cy},
         {0, 0},
         {work.right - design.cx, work.bottom - design.cy}},
        {"taller, in the middle: not moved", {work.left + 20, work.top + 20}, {0, 24}, {work.left + 20, work.top + 20}},
    };
    for (const Step& k : steps)
    {
        SCOPED_TRACE(k.name);
        SetWindowPos(m_frame, nullptr, k.from.x, k.from.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        MinimumView::s_minimum[start] = SIZE{view0.cx + k.grow.cx, view0.cy + k.grow.cy};
        frame->UpdateFixedSize();
        RECT rc{};
        GetWindowRect(m_frame, &rc);
        EXPECT_TRUE(rc.left == k.to.x && rc.top == k.to.y)
            << "the frame is at " << rc.left << "," << rc.top << ", not " << k.to.x << "," << k.to.y
            << " (the work area " << work.left << "," << work.top << " to " << work.right << "," << work.bottom << ")";
        EXPECT_TRUE(rc.right - rc.left == design.cx + k.grow.cx && rc.bottom - rc.top == design.cy + k.grow.cy)
            << "made smaller than the view needs: " << rc.right - rc.left << " x " << rc.bottom - rc.top;
    }

    // Grown by a change of scale: the suggested rectangle, at the new size, reaches below the
    // work area from where the frame stood against its bottom.
    MinimumView::s_minimum.clear();
    const UINT larger = start * 5 / 4;
    const SIZE scaled = CMainFrame::SizeForDpi(larger);
    const POINT from{work.left + 20, work.bottom - design.cy};
    SetWindowPos(m_frame, nullptr, from.x, from.y, design.cx, design.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    frame->UpdateFixedSize();
    const RECT suggested{from.x, from.y, from.x + scaled.cx, from.y + scaled.cy};
    SendMessageW(m_frame, WM_DPICHANGED, MAKEWPARAM(larger, larger), reinterpret_cast<LPARAM>(&suggested));
    RECT rc{};
    GetWindowRect(m_frame, &rc);
    EXPECT_TRUE(rc.left == from.x && rc.top == work.bottom - scaled.cy && rc.right - rc.left == scaled.cx &&
                rc.bottom - rc.top == scaled.cy)
        << "at " << larger << " DPI the frame is at " << rc.left << "," << rc.top << " " << rc.right - rc.left << " x "
        << rc.bottom - rc.top << ", not " << from.x << "," << work.bottom - scaled.cy << " " << scaled.cx << " x "
        << scaled.cy << " (the work area's bottom " << work.bottom << ")";
}

// Sizes and places the frame takes while the test watches, in its own thread's sent messages.
std::vector<RECT> g_places;
HWND g_watched = nullptr;

LRESULT CALLBACK WatchPlaces(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && cwp->hwnd == g_watched && cwp->message == WM_WINDOWPOSCHANGED)
    {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(cwp->lParam);
        if (IsWindowVisible(cwp->hwnd) || (pos->flags & SWP_SHOWWINDOW))
        {
            RECT rc{};
            GetWindowRect(cwp->hwnd, &rc);
            g_places.push_back(rc);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The sizes the frame took, each once, in the order it took them.
std::vector<SIZE> SizesOf(const std::vector<RECT>& places)
{
    std::vector<SIZE> sizes;
    for (const RECT& rc : places)
    {
        const SIZE size{rc.right - rc.left, rc.bottom - rc.top};
        if (sizes.empty() || sizes.back().cx != size.cx || sizes.back().cy != size.cy)
            sizes.push_back(size);
    }
    return sizes;
}

std::string Text(const std::vector<SIZE>& sizes)
{
    std::string text;
    for (const SIZE& size : sizes)
        text += (text.empty() ? "" : ", ") + std::to_string(size.cx) + " x " + std::to_string(size.cy);
    return text.empty() ? "none" : text;
}

std::string Text(const RECT& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + " " + std::to_string(rc.right - rc.left) + " x " +
           std::to_string(rc.bottom - rc.top);
}

// A change of scale gives the frame one size, the one it answered WM_GETDPISCALEDSIZE with, as
// Windows sends them to a per-monitor-v2 window: the growth carried into the new scale in
// proportion, and a view that needs that much there, takes no other size on the way.
TEST_F(MainFrame, AChangeOfScaleGivesTheFrameOneSize)
{
    TestFrame* frame = MakeTestFrame();
    ASSERT_NE(frame, nullptr);
    ShowWindow(m_frame, SW_SHOWNORMAL);
    const UINT start = AfxGetSystemDpi(), other = start <= 120 ? 2 * start : start + 48;
    const SIZE view0 = ViewSize();
    ChangeScale(other);
    const SIZE viewOther = ViewSize();
    ChangeScale(start);
    struct Case
    {
        const char* name;
        SIZE grow;  // beyond the design's view, at the start's scale
    };
    const Case cases[] = {{"at the design size", {0, 0}}, {"grown in width", {30, 0}}, {"grown in both", {30, 14}}};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        MinimumView::s_minimum.clear();
        const SIZE grownOther = CFrameWnd::ScaleGrowth(k.grow, start, other);
        if (k.grow.cx || k.grow.cy)
        {
            MinimumView::s_minimum[start] = SIZE{view0.cx + k.grow.cx, view0.cy + k.grow.cy};
            MinimumView::s_minimum[other] = SIZE{viewOther.cx + grownOther.cx, viewOther.cy + grownOther.cy};
        }
        frame->UpdateFixedSize();
        SIZE answer = OuterSize(m_frame);
        ASSERT_EQ(SendMessageW(m_frame, WM_GETDPISCALEDSIZE, other, reinterpret_cast<LPARAM>(&answer)), TRUE);
        const SIZE design = CMainFrame::SizeForDpi(other);
        ASSERT_TRUE(answer.cx == design.cx + grownOther.cx && answer.cy == design.cy + grownOther.cy)
            << "answered " << answer.cx << " x " << answer.cy;
        g_places.clear();
        g_watched = m_frame;
        HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &WatchPlaces, nullptr, GetCurrentThreadId());
        ASSERT_NE(hook, nullptr);
        const RECT suggested{40, 30, 40 + answer.cx, 30 + answer.cy};
        SendMessageW(m_frame, WM_DPICHANGED, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));
        UnhookWindowsHookEx(hook);
        const std::vector<SIZE> sizes = SizesOf(g_places);
        EXPECT_TRUE(sizes.size() == 1 && sizes[0].cx == answer.cx && sizes[0].cy == answer.cy)
            << "the frame took " << Text(sizes) << "; answered " << answer.cx << " x " << answer.cy;
        const SIZE view = ViewSize();
        EXPECT_TRUE(view.cx >= viewOther.cx + grownOther.cx && view.cy >= viewOther.cy + grownOther.cy)
            << "the view is " << view.cx << " x " << view.cy;
        ChangeScale(start);
    }
}

RECT At(LONG x, LONG y, SIZE size) { return RECT{x, y, x + size.cx, y + size.cy}; }

// Monitors that stand in for a desktop of two, beside the one Wine shows, which the frame is on.
struct TwoMonitors
{
    CMonitorArea real;
    CMonitorAreas right, left;  // the real one first, the other right of it or left of it
};

TwoMonitors StandInMonitors(HWND frame)
{
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    GetMonitorInfoW(MonitorFromWindow(frame, MONITOR_DEFAULTTONEAREST), &mi);
    const RECT& m = mi.rcMonitor;
    // The other monitor is half as large again, as a 150 % screen of as many pixels at 100 % would be,
    // with a 60-pixel taskbar at its bottom.
    const LONG cx = (m.right - m.left) * 3 / 2, cy = (m.bottom - m.top) * 3 / 2;
    const CMonitorArea right{{m.right, m.top, m.right + cx, m.top + cy},
                             {m.right, m.top, m.right + cx, m.top + cy - 60}};
    const CMonitorArea left{{m.left - cx, m.top, m.left, m.top + cy}, {m.left - cx, m.top, m.left, m.top + cy - 60}};
    const CMonitorArea real{mi.rcMonitor, mi.rcWork};
    return TwoMonitors{real, {real, right}, {real, left}};
}

// Dragged onto a monitor of a larger scale, the frame takes the suggested rectangle and stays
// under the cursor while the drag goes on, across both monitors; the drag's end judges once, and
// moves it only where its growth lies on no monitor's work area. Larger text that grows a frame
// across two monitors leaves it there. The other monitor is the test's stand-in: Wine shows one.
TEST_F(MainFrame, AcrossTwoMonitorsOnlyWhatLiesOnNoWorkAreaMovesTheFrame)
{
    TestFrame* frame = MakeTestFrame();
    ASSERT_NE(frame, nullptr);
    ShowWindow(m_frame, SW_SHOWNORMAL);
    const TwoMonitors two = StandInMonitors(m_frame);
    if (GetSystemMetrics(SM_CMONITORS) < 2)
        Note(
            "Wine shows one monitor here (its virtual desktop); the second is the test's stand-in. Without the virtual "
            "desktop, Xvfb +xinerama with RandR off gives Wine 8 two monitors, but Xvfb puts every screen at 0,0, one "
            "over the other, and with RandR on Wine sees one: no drag across two can be shown under Wine here");
    const UINT start = AfxGetSystemDpi(), other = start <= 120 ? 2 * start : start + 48;
    const SIZE design = CMainFrame::SizeForDpi(start), scaled = CMainFrame::SizeForDpi(other), view0 = ViewSize();
    const RECT& real = two.real.rcMonitor;
    const LONG bottomOther = two.right[1].rcWork.bottom;
    struct Case
    {
        const char* name;
        const CMonitorAreas* monitors;
        POINT from;        // where the drag brings the frame, at the start's scale
        POINT suggested;   // the new scale's rectangle's corner
        RECT inLoop, end;  // where the frame is in the drag, and when it ends
    };
    const Case cases[] = {
        {"dragged right onto the larger scale, across both",
         &two.right,
         {real.right - design.cx / 2, real.top + 20},
         {real.right - scaled.cx / 2, real.top + 20},
         At(real.right - scaled.cx / 2, real.top + 20, scaled),
         At(real.right - scaled.cx / 2, real.top + 20, scaled)},
        {"dragged left onto the larger scale at negative x, across both",
         &two.left,
         {real.left - design.cx / 2, real.top + 20},
         {real.left - scaled.cx / 2, real.top + 20},
         At(real.left - scaled.cx / 2, real.top + 20, scaled),
         At(real.left - scaled.cx / 2, real.top + 20, scaled)},
        {"dragged right, left with its bottom under the other's taskbar: moved up at the end",
         &two.right,
         {real.right + 20, bottomOther - design.cy},
         {real.right + 20, bottomOther - design.cy},
         At(real.right + 20, bottomOther - design.cy, scaled),
         At(real.right + 20, bottomOther - scaled.cy, scaled)},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        frame->m_monitors = *k.monitors;
        SendMessageW(m_frame, WM_ENTERSIZEMOVE, 0, 0);
        SetWindowPos(m_frame, nullptr, k.from.x, k.from.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        const RECT suggested = At(k.suggested.x, k.suggested.y, scaled);
        SendMessageW(m_frame, WM_DPICHANGED, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));
        RECT rc{};
        GetWindowRect(m_frame, &rc);
        EXPECT_TRUE(EqualRect(&rc, &k.inLoop)) << "in the drag at " << Text(rc) << ", not " << Text(k.inLoop);
        SendMessageW(m_frame, WM_EXITSIZEMOVE, 0, 0);
        GetWindowRect(m_frame, &rc);
        EXPECT_TRUE(EqualRect(&rc, &k.end)) << "after the drag at " << Text(rc) << ", not " << Text(k.end);
        frame->m_monitors.clear();
        ChangeScale(start);
    }

    // Larger text grows a frame that lies across the real monitor and the one right of it.
    frame->m_monitors = two.right;
    const POINT across{real.right - design.cx / 2, real.top + 20};
    SetWindowPos(m_frame, nullptr, across.x, across.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    MinimumView::s_minimum[start] = SIZE{view0.cx + 30, view0.cy + 12};
    frame->UpdateFixedSize();
    RECT rc{};
    GetWindowRect(m_frame, &rc);
    const RECT want = At(across.x, across.y, SIZE{design.cx + 30, design.cy + 12});
    EXPECT_TRUE(EqualRect(&rc, &want)) << "grown across both to " << Text(rc) << ", not " << Text(want);
}

// A change of scale while the frame is minimised gives its restored place the new size from the
// same corner, inside the work area: against the taskbar or the screen's edge, it comes back up
// or left by what it grew, and the restore brings it there. The monitor is the real one with a
// taskbar at its bottom, which leaves the workspace coordinates Wine uses the screen's; the
// taskbar at the top and the left, where they differ, is in Monitors.* of the rules' tests.
TEST_F(MainFrame, AChangeOfScaleWhileMinimisedComesBackInsideTheWorkArea)
{
    TestFrame* frame = MakeTestFrame();
    ASSERT_NE(frame, nullptr);
    ShowWindow(m_frame, SW_SHOWNORMAL);
    const TwoMonitors two = StandInMonitors(m_frame);
    // A 30-pixel taskbar leaves 450 pixels, as high as the frame at 240 DPI.
    CMonitorArea monitor = two.real;
    monitor.rcWork.bottom = monitor.rcMonitor.bottom - 30;
    frame->m_monitors = {monitor};
    const RECT& work = monitor.rcWork;
    const UINT start = AfxGetSystemDpi(), other = start <= 120 ? 2 * start : start + 48;
    const SIZE design = CMainFrame::SizeForDpi(start), scaled = CMainFrame::SizeForDpi(other);
    struct Case
    {
        const char* name;
        POINT from;
        POINT to;
    };
    const Case cases[] = {
        {"against the taskbar", {work.left + 20, work.bottom - design.cy}, {work.left + 20, work.bottom - scaled.cy}},
        {"against the right edge", {work.right - design.cx, work.top}, {work.right - scaled.cx, work.top}},
        {"in the corner",
         {work.right - design.cx, work.bottom - design.cy},
         {work.right - scaled.cx, work.bottom - scaled.cy}},
        {"at the top, with room beside it", {work.left + 10, work.top}, {work.left + 10, work.top}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        SetWindowPos(m_frame, nullptr, k.from.x, k.from.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(m_frame, SW_MINIMIZE);
        ASSERT_TRUE(IsIconic(m_frame)) << "the frame did not minimise";
        const RECT suggested = At(k.from.x, k.from.y, scaled);
        SendMessageW(m_frame, WM_DPICHANGED, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));
        WINDOWPLACEMENT wp{};
        wp.length = sizeof(wp);
        ASSERT_TRUE(GetWindowPlacement(m_frame, &wp));
        const RECT want = At(k.to.x, k.to.y, scaled);
        EXPECT_TRUE(EqualRect(&wp.rcNormalPosition, &want))
            << "the restored place is " << Text(wp.rcNormalPosition) << ", not " << Text(want);
        ShowWindow(m_frame, SW_RESTORE);
        ASSERT_FALSE(IsIconic(m_frame)) << "the frame did not restore";
        RECT rc{};
        GetWindowRect(m_frame, &rc);
        EXPECT_TRUE(EqualRect(&rc, &want)) << "restored at " << Text(rc) << ", not " << Text(want);
        ChangeScale(start, work.left + 10, work.top + 10);
    }
}

// A maximise asked of the frame, which has no maximise box, while it is minimised or maximised
// keeps it at its restored place and size: WM_GETMINMAXINFO's place is the restored one then, not
// the window's (an icon's, or the maximised one), nor the system's corner.
TEST_F(MainFrame, AMaximiseKeepsTheRestoredPlace)
{
    TestFrame* frame = MakeTestFrame();
    ASSERT_NE(frame, nullptr);
    ShowWindow(m_frame, SW_SHOWNORMAL);
    const SIZE design = CMainFrame::SizeForDpi(AfxGetSystemDpi());
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(m_frame, MONITOR_DEFAULTTONEAREST), &mi));
    const RECT place = At(mi.rcWork.left + 60, mi.rcWork.top + 50, design);
    SetWindowPos(m_frame, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    struct Step
    {
        const char* name;
        int show;
    };
    const Step steps[] = {
        {"minimised", SW_MINIMIZE},
        {"maximised from minimised", SW_SHOWMAXIMIZED},
        {"maximised again while maximised", SW_SHOWMAXIMIZED},
        {"minimised from maximised", SW_MINIMIZE},
        {"maximised from minimised again", SW_SHOWMAXIMIZED},
        {"restored", SW_RESTORE},
    };
    for (const Step& k : steps)
    {
        SCOPED_TRACE(k.name);
        ShowWindow(m_frame, k.show);
        if (k.show == SW_MINIMIZE)
        {
            EXPECT_TRUE(IsIconic(m_frame)) << "not minimised";
            continue;
        }
        RECT rc{};
        GetWindowRect(m_frame, &rc);
        EXPECT_TRUE(EqualRect(&rc, &place)) << "at " << Text(rc) << ", not " << Text(place);
    }
}

// A view whose need changes with the scale, and a monitor of another scale that the fit's first
// resize moves the frame onto: the change of scale comes inside the fit, which fits again there.
HWND g_nestedFrame = nullptr;
UINT g_nestedDpi = 0;
bool g_nestedSent = false;

LRESULT CALLBACK ChangeScaleInsideTheFit(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && cwp->hwnd == g_nestedFrame && cwp->message == WM_WINDOWPOSCHANGED && !g_nestedSent)
    {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(cwp->lParam);
        if (!(pos->flags & SWP_NOSIZE))
        {
            g_nestedSent = true;
            const SIZE size = CMainFrame::SizeForDpi(g_nestedDpi);
            const RECT suggested{pos->x, pos->y, pos->x + size.cx, pos->y + size.cy};
            SendMessageW(cwp->hwnd, WM_DPICHANGED, MAKEWPARAM(g_nestedDpi, g_nestedDpi),
                         reinterpret_cast<LPARAM>(&suggested));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(MainFrame, AChangeOfScaleInsideAFitFitsAgainAtTheNewScale)
{
    TestFrame* frame = MakeTestFrame();
    ASSERT_NE(frame, nullptr);
    ShowWindow(m_frame, SW_SHOWNORMAL);
    const UINT start = AfxGetSystemDpi(), other = start <= 120 ? 2 * start : start + 48;
    const SIZE view0 = ViewSize();
    ChangeScale(other);
    const SIZE viewOther = ViewSize();
    ChangeScale(start);
    struct Case
    {
        const char* name;
        SIZE growStart, growOther;  // what the view needs beyond the design's at each scale
    };
    const Case cases[] = {
        {"more at the new scale", {20, 0}, {70, 16}},
        {"less at the new scale", {40, 10}, {12, 0}},
        {"none at the new scale", {40, 10}, {0, 0}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        MinimumView::s_minimum[start] = SIZE{view0.cx + k.growStart.cx, view0.cy + k.growStart.cy};
        MinimumView::s_minimum[other] = SIZE{viewOther.cx + k.growOther.cx, viewOther.cy + k.growOther.cy};
        g_nestedFrame = m_frame;
        g_nestedDpi = other;
        g_nestedSent = false;
        HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &ChangeScaleInsideTheFit, nullptr, GetCurrentThreadId());
        ASSERT_NE(hook, nullptr);
        frame->UpdateFixedSize();
        UnhookWindowsHookEx(hook);
        ASSERT_TRUE(g_nestedSent) << "the fit never resized the frame";
        EXPECT_EQ(frame->GetDpi(), other) << "the frame's scale";
        const SIZE design = CMainFrame::SizeForDpi(other), outer = OuterSize(m_frame), view = ViewSize();
        EXPECT_TRUE(outer.cx == design.cx + k.growOther.cx && outer.cy == design.cy + k.growOther.cy)
            << "the frame is " << outer.cx << " x " << outer.cy << ", not " << design.cx + k.growOther.cx << " x "
            << design.cy + k.growOther.cy;
        EXPECT_TRUE(view.cx == viewOther.cx + k.growOther.cx && view.cy == viewOther.cy + k.growOther.cy)
            << "the view is " << view.cx << " x " << view.cy;
        EXPECT_EQ(LayoutFault(), "");
        MinimumView::s_minimum.clear();
        ChangeScale(start);
    }
}

// The frame's first showing, through the framework's own path, with the show state the start-up
// gives: a frame that cannot be maximised shows normal at its design size and place, and a
// minimised start stays minimised. Windows may maximise the first showing whatever it is asked
// (the start-up info's state wins), which Wine never does: the test does it, and the frame then
// undoes it without ever being shown larger or elsewhere.
TEST_F(MainFrame, TheFirstShowingTakesTheStartUpsShowState)
{
    struct Case
    {
        const char* name;
        int show;
        bool startUpMaximises;
        bool iconic;
    };
    const Case cases[] = {
        {"SW_SHOWMAXIMIZED", SW_SHOWMAXIMIZED, false, false},
        {"SW_SHOWNORMAL, with Windows' start-up maximise", SW_SHOWNORMAL, true, false},
        {"SW_SHOWMAXIMIZED, with Windows' start-up maximise", SW_SHOWMAXIMIZED, true, false},
        {"SW_SHOWNORMAL", SW_SHOWNORMAL, false, false},
        {"SW_SHOWMINIMIZED", SW_SHOWMINIMIZED, false, true},
        {"SW_SHOWMINNOACTIVE", SW_SHOWMINNOACTIVE, false, true},
    };
    CWinApp* app = AfxGetApp();
    ASSERT_NE(app, nullptr);
    const SIZE design = CMainFrame::SizeForDpi(AfxGetSystemDpi());
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        TestFrame* frame = MakeTestFrame();
        ASSERT_NE(frame, nullptr);
        RECT made{};
        GetWindowRect(m_frame, &made);
        frame->m_bStartUpMaximises = k.startUpMaximises;
        g_places.clear();
        g_watched = m_frame;
        HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &WatchPlaces, nullptr, GetCurrentThreadId());
        ASSERT_NE(hook, nullptr);
        app->m_pMainWnd = frame;
        app->m_nCmdShow = k.show;
        frame->InitialUpdateFrame(&m_doc, TRUE);
        // The frame is this test's: closing it must not end the test program's message loop.
        app->m_pMainWnd = nullptr;
        UnhookWindowsHookEx(hook);
        EXPECT_EQ(app->m_nCmdShow, -1) << "the start-up's show state was not used up";
        EXPECT_TRUE(IsWindowVisible(m_frame)) << "not shown";
        EXPECT_FALSE(IsZoomed(m_frame)) << "maximised";
        EXPECT_EQ(GetWindowLongW(m_frame, GWL_STYLE) & WS_MAXIMIZE, 0) << "the style holds WS_MAXIMIZE";
        EXPECT_EQ(IsIconic(m_frame) != 0, k.iconic) << "minimised, or not";
        WINDOWPLACEMENT wp{};
        wp.length = sizeof(wp);
        ASSERT_TRUE(GetWindowPlacement(m_frame, &wp));
        EXPECT_TRUE(EqualRect(&wp.rcNormalPosition, &made)) << "the normal place is not the one it was made at";
        if (k.iconic)
            continue;
        EXPECT_FALSE(g_places.empty()) << "the hook saw the frame at no place";
        for (const RECT& rc : g_places)
            EXPECT_TRUE(EqualRect(&rc, &made))
                << "shown at " << rc.left << "," << rc.top << " " << rc.right - rc.left << " x " << rc.bottom - rc.top
                << ", made at " << made.left << "," << made.top << " " << design.cx << " x " << design.cy;
    }
}

// What the About box shows, looked at from inside its own modal loop.
struct AboutLook
{
    bool seen = false;
    std::vector<std::string> faults;
    dlgt::Dialog tmpl;
    int texts = 0;
};
AboutLook g_about;

void CALLBACK LookAtAbout(HWND, UINT, UINT_PTR, DWORD)
{
    HWND box = FindWindowW(L"#32770", L"About Velmor");
    if (!box || g_about.seen)
        return;
    g_about.seen = true;
    auto fault = [&](const std::string& s) { g_about.faults.push_back(s); };
    for (const dlgt::Control& c : g_about.tmpl.controls)
    {
        HWND h = GetDlgItem(box, c.id);
        const std::string name = "control " + std::to_string(c.id);
        if (!h)
        {
            fault(name + " is missing");
            continue;
        }
        RECT want = c.rect;
        if (!MapDialogRect(box, &want))
            fault("MapDialogRect failed");
        RECT got{};
        GetWindowRect(h, &got);
        MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT*>(&got), 2);
        const bool icon = dlgt::IsStatic(c) && (c.style & SS_TYPEMASK) == SS_ICON;
        // An icon control takes its image's size; every other one the template's.
        if (got.left != want.left || got.top != want.top ||
            (!icon && (got.right != want.right || got.bottom != want.bottom)))
            fault(name + " lies at " + std::to_string(got.left) + "," + std::to_string(got.top) + " to " +
                  std::to_string(got.right) + "," + std::to_string(got.bottom) + ", the template says " +
                  std::to_string(want.left) + "," + std::to_string(want.top) + " to " + std::to_string(want.right) +
                  "," + std::to_string(want.bottom));
        if (!dlgt::IsStatic(c) || icon)
            continue;
        // The text measured in the font the control draws with.
        ++g_about.texts;
        auto font = reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0));
        if (!font)
            fault(name + " has no font of its own");
        wchar_t text[256] = {};
        const int len = GetWindowTextW(h, text, 256);
        HDC dc = GetDC(h);
        HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
        RECT need{0, 0, got.right - got.left, 0};
        DrawTextW(dc, text, len, &need, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(h, dc);
        if (need.right > got.right - got.left || need.bottom > got.bottom - got.top)
            fault(name + "'s text needs " + std::to_string(need.right) + " x " + std::to_string(need.bottom) +
                  ", the control is " + std::to_string(got.right - got.left) + " x " +
                  std::to_string(got.bottom - got.top));
    }
    EndDialog(box, IDOK);
}

// Each control where MapDialogRect on the box puts the template's dialog units, the template
// read out of the exe, and each text inside its control in the control's own font.
TEST(AboutBox, ControlsLieWhereTheTemplateSaysAndTextsFitTheirFonts)
{
    HMODULE exe = LoadLibraryExW(VELMOR_EXE_PATH, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(exe, nullptr) << "cannot read the exe, error " << GetLastError();
    auto bytes = [](HMODULE module) {
        HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(IDD_ABOUTBOX), MAKEINTRESOURCEW(5));
        const char* data = res ? static_cast<const char*>(LockResource(LoadResource(module, res))) : nullptr;
        return data ? std::string(data, SizeofResource(module, res)) : std::string();
    };
    const std::string fromExe = bytes(exe);
    FreeLibrary(exe);
    g_about = AboutLook{};
    ASSERT_TRUE(dlgt::Read(fromExe.data(), fromExe.size(), g_about.tmpl)) << "no About template in the exe";
    ASSERT_EQ(g_about.tmpl.controls.size(), 4u);
    // The box below is made from this program's copy, which must be the exe's.
    ASSERT_EQ(bytes(GetModuleHandleW(nullptr)), fromExe) << "the test's About template is not the exe's";

    const UINT_PTR timer = SetTimer(nullptr, 0, 20, LookAtAbout);
    CAboutDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    KillTimer(nullptr, timer);
    ASSERT_TRUE(g_about.seen) << "the About box did not show";
    for (const std::string& f : g_about.faults)
        ADD_FAILURE() << f;
    EXPECT_EQ(g_about.texts, 2) << "the name and the notice";
}

}  // namespace
