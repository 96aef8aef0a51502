// The game at a screen scale above 100 %, run by tools/wine-box.sh --dpi in a Wine prefix whose
// LogPixels is VELMOR_TEST_DPI: the window is the design at that scale, the board is the
// 96-DPI picture enlarged pixel for pixel, and clicks land where the hit-test rule says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <sstream>

#include "velmor_app.h"

namespace {

using e2e::Board;
using e2e::Velmor;

class Dpi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(e2e::TestDpiGiven())
            << "VELMOR_TEST_DPI is not set: run these tests through tools/wine-box.sh --dpi";
        m_dpi = e2e::TestDpi();
        ASSERT_TRUE(m_app.Start()) << "no Velmor window, or no readable board, at " << m_dpi << " DPI";
        ASSERT_EQ(m_app.Dpi(), m_dpi) << "the game does not run at the prefix's scale";
        std::string why;
        ASSERT_TRUE(m_app.ReadBoard(m_board, &why)) << why;
    }
    void TearDown() override { EXPECT_TRUE(m_lockKeys.Restore()) << "a press to put a lock key back was not sent"; }

    int Scaled(int n) const { return MulDiv(n, static_cast<int>(m_dpi), 96); }

    // A press at a client point. One that follows the last press closely in time and place
    // would make a double click, which moves nothing, so it waits for the double-click time.
    void Press(POINT p, const std::string& step)
    {
        const int nearX = GetSystemMetrics(SM_CXDOUBLECLK), nearY = GetSystemMetrics(SM_CYDOUBLECLK);
        if (std::abs(p.x - m_lastPress.x) <= nearX && std::abs(p.y - m_lastPress.y) <= nearY &&
            GetTickCount64() - m_lastPressTime <= GetDoubleClickTime() + 100)
            drv::Pump(GetDoubleClickTime() + 100);
        ASSERT_TRUE(drv::Click(m_app.View(), p)) << step << ": the press did not reach the view";
        m_lastPress = p;
        m_lastPressTime = GetTickCount64();
    }

    void ExpectMoved(int cell, const std::string& step)
    {
        Board expected = m_board;
        std::swap(expected[e2e::BlankOf(m_board)], expected[cell]);
        Board got{};
        EXPECT_TRUE(m_app.WaitBoard(expected, &got))
            << step << ": expected " << e2e::ToString(expected) << ", got " << e2e::ToString(got);
        m_board = got;
    }

    // Nothing changed: the sentinel press moves a tile, and only that one.
    void ExpectUnchanged(const std::string& step)
    {
        std::string why;
        EXPECT_TRUE(m_app.Sentinel(m_board, &why)) << step << ": " << why;
    }

    // Walks the blank to a cell by presses at cells' centres, each on a neighbour of the blank.
    void MoveBlankTo(int target)
    {
        int from[kCellCount];
        std::fill(std::begin(from), std::end(from), -2);
        std::deque<int> queue{e2e::BlankOf(m_board)};
        from[e2e::BlankOf(m_board)] = -1;
        while (!queue.empty())
        {
            int a = queue.front();
            queue.pop_front();
            for (int b = 0; b < kCellCount; ++b)
                if (from[b] == -2 && e2e::SharesEdge(a, b))
                {
                    from[b] = a;
                    queue.push_back(b);
                }
        }
        std::vector<int> path;
        for (int c = target; from[c] != -1; c = from[c])
            path.insert(path.begin(), c);
        for (int cell : path)
        {
            Press(m_app.CellPoint(cell), "the centre of cell " + std::to_string(cell));
            ExpectMoved(cell, "a press at the centre of cell " + std::to_string(cell));
            ASSERT_EQ(e2e::BlankOf(m_board), cell) << "the blank did not follow the presses";
        }
    }

    UINT m_dpi = 96;
    drv::LockKeys m_lockKeys;
    Velmor m_app;
    Board m_board{};
    POINT m_lastPress{-100, -100};
    ULONGLONG m_lastPressTime = 0;
};

