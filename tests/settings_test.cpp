// The frame following the system's live changes of colours, fonts and theme: a real frame
// with its status bar and view. Under Wine a program keeps the colours and metrics it read at
// its start whatever another process changes, so this test changes them in its own process,
// where they take effect at once as they do on Windows everywhere. They are stored in the
// prefix, so it runs in a prefix of its own, and TearDown puts them back whatever happened.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <utility>

#include "../app/MainFrm.h"
#include "../model/VelmorDoc.h"
#include "../res/resource.h"
#include "../view/VelmorView.h"
#include "driver/driver.h"
#include "narrow.h"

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
        CCreateContext context;
        context.m_pNewViewClass = &CVelmorView::runtimeClass;
        context.m_pCurrentDoc = &m_doc;
        m_frame = new CMainFrame;
        ASSERT_TRUE(m_frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context));
        m_frame->InitialUpdateFrame(&m_doc, TRUE);
        m_hFrame = m_frame->m_hWnd;
        m_view = GetDlgItem(m_hFrame, AFX_IDW_PANE_FIRST);
        m_bar = GetDlgItem(m_hFrame, AFX_IDW_STATUS_BAR);
        ASSERT_NE(m_view, nullptr);
        ASSERT_NE(m_bar, nullptr);
        ASSERT_TRUE(drv::SetForeground(m_hFrame));
        drv::Pump(50);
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
        drv::Pump(50);
        g_sent.clear();
        SendMessageW(m_hFrame, message, 0, 0);
        EXPECT_GT(Sent(m_view, WM_PAINT), 0) << "message 0x" << std::hex << message << ": the view";
        EXPECT_GT(Sent(m_bar, WM_NCPAINT), 0) << "message 0x" << std::hex << message << ": the bar's etched line";
        EXPECT_GT(Sent(m_bar, WM_PAINT), 0) << "message 0x" << std::hex << message << ": the bar";
    }
}

// A taller status font, then the message that tells of it: the bar grows and its key panes
// widen, while the frame keeps its outer size and the view takes what is left.
TEST_F(SystemSettings, ABiggerStatusFontGrowsTheBarInsideTheSameFrame)
{
    struct Case
    {
        const char* how;
        bool fromSystem;  // sent by SystemParametersInfoW itself, else sent here with wParam
        UINT wParam;
        bool follows;
    };
    const Case cases[] = {
        {"the system's message", true, SPI_SETNONCLIENTMETRICS, true},
        {"a change with no parameter, as \"Make text bigger\" sends", false, 0, true},
        {"high contrast turned on or off", false, SPI_SETHIGHCONTRAST, true},
        {"an unrelated setting", false, SPI_SETDESKWALLPAPER, false},
    };
    RECT frame0;
    GetWindowRect(m_hFrame, &frame0);
    const SIZE design = CMainFrame::SizeForDpi(AfxGetSystemDpi());
    ASSERT_EQ(frame0.right - frame0.left, design.cx) << "the frame's width before any change";
    ASSERT_EQ(frame0.bottom - frame0.top, design.cy) << "the frame's height before any change";
    const int height0 = Height(m_bar);
    const std::vector<int> widths0 = KeyPaneWidths();
    ASSERT_EQ(widths0.size(), 3u);
    const int texts0[3] = {m_frame->m_wndStatusBar.m_panes[1].cxText, m_frame->m_wndStatusBar.m_panes[2].cxText,
                           m_frame->m_wndStatusBar.m_panes[3].cxText};
    ASSERT_EQ(LayoutFault(), "");
    for (const Case& k : cases)
    {
        NONCLIENTMETRICSW bigger = m_metrics;
        bigger.lfStatusFont.lfHeight = 2 * (m_metrics.lfStatusFont.lfHeight ? m_metrics.lfStatusFont.lfHeight : -12);
        const UINT flags = k.fromSystem ? SPIF_UPDATEINIFILE | SPIF_SENDCHANGE : SPIF_UPDATEINIFILE;
        ASSERT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(bigger), &bigger, flags)) << k.how;
        if (!k.fromSystem)
            SendMessageW(m_hFrame, WM_SETTINGCHANGE, k.wParam, 0);
        drv::Pump(50);
        RECT frame;
        GetWindowRect(m_hFrame, &frame);
        EXPECT_EQ(frame.right - frame.left, frame0.right - frame0.left) << k.how << ": the frame's width";
        // The frame keeps its height while the view still holds the board, and otherwise grows
        // by just what the board needs.
        EXPECT_EQ(HeightFault(frame0), "") << k.how;
        EXPECT_EQ(LayoutFault(), "") << k.how;
        const std::vector<int> widths = KeyPaneWidths();
        ASSERT_EQ(widths.size(), 3u) << k.how;
        const CStatusBar& bar = m_frame->m_wndStatusBar;
        if (k.follows)
        {
            EXPECT_GE(Height(m_bar), height0 + 4) << k.how << ": the bar's height";
            // In the 120-pixel window the widened panes no longer all fit: the message pane
            // and then the left of CAP give way, while NUM and SCRL keep their whole widths.
            for (int i = 0; i < 3; ++i)
                EXPECT_GT(bar.m_panes[i + 1].cxText, texts0[i]) << k.how << ": key pane " << i + 1 << "'s text";
            EXPECT_GT(widths[1], widths0[1]) << k.how << ": NUM's pane";
            EXPECT_GT(widths[2], widths0[2]) << k.how << ": SCRL's pane";
        }
        else
        {
            EXPECT_EQ(Height(m_bar), height0) << k.how << ": the bar's height";
            EXPECT_EQ(widths, widths0) << k.how << ": the key panes";
        }

        // Back as it was, through the system's message.
        ASSERT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(m_metrics), &m_metrics,
                                          SPIF_UPDATEINIFILE | SPIF_SENDCHANGE));
        drv::Pump(50);
        EXPECT_EQ(Height(m_bar), height0) << k.how << ": the bar's height once the font is back";
        EXPECT_EQ(KeyPaneWidths(), widths0) << k.how << ": the key panes once the font is back";
        EXPECT_EQ(LayoutFault(), "") << k.how << ", once the font is back";
        EXPECT_EQ(Height(m_hFrame), frame0.bottom - frame0.top)
            << k.how << ": the frame's height once the font is back";
    }
}

