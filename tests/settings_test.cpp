// The frame following the system's live changes of colours, fonts and theme: a real frame
// with its status bar and view. Under Wine a program keeps the colours and metrics it read at
// its start whatever another process changes, so this test changes them in its own process,
// where they take effect at once as they do on Windows everywhere. They are stored in the
// prefix, so it runs in a prefix of its own, and TearDown puts them back whatever happened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <utility>

#include "../app/MainFrm.h"
#include "../model/VelmorDoc.h"
#include "../res/resource.h"
#include "../view/VelmorView.h"
#include "driver/driver.h"
#include "narrow.h"
#include "view_host.h"

namespace {

// Sent messages by window, counted by a hook on this thread.
std::map<std::pair<HWND, UINT>, int> g_sent;

LRESULT CALLBACK CountSent(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION)
    {
        const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
        ++g_sent[{cwp->hwnd, cwp->message}];
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Dispatches this thread's messages up to one posted now, so that whatever was posted before it
// has run; paints are left, since the system makes them only once the queue is empty. False
// when the sentinel did not come within ten seconds.
bool DispatchUpToSentinel()
{
    constexpr UINT kSentinel = WM_APP + 0x5E;
    if (!PostThreadMessageW(GetCurrentThreadId(), kSentinel, 0, 0))
        return false;
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (GetTickCount64() < deadline)
    {
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            continue;
        }
        if (!msg.hwnd && msg.message == kSentinel)
            return true;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return false;
}

NONCLIENTMETRICSW Metrics()
{
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof(ncm);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
    return ncm;
}

class SystemSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window = GetSysColor(COLOR_WINDOW);
        m_metrics = Metrics();
        m_saved = true;
        m_frame = MakeGameFrame(m_doc);
        ASSERT_NE(m_frame, nullptr) << "the game's frame could not be made";
        m_hFrame = m_frame->m_hWnd;
        m_view = GetDlgItem(m_hFrame, AFX_IDW_PANE_FIRST);
        m_bar = GetDlgItem(m_hFrame, AFX_IDW_STATUS_BAR);
        ASSERT_NE(m_view, nullptr);
        ASSERT_NE(m_bar, nullptr);
        ASSERT_TRUE(drv::SetForeground(m_hFrame));
        ASSERT_TRUE(DispatchUpToSentinel());
        m_hook = SetWindowsHookExW(WH_CALLWNDPROC, &CountSent, nullptr, GetCurrentThreadId());
        ASSERT_NE(m_hook, nullptr);
    }
    void TearDown() override
    {
        if (m_hook)
            UnhookWindowsHookEx(m_hook);
        if (m_saved)
        {
            const int element = COLOR_WINDOW;
            SetSysColors(1, &element, &m_window);
            SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(m_metrics), &m_metrics,
                                  SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
        }
        if (IsWindow(m_hFrame))
            DestroyWindow(m_hFrame);  // the frame and the view delete themselves
        g_sent.clear();
    }

    int Sent(HWND hwnd, UINT message) const { return g_sent.count({hwnd, message}) ? g_sent[{hwnd, message}] : 0; }

    // The widths of the key panes, from the control's own parts.
    std::vector<int> KeyPaneWidths() const
    {
        int edges[8] = {};
        int n = static_cast<int>(SendMessageW(m_bar, SB_GETPARTS, 8, reinterpret_cast<LPARAM>(edges)));
        RECT rc;
        GetClientRect(m_bar, &rc);
        if (n > 0 && edges[n - 1] < 0)
            edges[n - 1] = rc.right;
        std::vector<int> widths;
        for (int i = 1; i < n; ++i)
            widths.push_back(edges[i] - edges[i - 1]);
        return widths;
    }

    // What is wrong with the layout, empty when nothing is: the bar along the bottom of the
    // client area, across it, and the view filling the rest above it.
    std::string LayoutFault() const
    {
        RECT client, bar, view;
        GetClientRect(m_hFrame, &client);
        GetWindowRect(m_bar, &bar);
        GetWindowRect(m_view, &view);
        MapWindowPoints(nullptr, m_hFrame, reinterpret_cast<POINT*>(&bar), 2);
        MapWindowPoints(nullptr, m_hFrame, reinterpret_cast<POINT*>(&view), 2);
        std::ostringstream faults;
        if (bar.bottom != client.bottom || bar.left != 0 || bar.right != client.right)
            faults << "the bar is not along the bottom; ";
        if (view.top != 0 || view.bottom != bar.top || view.right != client.right)
            faults << "the view does not fill what is left above the bar (" << view.top << "-" << view.bottom
                   << " above " << bar.top << "); ";
        return faults.str();
    }