TEST_F(Dpi, TheWindowIsTheDesignAtTheScale)
{
    RECT rc = drv::WindowRect(m_app.Frame());
    EXPECT_EQ(rc.right - rc.left, Scaled(120)) << "outer width at " << m_dpi << " DPI";
    EXPECT_EQ(rc.bottom - rc.top, Scaled(180)) << "outer height at " << m_dpi << " DPI";

    // The status bar along the bottom, the view above it, the whole board inside the view.
    EXPECT_EQ(m_app.LayoutFault(), "") << "at " << m_dpi << " DPI";
    const RECT inside = drv::ClientRect(m_app.View());
    const int cx = e2e::ToUnits(inside.right, m_dpi) / 2, cy = e2e::ToUnits(inside.bottom, m_dpi) / 2;
    EXPECT_GE(cx - 48, 0) << "the board's left corner is cut off";
    EXPECT_LE(e2e::FirstPixel(cx + 48, m_dpi), inside.right) << "the board's right corner is cut off";
    EXPECT_GE(cy - 48, 0) << "the board's top is cut off";
    EXPECT_LE(e2e::FirstPixel(cy + 48, m_dpi), inside.bottom) << "the board's bottom is cut off";

    // Its texts: "Ready", and CAP drawn whole inside its pane, measured in the bar's font.
    std::wstring last;
    EXPECT_TRUE(drv::WaitUntil([&] { return (last = drv::Text(m_app.StatusBar())) == L"Ready"; }))
        << "the message pane holds " << e2e::Narrow(last);
    const int capsBefore = drv::StatusPaneLength(m_app.StatusBar(), 1);
    if (capsBefore == 0)
    {
        ASSERT_TRUE(drv::Key(VK_CAPITAL));
    }
    std::vector<drv::StatusPart> parts;
    ASSERT_TRUE(drv::WaitUntil([&] {
        return drv::ReadStatusParts(m_app.StatusBar(), parts) && parts.size() == 4 && parts[1].text == L"CAP";
    })) << "CAP did not light up";
    // The pane holds its text before the bar has repainted it: a loaded machine showed the
    // capture taken in between, so the ink is waited for too.
    drv::Ink ink;
    const bool drawn = drv::WaitUntil([&] {
        ink = drv::InkIn(drv::CaptureClient(m_app.StatusBar()), parts[1].rect.left, parts[1].rect.right,
                         GetSysColor(COLOR_BTNTEXT));
        return ink.count > Scaled(10);
    });
    EXPECT_TRUE(m_lockKeys.Restore()) << "the press to put Caps Lock back was not sent";
    EXPECT_TRUE(drv::WaitUntil([&] { return drv::StatusPaneLength(m_app.StatusBar(), 1) == capsBefore; }))
        << "Caps Lock did not go back";
    EXPECT_TRUE(drawn) << "CAP is not drawn in its pane: " << ink.count << " pixels of text colour";
    EXPECT_GT(ink.box.left, parts[1].rect.left + 1) << "CAP touches its pane's left edge";
    EXPECT_LT(ink.box.right, parts[1].rect.right - 2) << "CAP is cut off at its pane's right edge";
    EXPECT_GT(ink.box.bottom - ink.box.top, Scaled(6)) << "CAP is drawn in a font too small for the scale";
    EXPECT_LT(ink.box.bottom, parts[1].rect.bottom) << "CAP is cut off at the bar's bottom";

    // Minimise and restore keep the size and the board.
    std::string why;
    ASSERT_TRUE(m_app.MinimiseAndRestore(&why)) << why;
    rc = drv::WindowRect(m_app.Frame());
    EXPECT_EQ(rc.right - rc.left, Scaled(120)) << "after minimise and restore";
    EXPECT_EQ(rc.bottom - rc.top, Scaled(180)) << "after minimise and restore";
    ASSERT_TRUE(drv::SetForeground(m_app.Frame()));
    Board got{};
    EXPECT_TRUE(m_app.WaitBoard(m_board, &got)) << "after minimise and restore: " << e2e::ToString(got);
}

// Every screen pixel of the view shows the unit it maps to in the 96-DPI picture: sharp,
// nearest-neighbour, seams one unit wide; at 192 DPI each icon pixel is a 2 x 2 block.
TEST_F(Dpi, ThePictureIsTheDesignEnlargedPixelForPixel)
{
    std::string why;
    EXPECT_TRUE(e2e::IsDealt(m_board, &why)) << "the first board " << e2e::ToString(m_board) << ": " << why;

    const drv::Image img = drv::CaptureClient(m_app.View());
    ASSERT_GT(img.w, 0) << "capture failed";
    const int w = e2e::ToUnits(img.w, m_dpi), h = e2e::ToUnits(img.h, m_dpi);
    const drv::Image design = e2e::DesignPicture(m_board, w, h);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    int wrong = 0;
    std::string first;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
        {
            const int ux = e2e::ToUnits(x, m_dpi), uy = e2e::ToUnits(y, m_dpi);
            const COLORREF want = ux < w && uy < h ? design.At(ux, uy) : window;
            if (img.At(x, y) != want && wrong++ == 0)
            {
                std::ostringstream os;
                os << "(" << x << "," << y << ") of unit (" << ux << "," << uy << ")";
                first = os.str();
            }
        }
    EXPECT_EQ(wrong, 0) << wrong << " screen pixels differ from their unit's colour, the first at " << first;
}

