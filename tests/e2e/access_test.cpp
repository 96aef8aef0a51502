// The board through Active Accessibility, read and driven from this process as a screen
// reader or voice control does: the names against the board on the screen, the cells'
// places and squares at the screen's scale, the board's value after each move, the board's
// focus, the hit test, navigation, the default action, a board blocked by a modal box or
// minimised, the events, and what a reader that follows the focus hears when the focus comes
// back from a box or a menu. Run at 96 DPI with the other end-to-end tests and again at 144
// and 192.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <set>
#include <sstream>
#include <utility>

#include "../../view/BoardGeometry.h"
#include "../driver/access.h"
#include "velmor_app.h"

namespace drv {

// For GoogleTest's messages: what the reader said, on what.
void PrintTo(const FocusReader::Speech& k, std::ostream* os)
{
    const char* why = k.event == EVENT_OBJECT_FOCUS         ? "focus"
                      : k.event == EVENT_SYSTEM_MENUEND     ? "menu end"
                      : k.event == EVENT_OBJECT_VALUECHANGE ? "value change"
                                                            : "other";
    *os << why << ": \"" << e2e::Narrow(k.name) << "\" \"" << e2e::Narrow(k.value) << "\"";
}

}  // namespace drv

namespace {

using e2e::Board;
using e2e::Velmor;

// The test's own copy of where each cell lies, as a reader should say it.
const wchar_t* const kWhere[kCellCount] = {
    L"Row 1 of 3, place 1 of 3, points up",   L"Row 1 of 3, place 2 of 3, points down",
    L"Row 1 of 3, place 3 of 3, points up",   L"Row 2 of 3, place 1 of 5, points up",
    L"Row 2 of 3, place 2 of 5, points down", L"Row 2 of 3, place 3 of 5, points up",
    L"Row 2 of 3, place 4 of 5, points down", L"Row 2 of 3, place 5 of 5, points up",
    L"Row 3 of 3, place 1 of 5, points down", L"Row 3 of 3, place 2 of 5, points up",
    L"Row 3 of 3, place 3 of 5, points down", L"Row 3 of 3, place 4 of 5, points up",
    L"Row 3 of 3, place 5 of 5, points down",
};

std::wstring NameOf(int tile) { return tile == 0 ? L"Blank" : L"Tile " + std::to_wstring(tile); }

int BlankOf(const Board& b)
{
    for (int c = 0; c < kCellCount; ++c)
        if (b[c] == 0)
            return c;
    return -1;
}

// The board's value, as a reader hears it: where the blank lies now.
std::wstring ValueOf(const Board& b)
{
    const int cell = BlankOf(b);
    const int row = cell < 3 ? 1 : cell < 8 ? 2 : 3;
    const int place = cell < 3 ? cell + 1 : cell < 8 ? cell - 2 : cell - 7;
    return L"Blank at row " + std::to_wstring(row) + L", place " + std::to_wstring(place);
}

// Long enough for a loaded machine with two cores; every wait ends as soon as its condition holds.
constexpr DWORD kWaitMs = 10000;

// The board's own events, by event and child ID, as often as each came; the system's for the
// window, such as the focus, are not the board's.
using Seen = std::multiset<std::pair<DWORD, LONG>>;
const std::set<DWORD> kBoardEvents{EVENT_OBJECT_REORDER,         EVENT_OBJECT_NAMECHANGE,     EVENT_OBJECT_STATECHANGE,
                                   EVENT_OBJECT_DEFACTIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_VALUECHANGE};

std::string Show(const Seen& seen)
{
    std::string s;
    for (const auto& [event, child] : seen)
        s += " " + std::to_string(event - EVENT_OBJECT_CREATE) + "/" + std::to_string(child);
    return s.empty() ? " none" : s;
}

std::string Show(const RECT& r)
{
    std::ostringstream os;
    os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return os.str();
}

std::string Hex(HRESULT hr)
{
    char buf[16];
    std::snprintf(buf, sizeof(buf), "0x%08lX", static_cast<unsigned long>(hr));
    return buf;
}

bool NextToBlank(const Board& b, int cell) { return e2e::SharesEdge(cell, BlankOf(b)); }

// The events of a move of the tile in cell, from the board before, and the board after it:
// a name change for the two cells, a state change and a default-action change for each cell
// whose tile could slide before and not after, or the other way, and a value change of the board.
std::pair<Seen, Board> MoveEvents(const Board& before, int cell)
{
    Board after = before;
    std::swap(after[BlankOf(before)], after[cell]);
    Seen s{{EVENT_OBJECT_NAMECHANGE, BlankOf(before) + 1},
           {EVENT_OBJECT_NAMECHANGE, cell + 1},
           {EVENT_OBJECT_VALUECHANGE, CHILDID_SELF}};
    for (int c = 0; c < kCellCount; ++c)
        if (NextToBlank(before, c) != NextToBlank(after, c))
        {
            s.insert({EVENT_OBJECT_STATECHANGE, c + 1});
            s.insert({EVENT_OBJECT_DEFACTIONCHANGE, c + 1});
        }
    return {s, after};
}

// A tile that can slide, but not back into notCell, the cell the blank came from: the board
// must never return to the dealt one, which a Scramble in the same second deals again.
int Movable(const Board& b, int notCell)
{
    for (int c = 0; c < kCellCount; ++c)
        if (NextToBlank(b, c) && c != notCell)
            return c;
    return -1;
}

class Access : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(m_com.Result())) << "COM: " << Hex(m_com.Result());
        ASSERT_TRUE(m_app.Start()) << "no Velmor window, or no readable board";
        if (e2e::TestDpiGiven())
        {
            ASSERT_EQ(m_app.Dpi(), e2e::TestDpi()) << "the game does not run at the prefix's scale";
        }
        std::string why;
        ASSERT_TRUE(m_app.ReadBoard(m_board, &why)) << why;
    }

    // The board object, as a screen reader gets it from the view.
    drv::Accessible BoardObject()
    {
        HRESULT hr = S_OK;
        drv::Accessible board = drv::Accessible::FromWindow(m_app.View(), OBJID_CLIENT, &hr);
        EXPECT_TRUE(board) << "AccessibleObjectFromWindow: " << Hex(hr);
        return board;
    }

    // The board as its objects name it; false, with the reason, when a name is not a tile's.
    static bool ReadNames(const drv::Accessible& board, e2e::Board& out, std::string* why)
    {
        for (int cell = 0; cell < kCellCount; ++cell)
        {
            drv::AccessibleItem item = board.Read(cell + 1);
            int tile = -1;
            for (int t = 0; t < kCellCount; ++t)
                if (item.name == NameOf(t))
                    tile = t;
            if (FAILED(item.hr) || tile < 0)
            {
                *why = "cell " + std::to_string(cell) + " is named \"" + e2e::Narrow(item.name) + "\" (" +
                       Hex(item.hr) + ")";
                return false;
            }
            out[cell] = tile;
        }
        return true;
    }

    // The square of a cell's image on the screen, from the design's layout at the view's scale.
    RECT DrawnSquare(int cell) const
    {
        POINT tl = m_app.BoardPoint(g_nCellX[cell], g_nCellY[cell]);
        POINT br = m_app.BoardPoint(g_nCellX[cell] + kImageSize, g_nCellY[cell] + kImageSize);
        POINT origin = drv::ClientToScreenPt(m_app.View(), POINT{0, 0});
        return RECT{origin.x + tl.x, origin.y + tl.y, origin.x + br.x, origin.y + br.y};
    }

    // Everything a reader learns of the board agrees with the screen and the layout, its value
    // with where the blank is drawn.
    void ExpectReadsAsDrawn(const drv::Accessible& board, const std::string& step)
    {
        drv::AccessibleItem self = board.Read(CHILDID_SELF);
        EXPECT_EQ(self.name, L"Board") << step << ": the board's name";
        Board shown{};
        std::string why;
        ASSERT_TRUE(m_app.ReadBoard(shown, &why)) << step << ": the screen: " << why;
        EXPECT_EQ(self.value, ValueOf(shown))
            << step << ": the board's value, with " << e2e::ToString(shown) << " drawn";
        Board named{};
        ASSERT_TRUE(ReadNames(board, named, &why)) << step << ": " << why;
        EXPECT_EQ(e2e::ToString(named), e2e::ToString(shown)) << step << ": the names against the screen";
        for (int cell = 0; cell < kCellCount; ++cell)
        {
            drv::AccessibleItem item = board.Read(cell + 1);
            const std::string what = step + ", cell " + std::to_string(cell);
            EXPECT_EQ(item.description, kWhere[cell]) << what;
            EXPECT_EQ(item.help, kWhere[cell]) << what << ": the place as help text, for UI Automation clients";
            EXPECT_EQ(item.role, ROLE_SYSTEM_PUSHBUTTON) << what;
            const bool slides = NextToBlank(shown, cell);
            EXPECT_EQ(item.defaultAction, slides ? L"Slide" : L"") << what;
            EXPECT_EQ(item.value, L"") << what << ": a cell has no value";
            EXPECT_EQ((item.state & STATE_SYSTEM_UNAVAILABLE) != 0, !slides) << what << ": state " << item.state;
            const RECT square = DrawnSquare(cell);
            EXPECT_TRUE(EqualRect(&item.location, &square))
                << what << ": located at " << Show(item.location) << ", drawn at " << Show(square);
        }
        m_board = shown;
    }

    // Checks that the events of the board since the log was last cleared are those of a step
    // and no others: a sentinel move follows, whose events are known too, so that an event the
    // step raised after the expected ones shows as well. m_board is the board before the
    // sentinel and after it; the log is cleared.
    void ExpectStepEvents(drv::WinEventLog& log, const drv::Accessible& board, const Seen& step,
                          const std::string& what)
    {
        // A default action returns once the game has raised its events.
        const int cell = Movable(m_board, m_cameFrom);
        auto [sentinel, after] = MoveEvents(m_board, cell);
        ASSERT_EQ(board.DoDefaultAction(cell + 1), S_OK) << what << ": the sentinel move";
        m_cameFrom = BlankOf(m_board);
        m_board = after;
        Seen expected = step;
        expected.insert(sentinel.begin(), sentinel.end());
        // The sentinel's value change is the last event it raises, and events come in order.
        const std::pair<DWORD, LONG> value{EVENT_OBJECT_VALUECHANGE, CHILDID_SELF};
        EXPECT_TRUE(drv::WaitUntil([&] { return BoardEvents(log).count(value) >= expected.count(value); }, kWaitMs))
            << what << ": the sentinel's events did not come";
        const Seen got = BoardEvents(log);
        EXPECT_EQ(got, expected) << what << ": got" << Show(got) << "\n  expected" << Show(expected);
        log.Clear();
    }

    Seen BoardEvents(const drv::WinEventLog& log) const
    {
        Seen s;
        for (const drv::WinEvent& e : log.Events())
            if (e.hwnd == m_app.View() && e.idObject == OBJID_CLIENT && kBoardEvents.count(e.event))
                s.insert({e.event, e.idChild});
        return s;
    }

    drv::ComApartment m_com;
    Velmor m_app;
    e2e::Board m_board{};
    int m_cameFrom = -1;  // the cell the blank last left, which a sentinel move does not undo
};

