// The main window, its status bar, the menu's commands, the message boxes and the About box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "../../res/resource.h"
#include "../dialog_template.h"
#include "velmor_app.h"

#include <commctrl.h>

namespace {

using e2e::Board;
using e2e::Velmor;

INT_PTR CALLBACK IgnoreAll(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The About box's template as the exe holds it, and each control's place in pixels, converted
// with MapDialogRect on a hidden box made from that template here: the system's dialog units
// for its font at this scale. The game's own box cannot be asked, as Wine answers
// MapDialogRect only for a dialog of the calling process.
bool MapAboutTemplate(dlgt::Dialog& tmpl, std::vector<RECT>& places, std::string& why)
{
    HMODULE exe = LoadLibraryExW(VELMOR_EXE_PATH, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!exe)
        return why = "the exe cannot be read, error " + std::to_string(GetLastError()), false;
    HRSRC res = FindResourceW(exe, MAKEINTRESOURCEW(IDD_ABOUTBOX), MAKEINTRESOURCEW(5));
    const void* data = res ? LockResource(LoadResource(exe, res)) : nullptr;
    const DWORD size = res ? SizeofResource(exe, res) : 0;
    bool ok = data && dlgt::Read(data, size, tmpl);
    HWND twin = ok ? CreateDialogIndirectParamW(GetModuleHandleW(nullptr), static_cast<const DLGTEMPLATE*>(data),
                                                nullptr, IgnoreAll, 0)
                   : nullptr;
    places.clear();
    for (const dlgt::Control& c : tmpl.controls)
    {
        RECT r = c.rect;
        ok = ok && twin && MapDialogRect(twin, &r);
        places.push_back(r);
    }
    if (twin)
        DestroyWindow(twin);
    FreeLibrary(exe);
    if (!ok)
        why = data ? (twin ? "MapDialogRect failed" : "no box from the template") : "no About template in the exe";
    return ok;
}

class Window : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_app.Start()) << "no Velmor window";
        ASSERT_TRUE(m_app.ReadBoard(m_board));
    }
    void TearDown() override { EXPECT_TRUE(m_lockKeys.Restore()) << "a press to put a lock key back was not sent"; }

    std::wstring Status() { return drv::Text(m_app.StatusBar()); }

    // A length of the 96-DPI design at the scale the run gives the game (tools/wine-box.sh --dpi).
    static int Scaled(int n) { return MulDiv(n, static_cast<int>(e2e::TestDpi()), 96); }

    bool WaitStatus(const std::wstring& text, std::wstring* last)
    {
        bool ok = drv::WaitUntil([&] { return (*last = Status()) == text; });
        return ok;
    }

    // Opens a menu with its mnemonic and picks an item with its own.
    bool Menu(WORD title, WORD item) { return drv::MenuCommand(m_app.Frame(), title, item); }

    // Nothing changed: the sentinel press moves a tile and only that, no box is open after it,
    // and no window came up since InputThroughBox began watching.
    void ExpectBoardUnchanged(const char* step)
    {
        ASSERT_TRUE(drv::SetForeground(m_app.Frame())) << step << ": the game did not come to the front";
        std::string why;
        EXPECT_TRUE(m_app.Sentinel(m_board, &why)) << step << ": " << why;
        EXPECT_EQ(drv::TopWindows(m_app.Process().Pid()).size(), 1u) << step << ": a window besides the game's";
        if (m_watch)
        {
            for (const std::wstring& shown : m_watch->Shown())
                ADD_FAILURE() << step << ": a window of class " << e2e::Narrow(shown) << " came up";
            m_watch.reset();
        }
    }

    // With the box moved off the board, a click on a neighbour of the blank and the
    // accelerator that opens a dialog must both be ignored while the box is open; the
    // ExpectBoardUnchanged after the box is closed shows that they were.
    void InputThroughBox(HWND box)
    {
        RECT rf = drv::WindowRect(m_app.Frame());
        SetWindowPos(box, nullptr, rf.right + 5, rf.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ASSERT_TRUE(drv::WaitUntil([&] { return drv::WindowRect(box).left == rf.right + 5; })) << "box not moved";
        m_watch = std::make_unique<drv::WindowWatch>(m_app.Process().Pid());
        ASSERT_TRUE(m_watch->Ok()) << "no watch on the game's windows";
        int neighbour = 0;
        while (!e2e::SharesEdge(e2e::BlankOf(m_board), neighbour))
            ++neighbour;
        // Both must reach the game, or "nothing happened" would prove nothing: Click fails
        // when the pointer is not over the game's window.
        ASSERT_TRUE(drv::Click(m_app.View(), m_app.CellPoint(neighbour))) << "the press did not reach the view";
        ASSERT_TRUE(drv::KeyChord({VK_CONTROL}, 'O')) << "Ctrl+O was not sent";
    }

    // Clicks the close button at the right end of a window's caption.
    static bool ClickCloseButton(HWND hwnd, int frameMetric)
    {
        RECT r = drv::WindowRect(hwnd);
        int frame = GetSystemMetrics(frameMetric);
        POINT close{r.right - frame - GetSystemMetrics(SM_CXSIZE) / 2 - 1,
                    r.top + frame + GetSystemMetrics(SM_CYSIZE) / 2};
        if (!drv::MoveCursor(close))
            return false;
        INPUT in[2] = {};
        in[0].type = in[1].type = INPUT_MOUSE;
        in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        return SendInput(2, in, sizeof(INPUT)) == 2;
    }

    // The window with the keyboard focus in the program's user-interface thread.
    HWND FocusOf(HWND anyWindow)
    {
        GUITHREADINFO gti{};
        gti.cbSize = sizeof(gti);
        return GetGUIThreadInfo(GetWindowThreadProcessId(anyWindow, nullptr), &gti) ? gti.hwndFocus : nullptr;
    }

    std::vector<HWND> Buttons(HWND box)
    {
        std::vector<HWND> out;
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (drv::ClassName(c) == L"Button" && IsWindowVisible(c))
                out.push_back(c);
        return out;
    }

    drv::LockKeys m_lockKeys;
    Velmor m_app;
    Board m_board{};
    std::unique_ptr<drv::WindowWatch> m_watch;
};

