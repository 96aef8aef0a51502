// The show state the game is started with, as a shortcut's "Run" setting or start /max /min
// hands it over in the start-up info: a frame that cannot be maximised starts normal, at its
// design size and movable; a minimised start stays minimised.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../../res/resource.h"
#include "velmor_app.h"

namespace {

using e2e::Velmor;

int Scaled(int n) { return MulDiv(n, static_cast<int>(e2e::TestDpi()), 96); }

// Drags the caption by (dx, dy) with real input, as a user moves the window: a press on the
// caption, the pointer moved once the press is in, then the release there.
bool DragCaption(HWND frame, int dx, int dy)
{
    const RECT r = drv::WindowRect(frame);
    // Between the icon and the caption buttons, in the caption's height.
    const POINT grip{r.left + (r.right - r.left) / 3,
                     r.top + GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
    if (!drv::MoveCursor(grip))
        return false;
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    if (SendInput(1, &in, sizeof(INPUT)) != 1)
        return false;
    // The window's move loop starts on the press and follows the pointer from there.
    const bool moved = drv::MoveCursor(POINT{grip.x + dx, grip.y + dy});
    in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return SendInput(1, &in, sizeof(INPUT)) == 1 && moved;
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
        ASSERT_TRUE(DragCaption(frame, 40, 30)) << "the drag was not sent";
        RECT after{};
        EXPECT_TRUE(drv::WaitUntil([&] {
            after = drv::WindowRect(frame);
            return after.left == before.left + 40 && after.top == before.top + 30;
        })) << "dragged by 40, 30 from "
            << before.left << "," << before.top << ", the frame is at " << after.left << "," << after.top;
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
        EXPECT_TRUE(drv::WaitUntil([&] { return IsWindowVisible(frame) && IsIconic(frame); }))
            << "the frame is not shown minimised";
        EXPECT_EQ(GetWindowLongW(frame, GWL_STYLE) & WS_MAXIMIZE, 0) << "the frame's style holds WS_MAXIMIZE";
    }
}

}  // namespace
