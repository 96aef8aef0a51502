// The puzzle board: adjacency, scrambling and the move rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <set>
#include <utility>

#include "../model/VelmorDoc.h"
#include "../view/BoardGeometry.h"
#include "afx_print.h"

namespace {

using Board = std::array<int, kCellCount>;

// Copies the document's raw cell array into a std::array, so boards can be compared with ==,
// sorted, kept in a std::set and printed in failure messages.
Board BoardOf(const CVelmorDoc& doc)
{
    Board b;
    std::copy(std::begin(doc.m_nBoard), std::end(doc.m_nBoard), b.begin());
    return b;
}

// Parity of the permutation that carries the solved board into b.
bool IsEven(const Board& b)
{
    // Counts the pairs that are out of order. For example, {1, 0, 2, …, 12} has one inversion and
    // so is odd. A swap of two entries changes the count by an odd amount, so every single move
    // flips the parity.
    int inversions = 0;
    for (int i = 0; i < kCellCount; ++i)
        for (int j = i + 1; j < kCellCount; ++j)
            inversions += b[i] > b[j];
    return inversions % 2 == 0;
}

// Writes the fields directly instead of dealing: cell c holds tile c, and the blank (tile 0) sits
// in cell 0. This gives tests a known start with zero inversions.
void Solve(CVelmorDoc& doc)
{
    for (int c = 0; c < kCellCount; ++c)
        doc.m_nBoard[c] = c;
    doc.m_nBlank = 0;
}

// The table lists each unordered pair once, smaller cell first, so the lookup orders r and c with
// min and max. Fifteen edges seen from both ends give 30 true entries in the 13 by 13 matrix.
TEST(Adjacency, HasExactlyTheFifteenEdgesBothWays)
{
    CVelmorDoc doc;
    // Written out again on purpose: an independent check of the edge table the game uses.
    const std::set<std::pair<int, int>> edges = {
        {0, 1},  {0, 4}, {1, 2},  {2, 6}, {3, 4},  {3, 8},   {4, 5},   {5, 6},
        {5, 10}, {6, 7}, {7, 12}, {8, 9}, {9, 10}, {10, 11}, {11, 12},
    };
    int nTrue = 0;
    for (int r = 0; r < kCellCount; ++r)
        for (int c = 0; c < kCellCount; ++c)
        {
            bool expected = edges.count({std::min(r, c), std::max(r, c)}) > 0;
            // Comparing against TRUE or FALSE checks the stored value exactly, so any other
            // nonzero value fails.
            EXPECT_EQ(doc.m_bAdjacent[r][c], expected ? TRUE : FALSE) << "entry " << r << "," << c;
            EXPECT_EQ(doc.m_bAdjacent[r][c], doc.m_bAdjacent[c][r]) << "not symmetric at " << r << "," << c;
            nTrue += doc.m_bAdjacent[r][c] == TRUE;
        }
    EXPECT_EQ(nTrue, 30);
}

// Because every edge joins cells of opposite orientation, each accepted move changes which way the
// blank's cell points. The parity test further down relies on this.
TEST(Adjacency, EveryEdgeJoinsAnUpCellToADownCell)
{
    CVelmorDoc doc;
    for (int r = 0; r < kCellCount; ++r)
        for (int c = 0; c < kCellCount; ++c)
            if (doc.m_bAdjacent[r][c])
            {
                EXPECT_NE(CellPointsDown(r), CellPointsDown(c)) << "edge " << r << "-" << c;
            }
}

// The degrees must add up to twice the 15 edges, which is 30. Four cells of degree 3 give 12 and
// nine of degree 2 give 18.
TEST(Adjacency, OnlyCells4_5_6_10HaveThreeNeighbours)
{
    CVelmorDoc doc;
    for (int r = 0; r < kCellCount; ++r)
    {
        int n = 0;
        for (int c = 0; c < kCellCount; ++c)
            n += doc.m_bAdjacent[r][c] ? 1 : 0;
        bool three = r == 4 || r == 5 || r == 6 || r == 10;
        EXPECT_EQ(n, three ? 3 : 2) << "cell " << r;
    }
}

// Pins the first two results for seeds 1 and 0, so the dealt boards checked below stay
// reproducible.
TEST(Random, MatchesTheRuntimeGeneratorsFirstResults)
{
    struct Case
    {
        unsigned seed;
        int first, second;
    };
    for (Case k : {Case{1, 41, 18467}, Case{0, 38, 7719}})
    {
        CBoardRandom r;
        r.Seed(k.seed);
        EXPECT_EQ(r.Next(), k.first) << "seed " << k.seed;
        EXPECT_EQ(r.Next(), k.second) << "seed " << k.seed;
    }
}

TEST(Scramble, SeededBoardsAreTheKnownOnes)
{
    struct Case
    {
        unsigned seed;
        Board board;
    };
    // Worked by hand from the generator's first results and the swap rule, independently of
    // the code: the facts every other test of a dealt board rests on.
    const Case cases[] = {
        {1, {0, 1, 6, 4, 2, 9, 8, 10, 3, 7, 5, 12, 11}},
        {0, {0, 8, 3, 7, 6, 4, 2, 9, 1, 5, 10, 12, 11}},
    };
    for (const Case& k : cases)
    {
        CVelmorDoc doc;
        // The blank is first placed at cell 5, to show that dealing resets it to 0 rather than
        // keeping the old value.
        doc.m_nBlank = 5;
        doc.ScrambleWithSeed(k.seed);
        EXPECT_EQ(BoardOf(doc), k.board) << "seed " << k.seed;
        EXPECT_EQ(doc.m_nBlank, 0) << "seed " << k.seed;
    }
}

TEST(Scramble, EveryBoardIsSolvableWithTheBlankAtHome)
{
    CVelmorDoc doc;
    std::set<Board> distinct;
    for (unsigned seed = 0; seed < 5000; ++seed)
    {
        // The unsigned product wraps modulo 2^32, which spreads the consecutive loop values over
        // widely separated seeds.
        doc.ScrambleWithSeed(seed * 2654435761u);
        Board b = BoardOf(doc);
        ASSERT_EQ(doc.m_nBlank, 0) << "seed " << seed;
        ASSERT_EQ(b[0], 0) << "seed " << seed;
        Board sorted = b;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < kCellCount; ++i)
            ASSERT_EQ(sorted[i], i) << "not a permutation, seed " << seed;
        // The solved board has zero inversions. With the blank back in cell 0, only even boards
        // can be reached from it, so an odd deal could never be solved.
        ASSERT_TRUE(IsEven(b)) << "odd arrangement, seed " << seed;
        distinct.insert(b);
    }
    // A generator stuck on a few boards would still pass the checks above.
    EXPECT_GT(distinct.size(), 4900u);
}

