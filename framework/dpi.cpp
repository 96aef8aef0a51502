// The screen scale. The functions that report it came with later systems, so they are
// looked up at run time: the program still starts on Windows 7, which has none of them.
#include "afxwin.h"

namespace {

using afx::SystemFunction;
using PfnGetDpiForSystem = UINT(WINAPI*)();
using PfnGetDpiForWindow = UINT(WINAPI*)(HWND);
using PfnGetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using PfnSystemParametersInfoForDpi = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
using PfnGetSystemMetricsForDpi = int(WINAPI*)(int, UINT);
using PfnGetWindowDpiAwarenessContext = HANDLE(WINAPI*)(HWND);
using PfnGetAwarenessFromDpiAwarenessContext = int(WINAPI*)(HANDLE);

// Local copies of the system's enumerator values named alongside, used with the functions found at
// run time.
constexpr int kEffectiveDpi = 0;     // MDT_EFFECTIVE_DPI
constexpr int kPerMonitorAware = 2;  // DPI_AWARENESS_PER_MONITOR_AWARE, of version 1 or 2

// GetModuleHandleW takes no reference, so there is nothing to release.
HMODULE User32() { return GetModuleHandleW(L"user32.dll"); }

// Windows 8.1's per-monitor scale lives in shcore.dll, which older systems lack.
PfnGetDpiForMonitor GetDpiForMonitorFn()
{
    // Looked up once and kept in a static, with the library loaded only from the system folder and
    // never freed.
    static const PfnGetDpiForMonitor pfn = SystemFunction<PfnGetDpiForMonitor>(
        LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32), "GetDpiForMonitor");
    return pfn;
}

}  // namespace

UINT AfxGetSystemDpi()
{
    // Without GetDpiForSystem the screen's vertical pixels per logical inch are used, and
    // USER_DEFAULT_SCREEN_DPI if the screen DC or its value fails.
    static const auto pfn = SystemFunction<PfnGetDpiForSystem>(User32(), "GetDpiForSystem");
    if (pfn)
        return pfn();
    HDC hDC = GetDC(nullptr);
    int nDpi = hDC ? GetDeviceCaps(hDC, LOGPIXELSY) : 0;
    if (hDC)
        ReleaseDC(nullptr, hDC);
    return nDpi > 0 ? static_cast<UINT>(nDpi) : USER_DEFAULT_SCREEN_DPI;
}

UINT AfxGetWindowDpi(HWND hWnd)
{
    static const auto pfnWindow = SystemFunction<PfnGetDpiForWindow>(User32(), "GetDpiForWindow");
    // The monitor query runs only when GetDpiForWindow is absent; a zero from GetDpiForWindow goes
    // straight to the system DPI.
    if (pfnWindow)
    {
        if (UINT nDpi = pfnWindow(hWnd))
            return nDpi;
    }
    else if (PfnGetDpiForMonitor pfnMonitor = GetDpiForMonitorFn())
    {
        UINT x = 0, y = 0;
        // Only the vertical value is used, and only when the call returns S_OK and it is nonzero.
        if (pfnMonitor(MonitorFromWindow(hWnd, MONITOR_DEFAULTTONEAREST), kEffectiveDpi, &x, &y) == S_OK && y)
            return y;
    }
    return AfxGetSystemDpi();
}

BOOL AfxGetNonClientMetricsForDpi(NONCLIENTMETRICSW& ncm, UINT nDpi)
{
    static const auto pfn = SystemFunction<PfnSystemParametersInfoForDpi>(User32(), "SystemParametersInfoForDpi");
    // The structure is zeroed and sized even when the call fails or the function is missing, so a
    // FALSE result still leaves it empty.
    ncm = NONCLIENTMETRICSW{};
    ncm.cbSize = sizeof(ncm);
    return pfn && pfn(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0, nDpi);
}

int AfxGetSystemMetricsForDpi(int nIndex, UINT nDpi)
{
    static const auto pfn = SystemFunction<PfnGetSystemMetricsForDpi>(User32(), "GetSystemMetricsForDpi");
    // Without the per-DPI function the metric is the system's own, whatever nDpi asks for.
    return pfn ? pfn(nIndex, nDpi) : GetSystemMetrics(nIndex);
}

BOOL AfxIsPerMonitorAware(HWND hWnd)
{
    static const auto pfnContext =
        SystemFunction<PfnGetWindowDpiAwarenessContext>(User32(), "GetWindowDpiAwarenessContext");
    static const auto pfnAwareness =
        SystemFunction<PfnGetAwarenessFromDpiAwarenessContext>(User32(), "GetAwarenessFromDpiAwarenessContext");
    // Systems lacking either function report FALSE.
    if (!pfnContext || !pfnAwareness)
        return FALSE;
    HANDLE hContext = pfnContext(hWnd);
    // Per-monitor awareness of either version reports the same value, so both count.
    return hContext && pfnAwareness(hContext) == kPerMonitorAware;
}