TEST_F(Window, FixedSizeAndStyle)
{
    RECT rc = drv::WindowRect(m_app.Frame());
    EXPECT_EQ(rc.right - rc.left, Scaled(120));
    EXPECT_EQ(rc.bottom - rc.top, Scaled(180));
    LONG style = GetWindowLongW(m_app.Frame(), GWL_STYLE);
    EXPECT_EQ(style & WS_THICKFRAME, 0) << "no sizing border";
    EXPECT_EQ(style & WS_MAXIMIZEBOX, 0) << "no maximise box";
    EXPECT_NE(style & WS_MINIMIZEBOX, 0);
    EXPECT_NE(style & WS_SYSMENU, 0);
    EXPECT_EQ(GetWindowLongW(m_app.Frame(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0) << "the view carries the sunken edge";
    EXPECT_NE(GetWindowLongW(m_app.View(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);

    // The status bar lies along the bottom of the client area; the view fills the rest.
    EXPECT_EQ(m_app.LayoutFault(), "");

    // Its look: an etched line along the top, and no size grip in the corner (with the
    // Scroll Lock pane there blank). The line is the bar's border, outside the control's
    // client area, so the whole bar is looked at.
    ASSERT_EQ(drv::StatusPaneLength(m_app.StatusBar(), 3), 0) << "Scroll Lock is on";
    const drv::Image img = drv::CaptureWindow(m_app.StatusBar());
    ASSERT_GT(img.w, 20);
    int shadow = 0, light = 0, marks = 0;
    for (int x = 0; x < img.w; ++x)
    {
        shadow += img.At(x, 0) == GetSysColor(COLOR_BTNSHADOW);
        light += img.At(x, 1) == GetSysColor(COLOR_BTNHIGHLIGHT);
    }
    for (int y = img.h - 10; y < img.h - 3; ++y)
        for (int x = img.w - 12; x < img.w - 3; ++x)
            marks += img.At(x, y) != GetSysColor(COLOR_BTNFACE);
    EXPECT_GE(shadow, img.w - 2) << "the top line's dark row";
    EXPECT_GE(light, img.w - 2) << "the top line's light row";
    EXPECT_EQ(marks, 0) << "something is drawn in the bar's corner";

    // Dragging the bottom-right corner leaves the size alone.
    RECT before = drv::WindowRect(m_app.Frame());
    ASSERT_TRUE(drv::MoveCursor(POINT{before.right - 1, before.bottom - 1}));
    INPUT drag[3] = {};
    for (INPUT& i : drag)
        i.type = INPUT_MOUSE;
    drag[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    drag[1].mi.dx = 40;
    drag[1].mi.dy = 30;
    drag[1].mi.dwFlags = MOUSEEVENTF_MOVE;
    drag[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(SendInput(3, drag, sizeof(INPUT)), 3u);
    ExpectBoardUnchanged("dragging the corner");
    rc = drv::WindowRect(m_app.Frame());
    EXPECT_EQ(rc.right - rc.left, Scaled(120)) << "after dragging the corner";
    EXPECT_EQ(rc.bottom - rc.top, Scaled(180)) << "after dragging the corner";

    std::string why;
    ASSERT_TRUE(m_app.MinimiseAndRestore(&why)) << why;
    rc = drv::WindowRect(m_app.Frame());
    EXPECT_EQ(rc.right - rc.left, Scaled(120)) << "after minimise and restore";
    EXPECT_EQ(rc.bottom - rc.top, Scaled(180)) << "after minimise and restore";
    ExpectBoardUnchanged("minimise and restore");
    EXPECT_EQ(drv::Text(m_app.Frame()), L"Velmor");
}

TEST_F(Window, StatusBarFollowsTheMenuHighlight)
{
    std::wstring last;
    EXPECT_TRUE(WaitStatus(L"Ready", &last)) << "after start-up: " << e2e::Narrow(last);
    ASSERT_TRUE(drv::Key(VK_F10));
    EXPECT_TRUE(WaitStatus(L"", &last)) << "on the File title: " << e2e::Narrow(last);
    ASSERT_TRUE(drv::Key(VK_DOWN));
    EXPECT_TRUE(WaitStatus(L"Scramble tiles.", &last)) << "on File > Scramble: " << e2e::Narrow(last);
    ASSERT_TRUE(drv::Key(VK_DOWN));
    EXPECT_TRUE(WaitStatus(L"Quit the application.", &last)) << "on File > Exit: " << e2e::Narrow(last);
    ASSERT_TRUE(drv::Key(VK_RIGHT));
    ASSERT_TRUE(drv::Key(VK_UP));
    EXPECT_TRUE(WaitStatus(L"Display author.", &last)) << "on Help > About: " << e2e::Narrow(last);
    ASSERT_TRUE(drv::Key(VK_ESCAPE));
    ASSERT_TRUE(drv::Key(VK_ESCAPE));
    EXPECT_TRUE(WaitStatus(L"Ready", &last)) << "after Esc: " << e2e::Narrow(last);

    // The system menu: walk its items until Close is highlighted, collecting the prompts seen.
    // Each item has a prompt of its own, so each step waits for the text to change.
    ASSERT_TRUE(drv::KeyChord({VK_MENU}, VK_SPACE));
    ASSERT_TRUE(drv::WaitUntil([&] { return drv::InMenuMode(m_app.Frame()); })) << "the system menu did not open";
    const std::wstring closePrompt = L"Close the active window and prompts to save the documents";
    std::string seen;
    bool reached = false;
    last = Status();
    for (int i = 0; i < 10 && !reached; ++i)
    {
        const std::wstring before = last;
        ASSERT_TRUE(drv::Key(VK_DOWN));
        drv::WaitUntil([&] { return (last = Status()) != before; });
        reached = last == closePrompt;
        seen += '[';
        seen += e2e::Narrow(last);
        seen += "] ";
    }
    EXPECT_TRUE(reached) << "prompts seen in the system menu: " << seen;
    EXPECT_NE(seen.find("[Reduce the window to an icon]"), std::string::npos) << seen;
    ASSERT_TRUE(drv::Key(VK_ESCAPE));
    ASSERT_TRUE(drv::Key(VK_ESCAPE));
    EXPECT_TRUE(WaitStatus(L"Ready", &last)) << "after closing the system menu: " << e2e::Narrow(last);
    ExpectBoardUnchanged("menu navigation");
}

TEST_F(Window, KeyPanesFollowTheToggles)
{
    // Text-coloured pixels in the bar: a pane that lights up adds some, one that goes blank
    // takes them away again, which shows the bar repainted what it holds.
    auto ink = [&] {
        const drv::Image img = drv::CaptureClient(m_app.StatusBar());
        return static_cast<int>(std::count(img.px.begin(), img.px.end(), GetSysColor(COLOR_BTNTEXT)));
    };
    struct Case
    {
        WORD vk;
        int pane;
        int len;
        const char* name;
    };
    const Case cases[] = {{VK_CAPITAL, 1, 3, "CAP"}, {VK_NUMLOCK, 2, 3, "NUM"}, {VK_SCROLL, 3, 4, "SCRL"}};
    for (const Case& k : cases)
    {
        int before = drv::StatusPaneLength(m_app.StatusBar(), k.pane);
        ASSERT_TRUE(before == 0 || before == k.len) << k.name << " pane holds " << before << " characters";
        int after = before ? 0 : k.len;
        const int inkBefore = ink();
        ASSERT_TRUE(drv::Key(k.vk));
        EXPECT_TRUE(drv::WaitUntil([&] { return drv::StatusPaneLength(m_app.StatusBar(), k.pane) == after; }))
            << k.name << " after one toggle";
        EXPECT_TRUE(drv::WaitUntil([&] { return after ? ink() > inkBefore : ink() < inkBefore; }))
            << k.name << ": the pane did not change on screen";
        ASSERT_TRUE(drv::Key(k.vk));
        EXPECT_TRUE(drv::WaitUntil([&] { return drv::StatusPaneLength(m_app.StatusBar(), k.pane) == before; }))
            << k.name << " after toggling back";
        EXPECT_TRUE(drv::WaitUntil([&] { return ink() == inkBefore; })) << k.name << ": the pane did not change back";
    }
}

TEST_F(Window, StatusBarAnswersReadersInOtherProcesses)
{
    // What a screen reader finds: the system's status bar, whose parts, texts and
    // rectangles it reads through memory of its own in the game's process.
    const HWND bar = m_app.StatusBar();
    EXPECT_EQ(drv::ClassName(bar), STATUSCLASSNAMEW);
    std::wstring last;
    ASSERT_TRUE(WaitStatus(L"Ready", &last)) << "after start-up: " << e2e::Narrow(last);

    const int capsBefore = drv::StatusPaneLength(bar, 1);
    ASSERT_TRUE(capsBefore == 0 || capsBefore == 3) << "the CAP pane holds " << capsBefore << " characters";
    // Caps Lock goes back as it was in TearDown whatever happens here: later tests type file names.
    if (capsBefore == 0)
    {
        ASSERT_TRUE(drv::Key(VK_CAPITAL));
    }
    ASSERT_TRUE(drv::WaitUntil([&] { return drv::StatusPaneLength(bar, 1) == 3; })) << "CAP did not light up";
    ASSERT_TRUE(drv::Key(VK_F10));
    ASSERT_TRUE(WaitStatus(L"", &last)) << "on the File title: " << e2e::Narrow(last);
    ASSERT_TRUE(drv::Key(VK_DOWN));
    ASSERT_TRUE(WaitStatus(L"Scramble tiles.", &last)) << "on File > Scramble: " << e2e::Narrow(last);

    // Every pane as a reader finds it: the message or prompt, CAP lit, NUM and SCRL as
    // their keys are; side by side from left to right, the last one to the bar's right edge.
    auto expectParts = [&](const std::wstring& message, const char* step) {
        std::vector<drv::StatusPart> parts;
        std::string why;
        ASSERT_TRUE(drv::ReadStatusParts(bar, parts, &why)) << step << ": " << why;
        ASSERT_EQ(parts.size(), 4u) << step;
        EXPECT_EQ(parts[0].text, message) << step;
        EXPECT_EQ(parts[1].text, L"CAP") << step;
        const wchar_t* keyTexts[] = {nullptr, L"CAP", L"NUM", L"SCRL"};
        for (int i = 2; i < 4; ++i)
            EXPECT_TRUE(parts[i].text.empty() || parts[i].text == keyTexts[i])
                << step << ", pane " << i << ": " << e2e::Narrow(parts[i].text);
        const RECT client = drv::ClientRect(bar);
        for (int i = 0; i < 4; ++i)
        {
            const drv::StatusPart& p = parts[i];
            EXPECT_EQ(p.length, static_cast<int>(p.text.size())) << step << ", pane " << i << ": SB_GETTEXTLENGTH";
            EXPECT_EQ(p.textResult, p.length) << step << ", pane " << i << ": SB_GETTEXT's length";
            EXPECT_EQ(p.type, i == 0 ? SBT_NOBORDERS : 0) << step << ", pane " << i << ": how it is drawn";
            EXPECT_EQ(p.right, i == 3 ? -1 : p.rect.right) << step << ", pane " << i << ": SB_GETPARTS";
            EXPECT_GE(p.rect.left, i == 0 ? 0 : parts[i - 1].rect.right) << step << ", pane " << i;
            EXPECT_GT(p.rect.right, p.rect.left) << step << ", pane " << i;
            EXPECT_GT(p.rect.bottom, p.rect.top) << step << ", pane " << i;
            EXPECT_LE(p.rect.bottom, client.bottom) << step << ", pane " << i;
        }
        EXPECT_EQ(parts[0].rect.left, 0) << step;
        EXPECT_EQ(parts[3].rect.right, client.right) << step;
    };
    expectParts(L"Scramble tiles.", "Caps Lock on, File > Scramble highlighted");
    ASSERT_TRUE(drv::Key(VK_ESCAPE));
    ASSERT_TRUE(drv::Key(VK_ESCAPE));
    ASSERT_TRUE(WaitStatus(L"Ready", &last)) << "after Esc: " << e2e::Narrow(last);
    expectParts(L"Ready", "Caps Lock on, the menu closed");

    // The lit CAP pane is drawn inside the rectangle the bar reports for it, with room to spare.
    std::vector<drv::StatusPart> parts;
    ASSERT_TRUE(drv::ReadStatusParts(bar, parts));
    const drv::Ink ink =
        drv::InkIn(drv::CaptureClient(bar), parts[1].rect.left, parts[1].rect.right, GetSysColor(COLOR_BTNTEXT));
    EXPECT_GT(ink.count, 10) << "CAP is not drawn in its pane";
    EXPECT_GT(ink.box.left, parts[1].rect.left + 1) << "CAP touches its pane's left edge";
    EXPECT_LT(ink.box.right, parts[1].rect.right - 2) << "CAP is cut off at its pane's right edge";

    ASSERT_TRUE(drv::Key(VK_CAPITAL));
    EXPECT_TRUE(drv::WaitUntil([&] { return drv::ReadStatusParts(bar, parts) && parts[1].text.empty(); }))
        << "CAP stayed lit after Caps Lock went off";
}

TEST_F(Window, InstructionsAndPriceBoxes)
{
    struct Case
    {
        WORD item;
        const wchar_t* caption;
        const wchar_t* text;
    };
    const Case cases[] = {
        {'I', L"Velmor Instructions",
         L"The objective of this game is to restore\nthe picture by sliding the tiles around.\n"
         L"To move a tile, single-click on it with\nthe left button.  Note that a tile can\n"
         L"slide only into an open space next to it.\n"},
        {'P', L"Velmor Price", nullptr},
    };
    for (const Case& k : cases)
    {
        ASSERT_TRUE(Menu('H', k.item));
        HWND box = m_app.WaitBox();
        ASSERT_NE(box, nullptr) << e2e::Narrow(k.caption) << " did not open";
        EXPECT_EQ(drv::Text(box), k.caption);
        std::wstring text = drv::MessageBoxText(box);
        if (k.text)
        {
            EXPECT_EQ(text, k.text);
        }
        else
        {
            EXPECT_NE(text.find(L"$5.00"), std::wstring::npos) << e2e::Narrow(text);
            EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 3) << "three lines: " << e2e::Narrow(text);
        }
        EXPECT_FALSE(drv::MessageBoxHasIcon(box)) << e2e::Narrow(k.caption) << " shows an icon";
        auto buttons = Buttons(box);
        ASSERT_EQ(buttons.size(), 1u) << e2e::Narrow(k.caption);
        EXPECT_EQ(drv::Text(buttons[0]), L"OK");
        EXPECT_EQ(GetWindow(box, GW_OWNER), m_app.Frame()) << "owned by the main window";

        InputThroughBox(box);
        ASSERT_TRUE(drv::SetForeground(box));
        ASSERT_TRUE(drv::Key(VK_RETURN));
        ASSERT_TRUE(drv::WaitGone(box)) << "Enter did not close the box";
        ExpectBoardUnchanged("clicks while a message box was open");
    }
}

TEST_F(Window, AboutBox)
{
    ASSERT_TRUE(m_app.ReadBoard(m_board));
    // Four ways to close it: OK, Enter, Esc and the caption's close button; the main
    // window is moved before each opening, so centring has something to prove.
    const POINT places[] = {{250, 160}, {330, 120}, {200, 250}, {300, 200}};
    for (int way = 0; way < 4; ++way)
    {
        SetWindowPos(m_app.Frame(), nullptr, places[way].x, places[way].y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ASSERT_TRUE(drv::WaitUntil([&] { return drv::WindowRect(m_app.Frame()).left == places[way].x; }));
        ASSERT_TRUE(Menu('H', 'A')) << "way " << way;
        HWND box = m_app.WaitBox();
        ASSERT_NE(box, nullptr) << "the About box did not open, way " << way;
        EXPECT_EQ(drv::Text(box), L"About Velmor");
        EXPECT_EQ(GetWindow(box, GW_OWNER), m_app.Frame());
        EXPECT_FALSE(IsWindowEnabled(m_app.Frame())) << "the main window takes no input";

        RECT rb = drv::WindowRect(box), rf = drv::WindowRect(m_app.Frame());
        ASSERT_EQ(rf.left, places[way].x);
        EXPECT_LE(std::abs((rb.left + rb.right) - (rf.left + rf.right)), 2) << "centred across, way " << way;
        EXPECT_LE(std::abs((rb.top + rb.bottom) - (rf.top + rf.bottom)), 2) << "centred down, way " << way;

        if (way == 0)
        {
            HWND name = nullptr;
            for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                if (GetDlgCtrlID(c) == 0xFFFF)
                    name = c;
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(drv::Text(name), L"Velmor Game Version 2.0");
            HWND notice = GetDlgItem(box, IDC_ABOUT_NOTICE), icon = GetDlgItem(box, IDC_ABOUT_ICON);
            HWND ok = GetDlgItem(box, IDOK);
            ASSERT_TRUE(notice && icon && ok);
            std::wstring n = drv::Text(notice);
            EXPECT_NE(n.find(L"Copyright"), std::wstring::npos) << e2e::Narrow(n);
            EXPECT_NE(n.find(L"example.com"), std::wstring::npos) << e2e::Narrow(n);
            EXPECT_EQ(drv::Text(ok), L"OK");
            EXPECT_NE(SendMessageW(icon, STM_GETICON, 0, 0), 0) << "the icon control shows an icon";
            RECT ri = drv::WindowRect(icon);
            EXPECT_EQ(ri.right - ri.left, 32) << "icon drawn at its own size";
            EXPECT_EQ(ri.bottom - ri.top, 32);

            // Every control where the system puts the template's dialog units: the template
            // read out of the exe, converted by the dialog units of a box of its own font.
            dlgt::Dialog tmpl;
            std::vector<RECT> places;
            std::string why;
            ASSERT_TRUE(MapAboutTemplate(tmpl, places, why)) << why;
            ASSERT_EQ(tmpl.controls.size(), 4u) << "the About box's controls";
            for (std::size_t i = 0; i < tmpl.controls.size(); ++i)
            {
                const dlgt::Control& c = tmpl.controls[i];
                HWND h = GetDlgItem(box, c.id);
                ASSERT_NE(h, nullptr) << "no control " << c.id;
                const RECT r = drv::WindowRect(h);
                POINT tl{r.left, r.top};
                ScreenToClient(box, &tl);
                const std::string name = e2e::Narrow(drv::Text(h)) + " (" + std::to_string(c.id) + ")";
                EXPECT_EQ(tl.x, places[i].left) << name;
                EXPECT_EQ(tl.y, places[i].top) << name;
                // An icon control takes its image's size, checked above.
                if ((c.style & SS_TYPEMASK) == SS_ICON && dlgt::IsStatic(c))
                    continue;
                EXPECT_EQ(r.right - r.left, places[i].right - places[i].left) << name;
                EXPECT_EQ(r.bottom - r.top, places[i].bottom - places[i].top) << name;
            }
            EXPECT_EQ(FocusOf(box), ok) << "OK has the focus";
            InputThroughBox(box);
        }

        ASSERT_TRUE(drv::SetForeground(box));
        switch (way)
        {
        case 0: ASSERT_TRUE(drv::Click(GetDlgItem(box, IDOK), POINT{10, 7})); break;
        case 1: ASSERT_TRUE(drv::Key(VK_RETURN)); break;
        case 2: ASSERT_TRUE(drv::Key(VK_ESCAPE)); break;
        case 3: ASSERT_TRUE(ClickCloseButton(box, SM_CXDLGFRAME)); break;
        }
        EXPECT_TRUE(drv::WaitGone(box)) << "way " << way << " did not close the box";
        EXPECT_TRUE(drv::WaitUntil([&] { return IsWindowEnabled(m_app.Frame()) != 0; })) << "way " << way;
        ExpectBoardUnchanged("the About box");
    }
}

TEST_F(Window, KeysThatDoNothing)
{
    struct Case
    {
        std::vector<WORD> mods;
        WORD vk;
        const char* name;
    };
    const Case cases[] = {
        {{VK_CONTROL}, 'Z', "Ctrl+Z"},
        {{VK_CONTROL}, 'X', "Ctrl+X"},
        {{VK_CONTROL}, 'C', "Ctrl+C"},
        {{VK_CONTROL}, 'V', "Ctrl+V"},
        {{VK_MENU}, VK_BACK, "Alt+Backspace"},
        {{VK_SHIFT}, VK_DELETE, "Shift+Delete"},
        {{VK_CONTROL}, VK_INSERT, "Ctrl+Insert"},
        {{VK_SHIFT}, VK_INSERT, "Shift+Insert"},
        {{}, VK_F6, "F6"},
        {{VK_SHIFT}, VK_F6, "Shift+F6"},
        {{}, VK_F1, "F1"},
        {{}, 'A', "A"},
        {{}, VK_SPACE, "Space"},
    };
    for (const Case& k : cases)
    {
        ASSERT_TRUE(drv::SetForeground(m_app.Frame()));
        bool sent = false;
        switch (k.mods.size())
        {
        case 0: sent = drv::Key(k.vk); break;
        default: sent = drv::KeyChord({k.mods[0]}, k.vk); break;
        }
        ASSERT_TRUE(sent) << k.name;
        ExpectBoardUnchanged(k.name);
    }
}

TEST_F(Window, EveryWayToQuitEndsAtOnce)
{
    const char* ways[] = {"File > Exit", "Alt+F4", "close button", "system menu Close"};
    for (int way = 0; way < 4; ++way)
    {
        if (way > 0)
        {
            m_app.Process().Kill();
            ASSERT_TRUE(m_app.Start()) << ways[way];
        }
        ASSERT_TRUE(m_app.ReadBoard(m_board));
        std::string why;
        ASSERT_TRUE(m_app.Sentinel(m_board, &why)) << "a move first: " << why;
        ASSERT_TRUE(drv::SetForeground(m_app.Frame()));
        switch (way)
        {
        case 0: ASSERT_TRUE(Menu('F', 'X')); break;
        case 1: ASSERT_TRUE(drv::KeyChord({VK_MENU}, VK_F4)); break;
        case 2: ASSERT_TRUE(ClickCloseButton(m_app.Frame(), SM_CXFIXEDFRAME)); break;
        case 3:
            ASSERT_TRUE(drv::KeyChord({VK_MENU}, VK_SPACE));
            ASSERT_TRUE(drv::WaitUntil([&] { return drv::InMenuMode(m_app.Frame()); })) << "no system menu";
            ASSERT_TRUE(drv::Key('C'));
            break;
        }
        DWORD code = 0;
        // No question may come: the program is simply gone.
        EXPECT_TRUE(m_app.Process().WaitExit(5000, &code)) << ways[way] << " did not end the program";
        EXPECT_EQ(code, 0u) << ways[way];
    }
}

}  // namespace
