// The benchmarks' baseline: a plain Win32 window of Velmor's size that draws 13 tile
// icons where Velmor draws its board, and swaps two of them on each click.
#include <windows.h>

namespace {

const int kCellX[13] = {-32, -16, 0, -48, -32, -16, 0, 16, -48, -32, -16, 0, 16};
const int kCellY[13] = {-48, -48, -48, -16, -16, -16, -16, -16, 16, 16, 16, 16, 16};
// The solved board's images, by resource ID.
const int kIconID[13] = {137, 151, 133, 134, 154, 136, 156, 144, 158, 146, 160, 148, 162};
// Loaded as well with "all-images" on the command line, as Velmor loads all 26.
const int kOtherIconID[13] = {132, 135, 143, 145, 147, 149, 150, 152, 153, 155, 157, 159, 161};
HICON g_icons[13];
HICON g_otherIcons[13];
int g_order[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

LRESULT CALLBACK ViewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg)
    {
    case WM_PAINT:
    {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        for (int c = 0; c < 13; ++c)
            DrawIcon(dc, rc.right / 2 + kCellX[c], rc.bottom / 2 + kCellY[c], g_icons[g_order[c]]);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    {
        // Cells 2 and 3 both point up, so the swapped board is still one the reader knows.
        int t = g_order[2];
        g_order[2] = g_order[3];
        g_order[3] = t;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg)
    {
    case WM_SIZE:
        MoveWindow(GetDlgItem(hwnd, 59648), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

} // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, LPWSTR cmdLine, int show)
{
    for (int i = 0; i < 13; ++i)
        g_icons[i] = LoadIconW(inst, MAKEINTRESOURCEW(kIconID[i]));
    if (cmdLine && wcsstr(cmdLine, L"all-images"))
        for (int i = 0; i < 13; ++i)
            g_otherIcons[i] = LoadIconW(inst, MAKEINTRESOURCEW(kOtherIconID[i]));
    WNDCLASSW fc{};
    fc.lpfnWndProc = FrameProc;
    fc.hInstance = inst;
    fc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    fc.lpszClassName = L"BaselineFrame";
    RegisterClassW(&fc);
    WNDCLASSW vc{};
    vc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    vc.lpfnWndProc = ViewProc;
    vc.hInstance = inst;
    vc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    vc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    vc.lpszClassName = L"BaselineView";
    RegisterClassW(&vc);
    HWND frame = CreateWindowExW(0, L"BaselineFrame", L"Baseline", WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT,
                                 CW_USEDEFAULT, 120, 180, nullptr, nullptr, inst, nullptr);
    CreateWindowExW(WS_EX_CLIENTEDGE, L"BaselineView", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, frame,
                    reinterpret_cast<HMENU>(59648), inst, nullptr);
    RECT rc;
    GetClientRect(frame, &rc);
    SendMessageW(frame, WM_SIZE, 0, MAKELPARAM(rc.right, rc.bottom));
    ShowWindow(frame, show);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
