// The board view's handlers on a real window: the move contract and Scramble's repaint.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "../app/Velmor.h"
#include "../model/VelmorDoc.h"
#include "../res/resource.h"
#include "../view/VelmorView.h"
#include "view_host.h"

namespace {

// Each test gets a fresh document and a view in a 110 x 110 host; members are destroyed in reverse
// order, so the host takes the view's window down while m_doc still exists.
class ViewHandlers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_view = m_host.Create(m_doc);
        ASSERT_NE(m_view, nullptr);
        ASSERT_EQ(m_view->GetDocument(), &m_doc);
        // The board is solved and the view validated after creation, so every test starts from the
        // blank in cell 0 with no update region left over from creating and showing the window.
        Solve();
        Validate();
    }
    void Solve() { SolveBoard(m_doc); }
    void Validate() { ValidateRect(m_view->m_hWnd, nullptr); }
    // True only when the update region is a single rectangle equal to the client area; a partial
    // or complex invalid region fails. FALSE asks for the region without erasing it.
    bool WholeViewInvalid()
    {
        HRGN rgn = CreateRectRgn(0, 0, 0, 0);
        int kind = GetUpdateRgn(m_view->m_hWnd, rgn, FALSE);
        RECT box{};
        GetRgnBox(rgn, &box);
        DeleteObject(rgn);
        RECT rc;
        GetClientRect(m_view->m_hWnd, &rc);
        return kind == SIMPLEREGION && EqualRect(&box, &rc);
    }
    bool NothingInvalid()
    {
        RECT r;
        // GetUpdateRect returns zero when the update region is empty.
        return !GetUpdateRect(m_view->m_hWnd, &r, FALSE);
    }
    // Sends a real press message through the window procedure and message map.
    void Press(UINT message, int x, int y, UINT flags = MK_LBUTTON)
    {
        SendMessageW(m_view->m_hWnd, message, flags, MAKELPARAM(x, y));
    }

    CVelmorDoc m_doc;
    ViewHost m_host;
    CVelmorView* m_view = nullptr;
};

TEST_F(ViewHandlers, PressOnANeighbourMovesAndRepaintsAll)
{
    Press(WM_LBUTTONDOWN, 55, 20);  // inside cell 1 at 110 x 110
    EXPECT_EQ(m_doc.m_nBoard[0], 1);
    EXPECT_EQ(m_doc.m_nBoard[1], 0);
    EXPECT_EQ(m_doc.m_nBlank, 1) << "the pressed cell becomes the blank's";
    EXPECT_TRUE(WholeViewInvalid()) << "a move repaints the whole view";
}

TEST_F(ViewHandlers, PressesThatMoveNothingRequestNoPaint)
{
    struct Case
    {
        UINT message;
        int x, y;
        UINT flags;
        const char* what;
    };
    const Case cases[] = {
        {WM_LBUTTONDOWN, 39, 7, MK_LBUTTON, "the blank's own cell"},
        {WM_LBUTTONDOWN, 55, 55, MK_LBUTTON, "cell 5, not next to the blank"},
        {WM_LBUTTONDOWN, 2, 2, MK_LBUTTON, "outside the board"},
        {WM_LBUTTONDBLCLK, 55, 20, MK_LBUTTON, "a double click on a neighbour"},
        {WM_RBUTTONDOWN, 55, 20, MK_RBUTTON, "a right press on a neighbour"},
        {WM_MBUTTONDOWN, 55, 20, MK_MBUTTON, "a middle press on a neighbour"},
    };
    // The cases run one after another on the same board; none is expected to move a tile, so each
    // one still starts with the blank in cell 0.
    for (const Case& k : cases)
    {
        Press(k.message, k.x, k.y, k.flags);
        EXPECT_EQ(m_doc.m_nBoard[1], 1) << k.what;
        EXPECT_EQ(m_doc.m_nBlank, 0) << k.what;
        EXPECT_TRUE(NothingInvalid()) << k.what << " asked for a repaint";
    }
    // After the cases, the same left press on cell 1, now with Shift and Ctrl held, must still
    // move the tile into the blank.
    Press(WM_LBUTTONDOWN, 55, 20, MK_LBUTTON | MK_SHIFT | MK_CONTROL);
    EXPECT_EQ(m_doc.m_nBlank, 1) << "modifier keys make no difference";
}

TEST_F(ViewHandlers, ScrambleWorksOnASolvedBoardAndRepaints)
{
    // The clock is read before the command, and the loop tries that second and the next one. For
    // example, with before = 1000, seeds 1000 and 1001 are tried, so a tick during the scramble
    // still matches.
    std::time_t before = std::time(nullptr);
    SendMessageW(m_view->m_hWnd, WM_COMMAND, ID_SCRAMBLE, 0);
    EXPECT_TRUE(WholeViewInvalid()) << "Scramble repaints the whole view";
    CVelmorDoc expected;
    bool matched = false;
    for (std::time_t s = before; s <= before + 1 && !matched; ++s)
    {
        expected.ScrambleWithSeed(static_cast<unsigned>(s));
        matched = std::equal(std::begin(m_doc.m_nBoard), std::end(m_doc.m_nBoard), std::begin(expected.m_nBoard));
    }
    EXPECT_TRUE(matched) << "the board is the scramble of the clock's second";
    EXPECT_EQ(m_doc.m_nBlank, 0);
}

// The view lists only Scramble and the left button; everything else goes on to its base
// classes and to Windows: the paint reaches CView, which has the view draw the board.
TEST_F(ViewHandlers, OtherMessagesReachTheBaseClassesAndWindows)
{
    // Counts pure black pixels over the whole 110 x 110 client area.
    auto ink = [&] {
        HDC dc = GetDC(m_view->m_hWnd);
        int n = 0;
        for (int y = 0; y < 110; ++y)
            for (int x = 0; x < 110; ++x)
                n += GetPixel(dc, x, y) == RGB(0, 0, 0);
        ReleaseDC(m_view->m_hWnd, dc);
        return n;
    };
    // The images the application object loads at start-up, which no unit test runs.
    for (int i = 0; i < kTileImages; ++i)
        theApp.m_hTileIcon[i] = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(g_nTileIconID[i]));
    // The client area is painted white directly first, so any black counted afterwards can only
    // come from the paint below.
    HDC dc = GetDC(m_view->m_hWnd);
    RECT rc{0, 0, 110, 110};
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(m_view->m_hWnd, dc);
    ASSERT_EQ(ink(), 0);
    // Invalidating with erase and then calling UpdateWindow sends WM_PAINT at once, so ink() sees
    // the result without pumping messages.
    InvalidateRect(m_view->m_hWnd, nullptr, TRUE);
    UpdateWindow(m_view->m_hWnd);
    EXPECT_GT(ink(), 300) << "the paint drew no board outlines";
    EXPECT_TRUE(NothingInvalid()) << "the paint left the view invalid";
    EXPECT_EQ(SendMessageW(m_view->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(55, 55)), HTCLIENT) << "Windows' own answer";
    // The handles are cleared so later tests find no tile images set, as they were before this
    // test.
    std::fill(std::begin(theApp.m_hTileIcon), std::end(theApp.m_hTileIcon), nullptr);
}

}  // namespace
