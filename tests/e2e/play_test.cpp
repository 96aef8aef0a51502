// Playing with real mouse input: moves, presses that must do nothing, and File > Scramble.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "solver.h"
#include "velmor_app.h"

namespace {

using e2e::Board;
using e2e::Velmor;

// Each cell's neighbours, from the board's edge table, ending with -1.
struct Neighbours
{
    int cells[kCellCount][4];
    Neighbours()
    {
        for (int a = 0; a < kCellCount; ++a)
        {
            int n = 0;
            for (int b = 0; b < kCellCount; ++b)
                if (e2e::SharesEdge(a, b))
                    cells[a][n++] = b;
            while (n < 4)
                cells[a][n++] = -1;
        }
    }
};

const Board kSolved = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// Plays clicks on a board in memory: each click's cell must share an edge with the blank.
bool PlayOn(Board& b, const std::vector<int>& clicks)
{
    int blank = static_cast<int>(std::find(b.begin(), b.end(), 0) - b.begin());
    for (int cell : clicks)
    {
        if (!e2e::SharesEdge(blank, cell))
            return false;
        std::swap(b[blank], b[cell]);
        blank = cell;
    }
    return true;
}

TEST(Solver, FindsTheShortestWayHome)
{
    const Neighbours n;
    EXPECT_TRUE(e2e::ShortestSolution(kSolved, n.cells).empty()) << "the solved board needs no move";
    // Boards a known walk away from home: a shortest way back is never longer than the walk
    // and has the same parity, and it brings the board home.
    struct Case
    {
        std::vector<int> walk;
        std::size_t shortest;
    };
    const Case cases[] = {
        {{1}, 1},       {{4, 3}, 2},
        {{1, 0}, 2},    {{4, 5, 6, 2, 1, 0}, 6},
        {{1, 2, 1}, 1}, {{4, 5, 10, 9, 8, 3, 4, 0, 1, 2, 6, 7, 12, 11, 10, 5, 4, 0}, 18},
    };
    for (const Case& k : cases)
    {
        Board b = kSolved;
        ASSERT_TRUE(PlayOn(b, k.walk));
        std::vector<int> clicks = e2e::ShortestSolution(b, n.cells);
        Board after = b;
        EXPECT_TRUE(PlayOn(after, clicks) && after == kSolved) << "from " << e2e::ToString(b);
        EXPECT_LE(clicks.size(), k.shortest) << "from " << e2e::ToString(b);
        EXPECT_EQ(clicks.size() % 2, k.walk.size() % 2) << "from " << e2e::ToString(b);
    }
    // A dealt board is far from home, and the way back is short enough to play: the board of
    // seed 1, as the board's unit tests pin it.
    const Board dealt = {0, 1, 6, 4, 2, 9, 8, 10, 3, 7, 5, 12, 11};
    std::vector<int> clicks = e2e::ShortestSolution(dealt, n.cells);
    Board after = dealt;
    EXPECT_TRUE(PlayOn(after, clicks) && after == kSolved);
    EXPECT_GT(clicks.size(), 20u);
    EXPECT_LE(clicks.size(), 98u);
}

class Play : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_app.Start()) << "no Velmor window";
        std::string why;
        ASSERT_TRUE(m_app.ReadBoard(m_board, &why)) << why;
        ASSERT_EQ(m_board[0], 0) << "the blank starts at home";
    }

    // Presses a cell and checks the board the press must leave.
    void ExpectAfter(const char* step, const Board& expected)
    {
        Board got{};
        EXPECT_TRUE(m_app.WaitBoard(expected, &got))
            << step << ": expected " << e2e::ToString(expected) << ", got " << e2e::ToString(got);
        m_board = got;
    }

    // Nothing changed: a press that must move a tile comes next, and moves only that tile.
    void ExpectUnchanged(const char* step)
    {
        std::string why;
        EXPECT_TRUE(m_app.Sentinel(m_board, &why)) << step << ": " << why;
    }

    static Board Moved(Board b, int blank, int cell)
    {
        std::swap(b[blank], b[cell]);
        return b;
    }

    // File > Scramble through the menu's mnemonics, in a clock second later than the last deal;
    // true once the board drawn is a deal other than that one, with that board in got.
    bool ScrambleFromTheMenu(Board& got)
    {
        return m_app.NextSecond() && drv::MenuCommand(m_app.Frame(), 'F', 'S') && m_app.WaitDealt(m_board, got);
    }

    Velmor m_app;
    Board m_board{};
};

TEST_F(Play, PressOnANeighbourSlidesItIntoTheBlank)
{
    // A walk that visits cells of three, two and both orientations, and comes back.
    const int walk[] = {4, 5, 10, 9, 8, 3, 4, 0, 1, 2, 6, 7, 12, 11, 10, 5, 4, 0};
    for (int cell : walk)
    {
        int blank = e2e::BlankOf(m_board);
        ASSERT_TRUE(e2e::SharesEdge(blank, cell)) << "bad walk at " << cell;
        ASSERT_TRUE(m_app.ClickCell(cell)) << "click on cell " << cell;
        ExpectAfter(("press on cell " + std::to_string(cell)).c_str(), Moved(m_board, blank, cell));
        EXPECT_EQ(m_board[cell], 0) << "the pressed cell holds the blank";
    }
}