// oleacc.dll comes with the first client; uiautomationcore.dll with the first move after it,
// and stays only where it has UiaRaiseNotificationEvent (Windows 10 1709 on; Wine 8's has none).
TEST_F(Access, TheAccessibilityLibrariesAreLoadedOnlyWhenUsed)
{
    bool listed = false;
    const HANDLE game = m_app.Process().Handle();
    EXPECT_FALSE(drv::HasModule(game, L"oleacc.dll", &listed)) << "oleacc.dll at start-up";
    ASSERT_TRUE(listed) << "the game's modules could not be listed";
    drv::Accessible board = BoardObject();
    ASSERT_TRUE(board);
    EXPECT_TRUE(drv::HasModule(game, L"oleacc.dll")) << "oleacc.dll once a client asked";
    EXPECT_FALSE(drv::HasModule(game, L"uiautomationcore.dll")) << "uiautomationcore.dll before a move";

    HMODULE core = LoadLibraryExW(L"uiautomationcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    const bool notifies = core && GetProcAddress(core, "UiaRaiseNotificationEvent");
    if (core)
        FreeLibrary(core);
    const int cell = Movable(m_board, -1);
    ASSERT_EQ(board.DoDefaultAction(cell + 1), S_OK) << "cell " << cell;
    EXPECT_EQ(drv::HasModule(game, L"uiautomationcore.dll"), notifies)
        << "uiautomationcore.dll after a move, where the system's " << (notifies ? "has" : "has no")
        << " UiaRaiseNotificationEvent";
}

TEST_F(Access, ReadsAsTheScreenShowsAfterStartClicksAndScramble)
{
    drv::Accessible board = BoardObject();
    ASSERT_TRUE(board);
    long count = 0;
    ASSERT_EQ(board.ChildCount(&count), S_OK);
    EXPECT_EQ(count, kCellCount);
    drv::AccessibleItem self = board.Read(CHILDID_SELF);
    EXPECT_EQ(self.hr, S_OK);
    EXPECT_EQ(self.name, L"Board");
    EXPECT_EQ(self.role, ROLE_SYSTEM_GROUPING);
    EXPECT_EQ(self.help, L"Thirteen triangular cells: a row of 3 above two rows of 5");
    const RECT client = drv::ClientRect(m_app.View());
    const POINT origin = drv::ClientToScreenPt(m_app.View(), POINT{0, 0});
    const RECT onScreen{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    EXPECT_TRUE(EqualRect(&self.location, &onScreen))
        << "the board at " << Show(self.location) << ", the view's client area at " << Show(onScreen);
    // The parent is the view window's standard object. Its role is not checked: Wine's
    // standard window object answers none (Windows' says ROLE_SYSTEM_WINDOW).
    HWND parentWindow = nullptr;
    EXPECT_EQ(board.Parent(&parentWindow), S_OK);
    EXPECT_EQ(parentWindow, m_app.View()) << "the parent belongs to another window";

    ExpectReadsAsDrawn(board, "after start-up");
    // Two clicks away from the dealt board, never back to it: File > Scramble in the same
    // second would deal it again, and the wait for a dealt board would end at once.
    int cameFrom = -1;
    for (int i = 0; i < 2; ++i)
    {
        int cell = -1;
        for (int c = kCellCount - 1; c >= 0 && cell < 0; --c)
            if (NextToBlank(m_board, c) && c != cameFrom)
                cell = c;
        cameFrom = BlankOf(m_board);
        ASSERT_TRUE(m_app.ClickCell(cell));
        Board expected = m_board;
        std::swap(expected[BlankOf(m_board)], expected[cell]);
        ASSERT_TRUE(m_app.WaitBoard(expected)) << "click " << i + 1 << " on cell " << cell;
        ExpectReadsAsDrawn(board, "after click " + std::to_string(i + 1));
    }
    // A deal from another second than the first one's, so that it differs from it.
    ASSERT_TRUE(m_app.NextSecond()) << "the clock's second did not change";
    std::string why;
    ASSERT_TRUE(drv::SetForeground(m_app.Frame()) && drv::MenuCommand(m_app.Frame(), 'F', 'S', &why))
        << "File > Scramble: " << why;
    Board dealt{};
    ASSERT_TRUE(m_app.WaitDealt(m_board, dealt)) << "File > Scramble shows " << e2e::ToString(dealt);
    ExpectReadsAsDrawn(board, "after Scramble");
}

// The window with the keyboard focus in the game's user-interface thread.
HWND FocusIn(HWND anyWindow)
{
    GUITHREADINFO gti{};
    gti.cbSize = sizeof(gti);
    return GetGUIThreadInfo(GetWindowThreadProcessId(anyWindow, nullptr), &gti) ? gti.hwndFocus : nullptr;
}

// The board can take the keyboard focus, and says where it is: its role, its state and
// get_accFocus before and after each move of the focus, and accSelect moving it back to the
// board from elsewhere in the frame, but not from a box in front of the frame.
TEST_F(Access, TheBoardTakesTheFocusAndSaysWhereItIs)
{
    drv::Accessible board = BoardObject();
    ASSERT_TRUE(board);
    const HWND view = m_app.View();
    auto expectBoard = [&](long state, HRESULT focusResult, long focusChild, const std::string& step) {
        drv::AccessibleItem self = board.Read(CHILDID_SELF);
        EXPECT_EQ(self.hr, S_OK) << step;
        EXPECT_EQ(self.role, ROLE_SYSTEM_GROUPING) << step;
        EXPECT_EQ(self.state, state) << step << ": the board's state";
        long child = -3;
        EXPECT_EQ(board.Focus(&child), focusResult) << step << ": get_accFocus";
        EXPECT_EQ(child, focusChild) << step << ": get_accFocus names child " << child;
    };
    ASSERT_TRUE(drv::SetForeground(m_app.Frame())) << "the game did not come to the front";
    ASSERT_TRUE(drv::WaitUntil([&] { return FocusIn(view) == view; }, kWaitMs)) << "the view has no focus in front";
    expectBoard(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED, S_OK, CHILDID_SELF, "the game in front");
    for (int cell = 0; cell < kCellCount; ++cell)
        EXPECT_EQ(board.Read(cell + 1).state & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED), 0)
            << "cell " << cell << " is focusable";

    // The focus elsewhere in the frame, on the status bar, as a program attached to the game's
    // input can put it there.
    const HWND bar = m_app.StatusBar();
    ASSERT_NE(bar, nullptr);
    const DWORD gameThread = GetWindowThreadProcessId(view, nullptr);
    ASSERT_TRUE(AttachThreadInput(GetCurrentThreadId(), gameThread, TRUE)) << "error " << GetLastError();
    SetFocus(bar);
    AttachThreadInput(GetCurrentThreadId(), gameThread, FALSE);
    ASSERT_TRUE(drv::WaitUntil([&] { return FocusIn(view) == bar; }, kWaitMs))
        << "the status bar did not take the focus";
    expectBoard(STATE_SYSTEM_FOCUSABLE, S_OK, -1, "the focus on the status bar");
    EXPECT_EQ(board.Select(SELFLAG_TAKEFOCUS, CHILDID_SELF), S_OK);
    EXPECT_EQ(FocusIn(view), view) << "accSelect did not give the view the focus";
    expectBoard(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED, S_OK, CHILDID_SELF, "after accSelect");

    std::string why;
    ASSERT_TRUE(drv::MenuCommand(m_app.Frame(), 'H', 'I', &why)) << "Help > Instructions: " << why;
    HWND box = m_app.WaitBox();
    ASSERT_NE(box, nullptr) << "no Instructions box";
    ASSERT_TRUE(drv::WaitUntil(
        [&] {
            HWND f = FocusIn(view);
            return f && (f == box || IsChild(box, f));
        },
        kWaitMs))
        << "the box did not take the focus";
    expectBoard(STATE_SYSTEM_FOCUSABLE, S_FALSE, -1, "the Instructions box in front");
    EXPECT_EQ(board.Select(SELFLAG_TAKEFOCUS, CHILDID_SELF), S_FALSE) << "with the box in front";
    HWND focus = FocusIn(view);
    EXPECT_TRUE(focus == box || IsChild(box, focus)) << "accSelect took the focus from the box";
    ASSERT_TRUE(drv::AnswerBox(box, VK_RETURN)) << "the box did not close";
    ASSERT_TRUE(drv::WaitUntil([&] { return FocusIn(view) == view; }, kWaitMs))
        << "the focus did not come back to the view";
    expectBoard(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED, S_OK, CHILDID_SELF, "the box closed");
}

// After a change of scale or of the status bar's font the frame lays its view out anew, and the
// board moves with the view's centre. A running game under Wine takes neither change from
// another program, so the view is narrowed here as that layout would do it: once the board is
// drawn at its new place, a hook hears where the board and every cell went, and every cell's
// square is read where it is drawn.
TEST_F(Access, ABoardDrawnAtANewPlaceTellsClientsWhereItWent)
{
    // The name changes that a move raises come right after the location changes, and tell that
    // the game has handled everything before the move.
    static_assert(EVENT_OBJECT_NAMECHANGE == EVENT_OBJECT_LOCATIONCHANGE + 1);
    drv::WinEventLog log(m_app.Process().Pid(), EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_NAMECHANGE);
    ASSERT_TRUE(log.Hooked());
    drv::Accessible board = BoardObject();
    ASSERT_TRUE(board);
    const HWND view = m_app.View();
    std::set<LONG> expected{CHILDID_SELF};
    for (int cell = 0; cell < kCellCount; ++cell)
        expected.insert(cell + 1);
    auto seen = [&](DWORD event) {
        std::set<LONG> s;
        for (const drv::WinEvent& e : log.Events())
            if (e.event == event && e.hwnd == view && e.idObject == OBJID_CLIENT)
                s.insert(e.idChild);
        return s;
    };
    ExpectReadsAsDrawn(board, "before");
    // Drawn again at the same place: no location event, up to the sentinel's names.
    ASSERT_TRUE(RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW));
    std::string why;
    ASSERT_TRUE(m_app.Sentinel(m_board, &why)) << why;
    EXPECT_TRUE(drv::WaitUntil([&] { return !seen(EVENT_OBJECT_NAMECHANGE).empty(); }, kWaitMs))
        << "no name change came for the sentinel's move";
    EXPECT_TRUE(seen(EVENT_OBJECT_LOCATIONCHANGE).empty())
        << seen(EVENT_OBJECT_LOCATIONCHANGE).size() << " location events with nothing moved";

    const RECT window = drv::WindowRect(view);
    const int narrower = e2e::FirstPixel(10, m_app.Dpi());  // ten units: the board's centre moves five
    ASSERT_TRUE(SetWindowPos(view, nullptr, 0, 0, window.right - window.left - narrower, window.bottom - window.top,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
    EXPECT_TRUE(drv::WaitUntil([&] { return seen(EVENT_OBJECT_LOCATIONCHANGE) == expected; }, kWaitMs))
        << seen(EVENT_OBJECT_LOCATIONCHANGE).size() << " of the 14 location events came";
    // Up to a second sentinel's names, each of the 14 came once and nothing else came.
    const std::size_t names = BoardEvents(log).count({EVENT_OBJECT_NAMECHANGE, BlankOf(m_board) + 1});
    const Board beforeSecond = m_board;
    ASSERT_TRUE(m_app.Sentinel(m_board, &why)) << why;
    EXPECT_TRUE(drv::WaitUntil(
        [&] {
            return BoardEvents(log).count({EVENT_OBJECT_NAMECHANGE, BlankOf(beforeSecond) + 1}) > names;
        },
        kWaitMs))
        << "no name change came for the second sentinel's move";
    Seen once;
    for (LONG child : expected)
        once.insert({EVENT_OBJECT_LOCATIONCHANGE, child});
    Seen locations;
    for (const auto& e : BoardEvents(log))
        if (e.first == EVENT_OBJECT_LOCATIONCHANGE)
            locations.insert(e);
    EXPECT_EQ(locations, once) << "got" << Show(locations);
    ExpectReadsAsDrawn(board, "narrowed");
}

// At every cell's centre and on both sides of the hit-test table's edges, at the first and
// the last screen pixel of the unit: the cell that a press there moves.
TEST_F(Access, HitTestFindsTheCellAPressThereWouldMove)
{
    drv::Accessible board = BoardObject();
    ASSERT_TRUE(board);
    const POINT origin = drv::ClientToScreenPt(m_app.View(), POINT{0, 0});
    auto expectAt = [&](POINT client, int cell, const std::string& what) {
        long child = -2;
        HRESULT hr = board.HitTest(POINT{origin.x + client.x, origin.y + client.y}, &child);
        EXPECT_EQ(hr, S_OK) << what;
        EXPECT_EQ(child, cell + 1) << what << " at client (" << client.x << "," << client.y << ")";
    };
    for (int cell = 0; cell < kCellCount; ++cell)
        expectAt(m_app.CellPoint(cell), cell, "the centre of cell " + std::to_string(cell));

    struct Case
    {
        int dx, dy;  // units from the board's centre
        int cell;    // -1: no cell, the board itself
    };
    // The test's own copy of the hit-test rule's edge cases.
    const Case cases[] = {
        {0, 0, 5},    {-16, -48, 0}, {-15, -48, 1}, {15, -48, 1},  {16, -48, 2}, {-17, -48, -1}, {17, -48, -1},
        {0, -49, -1}, {0, 47, 10},   {0, 48, -1},   {-48, 15, -1}, {-47, 15, 3}, {-48, 16, -1},  {-47, 16, 8},
        {47, 16, 12}, {48, 16, -1},  {-32, -16, 3}, {-31, -16, 4}, {-32, 47, 8}, {32, 47, 12},
    };
    const UINT dpi = m_app.Dpi();
    for (const Case& k : cases)
    {
        const POINT first = m_app.BoardPoint(k.dx, k.dy);
        const POINT next = m_app.BoardPoint(k.dx + 1, k.dy + 1);
        const std::string what = "unit (" + std::to_string(k.dx) + "," + std::to_string(k.dy) + ")";
        expectAt(first, k.cell, what + ", its first pixel");
        if (dpi != 96)
            expectAt(POINT{next.x - 1, next.y - 1}, k.cell, what + ", its last pixel");
    }

    long child = -2;
    EXPECT_EQ(board.HitTest(POINT{origin.x - 1, origin.y - 1}, &child), S_FALSE) << "outside the view";
    EXPECT_EQ(child, -1);
}

TEST_F(Access, NavigatesInOrderAlongRowsAndToTheCellsDrawnAboveAndBelow)
{
    drv::Accessible board = BoardObject();
    ASSERT_TRUE(board);
    struct Case
    {
        long dir;
        int from;  // -1: the board
        int to;    // -1: nowhere
        HRESULT hr;
    };
    const Case cases[] = {
        {NAVDIR_FIRSTCHILD, -1, 0, S_OK},
        {NAVDIR_LASTCHILD, -1, 12, S_OK},
        {NAVDIR_NEXT, 0, 1, S_OK},
        {NAVDIR_NEXT, 2, 3, S_OK},
        {NAVDIR_NEXT, 12, -1, S_FALSE},
        {NAVDIR_PREVIOUS, 3, 2, S_OK},
        {NAVDIR_PREVIOUS, 0, -1, S_FALSE},
        {NAVDIR_LEFT, 3, -1, S_FALSE},
        {NAVDIR_LEFT, 4, 3, S_OK},
        {NAVDIR_RIGHT, 2, -1, S_FALSE},
        {NAVDIR_RIGHT, 7, -1, S_FALSE},
        {NAVDIR_RIGHT, 8, 9, S_OK},
        {NAVDIR_NEXT, -1, -1, S_FALSE},
        {NAVDIR_DOWN, -1, -1, S_FALSE},
        // Only from the object itself, the navigation constants say.
        {NAVDIR_FIRSTCHILD, 4, -1, E_INVALIDARG},
        {NAVDIR_LASTCHILD, 12, -1, E_INVALIDARG},
        {0, 4, -1, E_INVALIDARG},
        {NAVDIR_MAX, 4, -1, E_INVALIDARG},
    };
    for (const Case& k : cases)
    {
        long to = -2;
        HRESULT hr = board.Navigate(k.dir, k.from + 1, &to);
        const std::string what = "direction " + std::to_string(k.dir) + " from child " + std::to_string(k.from + 1);
        EXPECT_EQ(hr, k.hr) << what;
        EXPECT_EQ(to, k.to < 0 ? -1 : k.to + 1) << what;
    }

    // Up and Down go to the cell whose square a client finds right above or below, sharing its
    // columns of pixels, at this scale: the pairs follow from where the cells lie.
    RECT square[kCellCount];
    for (int cell = 0; cell < kCellCount; ++cell)
        square[cell] = board.Read(cell + 1).location;
    auto stacked = [&](int cell, bool below) {
        for (int c = 0; c < kCellCount; ++c)
        {
            const RECT& a = square[below ? cell : c];
            const RECT& b = square[below ? c : cell];
            if (a.left == b.left && a.right == b.right && a.bottom == b.top)
                return c;
        }
        return -1;
    };
    int pairs = 0;
    for (int cell = 0; cell < kCellCount; ++cell)
        for (bool below : {false, true})
        {
            const int expected = stacked(cell, below);
            pairs += expected >= 0;
            long to = -2;
            HRESULT hr = board.Navigate(below ? NAVDIR_DOWN : NAVDIR_UP, cell + 1, &to);
            const std::string what =
                std::string(below ? "down" : "up") + " from cell " + std::to_string(cell) + " at " + Show(square[cell]);
            EXPECT_EQ(hr, expected < 0 ? S_FALSE : S_OK) << what;
            EXPECT_EQ(to, expected < 0 ? -1 : expected + 1) << what;
        }
    EXPECT_EQ(pairs, 16) << "eight cells stand right above eight others, each pair counted both ways";
}

TEST_F(Access, DefaultActionSlidesEachMovableTileAndNoOther)
{
    drv::Accessible board = BoardObject();
    ASSERT_TRUE(board);
    for (int cell = 0; cell < kCellCount; ++cell)
    {
        if (!NextToBlank(m_board, cell))
        {
            EXPECT_EQ(board.DoDefaultAction(cell + 1), DISP_E_MEMBERNOTFOUND) << "cell " << cell;
        }
    }
    EXPECT_EQ(board.DoDefaultAction(CHILDID_SELF), DISP_E_MEMBERNOTFOUND) << "the board itself";
    // No wait for nothing to happen: the first slide below is the sentinel. Its board shows
    // only if the refused actions moved nothing, in the document or on the screen.
    Board got{};
    const Board start = m_board;
    const int blank = BlankOf(start);
    for (int cell = 0; cell < kCellCount; ++cell)
    {
        if (!NextToBlank(start, cell))
            continue;
        ASSERT_EQ(board.DoDefaultAction(cell + 1), S_OK) << "cell " << cell;
        Board moved = start;
        std::swap(moved[blank], moved[cell]);
        EXPECT_TRUE(m_app.WaitBoard(moved, &got))
            << "the default action on cell " << cell << " shows " << e2e::ToString(got);
        // The tile now lies in the blank's old cell, and slides back from there.
        ASSERT_EQ(board.DoDefaultAction(blank + 1), S_OK) << "back from cell " << blank;
        EXPECT_TRUE(m_app.WaitBoard(start, &got)) << "back: " << e2e::ToString(got);
    }
}

// While a modal box has the frame disabled a press reaches nothing: no cell offers its action
// then, each says it is unavailable, and the events tell which changed; once the box closes
// the actions come back, with the same events, and a default action slides again.
TEST_F(Access, DefaultActionDoesNothingWhileTheInstructionsAreOpen)
{
    drv::WinEventLog log(m_app.Process().Pid(), EVENT_OBJECT_REORDER, EVENT_OBJECT_DEFACTIONCHANGE);
    ASSERT_TRUE(log.Hooked());
    drv::Accessible board = BoardObject();
    ASSERT_TRUE(board);
    Seen changed;  // the cells that could slide, once each way
    for (int c = 0; c < kCellCount; ++c)
        if (NextToBlank(m_board, c))
        {
            changed.insert({EVENT_OBJECT_STATECHANGE, c + 1});
            changed.insert({EVENT_OBJECT_DEFACTIONCHANGE, c + 1});
        }
    const int cell = Movable(m_board, -1);
    std::string why;
    ASSERT_TRUE(drv::MenuCommand(m_app.Frame(), 'H', 'I', &why)) << "Help > Instructions: " << why;
    HWND box = m_app.WaitBox();
    ASSERT_NE(box, nullptr) << "no Instructions box";
    EXPECT_TRUE(drv::WaitUntil([&] { return BoardEvents(log) == changed; }, kWaitMs))
        << "the box opened: got" << Show(BoardEvents(log)) << "\n  expected" << Show(changed);
    for (int c = 0; c < kCellCount; ++c)
    {
        drv::AccessibleItem item = board.Read(c + 1);
        EXPECT_EQ(item.defaultAction, L"") << "cell " << c << " under the box";
        EXPECT_NE(item.state & STATE_SYSTEM_UNAVAILABLE, 0) << "cell " << c << " under the box: state " << item.state;
    }
    EXPECT_EQ(board.DoDefaultAction(cell + 1), E_FAIL) << "while the box is open";
    Board named{};
    ASSERT_TRUE(ReadNames(board, named, &why)) << why;
    EXPECT_EQ(e2e::ToString(named), e2e::ToString(m_board)) << "the board changed under the box";
    ASSERT_TRUE(drv::AnswerBox(box, VK_RETURN)) << "the box did not close";
    // Where the box lay, the view is drawn again once it has gone.
    Board got{};
    EXPECT_TRUE(m_app.WaitBoard(m_board, &got, kWaitMs)) << "the screen after the box shows " << e2e::ToString(got);
    ExpectReadsAsDrawn(board, "the box closed");
    Seen both = changed;
    both.insert(changed.begin(), changed.end());
    ExpectStepEvents(log, board, both, "the box opened and closed");
}

// Minimised, the board and its cells are off the screen and say so, each with a state change;
// restored, they are on it again, with the same events.
TEST_F(Access, AMinimisedBoardSaysItIsOffTheScreen)
{
    drv::WinEventLog log(m_app.Process().Pid(), EVENT_OBJECT_REORDER, EVENT_OBJECT_DEFACTIONCHANGE);
    ASSERT_TRUE(log.Hooked());
    drv::Accessible board = BoardObject();
    ASSERT_TRUE(board);
    Seen each{{EVENT_OBJECT_STATECHANGE, CHILDID_SELF}};
    for (int c = 0; c < kCellCount; ++c)
        each.insert({EVENT_OBJECT_STATECHANGE, c + 1});
    auto expectShown = [&](bool shown, const std::string& step) {
        for (long child = CHILDID_SELF; child <= kCellCount; ++child)
        {
            const long state = board.Read(child).state;
            EXPECT_EQ((state & STATE_SYSTEM_OFFSCREEN) != 0, !shown) << step << ", child " << child << ": " << state;
            EXPECT_EQ(state & STATE_SYSTEM_INVISIBLE, 0) << step << ", child " << child << ": " << state;
        }
    };
    expectShown(true, "before");
    const RECT before = drv::WindowRect(m_app.Frame());
    PostMessageW(m_app.Frame(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(drv::WaitUntil([&] { return IsIconic(m_app.Frame()) != 0; }, kWaitMs)) << "did not minimise";
    EXPECT_TRUE(drv::WaitUntil([&] { return BoardEvents(log) == each; }, kWaitMs))
        << "minimised: got" << Show(BoardEvents(log)) << "\n  expected" << Show(each);
    expectShown(false, "minimised");
    ASSERT_TRUE(m_app.Restore(SIZE{before.right - before.left, before.bottom - before.top})) << "did not restore";
    Board got{};
    ASSERT_TRUE(m_app.WaitBoard(m_board, &got, kWaitMs)) << "restored, the screen shows " << e2e::ToString(got);
    expectShown(true, "restored");
    Seen both = each;
    both.insert(each.begin(), each.end());
    ExpectStepEvents(log, board, both, "minimised and restored");
}

// What a hook here sees: for a move, a name change for the two cells, a state change and a
// default-action change for each cell whose tile could slide before and not after, or the
// other way, and a value change of the board; for Scramble, a reorder of the board, the same
// for each cell that changed, and a value change where the blank lay away from home. Each step
// ends with a sentinel move whose events are known too, so that an event the step raised after
// its expected ones is seen.
TEST_F(Access, EventsTellClientsWhatChanged)
{
    drv::WinEventLog log(m_app.Process().Pid(), EVENT_OBJECT_REORDER, EVENT_OBJECT_DEFACTIONCHANGE);
    ASSERT_TRUE(log.Hooked());
    drv::Accessible board = BoardObject();
    ASSERT_TRUE(board);
    std::string why;
    int cell = Movable(m_board, m_cameFrom);
    auto [clickEvents, afterClick] = MoveEvents(m_board, cell);
    ASSERT_TRUE(m_app.ClickCell(cell));
    ASSERT_TRUE(m_app.WaitBoard(afterClick, nullptr, kWaitMs)) << "the click on cell " << cell;
    m_cameFrom = BlankOf(m_board);
    m_board = afterClick;
    ExpectStepEvents(log, board, clickEvents, "a click on cell " + std::to_string(cell));

    cell = Movable(m_board, m_cameFrom);
    auto [actionEvents, afterAction] = MoveEvents(m_board, cell);
    ASSERT_EQ(board.DoDefaultAction(cell + 1), S_OK);
    m_cameFrom = BlankOf(m_board);
    m_board = afterAction;
    ExpectStepEvents(log, board, actionEvents, "the default action on cell " + std::to_string(cell));

    ASSERT_TRUE(m_app.WaitBoard(m_board, nullptr, kWaitMs)) << "the board after the sentinel moves";
    ASSERT_TRUE(m_app.NextSecond()) << "the clock's second did not change";
    ASSERT_TRUE(drv::SetForeground(m_app.Frame()) && drv::MenuCommand(m_app.Frame(), 'F', 'S', &why))
        << "File > Scramble: " << why;
    Board dealt{};
    ASSERT_TRUE(m_app.WaitDealt(m_board, dealt, kWaitMs)) << "File > Scramble shows " << e2e::ToString(dealt);
    // A deal puts the blank at home: the value changes only where it lay elsewhere.
    Seen scrambleEvents{{EVENT_OBJECT_REORDER, CHILDID_SELF}};
    if (BlankOf(m_board) != BlankOf(dealt))
        scrambleEvents.insert({EVENT_OBJECT_VALUECHANGE, CHILDID_SELF});
    for (int c = 0; c < kCellCount; ++c)
    {
        if (m_board[c] != dealt[c])
            scrambleEvents.insert({EVENT_OBJECT_NAMECHANGE, c + 1});
        if (NextToBlank(m_board, c) != NextToBlank(dealt, c))
        {
            scrambleEvents.insert({EVENT_OBJECT_STATECHANGE, c + 1});
            scrambleEvents.insert({EVENT_OBJECT_DEFACTIONCHANGE, c + 1});
        }
    }
    m_board = dealt;
    m_cameFrom = -1;
    ExpectStepEvents(log, board, scrambleEvents, "File > Scramble");
}

// What the reader said of the board's window from the index from on.
std::vector<drv::FocusReader::Speech> HeardOf(const drv::FocusReader& reader, HWND view, std::size_t from = 0)
{
    std::vector<drv::FocusReader::Speech> v;
    for (std::size_t i = from; i < reader.Heard().size(); ++i)
        if (reader.Heard()[i].hwnd == view)
            v.push_back(reader.Heard()[i]);
    return v;
}

// A reader speaks the value of the object that gets the focus. When the focus comes back to the
// board from a box, it hears the board as it is, where the blank lies, and not the move made
// before the box opened, which it heard once when it was made.
TEST_F(Access, TheFocusComingBackHearsTheBoardAsItIsNotTheLastMove)
{
    const HWND view = m_app.View();
    ASSERT_TRUE(drv::SetForeground(m_app.Frame())) << "the game did not come to the front";
    ASSERT_TRUE(drv::WaitUntil([&] { return FocusIn(view) == view; }, kWaitMs)) << "the view has no focus in front";
    // Made once the focus is on the board: only what follows is heard.
    drv::FocusReader reader(m_app.Process().Pid());
    ASSERT_TRUE(reader.Hooked());
    drv::Accessible board = BoardObject();
    ASSERT_TRUE(board);
    const int cell = Movable(m_board, -1);
    ASSERT_EQ(board.DoDefaultAction(cell + 1), S_OK) << "cell " << cell;
    Board moved = m_board;
    std::swap(moved[BlankOf(m_board)], moved[cell]);
    using Speech = drv::FocusReader::Speech;
    const std::vector<Speech> move{{EVENT_OBJECT_VALUECHANGE, view, L"", ValueOf(moved)}};
    EXPECT_TRUE(drv::WaitUntil([&] { return !HeardOf(reader, view).empty(); }, kWaitMs)) << "the move was not heard";
    EXPECT_EQ(HeardOf(reader, view), move) << "the move";
    const std::size_t before = reader.Heard().size();

    std::string why;
    ASSERT_TRUE(drv::MenuCommand(m_app.Frame(), 'H', 'I', &why)) << "Help > Instructions: " << why;
    HWND box = m_app.WaitBox();
    ASSERT_NE(box, nullptr) << "no Instructions box";
    ASSERT_TRUE(drv::AnswerBox(box, VK_RETURN)) << "the box did not close";
    ASSERT_TRUE(drv::WaitUntil([&] { return FocusIn(view) == view; }, kWaitMs))
        << "the focus did not come back to the view";
    const std::vector<Speech> back{{EVENT_OBJECT_FOCUS, view, L"Board", ValueOf(moved)}};
    EXPECT_TRUE(drv::WaitUntil([&] { return !HeardOf(reader, view, before).empty(); }, kWaitMs))
        << "nothing was heard of the board as the focus came back";
    // Up to a sentinel move's value change, the reader's last word on the board.
    ASSERT_TRUE(m_app.Sentinel(moved, &why)) << why;
    const std::vector<Speech> sentinel{{EVENT_OBJECT_VALUECHANGE, view, L"", ValueOf(moved)}};
    EXPECT_TRUE(drv::WaitUntil([&] { return HeardOf(reader, view, before).size() >= 2; }, kWaitMs))
        << "the sentinel move was not heard";
    std::vector<Speech> expected = back;
    expected.insert(expected.end(), sentinel.begin(), sentinel.end());
    EXPECT_EQ(HeardOf(reader, view, before), expected) << "the box opened and closed";
}

// File > Scramble closes the menu, and a reader then speaks the board with the focus again. A
// deal leaves the blank at home, so after a deal the board's value stays as it was: the reader
// hears the board once as the menu closes, with the blank at home, and no value change with it.
// The menu's end is told to the reader once the deal is drawn, as the command comes after the
// menu has closed (Wine raises no EVENT_SYSTEM_MENUEND of its own).
TEST_F(Access, ADealFromTheMenuIsHeardOnce)
{
    const HWND view = m_app.View();
    ASSERT_TRUE(drv::SetForeground(m_app.Frame())) << "the game did not come to the front";
    ASSERT_TRUE(drv::WaitUntil([&] { return FocusIn(view) == view; }, kWaitMs)) << "the view has no focus in front";
    ASSERT_EQ(BlankOf(m_board), 0) << "the board at the start is not a dealt one: " << e2e::ToString(m_board);
    drv::Accessible board = BoardObject();
    ASSERT_TRUE(board);
    ASSERT_TRUE(m_app.NextSecond()) << "the clock's second did not change";
    drv::FocusReader reader(m_app.Process().Pid());
    ASSERT_TRUE(reader.Hooked());
    std::string why;
    ASSERT_TRUE(drv::MenuCommand(m_app.Frame(), 'F', 'S', &why)) << "File > Scramble: " << why;
    Board dealt{};
    ASSERT_TRUE(m_app.WaitDealt(m_board, dealt, kWaitMs)) << "File > Scramble shows " << e2e::ToString(dealt);
    ASSERT_FALSE(drv::InMenuMode(m_app.Frame())) << "the menu is still open";
    reader.MenuClosed(m_app.Frame());
    ASSERT_TRUE(m_app.Sentinel(dealt, &why)) << why;
    using Speech = drv::FocusReader::Speech;
    const std::vector<Speech> expected{{EVENT_SYSTEM_MENUEND, view, L"Board", L"Blank at row 1, place 1"},
                                       {EVENT_OBJECT_VALUECHANGE, view, L"", ValueOf(dealt)}};
    const Speech& last = expected.back();
    EXPECT_TRUE(drv::WaitUntil(
        [&] {
            const auto heard = HeardOf(reader, view);
            return std::find(heard.begin(), heard.end(), last) != heard.end();
        },
        kWaitMs))
        << "the sentinel move was not heard";
    EXPECT_EQ(HeardOf(reader, view), expected) << "the deal";
}

TEST_F(Access, AHeldBoardFailsCleanlyOnceTheWindowHasClosed)
{
    drv::Accessible board = BoardObject();
    ASSERT_TRUE(board);
    long count = 0;
    ASSERT_EQ(board.ChildCount(&count), S_OK);
    ASSERT_TRUE(m_app.Close()) << "the game did not end";

    EXPECT_TRUE(FAILED(board.ChildCount(&count))) << "the child count of a closed board";
    drv::AccessibleItem item = board.Read(1);
    EXPECT_TRUE(FAILED(item.hr)) << "a cell of a closed board";
    EXPECT_TRUE(item.name.empty());
    EXPECT_TRUE(FAILED(board.DoDefaultAction(1)));
    board = drv::Accessible();  // released here, without a crash

    // This process goes on: another game's board reads as usual.
    Velmor again;
    ASSERT_TRUE(again.Start());
    HRESULT hr = S_OK;
    drv::Accessible other = drv::Accessible::FromWindow(again.View(), OBJID_CLIENT, &hr);
    ASSERT_TRUE(other) << Hex(hr);
    EXPECT_EQ(other.ChildCount(&count), S_OK);
    EXPECT_EQ(count, kCellCount);
}

}  // namespace
