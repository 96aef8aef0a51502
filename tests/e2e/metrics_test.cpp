// The frame under window metrics of a newer Windows (tools/wine-box.sh --metrics windows): its outer size
// holds against a minimum tracking size above its width, at creation, on restore and when a
// change of scale hands it another rectangle; the bar, the view and the board fit in it.
// Also valid under Wine's own metrics, where the minimum lies below the frame's width.
#include <gtest/gtest.h>

#include <cstdlib>

#include "velmor_app.h"

namespace {

using e2e::Board;
using e2e::Velmor;

class Metrics : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dpi = e2e::TestDpi();
        const char* m = std::getenv("VELMOR_TEST_METRICS");
        m_windowsMetrics = m && std::string(m) == "windows";
        ASSERT_TRUE(m_app.Start()) << "no Velmor window, or no readable board";
        ASSERT_EQ(m_app.Dpi(), m_dpi) << "the game does not run at the prefix's scale";
        if (m_windowsMetrics)
        {
            ASSERT_GT(GetSystemMetrics(SM_CXMINTRACK), Scaled(120)) << "the profile's minimum tracking size is no test";
        }
    }

    int Scaled(int n) const { return MulDiv(n, static_cast<int>(m_dpi), 96); }

    // Waits until the frame has its design size at the scale; false with the last size in *got.
    bool WaitDesignSize(SIZE* got)
    {
        return drv::WaitUntil([&] {
            const RECT r = drv::WindowRect(m_app.Frame());
            *got = SIZE{r.right - r.left, r.bottom - r.top};
            return got->cx == Scaled(120) && got->cy == Scaled(180);
        });
    }

    void ExpectDesignSize(const char* step)
    {
        SIZE got{};
        EXPECT_TRUE(WaitDesignSize(&got)) << step << ": " << got.cx << " x " << got.cy << ", not " << Scaled(120)
                                          << " x " << Scaled(180) << " at " << m_dpi << " DPI";
    }

    UINT m_dpi = 96;
    bool m_windowsMetrics = false;
    Velmor m_app;
};

TEST_F(Metrics, TheFrameKeepsItsOuterSize)
{
    ExpectDesignSize("at creation");

    // Asked for the size the system's minimum would give it, from outside, it stays.
    const RECT start = drv::WindowRect(m_app.Frame());
    SetWindowPos(m_app.Frame(), nullptr, 0, 0, Scaled(174), Scaled(200), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ExpectDesignSize("asked for a larger size");

    std::string why;
    ASSERT_TRUE(m_app.MinimiseAndRestore(&why)) << why;
    ExpectDesignSize("restored");

    // A change of scale hands the frame a rectangle; Windows may hand it one the minimum
    // tracking size has widened. The message carries a pointer, so its rectangle lies in
    // the game's own memory.
    drv::RemoteBuffer buffer(m_app.Frame(), sizeof(RECT));
    ASSERT_TRUE(buffer.Ok());
    // Elsewhere than the frame is, so that going there shows the frame took the rectangle.
    const POINT to{start.left + 16, start.top + 12};
    const RECT suggested{to.x, to.y, to.x + Scaled(174), to.y + Scaled(180)};
    ASSERT_TRUE(buffer.Write(&suggested, sizeof(suggested)));
    DWORD_PTR result = 0;
    ASSERT_NE(SendMessageTimeoutW(m_app.Frame(), WM_DPICHANGED, MAKEWPARAM(m_dpi, m_dpi), buffer.Address(),
                                  SMTO_ABORTIFHUNG, 5000, &result),
              0)
        << "the frame did not take WM_DPICHANGED";
    ExpectDesignSize("handed a wider rectangle by a change of scale");
    const RECT now = drv::WindowRect(m_app.Frame());
    EXPECT_TRUE(now.left == to.x && now.top == to.y)
        << "the frame is at " << now.left << "," << now.top << ", not where it was sent, " << to.x << "," << to.y;
}

// The bar along the bottom across the width, the view between the menu bar and the bar, and
// the board in the view: whole, or cut off at the view's edges as a view smaller than the
// board's 96 x 96 units draws it, around the view's centre.
TEST_F(Metrics, TheBarTheViewAndTheBoardFit)
{
    ExpectDesignSize("at creation");
    EXPECT_EQ(m_app.LayoutFault(), "") << "at " << m_dpi << " DPI";

    // The caption and the menu bar above the client area, at the system's metrics: Wine
    // answers no GetMenuBarInfo for another process's window.
    const RECT frame = drv::WindowRect(m_app.Frame());
    const RECT view = drv::WindowRect(m_app.View()), bar = drv::WindowRect(m_app.StatusBar());
    const int above = GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
    EXPECT_GE(view.top - frame.top, above) << "the view reaches into the caption or the menu bar";
    EXPECT_LE(view.bottom, bar.top) << "the view reaches into the bar";

    const RECT inside = drv::ClientRect(m_app.View());
    const int w = e2e::ToUnits(inside.right, m_dpi), h = e2e::ToUnits(inside.bottom, m_dpi);
    const bool whole = w >= 96 && h >= 96;
    // With a newer Windows' caption, menu bar and padded border the frame's 180 pixels leave
    // the view enough height for the board's 96 units; so do Wine's own metrics.
    EXPECT_TRUE(whole) << "the view is " << w << " x " << h << " units at " << m_dpi << " DPI";

    // Every cell is drawn where the hit test finds it: the board read off the screen cell by
    // cell, and a press on the blank's neighbour moves that tile.
    Board board{};
    std::string why;
    ASSERT_TRUE(m_app.ReadBoard(board, &why)) << why;
    int blank = 0;
    while (board[blank] != 0)
        ++blank;
    int neighbour = 0;
    while (!e2e::SharesEdge(blank, neighbour))
        ++neighbour;
    ASSERT_TRUE(m_app.ClickCell(neighbour)) << "the press did not reach the view";
    Board expected = board;
    std::swap(expected[blank], expected[neighbour]);
    Board got{};
    EXPECT_TRUE(m_app.WaitBoard(expected, &got)) << "a press on cell " << neighbour << ": expected "
                                                 << e2e::ToString(expected) << ", got " << e2e::ToString(got);
}

TEST_F(Metrics, TheAboutBoxIsCentredOverTheFrame)
{
    // In the middle of the screen, so that the box, larger than the frame, fits around it.
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    const int x = (work.left + work.right - Scaled(120)) / 2, y = (work.top + work.bottom - Scaled(180)) / 2;
    SetWindowPos(m_app.Frame(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(drv::WaitUntil([&] { return drv::WindowRect(m_app.Frame()).left == x; })) << "the frame did not move";
    std::string why;
    ASSERT_TRUE(drv::MenuCommand(m_app.Frame(), 'H', 'A', &why)) << "Help > About: " << why;
    HWND box = m_app.WaitBox();
    ASSERT_NE(box, nullptr) << "the About box did not open";
    const RECT rb = drv::WindowRect(box), rf = drv::WindowRect(m_app.Frame());
    EXPECT_LE(std::abs((rb.left + rb.right) - (rf.left + rf.right)), 2) << "centred across";
    EXPECT_LE(std::abs((rb.top + rb.bottom) - (rf.top + rf.bottom)), 2) << "centred down";
    ASSERT_TRUE(drv::AnswerBox(box, VK_RETURN)) << "Enter did not close the box";
}

}  // namespace