// The end-to-end tests know a fresh deal by its differing from the one before once the
// clock's second has changed; over the seconds of a long while ahead, neighbours always differ.
TEST(Scramble, NeighbouringSecondsDealDifferentBoards)
{
    CVelmorDoc doc;
    // Seeds start at the current second, so the 200000 seconds checked (about 55 hours) are the
    // ones the game will use next. Each deal is compared only with the deal just before it.
    const unsigned now = static_cast<unsigned>(std::time(nullptr));
    doc.ScrambleWithSeed(now);
    Board previous = BoardOf(doc);
    // The condition uses != rather than <, so the loop still ends if now + 200000 wraps past the
    // unsigned maximum.
    for (unsigned s = now + 1; s != now + 200000; ++s)
    {
        doc.ScrambleWithSeed(s);
        const Board b = BoardOf(doc);
        ASSERT_NE(b, previous) << "seconds " << s - 1 << " and " << s << " deal the same board";
        previous = b;
    }
}

// Between the two deals, the test moves a tile and shifts the blank. This shows that the result
// depends only on the clock's second, not on the board that play left behind.
TEST(Scramble, SameSecondDealsSameBoardWhateverHappenedBetween)
{
    CVelmorDoc doc;
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        std::time_t before = std::time(nullptr);
        doc.Scramble();
        Board first = BoardOf(doc);
        // A deal puts the blank in cell 0, and cell 1 is its neighbour, so this move succeeds.
        // MoveTile leaves m_nBlank alone, which is why the next line sets it.
        ASSERT_TRUE(doc.MoveTile(1));
        doc.m_nBlank = 1;
        doc.Scramble();
        Board second = BoardOf(doc);
        // If the second changed, the two deals may rightly differ, so the attempt is discarded.
        if (std::time(nullptr) != before)
            continue;  // the clock ticked between the two: try again
        EXPECT_EQ(first, second);
        EXPECT_EQ(doc.m_nBlank, 0);
        CVelmorDoc seeded;
        seeded.ScrambleWithSeed(static_cast<unsigned>(before));
        EXPECT_EQ(BoardOf(seeded), first) << "the clock's seconds are the seed";
        return;
    }
    FAIL() << "the clock changed second during every attempt";
}

TEST(MoveTile, RefusesWhatIsNotANeighbourOfTheBlank)
{
    struct Case
    {
        int blank;
        int cell;
    };
    // The cases cover indices outside 0..12, the blank's own cell, and cells in range that do not
    // touch the blank (for example 0 and 5, since {0,5} is not an edge).
    const Case cases[] = {
        {0, -1}, {0, 13}, {0, 0},  {0, 5}, {0, 2},  {0, 12},   {4, 4},
        {4, 1},  {4, 8},  {12, 6}, {6, 1}, {10, 4}, {5, -100}, {5, 1000},
    };
    for (const Case& k : cases)
    {
        CVelmorDoc doc;
        doc.ScrambleWithSeed(7);
        // After a deal the blank is in cell 0. Swapping it into k.blank keeps m_nBoard and
        // m_nBlank consistent; when k.blank is 0, the swap does nothing.
        std::swap(doc.m_nBoard[0], doc.m_nBoard[k.blank]);
        doc.m_nBlank = k.blank;
        Board before = BoardOf(doc);
        EXPECT_FALSE(doc.MoveTile(k.cell)) << "blank " << k.blank << " cell " << k.cell;
        EXPECT_EQ(BoardOf(doc), before) << "blank " << k.blank << " cell " << k.cell;
        EXPECT_EQ(doc.m_nBlank, k.blank);
    }
}

