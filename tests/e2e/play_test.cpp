// Playing with real mouse input: moves, presses that must do nothing, and File > Scramble.
#include <gtest/gtest.h>

#include <ctime>

#include "velmor_app.h"

namespace {

using e2e::Board;
using e2e::Velmor;

class Play : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.Start()) << "no Velmor window";
        std::string why;
        ASSERT_TRUE(app.ReadBoard(board, &why)) << why;
        ASSERT_EQ(board[0], 0) << "the blank starts at home";
    }

    // Presses a cell and checks the board the press must leave.
    void ExpectAfter(const char* step, const Board& expected)
    {
        Board got{};
        EXPECT_TRUE(app.WaitBoard(expected, &got)) << step << ": expected " << e2e::ToString(expected) << ", got "
                                                   << e2e::ToString(got);
        board = got;
    }

    // Nothing changes: gives the program time to act wrongly, then compares.
    void ExpectUnchanged(const char* step)
    {
        drv::Pump(300);
        Board got{};
        std::string why;
        ASSERT_TRUE(app.ReadBoard(got, &why)) << step << ": " << why;
        EXPECT_EQ(got, board) << step << " changed the board";
    }

    static Board Moved(Board b, int blank, int cell)
    {
        std::swap(b[blank], b[cell]);
        return b;
    }

    int Blank() const
    {
        for (int c = 0; c < e2e::kCells; ++c)
            if (board[c] == 0)
                return c;
        return -1;
    }

    Velmor app;
    Board board{};
};

TEST_F(Play, PressOnANeighbourSlidesItIntoTheBlank)
{
    // A walk that visits cells of three, two and both orientations, and comes back.
    const int walk[] = {4, 5, 10, 9, 8, 3, 4, 0, 1, 2, 6, 7, 12, 11, 10, 5, 4, 0};
    for (int cell : walk)
    {
        int blank = Blank();
        ASSERT_TRUE(e2e::SharesEdge(blank, cell)) << "bad walk at " << cell;
        ASSERT_TRUE(app.ClickCell(cell)) << "click on cell " << cell;
        ExpectAfter(("press on cell " + std::to_string(cell)).c_str(), Moved(board, blank, cell));
        EXPECT_EQ(board[cell], 0) << "the pressed cell holds the blank";
    }
}

TEST_F(Play, PressesThatMoveNothing)
{
    ASSERT_TRUE(app.ClickCell(0));
    ExpectUnchanged("a press on the blank");
    for (int cell : {2, 3, 5, 8, 12})
    {
        ASSERT_TRUE(app.ClickCell(cell));
        ExpectUnchanged(("a press on cell " + std::to_string(cell) + ", not next to the blank").c_str());
    }
    RECT rc = drv::ClientRect(app.View());
    for (POINT p : {POINT{1, 1}, POINT{rc.right - 2, rc.bottom - 2}, POINT{rc.right / 2, rc.bottom / 2 - 49}})
    {
        ASSERT_TRUE(drv::Click(app.View(), p));
        ExpectUnchanged("a press outside the board");
    }
    for (int button : {1, 2})
    {
        ASSERT_TRUE(app.ClickCell(1, button));
        ExpectUnchanged(button == 1 ? "a right press on a neighbour" : "a middle press on a neighbour");
    }
}

TEST_F(Play, ShiftAndCtrlPressesActLikePlainOnes)
{
    ASSERT_TRUE(app.ClickCell(4, 0, {VK_SHIFT}));
    ExpectAfter("shift-press on cell 4", Moved(board, 0, 4));
    ASSERT_TRUE(app.ClickCell(0, 0, {VK_CONTROL}));
    ExpectAfter("ctrl-press on cell 0", Moved(board, 4, 0));
}

TEST_F(Play, SecondPressOfADoubleClickDoesNothing)
{
    RECT rc = drv::ClientRect(app.View());
    int cx = rc.right / 2, cy = rc.bottom / 2;
    // Neighbouring pixels on either side of the edge between cells 1 and 2, close
    // enough for the system to take the second press as a double click.
    POINT inCell1{cx + 10, cy - 38}, inCell2{cx + 11, cy - 38};
    EXPECT_NE(GetClassLongPtrW(app.View(), GCL_STYLE) & CS_DBLCLKS, 0u) << "the view asks for double clicks";
    // Both presses in one input batch, so the second lands at once at its new point.
    ASSERT_TRUE(drv::MoveCursor(drv::ClientToScreenPt(app.View(), inCell1)));
    INPUT in[5] = {};
    for (INPUT& i : in)
        i.type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    in[2].mi.dx = inCell2.x - inCell1.x;
    in[2].mi.dwFlags = MOUSEEVENTF_MOVE;
    in[3].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[4].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(SendInput(5, in, sizeof(INPUT)), 5u);
    POINT expected = drv::ClientToScreenPt(app.View(), inCell2), at{};
    ASSERT_TRUE(drv::WaitUntil([&] { return GetCursorPos(&at) && at.x == expected.x && at.y == expected.y; }))
        << "the pointer did not reach cell 2, it is at " << at.x << "," << at.y;
    ExpectAfter("the first press of a double click", Moved(board, 0, 1));
    ExpectUnchanged("the second press of a double click, next to the new blank");

    // Once the double-click time has passed, the same press moves the tile.
    drv::Pump(GetDoubleClickTime() + 200);
    ASSERT_TRUE(drv::Click(app.View(), inCell2));
    ExpectAfter("a later single press on cell 2", Moved(board, 1, 2));
}

TEST_F(Play, ScrambleFromTheMenuDealsAFreshSolvableBoard)
{
    for (int round = 0; round < 2; ++round)
    {
        // A move first, so a scramble that did nothing could not pass for one; a
        // different cell each round, so the two presses never make a double click.
        int cell = round == 0 ? 1 : 4;
        ASSERT_TRUE(app.ClickCell(cell));
        ExpectAfter("a move before scrambling", Moved(board, 0, cell));
        unsigned before = static_cast<unsigned>(std::time(nullptr));
        ASSERT_TRUE(drv::KeyChord({VK_MENU}, 'F'));
        ASSERT_TRUE(drv::Key('S'));
        Board got{};
        bool dealt = drv::WaitUntil([&] {
            if (!app.ReadBoard(got))
                return false;
            for (unsigned s = before; s <= before + 2; ++s)
                if (got == e2e::ScrambleOf(s))
                    return true;
            return false;
        }, 3000);
        EXPECT_TRUE(dealt) << "round " << round << ": board " << e2e::ToString(got) << " is no fresh scramble";
        EXPECT_EQ(got[0], 0);
        EXPECT_TRUE(e2e::IsSolvableArrangement(got)) << e2e::ToString(got);
        board = got;
    }
}

} // namespace
