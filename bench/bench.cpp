// Benchmarks, each against the baseline in the same run: start-up to the first complete
// paint, one paint, one click's repaint, and peak memory. Prints medians and ratios. The
// baseline does the platform work the game does, so each ratio is the framework's cost.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../tests/driver/driver.h"
#include "../tests/e2e/velmor_app.h"
#include "../app/Velmor.h"
#include "../view/BoardLayout.h"
#include "../view/VelmorView.h"

#include <psapi.h>

namespace {

double NowMs()
{
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Whether anything but the window colour shows along the board's middle row: one row
// from the screen is a far lighter look than the whole board, so the polling loads the
// machine little while the program under test starts up.
bool RowDrawn(HWND view)
{
    RECT rc{};
    if (!GetClientRect(view, &rc) || rc.right <= 0 || rc.bottom <= 0)
        return false;
    const drv::Image row = drv::CaptureScreen(drv::ClientToScreenPt(view, POINT{0, rc.bottom / 2}), rc.right, 1);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    return std::any_of(row.px.begin(), row.px.end(), [&](COLORREF c) { return c != window; });
}

struct RunFigures
{
    double startupMs = 0, clickMs = 0, peakKiB = 0;
    bool ok = false;
};

// Start-up to a readable board, then one click until the board on screen changes.
RunFigures RunOnce(const std::wstring& exe)
{
    RunFigures f;
    double t0 = NowMs();
    drv::Process p = drv::Process::Start(exe, {});
    HWND frame = nullptr, view = nullptr;
    e2e::Board board{};
    while (NowMs() - t0 < 20000)
    {
        if (!frame)
        {
            auto tops = drv::TopWindows(p.Pid());
            frame = tops.empty() ? nullptr : tops.front();
        }
        if (frame && !view)
            view = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
        if (view && RowDrawn(view) && e2e::ReadBoardOf(view, board))
            break;
        Sleep(1);
    }
    f.startupMs = NowMs() - t0;
    if (!view)
        return f;

    drv::SetForeground(frame);
    RECT rc = drv::ClientRect(view);
    // The middle of cell 1, next to the blank, on its axis ten rows below its top side: Velmor
    // moves it, the baseline swaps two tiles.
    const POINT cell1{rc.right / 2 + g_nCellX[1] + kImageSize / 2, rc.bottom / 2 + g_nCellY[1] + 10};
    drv::MoveCursor(drv::ClientToScreenPt(view, cell1));
    e2e::Board before = board, after{};
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    double t1 = NowMs();
    SendInput(2, in, sizeof(INPUT));
    while (NowMs() - t1 < 5000 && !(e2e::ReadBoardOf(view, after) && after != before))
        ;
    f.clickMs = NowMs() - t1;

    PROCESS_MEMORY_COUNTERS pmc{};
    pmc.cb = sizeof(pmc);
    GetProcessMemoryInfo(p.Handle(), &pmc, sizeof(pmc));
    f.peakKiB = static_cast<double>(pmc.PeakWorkingSetSize) / 1024.0;
    f.ok = after != before;
    PostMessageW(frame, WM_CLOSE, 0, 0);
    p.WaitExit(5000);
    return f;
}

// Per-paint time of the game's own view drawing its board with OnDraw, and of 13 bare
// DrawIcon calls with the same images, both into one memory device context.
void PaintFigures(double& board, double& bare)
{
    for (int i = 0; i < kTileImages; ++i)
        theApp.m_hTileIcon[i] = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(g_nTileIconID[i]));
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 110, 110, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    CWnd parentWnd;
    parentWnd.m_hWnd = parent;
    CVelmorDoc doc;
    for (int c = 0; c < kCellCount; ++c)
        doc.m_nBoard[c] = c;
    CCreateContext context;
    context.m_pCurrentDoc = &doc;
    auto* view = new CVelmorView;  // deletes itself with its window
    RECT rc{0, 0, 110, 110};
    view->Create(nullptr, nullptr, WS_CHILD, rc, &parentWnd, AFX_IDW_PANE_FIRST, &context);

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 110, 110);
    HGDIOBJ old = SelectObject(dc, bmp);
    // Short stretches of each, alternated, so that the machine's drift reaches both alike.
    const int kPaints = 200;
    std::vector<double> a, b;
    auto viewPaints = [&] {
        double t = NowMs();
        for (int i = 0; i < kPaints; ++i)
            view->OnDraw(dc);
        GdiFlush();
        a.push_back((NowMs() - t) / kPaints);
    };
    auto barePaints = [&] {
        double t = NowMs();
        for (int i = 0; i < kPaints; ++i)
            for (int c = 0; c < kCellCount; ++c)
                DrawIcon(dc, 55 + g_nCellX[c], 55 + g_nCellY[c], theApp.m_hTileIcon[c + g_nCellImageOffset[c]]);
        GdiFlush();
        b.push_back((NowMs() - t) / kPaints);
    };
    for (int round = 0; round < 41; ++round)
    {
        // Each goes first in every other round.
        if (round % 2 == 0)
        {
            viewPaints();
            barePaints();
        }
        else
        {
            barePaints();
            viewPaints();
        }
    }
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    parentWnd.m_hWnd = nullptr;
    DestroyWindow(parent);
    board = Median(a);
    bare = Median(b);
}

void Row(const char* name, double velmor, double baseline, const char* unit, const char* goal)
{
    std::printf("| %-22s | %10.3f %-3s | %10.3f %-3s | %6.3fx | %-8s |\n", name, velmor, unit, baseline, unit,
                baseline > 0 ? velmor / baseline : 0.0, goal);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: bench BASELINE.exe [RUNS]\n");
        return 2;
    }
    int runs = argc > 2 ? _wtoi(argv[2]) : 21;
    std::vector<double> vs, bs, vc, bc, vm, bm;
    // One start of each first, not counted: the first start of a program in a fresh
    // prefix reads its files from disk and fills Wine's caches.
    RunOnce(VELMOR_EXE_PATH);
    RunOnce(argv[1]);
    for (int i = 0; i < runs; ++i)
    {
        // Alternate which goes first, so that drift in the machine's load and whatever the
        // previous program left behind reach both alike.
        RunFigures v, b;
        if (i % 2 == 0)
        {
            v = RunOnce(VELMOR_EXE_PATH);
            b = RunOnce(argv[1]);
        }
        else
        {
            b = RunOnce(argv[1]);
            v = RunOnce(VELMOR_EXE_PATH);
        }
        if (!v.ok || !b.ok)
        {
            std::fprintf(stderr, "bench: run %d failed (velmor %d, baseline %d)\n", i, v.ok, b.ok);
            return 1;
        }
        vs.push_back(v.startupMs);
        bs.push_back(b.startupMs);
        vc.push_back(v.clickMs);
        bc.push_back(b.clickMs);
        vm.push_back(v.peakKiB);
        bm.push_back(b.peakKiB);
    }
    double paintBoard = 0, paintBare = 0;
    PaintFigures(paintBoard, paintBare);

    std::printf("| %-22s | %14s | %14s | %7s | %-8s |\n", "figure (median)", "velmor", "baseline", "ratio", "goal");
    std::printf("|------------------------|----------------|----------------|---------|----------|\n");
    Row("start-up to first paint", Median(vs), Median(bs), "ms", "<= 1.10x");
    Row("one paint (OnDraw)", paintBoard * 1000, paintBare * 1000, "us", "<= 1.05x");
    Row("click to repaint", Median(vc), Median(bc), "ms", "<= 1.10x");
    Row("peak working set", Median(vm), Median(bm), "KiB", "<= 1.05x");
    return 0;
}
