// The show state the game is started with, as a shortcut's "Run" setting or start /max /min
// hands it over in the start-up info: a frame that cannot be maximised starts normal, at its
// design size and movable; a minimised start stays minimised.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../res/resource.h"
#include "velmor_app.h"

namespace {

using e2e::Velmor;

// The framework's message that shows a prompt (wParam, a string ID) in the status bar, whose
// child ID is AFX_IDW_STATUS_BAR.
constexpr UINT kSetMessageString = 0x0362;
constexpr int kStatusBarId = 59393;

int Scaled(int n) { return MulDiv(n, static_cast<int>(e2e::TestDpi()), 96); }

// Whether the thread of the frame is in the move loop that a press on the caption starts.
bool InMoveLoop(HWND frame)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(GetWindowThreadProcessId(frame, nullptr), &info) && (info.flags & GUI_INMOVESIZE);
}

// Drags the caption by (dx, dy) with real input, as a user moves the window: a press on the
// caption, the pointer moved in steps once the move loop runs, then the release there and the
// loop's end. Empty when it went so, else the step that did not.
std::string DragCaption(HWND frame, int dx, int dy)
{
    const RECT r = drv::WindowRect(frame);
    // Between the icon and the caption buttons, in the caption's height.
    const POINT grip{r.left + (r.right - r.left) / 3,
                     r.top + GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
    if (!drv::MoveCursor(grip))
        return "the pointer did not reach the caption";
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    if (SendInput(1, &in, sizeof(INPUT)) != 1)
        return "the press was not sent";
    in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    std::string fault;
    if (!drv::WaitUntil([&] { return InMoveLoop(frame); }, 10000))
        fault = "the press on the caption started no move loop";
    // The window follows the pointer while the loop runs: shown there where the whole window is
    // dragged, else at the release.
    BOOL full = FALSE;
    SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &full, 0);
    for (int i = 1; i <= 4 && fault.empty(); ++i)
    {
        const int x = dx * i / 4, y = dy * i / 4;
        // Inside Wine's move loop the pointer is put back where the drag began after a warp,
        // and on a loaded machine again and again, until a warp outlasts the loop's lag.
        if (!drv::MoveCursor(POINT{grip.x + x, grip.y + y}, 10000))
            fault = "the pointer did not move to step " + std::to_string(i);
        else if (full && !drv::WaitUntil(
                             [&] {
                                 const RECT now = drv::WindowRect(frame);
                                 return now.left == r.left + x && now.top == r.top + y;
                             },
                             10000))
            fault = "the frame did not follow the pointer at step " + std::to_string(i);
    }
    if (SendInput(1, &in, sizeof(INPUT)) != 1)
        return fault.empty() ? "the release was not sent" : fault;
    if (fault.empty() && !drv::WaitUntil([&] { return !InMoveLoop(frame); }, 10000))
        fault = "the move loop did not end on the release";
    return fault;
}

TEST(ShowState, AMaximisedStartIsANormalMovableFrame)
{
    struct Case
    {
        const char* name;
        int show;
    };
    // SW_MAXIMIZE is SW_SHOWMAXIMIZED's other name; SW_SHOWNORMAL is the control.
    const Case cases[] = {
        {"SW_SHOWMAXIMIZED (start /max, a shortcut's Run: Maximized)", SW_SHOWMAXIMIZED},
        {"SW_SHOWNORMAL", SW_SHOWNORMAL},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        Velmor app;
        ASSERT_TRUE(app.Start({}, true, false, k.show)) << "no Velmor window, or no readable board";
        const HWND frame = app.Frame();
        EXPECT_FALSE(IsZoomed(frame)) << "the frame is maximised";
        EXPECT_EQ(GetWindowLongW(frame, GWL_STYLE) & WS_MAXIMIZE, 0) << "the frame's style holds WS_MAXIMIZE";
        const RECT before = drv::WindowRect(frame);
        EXPECT_EQ(before.right - before.left, Scaled(120)) << "the frame's width";
        EXPECT_EQ(before.bottom - before.top, Scaled(180)) << "the frame's height";
        // Away from the desktop's corner, so that a move to the right and down has room.
        const std::string dragged = DragCaption(frame, 40, 30);
        ASSERT_EQ(dragged, "") << "the drag";
        RECT after{};
        EXPECT_TRUE(drv::WaitUntil(
            [&] {
                after = drv::WindowRect(frame);
                return after.left == before.left + 40 && after.top == before.top + 30;
            },
            10000))
            << "dragged by 40, 30 from " << before.left << "," << before.top << ", the frame is at " << after.left
            << "," << after.top;
        EXPECT_EQ(after.right - after.left, Scaled(120)) << "the frame's width after the move";
    }
}

TEST(ShowState, AMinimisedStartStaysMinimised)
{
    const int shows[] = {SW_SHOWMINIMIZED, SW_SHOWMINNOACTIVE};
    for (int show : shows)
    {
        SCOPED_TRACE("show state " + std::to_string(show));
        Velmor app;
        ASSERT_TRUE(app.Start({}, false, false, show)) << "the game did not start";
        const HWND frame = drv::WaitTopWindow(app.Process().Pid(), AFX_WNDCLASS_FRAME_OF(IDR_MAINFRAME), 20000);
        ASSERT_NE(frame, nullptr) << "no Velmor window";
        EXPECT_TRUE(drv::WaitUntil([&] { return IsWindowVisible(frame) && IsIconic(frame); }, 10000))
            << "the frame is not shown minimised";
        // Still so once the game has handled everything it posted itself at its start: a prompt
        // posted now shows in the bar only after all of that, a restore among it.
        const HWND bar = GetDlgItem(frame, kStatusBarId);
        ASSERT_NE(bar, nullptr) << "no status bar";
        ASSERT_TRUE(PostMessageW(frame, kSetMessageString, ID_SCRAMBLE, 0));
        wchar_t text[64] = {};
        EXPECT_TRUE(drv::WaitUntil(
            [&] {
                DWORD_PTR n = 0;
                return SendMessageTimeoutW(bar, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                                           &n) &&
                       std::wstring(text) == L"Scramble tiles.";
            },
            10000))
            << "the game did not show the prompt posted after its start";
        EXPECT_TRUE(IsIconic(frame)) << "the frame was restored after its minimised start";
        EXPECT_TRUE(IsWindowVisible(frame)) << "the frame was hidden after its minimised start";
        EXPECT_EQ(GetWindowLongW(frame, GWL_STYLE) & WS_MAXIMIZE, 0) << "the frame's style holds WS_MAXIMIZE";
    }
}

}  // namespace