    // What is wrong with the frame's height, empty when nothing is: the design's with the board's
    // 96 units in the view, or more with not one pixel of the view to spare.
    std::string HeightFault(const RECT& design) const
    {
        RECT frame, view;
        GetWindowRect(m_hFrame, &frame);
        GetClientRect(m_view, &view);
        // The board's 96 units at the scale: the test's own copy of the design's extent.
        const int need = (96 * static_cast<int>(AfxGetSystemDpi()) + 95) / 96;
        const int height = frame.bottom - frame.top, designHeight = design.bottom - design.top;
        std::ostringstream fault;
        if (height < designHeight)
            fault << "the frame is " << height << " high, below the design's " << designHeight;
        else if (view.bottom < need)
            fault << "the view's " << view.bottom << " pixels cut the board's " << need;
        else if (height > designHeight && view.bottom != need)
            fault << "the frame grew to " << height << ", more than the board's " << need << " needs (the view has "
                  << view.bottom << ")";
        return fault.str();
    }

    static int Height(HWND hwnd)
    {
        RECT rc;
        GetWindowRect(hwnd, &rc);
        return rc.bottom - rc.top;
    }

    CVelmorDoc m_doc;
    CMainFrame* m_frame = nullptr;
    HWND m_hFrame = nullptr;
    HWND m_view = nullptr;
    HWND m_bar = nullptr;
    HHOOK m_hook = nullptr;
    COLORREF m_window = 0;
    NONCLIENTMETRICSW m_metrics{};
    bool m_saved = false;
};

TEST_F(SystemSettings, NewColoursReachTheBarAndTheViewShowsThem)
{
    const COLORREF colour = RGB(0x20, 0x60, 0xA0);
    ASSERT_NE(m_window, colour);
    const int element = COLOR_WINDOW;
    ASSERT_TRUE(SetSysColors(1, &element, &colour));
    EXPECT_TRUE(drv::WaitUntil([&] { return Sent(m_bar, WM_SYSCOLORCHANGE) > 0; }))
        << "WM_SYSCOLORCHANGE did not reach the status bar";
    // The view's corner lies outside the board: the background, erased in the window colour.
    drv::Image image;
    EXPECT_TRUE(drv::WaitUntil([&] {
        image = drv::CaptureClient(m_view);
        return image.At(2, 2) == colour;
    })) << "the view's background shows 0x"
        << std::hex << image.At(2, 2) << " instead of 0x" << colour;
}

// Redrawn at once: the paints are sent while the message is handled, not left for later.
TEST_F(SystemSettings, ThemeAndColourChangesRedrawEverythingAtOnce)
{
    const UINT messages[] = {WM_THEMECHANGED, WM_SYSCOLORCHANGE};
    for (UINT message : messages)
    {
        ASSERT_TRUE(DispatchUpToSentinel());
        g_sent.clear();
        SendMessageW(m_hFrame, message, 0, 0);
        EXPECT_GT(Sent(m_view, WM_PAINT), 0) << "message 0x" << std::hex << message << ": the view";
        EXPECT_GT(Sent(m_bar, WM_NCPAINT), 0) << "message 0x" << std::hex << message << ": the bar's etched line";
        EXPECT_GT(Sent(m_bar, WM_PAINT), 0) << "message 0x" << std::hex << message << ": the bar";
    }
}