// Presses at the cells' centres and on the pixels either side of their edges, each with the
// blank placed next to the cell the rule gives and away from the cell on the other side, so
// that a press mapped one unit wrong moves another tile or none.
TEST_F(Dpi, PressesFollowTheHitTestRuleInUnits)
{
    struct Case
    {
        int dx, dy;
        int cell;
        int blank;
        const char* what;
    };
    const Case cases[] = {
        {-16, -48, 0, 4, "the apex of cell 0"},
        {-15, -48, 1, 2, "the top left corner of cell 1"},
        {15, -48, 1, 0, "the top right corner of cell 1"},
        {16, -48, 2, 6, "the apex of cell 2"},
        {-17, -48, -1, 1, "left of the apex of cell 0"},
        {-32, -16, 3, 8, "the seam where cell 4's image shows over cell 3"},
        {-31, -16, 4, 5, "the first pixel of cell 4"},
        {-48, 16, -1, 9, "left of cell 8's outer side"},
        {-47, 16, 8, 9, "the corner of cell 8"},
        {47, 16, 12, 11, "the corner of cell 12"},
        {48, 16, -1, 11, "right of cell 12's outer side"},
        {32, 47, 12, 7, "the bottom apex of cell 12"},
        {0, 47, 10, 9, "the bottom apex of cell 10"},
        {0, 48, -1, 9, "below the board"},
    };
    for (const Case& k : cases)
    {
        MoveBlankTo(k.blank);
        if (HasFatalFailure())
            return;
        // The unit's last screen pixel, the one furthest from where the unit begins: the
        // presses at the centres have tried first pixels.
        POINT next = m_app.BoardPoint(k.dx + 1, k.dy + 1);
        Press(POINT{next.x - 1, next.y - 1}, k.what);
        std::string step = k.cell >= 0 ? "a press on " : "a press ";
        step += k.what;
        if (k.cell >= 0)
            ExpectMoved(k.cell, step);
        else
            ExpectUnchanged(step);
    }
}

TEST_F(Dpi, ScrambleDealsAFreshBoard)
{
    MoveBlankTo(1);
    ASSERT_TRUE(m_app.NextSecond());
    ASSERT_TRUE(drv::MenuCommand(m_app.Frame(), 'F', 'S')) << "File > Scramble";
    Board got{};
    EXPECT_TRUE(m_app.WaitDealt(m_board, got)) << "board " << e2e::ToString(got) << " is no fresh deal";
}

// The system scales the box: every control lies inside it, and the OK button takes a press at
// its centre. Whether the texts fit is measured in the unit tests, which run the box in their
// own process at this scale: its font and its dialog units cannot be asked from another one.
TEST_F(Dpi, AboutBoxGrowsWithTheScaleAndOkCloses)
{
    ASSERT_TRUE(drv::MenuCommand(m_app.Frame(), 'H', 'A')) << "Help > About";
    HWND box = m_app.WaitBox();
    ASSERT_NE(box, nullptr) << "the About box did not open";
    ASSERT_TRUE(drv::SetForeground(box));
    const RECT client = drv::ClientRect(box);
    EXPECT_GT(client.right, Scaled(182) * 9 / 10) << "the box did not grow with the scale";
    int controls = 0;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT), ++controls)
    {
        const RECT r = drv::WindowRect(c);
        POINT tl{r.left, r.top}, br{r.right, r.bottom};
        ScreenToClient(box, &tl);
        ScreenToClient(box, &br);
        EXPECT_TRUE(tl.x >= 0 && tl.y >= 0 && br.x <= client.right && br.y <= client.bottom)
            << "control \"" << e2e::Narrow(drv::Text(c)) << "\" reaches out of the box";
    }
    EXPECT_EQ(controls, 4) << "the icon, the name, the notice and OK";

    HWND ok = GetDlgItem(box, IDOK);
    ASSERT_NE(ok, nullptr);
    const RECT rOk = drv::ClientRect(ok);
    ASSERT_TRUE(drv::Click(ok, POINT{rOk.right / 2, rOk.bottom / 2})) << "the press did not reach OK";
    EXPECT_TRUE(drv::WaitUntil([&] { return !IsWindow(box); })) << "OK did not close the box";
    EXPECT_TRUE(drv::WaitUntil([&] { return IsWindowEnabled(m_app.Frame()) != 0; }));
}

}  // namespace