// Each press that must do nothing is followed by one that must move a tile, so a press lost on
// the way fails as surely as one that moves something.
TEST_F(Play, PressesThatMoveNothing)
{
    ASSERT_TRUE(m_app.ClickCell(e2e::BlankOf(m_board)));
    ExpectUnchanged("a press on the blank");
    for (int nth = 0; nth < 5; ++nth)
    {
        // A cell that shares no edge with the blank, a different one each time.
        int cell = -1;
        for (int c = 0, seen = 0; c < kCellCount && cell < 0; ++c)
            if (c != e2e::BlankOf(m_board) && !e2e::SharesEdge(e2e::BlankOf(m_board), c) && seen++ == nth)
                cell = c;
        ASSERT_GE(cell, 0);
        ASSERT_TRUE(m_app.ClickCell(cell));
        ExpectUnchanged(("a press on cell " + std::to_string(cell) + ", not next to the blank").c_str());
    }
    RECT rc = drv::ClientRect(m_app.View());
    for (POINT p : {POINT{1, 1}, POINT{rc.right - 2, rc.bottom - 2}, m_app.BoardPoint(0, -49)})
    {
        ASSERT_TRUE(drv::Click(m_app.View(), p));
        ExpectUnchanged("a press outside the board");
    }
    for (int button : {1, 2})
    {
        int neighbour = 0;
        while (!e2e::SharesEdge(e2e::BlankOf(m_board), neighbour))
            ++neighbour;
        ASSERT_TRUE(m_app.ClickCell(neighbour, button));
        ExpectUnchanged(button == 1 ? "a right press on a neighbour" : "a middle press on a neighbour");
    }
}

TEST_F(Play, ShiftAndCtrlPressesActLikePlainOnes)
{
    ASSERT_TRUE(m_app.ClickCell(4, 0, {VK_SHIFT}));
    ExpectAfter("shift-press on cell 4", Moved(m_board, 0, 4));
    ASSERT_TRUE(m_app.ClickCell(0, 0, {VK_CONTROL}));
    ExpectAfter("ctrl-press on cell 0", Moved(m_board, 4, 0));
}

TEST_F(Play, SecondPressOfADoubleClickDoesNothing)
{
    // Neighbouring pixels on either side of the edge between cells 1 and 2, close
    // enough for the system to take the second press as a double click: the first pixel of
    // a unit and the last of the one before, one pixel apart at any scale.
    const POINT inCell2 = m_app.BoardPoint(11, -38), inCell1{inCell2.x - 1, inCell2.y};
    EXPECT_NE(GetClassLongPtrW(m_app.View(), GCL_STYLE) & CS_DBLCLKS, 0u) << "the view asks for double clicks";
    // Both presses in one input batch, so the second lands at once at its new point.
    ASSERT_TRUE(drv::MoveCursor(drv::ClientToScreenPt(m_app.View(), inCell1)));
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
    POINT expected = drv::ClientToScreenPt(m_app.View(), inCell2), at{};
    ASSERT_TRUE(drv::WaitUntil([&] { return GetCursorPos(&at) && at.x == expected.x && at.y == expected.y; }))
        << "the pointer did not reach cell 2, it is at " << at.x << "," << at.y;
    ExpectAfter("the first press of a double click", Moved(m_board, 0, 1));
    ExpectUnchanged("the second press of a double click, next to the new blank");

    // Once the double-click time has passed, the same press moves the tile. The sentinel
    // moved the blank on, so it is brought back to cell 1 first.
    ASSERT_TRUE(m_app.ClickCell(1));
    ExpectAfter("the blank back to cell 1", Moved(m_board, e2e::BlankOf(m_board), 1));
    drv::Pump(GetDoubleClickTime() + 200);
    ASSERT_TRUE(drv::Click(m_app.View(), inCell2));
    ExpectAfter("a later single press on cell 2", Moved(m_board, 1, 2));
}

TEST_F(Play, ScrambleFromTheMenuDealsAFreshSolvableBoard)
{
    for (int round = 0; round < 2; ++round)
    {
        // A move first, so a scramble that did nothing could not pass for one; a
        // different cell each round, so the two presses never make a double click.
        int cell = round == 0 ? 1 : 4;
        ASSERT_TRUE(m_app.ClickCell(cell));
        ExpectAfter("a move before scrambling", Moved(m_board, 0, cell));
        Board got{};
        const bool dealt = ScrambleFromTheMenu(got);
        std::string why = "the same board as the deal before";
        e2e::IsDealt(got, &why);
        EXPECT_TRUE(dealt) << "round " << round << ": board " << e2e::ToString(got) << " is no fresh deal: " << why;
        m_board = got;
    }
}

// The solved picture is reached the way a player reaches it, and Scramble still deals.
TEST_F(Play, SolvedByClicksAndScrambledAgain)
{
    const Neighbours n;
    const std::vector<int> clicks = e2e::ShortestSolution(m_board, n.cells);
    ASSERT_FALSE(clicks.empty()) << "the dealt board " << e2e::ToString(m_board) << " is already solved";
    Board expected = m_board;
    for (std::size_t i = 0; i < clicks.size(); ++i)
    {
        ASSERT_TRUE(m_app.ClickCell(clicks[i])) << "click " << i << " on cell " << clicks[i];
        ASSERT_TRUE(PlayOn(expected, {clicks[i]}));
        if (i % 4 == 3 || i + 1 == clicks.size())
        {
            ExpectAfter(("move " + std::to_string(i + 1) + " of " + std::to_string(clicks.size())).c_str(), expected);
            ASSERT_EQ(m_board, expected);
        }
    }
    EXPECT_EQ(m_board, kSolved) << "the solved picture";

    Board got{};
    const bool dealt = ScrambleFromTheMenu(got);
    EXPECT_TRUE(dealt) << "board " << e2e::ToString(got) << " is no fresh deal";
    EXPECT_NE(got, kSolved);
}

}  // namespace