// Windows 10 and 11 broadcast WM_SETTINGCHANGE with no parameter for locale, environment, policy
// and colour-set changes, often; those change nothing the frame lays out with, so they bring no
// new font, no new frame and no repaint. "WindowMetrics" and no section at all do.
TEST_F(SystemSettings, BroadcastsThatChangeNothingOfOursAreIgnored)
{
    struct Case
    {
        const wchar_t* section;
        bool follows;
    };
    const Case cases[] = {
        {L"intl", false},         {L"Environment", false}, {L"Policy", false}, {L"ImmersiveColorSet", false},
        {L"WindowMetrics", true}, {nullptr, true},
    };
    for (const Case& k : cases)
    {
        const std::string name = k.section ? Narrow(k.section) : std::string("no section");
        drv::Pump(50);
        g_sent.clear();
        const auto font = SendMessageW(m_bar, WM_GETFONT, 0, 0);
        SendMessageW(m_hFrame, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(k.section));
        const bool newFont = SendMessageW(m_bar, WM_GETFONT, 0, 0) != font;
        if (k.follows)
        {
            EXPECT_TRUE(newFont) << name << ": the bar did not take the status font again";
            EXPECT_GT(Sent(m_view, WM_PAINT), 0) << name << ": the view was not repainted";
        }
        else
        {
            EXPECT_FALSE(newFont) << name << ": the bar took a new font";
            EXPECT_EQ(Sent(m_view, WM_PAINT), 0) << name << ": the view was repainted";
            EXPECT_EQ(Sent(m_bar, WM_PAINT), 0) << name << ": the bar was repainted";
            EXPECT_EQ(Sent(m_hFrame, WM_NCCALCSIZE), 0) << name << ": the frame was recomputed";
            // Nor is anything left to paint later.
            EXPECT_FALSE(GetUpdateRect(m_view, nullptr, FALSE)) << name << ": the view was invalidated";
            EXPECT_FALSE(GetUpdateRect(m_bar, nullptr, FALSE)) << name << ": the bar was invalidated";
        }
        EXPECT_EQ(LayoutFault(), "") << name;
    }
}

}  // namespace