// A status font tall enough that the design's size leaves the view too little for the board,
// then a message about it, whatever the message names: the bar grows and its key panes widen,
// the frame keeps its width and grows in height by just what the board needs, and with the
// font back everything is as it was, the frame at exactly its design size.
TEST_F(SystemSettings, ATallerStatusFontGrowsTheBarAndTheFrameAndBothComeBack)
{
    struct Case
    {
        const char* how;
        bool fromSystem;  // sent by SystemParametersInfoW itself, else sent here with wParam and section
        UINT wParam;
        const wchar_t* section;
    };
    const Case cases[] = {
        {"the system's message", true, SPI_SETNONCLIENTMETRICS, nullptr},
        {"a change with no parameter, as \"Make text bigger\" sends", false, 0, nullptr},
        {"high contrast turned on or off", false, SPI_SETHIGHCONTRAST, nullptr},
        {"another setting's parameter, the metrics changed all the same", false, SPI_SETDESKWALLPAPER, nullptr},
        {"a section no table names", false, 0, L"VelmorNewSection"},
    };
    RECT frame0;
    GetWindowRect(m_hFrame, &frame0);
    const SIZE design = CMainFrame::SizeForDpi(AfxGetSystemDpi());
    ASSERT_EQ(frame0.right - frame0.left, design.cx) << "the frame's width before any change";
    ASSERT_EQ(frame0.bottom - frame0.top, design.cy) << "the frame's height before any change";
    const int height0 = Height(m_bar);
    const std::vector<int> widths0 = KeyPaneWidths();
    ASSERT_EQ(widths0.size(), 3u);
    const CStatusBar& bar = m_frame->m_wndStatusBar;
    const int texts0[3] = {bar.m_panes[1].cxText, bar.m_panes[2].cxText, bar.m_panes[3].cxText};
    ASSERT_EQ(LayoutFault(), "");
    // Taller by more than the view has to spare beyond the board, so that the frame must grow.
    RECT view0;
    GetClientRect(m_view, &view0);
    const int spare = view0.bottom - (96 * static_cast<int>(AfxGetSystemDpi()) + 95) / 96;
    ASSERT_GE(spare, 0) << "the view cuts the board before any change";
    const LONG font0 = m_metrics.lfStatusFont.lfHeight ? m_metrics.lfStatusFont.lfHeight : -12;
    for (const Case& k : cases)
    {
        NONCLIENTMETRICSW taller = m_metrics;
        taller.lfStatusFont.lfHeight = -(std::abs(font0) + spare + 8);
        const UINT flags = k.fromSystem ? SPIF_UPDATEINIFILE | SPIF_SENDCHANGE : SPIF_UPDATEINIFILE;
        ASSERT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(taller), &taller, flags)) << k.how;
        if (!k.fromSystem)
            SendMessageW(m_hFrame, WM_SETTINGCHANGE, k.wParam, reinterpret_cast<LPARAM>(k.section));
        EXPECT_TRUE(drv::WaitUntil([&] { return Height(m_bar) > height0 + spare; }, 10000))
            << k.how << ": the bar is " << Height(m_bar) << " high, was " << height0;
        ASSERT_TRUE(DispatchUpToSentinel()) << k.how;
        RECT frame;
        GetWindowRect(m_hFrame, &frame);
        EXPECT_EQ(frame.right - frame.left, frame0.right - frame0.left) << k.how << ": the frame's width";
        EXPECT_GT(frame.bottom - frame.top, frame0.bottom - frame0.top) << k.how << ": the frame did not grow";
        EXPECT_EQ(HeightFault(frame0), "") << k.how;
        EXPECT_EQ(LayoutFault(), "") << k.how;
        const std::vector<int> widths = KeyPaneWidths();
        ASSERT_EQ(widths.size(), 3u) << k.how;
        for (int i = 0; i < 3; ++i)
            EXPECT_GT(bar.m_panes[i + 1].cxText, texts0[i]) << k.how << ": key pane " << i + 1 << "'s text";
        // In the 120-pixel window the widened panes no longer all fit: the message pane and then
        // the left of CAP and NUM give way, while SCRL keeps its whole width.
        EXPECT_GT(widths[2], widths0[2]) << k.how << ": SCRL's pane";

        // Back as it was, through the system's message.
        ASSERT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(m_metrics), &m_metrics,
                                          SPIF_UPDATEINIFILE | SPIF_SENDCHANGE));
        EXPECT_TRUE(drv::WaitUntil([&] { return Height(m_bar) == height0; }, 10000))
            << k.how << ": the bar's height once the font is back, " << Height(m_bar) << " not " << height0;
        ASSERT_TRUE(DispatchUpToSentinel()) << k.how;
        EXPECT_EQ(KeyPaneWidths(), widths0) << k.how << ": the key panes once the font is back";
        EXPECT_EQ(LayoutFault(), "") << k.how << ", once the font is back";
        GetWindowRect(m_hFrame, &frame);
        EXPECT_TRUE(EqualRect(&frame, &frame0))
            << k.how << ": once the font is back the frame is at " << frame.left << "," << frame.top << " "
            << frame.right - frame.left << " x " << frame.bottom - frame.top << ", not where and as it was";
    }
}

