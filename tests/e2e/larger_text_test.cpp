// The frame under larger text (tools/wine-box.sh --metrics larger-text): where the design's
// outer size leaves the view too little room for the board, the frame grows by the least that
// gives the view the whole board, and the board is drawn whole and plays. Also valid under
// Wine's own metrics and the newer Windows profile, where the frame keeps the design size.
#include <gtest/gtest.h>

#include <cstdlib>

#include "velmor_app.h"

namespace {

using e2e::Board;
using e2e::Velmor;

// The board's extent in units: the test's own copy of the design's, as an independent check.
constexpr int kBoardUnits = 96;

class LargerText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dpi = e2e::TestDpi();
        const char* m = std::getenv("VELMOR_TEST_METRICS");
        m_largerText = m && std::string(m) == "larger-text";
        ASSERT_TRUE(m_app.Start()) << "no Velmor window, or no readable board";
        ASSERT_EQ(m_app.Dpi(), m_dpi) << "the game does not run at the prefix's scale";
    }

    int Scaled(int n) const { return MulDiv(n, static_cast<int>(m_dpi), 96); }

    // What is wrong with the frame's size, empty when nothing is: in each direction it is the
    // design's and the view holds the board, or it is larger and the view holds the board with
    // not one pixel to spare. *grown tells whether it is larger in either.
    std::string SizeFault(bool* grown) const
    {
        const RECT frame = drv::WindowRect(m_app.Frame());
        const RECT view = drv::ClientRect(m_app.View());
        const int need = e2e::FirstPixel(kBoardUnits, m_dpi);
        std::string fault;
        auto check = [&](const char* what, int size, int design, int have) {
            if (size < design)
                fault += std::string(what) + " below the design's; ";
            else if (have < need)
                fault += std::string("the view's ") + what + " " + std::to_string(have) + " cuts the board's " +
                         std::to_string(need) + "; ";
            else if (size > design && have != need)
                fault += std::string(what) + " grown to " + std::to_string(size) + ", more than the board's " +
                         std::to_string(need) + " needs (the view has " + std::to_string(have) + "); ";
        };
        check("width", frame.right - frame.left, Scaled(120), view.right);
        check("height", frame.bottom - frame.top, Scaled(180), view.bottom);
        *grown = frame.right - frame.left > Scaled(120) || frame.bottom - frame.top > Scaled(180);
        return fault;
    }

    UINT m_dpi = 96;
    bool m_largerText = false;
    Velmor m_app;
};

TEST_F(LargerText, TheFrameIsTheLeastSizeThatHoldsTheBoard)
{
    bool grown = false;
    std::string fault;
    // The fit is made before the first showing; wait only for the layout to settle.
    EXPECT_TRUE(drv::WaitUntil([&] { return (fault = SizeFault(&grown)).empty(); })) << "at creation: " << fault;
    EXPECT_EQ(m_app.LayoutFault(), "");
    if (m_largerText)
    {
        EXPECT_TRUE(grown) << "the larger-text profile left the board room in the design's size: no test";
    }
    else
    {
        EXPECT_FALSE(grown) << "the frame grew under metrics that leave the board room";
    }

    const RECT before = drv::WindowRect(m_app.Frame());
    std::string why;
    ASSERT_TRUE(m_app.MinimiseAndRestore(&why)) << why;
    // The restore brought the size back (MinimiseAndRestore waits for it); it must bring the
    // fit too: the least size that holds the board, laid out, where the frame was.
    bool grownAfter = false;
    EXPECT_EQ(SizeFault(&grownAfter), "") << "after minimise and restore";
    EXPECT_EQ(grownAfter, grown) << "after minimise and restore";
    EXPECT_EQ(m_app.LayoutFault(), "") << "after minimise and restore";
    const RECT after = drv::WindowRect(m_app.Frame());
    EXPECT_TRUE(after.left == before.left && after.top == before.top)
        << "restored at " << after.left << "," << after.top << ", minimised from " << before.left << "," << before.top;

    // A change of scale and back, each handing the frame the design's size at its scale: the
    // fit is made again, and the frame is as it was, grown where the text needs it. The message
    // carries a pointer, so its rectangle lies in the game's own memory.
    drv::RemoteBuffer buffer(m_app.Frame(), sizeof(RECT));
    ASSERT_TRUE(buffer.Ok());
    const UINT other = m_dpi <= 120 ? 2 * m_dpi : m_dpi + 48;
    for (UINT dpi : {other, m_dpi})
    {
        const RECT suggested{before.left, before.top, before.left + MulDiv(120, static_cast<int>(dpi), 96),
                             before.top + MulDiv(180, static_cast<int>(dpi), 96)};
        ASSERT_TRUE(buffer.Write(&suggested, sizeof(suggested)));
        DWORD_PTR result = 0;
        ASSERT_NE(SendMessageTimeoutW(m_app.Frame(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), buffer.Address(),
                                      SMTO_ABORTIFHUNG, 10000, &result),
                  0)
            << "the frame did not take WM_DPICHANGED at " << dpi << " DPI";
    }
    EXPECT_TRUE(drv::WaitUntil([&] { return (fault = SizeFault(&grownAfter)).empty(); }, 10000))
        << "after a change of scale and back: " << fault;
    const RECT back = drv::WindowRect(m_app.Frame());
    EXPECT_TRUE(EqualRect(&back, &before)) << "after a change of scale and back the frame is " << back.right - back.left
                                           << " x " << back.bottom - back.top << " at " << back.left << "," << back.top;

    // Asked for another size from outside, it stays.
    SetWindowPos(m_app.Frame(), nullptr, 0, 0, Scaled(200), Scaled(300), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(drv::WaitUntil([&] { return (fault = SizeFault(&grown)).empty(); })) << "asked for more: " << fault;
    const RECT asked = drv::WindowRect(m_app.Frame());
    EXPECT_EQ(asked.right - asked.left, before.right - before.left) << "the width once asked for more";
}

// The whole board is drawn, read cell by cell off the screen, and a press on the blank's
// neighbour moves that tile, wherever the larger text put the view.
TEST_F(LargerText, TheWholeBoardShowsAndPlays)
{
    const RECT inside = drv::ClientRect(m_app.View());
    EXPECT_GE(e2e::ToUnits(inside.right, m_dpi), kBoardUnits) << "the view's width in units";
    EXPECT_GE(e2e::ToUnits(inside.bottom, m_dpi), kBoardUnits) << "the view's height in units";
    Board board{};
    std::string why;
    ASSERT_TRUE(m_app.ReadBoard(board, &why)) << why;
    std::string dealt;
    EXPECT_TRUE(e2e::IsDealt(board, &dealt)) << dealt;
    Board got{};
    for (int n = 0; n < 3; ++n)
    {
        const int blank = e2e::BlankOf(board);
        int neighbour = 0;
        // The farthest neighbour first: the board's outer cells are the ones a small view cuts.
        for (int c = 12; c >= 0; --c)
            if (e2e::SharesEdge(blank, c))
            {
                neighbour = c;
                break;
            }
        ASSERT_TRUE(m_app.ClickCell(neighbour)) << "the press did not reach the view";
        const Board expected = e2e::Moved(board, neighbour);
        ASSERT_TRUE(m_app.WaitBoard(expected, &got)) << "a press on cell " << neighbour << ": expected "
                                                     << e2e::ToString(expected) << ", got " << e2e::ToString(got);
        board = expected;
    }
}

}  // namespace