TEST(MoveTile, SolvedBoardSequence)
{
    CVelmorDoc doc;
    Solve(doc);
    // From the solved board only cells 1 and 4 touch the blank.
    for (int c = 0; c < kCellCount; ++c)
    {
        // Each cell gets a fresh solved probe, because a successful move would otherwise change
        // the board seen by the next cell.
        CVelmorDoc probe;
        Solve(probe);
        EXPECT_EQ(probe.MoveTile(c), (c == 1 || c == 4) ? TRUE : FALSE) << "cell " << c;
    }

    ASSERT_TRUE(doc.MoveTile(1));
    EXPECT_EQ(doc.m_nBoard[0], 1);
    EXPECT_EQ(doc.m_nBoard[1], 0);
    EXPECT_EQ(doc.m_nBlank, 0) << "MoveTile leaves the blank's cell for the caller";

    doc.m_nBlank = 1;
    Board before = BoardOf(doc);
    // Cell 4 touches cell 0 but not cell 1, where the blank now is, so the move is refused.
    EXPECT_FALSE(doc.MoveTile(4));
    EXPECT_EQ(BoardOf(doc), before);
    ASSERT_TRUE(doc.MoveTile(2));
    EXPECT_EQ(doc.m_nBoard[1], 2);
    EXPECT_EQ(doc.m_nBoard[2], 0);
    doc.m_nBlank = 2;
    ASSERT_TRUE(doc.MoveTile(1));
    doc.m_nBlank = 1;
    ASSERT_TRUE(doc.MoveTile(0));
    doc.m_nBlank = 0;
    // The blank has travelled 0→1→2→1→0, so the second pair of swaps undoes the first.
    EXPECT_EQ(BoardOf(doc), (Board{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})) << "the moves undone in reverse";
}

TEST(MoveTile, KeepsParityMatchedToTheBlanksCell)
{
    CVelmorDoc doc;
    doc.ScrambleWithSeed(42);
    // A fixed-seed linear congruential walk makes the 2000 steps the same on every run.
    unsigned state = 99;
    for (int step = 0; step < 2000; ++step)
    {
        state = state * 1103515245u + 12345u;
        // (state >> 16) % 15 yields 0..14, so cell ranges over −1..13 and mixes invalid indices at
        // both ends with real cells.
        int cell = static_cast<int>((state >> 16) % 15) - 1;
        if (doc.MoveTile(cell))
            doc.m_nBlank = cell;
        ASSERT_EQ(doc.m_nBoard[doc.m_nBlank], 0) << "step " << step;
        // The solved board is even with the blank in cell 0. Each accepted move is one swap (the
        // parity flips) and also flips the blank's cell orientation, so the two stay matched.
        ASSERT_EQ(IsEven(BoardOf(doc)), !CellPointsDown(doc.m_nBlank)) << "step " << step;
    }
}

TEST(Document, NewAndOpenKeepTheBoardAndSerializeTouchesNothing)
{
    CVelmorDoc doc;
    doc.ScrambleWithSeed(3);
    Board before = BoardOf(doc);
    // The path and the modified flag are set first, so OnNewDocument can be seen clearing both
    // while the board stays put.
    doc.SetPathName(L"C:\\somewhere\\game.txt");
    doc.SetModifiedFlag(TRUE);
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_TRUE(doc.GetPathName().empty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(BoardOf(doc), before);

    wchar_t dir[MAX_PATH], path[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    // With 0 as the unique value, GetTempFileNameW creates the file itself under a fresh name.
    // CREATE_ALWAYS then truncates it.
    GetTempFileNameW(dir, L"vlm", 0, path);
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    // 11 is the length of "not a board" without its terminator. Opening this content must leave
    // the board unchanged and still succeed.
    WriteFile(h, "not a board", 11, &n, nullptr);
    CloseHandle(h);

    EXPECT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(BoardOf(doc), before);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.OnSaveDocument(path));
    h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{};
    GetFileSizeEx(h, &size);
    CloseHandle(h);
    // The file held 11 bytes before the save. A size of 0 shows that saving rewrites it with
    // nothing.
    EXPECT_EQ(size.QuadPart, 0) << "a saved board is an empty file";
    EXPECT_EQ(BoardOf(doc), before);
    DeleteFileW(path);
}

}  // namespace