// At the bottom of the work area, as a frame lies above the taskbar, the frame that grows moves
// up by what it grew and stays inside; shrinking back, it stays where it is now.
TEST_F(SystemSettings, AFrameThatGrowsStaysInsideTheWorkArea)
{
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(m_hFrame, MONITOR_DEFAULTTONEAREST), &mi));
    const RECT work = mi.rcWork;
    const int height0 = Height(m_hFrame);
    RECT view0;
    GetClientRect(m_view, &view0);
    const int spare = view0.bottom - (96 * static_cast<int>(AfxGetSystemDpi()) + 95) / 96;
    const int x = work.left + 40, y = work.bottom - height0;
    SetWindowPos(m_hFrame, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(DispatchUpToSentinel());

    NONCLIENTMETRICSW taller = m_metrics;
    taller.lfStatusFont.lfHeight =
        -(std::abs(m_metrics.lfStatusFont.lfHeight ? m_metrics.lfStatusFont.lfHeight : -12) + spare + 8);
    ASSERT_TRUE(
        SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(taller), &taller, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE));
    EXPECT_TRUE(drv::WaitUntil([&] { return Height(m_hFrame) > height0; }, 10000)) << "the frame did not grow";
    ASSERT_TRUE(DispatchUpToSentinel());
    RECT grown;
    GetWindowRect(m_hFrame, &grown);
    EXPECT_EQ(grown.bottom, work.bottom) << "the grown frame's bottom against the work area's, " << work.bottom;
    EXPECT_EQ(grown.top, y - (grown.bottom - grown.top - height0)) << "moved up by more or less than it grew";
    EXPECT_EQ(grown.left, x) << "moved sideways, though it grew only in height";

    ASSERT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(m_metrics), &m_metrics,
                                      SPIF_UPDATEINIFILE | SPIF_SENDCHANGE));
    EXPECT_TRUE(drv::WaitUntil([&] { return Height(m_hFrame) == height0; }, 10000)) << "the frame did not shrink";
    ASSERT_TRUE(DispatchUpToSentinel());
    RECT back;
    GetWindowRect(m_hFrame, &back);
    EXPECT_TRUE(back.left == grown.left && back.top == grown.top)
        << "the frame that shrank moved, to " << back.left << "," << back.top;
}

// WM_SETTINGCHANGE says nothing sure of what changed: Windows 10 and 11 broadcast it often for
// locale, environment, policy and colour-set changes, and a section or a parameter that names
// the window metrics may come when they are as they were. Whatever it names, with nothing
// changed that the frame lays out with, it brings no new font, no new frame and no repaint,
// now or left for later.
TEST_F(SystemSettings, BroadcastsThatChangeNothingOfOursAreIgnored)
{
    struct Case
    {
        const char* name;
        UINT wParam;
        const wchar_t* section;
        bool scrollBars;  // the scroll bars' width changed first: a metric the frame does not use
    };
    const Case cases[] = {
        {"intl", 0, L"intl", false},
        {"Environment", 0, L"Environment", false},
        {"Policy", 0, L"Policy", false},
        {"ImmersiveColorSet", 0, L"ImmersiveColorSet", false},
        {"WindowMetrics, nothing changed", 0, L"WindowMetrics", false},
        {"no section, nothing changed", 0, nullptr, false},
        {"SPI_SETNONCLIENTMETRICS, nothing changed", SPI_SETNONCLIENTMETRICS, nullptr, false},
        {"windowmetrics, nothing changed", 0, L"windowmetrics", false},
        {"SPI_SETDESKWALLPAPER", SPI_SETDESKWALLPAPER, nullptr, false},
        {"SPI_SETWORKAREA", SPI_SETWORKAREA, nullptr, false},
        {"SPI_SETHIGHCONTRAST, nothing changed", SPI_SETHIGHCONTRAST, nullptr, false},
        {"WindowMetrics, the scroll bars wider", 0, L"WindowMetrics", true},
    };
    for (const Case& k : cases)
    {
        if (k.scrollBars)
        {
            NONCLIENTMETRICSW wider = m_metrics;
            wider.iScrollWidth += 6;
            ASSERT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(wider), &wider, SPIF_UPDATEINIFILE))
                << k.name;
        }
        ASSERT_TRUE(DispatchUpToSentinel()) << k.name;
        // What was left to paint before is painted now, so that what is left after is the message's.
        RedrawWindow(m_hFrame, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        ASSERT_FALSE(GetUpdateRect(m_view, nullptr, FALSE)) << k.name << ": the view is left to paint before";
        g_sent.clear();
        const auto font = SendMessageW(m_bar, WM_GETFONT, 0, 0);
        SendMessageW(m_hFrame, WM_SETTINGCHANGE, k.wParam, reinterpret_cast<LPARAM>(k.section));
        // Whatever the handling posted has run by the time the sentinel posted after it comes.
        ASSERT_TRUE(DispatchUpToSentinel()) << k.name;
        EXPECT_EQ(SendMessageW(m_bar, WM_GETFONT, 0, 0), font) << k.name << ": the bar took a new font";
        EXPECT_EQ(Sent(m_view, WM_PAINT), 0) << k.name << ": the view was repainted";
        EXPECT_EQ(Sent(m_bar, WM_PAINT), 0) << k.name << ": the bar was repainted";
        EXPECT_EQ(Sent(m_hFrame, WM_NCCALCSIZE), 0) << k.name << ": the frame was recomputed";
        EXPECT_FALSE(GetUpdateRect(m_view, nullptr, FALSE)) << k.name << ": the view was invalidated";
        EXPECT_FALSE(GetUpdateRect(m_bar, nullptr, FALSE)) << k.name << ": the bar was invalidated";
        EXPECT_EQ(LayoutFault(), "") << k.name;
    }
}

}  // namespace
