// Proves the driver on this system: the program starts itself as a child with a
// small window and drives it through the driver, as the game's tests will.
//   selftest            run the checks
//   selftest --child    show the window that the checks drive
//   selftest --args DIR ARGS...   exit 0 if the working directory is DIR and ARGS arrived intact
#include "driver.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kChildClass[] = L"DrvChild";
constexpr wchar_t kBoxText[] = L"drv box";
constexpr wchar_t kBoxCaption[] = L"drv";
constexpr int kChildExitCode = 7;
constexpr int kClientW = 200;
constexpr int kClientH = 150;
// FillRect leaves out the right and bottom edges, so this paints pixels 20 to 29 in both
// directions. The capture probes and the PPM byte offsets rely on exactly that square.
constexpr RECT kSquare = {20, 20, 30, 30};
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Bounds both the wait for the child's window and the wait for the argument checker to exit.
constexpr DWORD kStartMs = 10000;

// The two unnamed values follow on as 101 and 102. RunChild's accelerator table maps Ctrl+N,
// Ctrl+M and Ctrl+B to the three commands.
enum Command : WORD { kCmdCount = 100, kCmdBoxIcon, kCmdBoxPlain };

// Characters that need quoting or escaping on a command line.
const std::vector<std::wstring> kTrickyArgs = {
    L"plain",      L"two words",       L"",        L"quote\"inside", L"trailing\\",
    L"a\\\\b\\\"c", L"tab\there",       L"end \\",  L"\"",            L"\\\\server\\share\\",
    L"\u00e9 \u00fc", L"--child",
};

// What the child window has seen; one window per child process.
struct ChildState {
    // The window's only output is its title, built by Title. The tests read these counts back by
    // parsing that title.
    int left = 0, right = 0, dbl = 0, middle = 0, shiftLeft = 0, ctrlN = 0;
    bool keyA = false;
    // -1 means no press or release yet, so Title leaves out P and U until one arrives.
    POINT down{-1, -1}, up{-1, -1};
    std::wstring typed;

    std::wstring Title() const;
} g_child;

std::wstring Pt(POINT p)
{
    return std::to_wstring(p.x) + L"," + std::to_wstring(p.y);
}

// Always the three counts; other fields only once something set them.
std::wstring ChildState::Title() const
{
    // After a left click at (50,50) and the key A, the title reads "drv child L=1 R=0 D=0 P=50,50
    // U=50,50 A T=a". T comes last, and Tokens splits on every space, so the tests type only text
    // without spaces.
    std::wstring t = L"drv child L=" + std::to_wstring(left) + L" R=" + std::to_wstring(right) +
                     L" D=" + std::to_wstring(dbl);
    if (middle) t += L" M=" + std::to_wstring(middle);
    if (shiftLeft) t += L" S=" + std::to_wstring(shiftLeft);
    if (down.x >= 0) t += L" P=" + Pt(down);
    if (up.x >= 0) t += L" U=" + Pt(up);
    if (ctrlN) t += L" C=" + std::to_wstring(ctrlN);
    if (keyA) t += L" A";
    if (!typed.empty()) t += L" T=" + typed;
    return t;
}

POINT PointOf(LPARAM lp)
{
    // The casts to short keep negative coordinates negative: a low word of 0xFFF6 gives -10 rather
    // than 65526.
    return POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
}

LRESULT ShowState(HWND hwnd)
{
    // Every handler that changes the state ends here, so the title always shows the current state.
    SetWindowTextW(hwnd, g_child.Title().c_str());
    return 0;
}

LRESULT OnLeftDown(HWND hwnd, WPARAM wp, LPARAM lp)
{
    // Each press counts, including the first press of a double click. With CS_DBLCLKS the second
    // press arrives as WM_LBUTTONDBLCLK instead, so a double click adds L=1 and D=1.
    ++g_child.left;
    if (wp & MK_SHIFT) ++g_child.shiftLeft;
    g_child.down = PointOf(lp);
    return ShowState(hwnd);
}

LRESULT OnPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // A brush is made and deleted on each paint, so nothing outlives the call.
    HBRUSH red = CreateSolidBrush(kRed);
    FillRect(dc, &kSquare, red);
    DeleteObject(red);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT OnCommand(HWND hwnd, WORD id)
{
    switch (id) {
    case kCmdCount: ++g_child.ctrlN; return ShowState(hwnd);
    case kCmdBoxIcon: MessageBoxW(hwnd, kBoxText, kBoxCaption, MB_OK | MB_ICONINFORMATION); return 0;
    case kCmdBoxPlain: MessageBoxW(hwnd, kBoxText, kBoxCaption, MB_OK); return 0;
    }
    return 0;
}

LRESULT OnChar(HWND hwnd, wchar_t ch)
{
    // Control characters come from Enter and chords, not from typing.
    if (ch >= L' ') g_child.typed += ch;
    return ShowState(hwnd);
}

LRESULT CALLBACK ChildProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_LBUTTONDOWN: return OnLeftDown(hwnd, wp, lp);
    case WM_LBUTTONUP: g_child.up = PointOf(lp); return ShowState(hwnd);
    case WM_LBUTTONDBLCLK: ++g_child.dbl; return ShowState(hwnd);
    case WM_RBUTTONDOWN: ++g_child.right; return ShowState(hwnd);
    case WM_MBUTTONDOWN: ++g_child.middle; return ShowState(hwnd);
    // Only the virtual key 'A' sets the flag. The break passes the key on to DefWindowProcW like
    // any other.
    case WM_KEYDOWN: if (wp == 'A') { g_child.keyA = true; ShowState(hwnd); } break;
    case WM_CHAR: return OnChar(hwnd, static_cast<wchar_t>(wp));
    case WM_COMMAND: return OnCommand(hwnd, LOWORD(wp));
    case WM_PAINT: return OnPaint(hwnd);
    // PostQuitMessage's code comes back as msg.wParam in RunChild and becomes the exit code that
    // TestClose expects.
    case WM_DESTROY: PostQuitMessage(kChildExitCode); return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

int RunChild()
{
    HINSTANCE inst = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    // Without CS_DBLCLKS the window gets no WM_LBUTTONDBLCLK, and the "double" click case would
    // show L=2 D=0.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ChildProc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kChildClass;
    if (!RegisterClassW(&wc))
        return 1;
    // No sizing border and no maximize box, so the client area keeps its size.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, kClientW, kClientH};
    // Grows the rect by the frame and caption, so the client area comes out at exactly kClientW by
    // kClientH, as the geometry and capture tests check.
    AdjustWindowRect(&frame, style, FALSE);
    HWND hwnd = CreateWindowW(kChildClass, g_child.Title().c_str(), style, 60, 60, frame.right - frame.left,
                              frame.bottom - frame.top, nullptr, nullptr, inst, nullptr);
    if (!hwnd)
        return 1;
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);

    ACCEL keys[] = {
        {FVIRTKEY | FCONTROL, 'N', kCmdCount},
        {FVIRTKEY | FCONTROL, 'M', kCmdBoxIcon},
        {FVIRTKEY | FCONTROL, 'B', kCmdBoxPlain},
    };
    HACCEL accel = CreateAcceleratorTableW(keys, ARRAYSIZE(keys));
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // A message turned into an accelerator's WM_COMMAND is not also translated and dispatched
        // as a key. So Ctrl+N adds no character to the typed text.
        if (TranslateAcceleratorW(hwnd, accel, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DestroyAcceleratorTable(accel);
    // After GetMessageW returns 0 for WM_QUIT, wParam holds the code given to PostQuitMessage.
    return static_cast<int>(msg.wParam);
}

std::wstring FullPath(const std::wstring& path)
{
    wchar_t buf[MAX_PATH];
    const DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH, buf, nullptr);
    // A failed call (n is 0) or a path too long for the buffer (n >= MAX_PATH) gives an empty
    // string.
    std::wstring full(buf, n < MAX_PATH ? n : 0);
    // Trailing backslashes are cut, but not from a root like "C:\" of size 3, so "C:\work\" and
    // "C:\work" compare equal.
    while (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    return full;
}

// Exit codes: 0 all intact, 2 wrong directory, 3/4 argument count from the C runtime /
// CommandLineToArgvW, 100+i / 200+i argument i differs in the C runtime / CommandLineToArgvW.
int RunArgsCheck(int argc, wchar_t** argv)
{
    wchar_t cwd[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, cwd);
    // The comparison is case-insensitive. argv[2] is the directory that the test passed after
    // "--args".
    if (argc < 3 || lstrcmpiW(FullPath(cwd).c_str(), FullPath(argv[2]).c_str()) != 0)
        return 2;
    // argv[0..2] are the program, "--args" and the directory, so the tricky arguments start at
    // index 3.
    if (static_cast<size_t>(argc - 3) != kTrickyArgs.size())
        return 3;
    for (size_t i = 0; i < kTrickyArgs.size(); ++i) {
        // A first mismatch at argument 4, "trailing\", gives exit 104.
        if (argv[3 + i] != kTrickyArgs[i])
            return 100 + static_cast<int>(i);
    }
    int n = 0;
    // Reparses the raw command line with the shell's rules, a second check on the same string that
    // is independent of the C runtime's parsing.
    wchar_t** parsed = CommandLineToArgvW(GetCommandLineW(), &n);
    int result = 0;
    if (!parsed || static_cast<size_t>(n - 3) != kTrickyArgs.size()) {
        result = 4;
    } else {
        for (size_t i = 0; i < kTrickyArgs.size() && result == 0; ++i) {
            if (parsed[3 + i] != kTrickyArgs[i])
                result = 200 + static_cast<int>(i);
        }
    }
    LocalFree(parsed);
    return result;
}

std::string Utf8(const std::wstring& s)
{
    // The first call measures and the second fills. A failed measure (n of 0 or less) gives an
    // empty string.
    const int n = WideCharToMultiByte(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring Q(const std::wstring& s)
{
    return L"\"" + s + L"\"";
}

std::wstring Hex(DWORD v)
{
    wchar_t buf[16];
    // Six hex digits, with COLORREF laid out as 0x00BBGGRR, so kRed prints as 0x0000FF.
    swprintf(buf, 16, L"0x%06lX", static_cast<unsigned long>(v));
    return buf;
}

struct Suite {
    int passed = 0;
    int failed = 0;
    bool ok = true;

    void Run(const char* name, const std::function<void()>& body)
    {
        // ok is reset per test, and any failed Expect inside body clears it. A test counts once,
        // however many of its expectations fail.
        ok = true;
        body();
        (ok ? passed : failed)++;
        std::printf("%s %s\n", ok ? "ok  " : "FAIL", name);
        std::fflush(stdout);
    }

    // Returns cond so a test can stop once a later step makes no sense.
    bool Expect(bool cond, const std::wstring& what)
    {
        if (!cond) {
            ok = false;
            // Converted to UTF-8 because printf writes narrow text.
            std::printf("      %s\n", Utf8(what).c_str());
        }
        return cond;
    }
} g_suite;

// Lets test bodies call Expect without naming the suite.
bool Expect(bool cond, const std::wstring& what)
{
    return g_suite.Expect(cond, what);
}

std::wstring SelfPath()
{
    wchar_t buf[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, buf, MAX_PATH);
    // If the path does not fit, n is the truncated length and the path is cut short.
    return std::wstring(buf, n);
}

std::wstring TempDir()
{
    wchar_t buf[MAX_PATH];
    const DWORD n = GetTempPathW(MAX_PATH, buf);
    return std::wstring(buf, n);
}

// Splits "drv child L=1 R=0 A T=x" into its space-separated tokens.
std::vector<std::wstring> Tokens(const std::wstring& title)
{
    std::vector<std::wstring> out;
    size_t start = 0;
    // Using <= keeps a trailing empty token after a final space, and gives one empty token for an
    // empty title.
    while (start <= title.size()) {
        const size_t end = title.find(L' ', start);
        out.push_back(title.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    return out;
}

// The value of "key=value" in the title, or empty when the field is absent.
std::wstring Field(const std::wstring& title, const std::wstring& key)
{
    for (const auto& t : Tokens(title)) {
        // The size test and the "=" in the prefix stop key "P" from matching a token like "PX".
        // For "P=40,100" the result is "40,100", and "T=" gives empty, just like an absent field.
        if (t.size() > key.size() && t.compare(0, key.size() + 1, key + L"=") == 0)
            return t.substr(key.size() + 1);
    }
    return {};
}

bool HasFlag(const std::wstring& title, const std::wstring& flag)
{
    for (const auto& t : Tokens(title)) {
        if (t == flag)
            return true;
    }
    return false;
}

struct Counts {
    int l = 0, r = 0, d = 0, m = 0, s = 0, c = 0;

    bool operator==(const Counts&) const = default;
    Counts operator+(const Counts& o) const { return {l + o.l, r + o.r, d + o.d, m + o.m, s + o.s, c + o.c}; }
};

int Count(const std::wstring& title, const wchar_t* key)
{
    const std::wstring v = Field(title, key);
    // M, S and C are left out of the title while zero, so an absent field must read as 0 for
    // Counts to compare equal.
    return v.empty() ? 0 : _wtoi(v.c_str());
}

Counts CountsOf(const std::wstring& title)
{
    return {Count(title, L"L"), Count(title, L"R"), Count(title, L"D"),
            Count(title, L"M"), Count(title, L"S"), Count(title, L"C")};
}

// Waits for the title to show the counts, then a little longer so that a late extra event shows.
bool WaitCounts(HWND hwnd, const Counts& want)
{
    // Once the counts match, Pump(150) waits a little more and the comma operator then compares
    // again. An extra event that arrives late, such as a second press, still fails the check.
    return drv::WaitUntil([&] { return CountsOf(drv::Text(hwnd)) == want; }) && (drv::Pump(150), CountsOf(drv::Text(hwnd)) == want);
}

struct Child {
    drv::Process proc;
    HWND hwnd = nullptr;
};

Child StartChild()
{
    Child c;
    // The child is this same executable in --child mode.
    c.proc = drv::Process::Start(SelfPath(), {L"--child"});
    // The window is waited for only when a process started. Otherwise hwnd stays null, which every
    // caller tests.
    if (c.proc.Pid())
        c.hwnd = drv::WaitTopWindow(c.proc.Pid(), kChildClass, kStartMs);
    return c;
}

void TestStartFailure()
{
    // GetTempPathW's result ends in a backslash, so the name is joined on directly.
    const std::wstring missing = TempDir() + L"drv-no-such-program.exe";
    drv::Process p = drv::Process::Start(missing, {});
    Expect(p.Pid() == 0, L"Start of a missing program gave pid " + std::to_wstring(p.Pid()));
    Expect(p.Error() == ERROR_FILE_NOT_FOUND || p.Error() == ERROR_PATH_NOT_FOUND,
           L"Start of a missing program: expected a not-found error, got " + std::to_wstring(p.Error()));
    Expect(!p.Alive(), L"a process that never started reports Alive");
    Expect(!p.WaitExit(0), L"a process that never started reports an exit");
}

void TestArgumentsAndWorkDir()
{
    const std::wstring dir = TempDir() + L"drv work dir";
    CreateDirectoryW(dir.c_str(), nullptr);  // may exist from an earlier run
    std::vector<std::wstring> args = {L"--args", dir};
    args.insert(args.end(), kTrickyArgs.begin(), kTrickyArgs.end());
    drv::Process p = drv::Process::Start(SelfPath(), args, dir);
    if (!Expect(p.Pid() != 0, L"Start failed with error " + std::to_wstring(p.Error())))
        return;
    // 0xFFFF is a value none of the checker's exit codes uses.
    DWORD code = 0xFFFF;
    if (!Expect(p.WaitExit(kStartMs, &code), L"argument checker did not exit"))
        return;
    Expect(code == 0, L"argument checker: expected exit 0, got " + std::to_wstring(code) +
                          L" (2 directory, 3/4 count, 100+i/200+i argument i) for command line " +
                          drv::CommandLine(SelfPath(), args));
}

void TestKill()
{
    Child c = StartChild();
    if (!Expect(c.hwnd != nullptr, L"no child window to kill"))
        return;
    Expect(c.proc.Alive(), L"a running child is not Alive");
    const ULONGLONG t0 = GetTickCount64();
    Expect(!c.proc.WaitExit(200), L"WaitExit reported the exit of a running child");
    const ULONGLONG waited = GetTickCount64() - t0;
    // Allows for coarse timer ticks below 200 ms and a loaded machine above it.
    Expect(waited >= 150 && waited < 2000, L"WaitExit(200) took " + std::to_wstring(waited) + L" ms");
    c.proc.Kill();
    Expect(!c.proc.Alive(), L"child still Alive after Kill");
    DWORD code = 0;
    Expect(c.proc.WaitExit(0, &code) && code == drv::Process::kKilledExitCode,
           L"killed child: expected exit code " + std::to_wstring(drv::Process::kKilledExitCode) + L", got " +
               std::to_wstring(code));
    const DWORD pid = c.proc.Pid();
    // The windows go away some time after the kill, so this polls rather than checks once.
    Expect(drv::WaitUntil([&] { return drv::TopWindows(pid).empty(); }),
           L"killed child still has " + std::to_wstring(drv::TopWindows(pid).size()) + L" visible windows");
}

void TestDestructorKills()
{
    HANDLE watch = nullptr;
    {
        drv::Process outer = drv::Process::Start(SelfPath(), {L"--child"});
        if (!Expect(outer.Pid() != 0, L"Start failed with error " + std::to_wstring(outer.Error())))
            return;
        // Opened before the move so that a handle outlives both Process objects. SYNCHRONIZE
        // allows the wait and query access allows reading the exit code.
        watch = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, outer.Pid());
        drv::Process moved = std::move(outer);
        // Reads the moved-from object on purpose: it must hold no pid and report not alive.
        Expect(outer.Pid() == 0 && !outer.Alive(), L"a moved-from Process still refers to the child");
        Expect(moved.Alive(), L"the moved-to Process lost the child");
        // Waits for the window so the child is fully up when moved is destroyed at the closing
        // brace.
        drv::WaitTopWindow(moved.Pid(), kChildClass, kStartMs);
    }
    if (!Expect(watch != nullptr, L"could not open the child to watch it"))
        return;
    DWORD code = 0;
    // A zero timeout: the destructor must already have ended the child by the time it returned.
    Expect(WaitForSingleObject(watch, 0) == WAIT_OBJECT_0, L"child still running after its Process was destroyed");
    Expect(GetExitCodeProcess(watch, &code) && code == drv::Process::kKilledExitCode,
           L"destroyed Process: expected exit code " + std::to_wstring(drv::Process::kKilledExitCode) + L", got " +
               std::to_wstring(code));
    CloseHandle(watch);
}

void TestFinding(const Child& c)
{
    const DWORD pid = c.proc.Pid();
    const std::vector<HWND> tops = drv::TopWindows(pid);
    Expect(tops.size() == 1 && tops[0] == c.hwnd,
           L"expected the child window as the only visible top-level window, got " + std::to_wstring(tops.size()));
    Expect(drv::WaitTopWindow(pid, nullptr, 1000) == c.hwnd, L"WaitTopWindow with no class missed the window");
    // The window class is registered as "DrvChild", so this checks the match ignores case.
    Expect(drv::WaitTopWindow(pid, L"drvchild", 1000) == c.hwnd, L"class match should ignore case");
    Expect(drv::FindDialog(pid) == nullptr, L"FindDialog found a dialog the child has not opened");

    const ULONGLONG t0 = GetTickCount64();
    HWND none = drv::WaitTopWindow(pid, L"NoSuchClass", 300);
    const ULONGLONG waited = GetTickCount64() - t0;
    Expect(none == nullptr, L"WaitTopWindow found a class the child does not have");
    // The window of 250 to 1500 ms checks that the 300 ms limit was both honoured and not overrun.
    Expect(waited >= 250 && waited < 1500, L"WaitTopWindow(300) gave up after " + std::to_wstring(waited) + L" ms");
    // The child window has no child windows at all, so any id must fail.
    Expect(drv::WaitChildById(c.hwnd, 1234, 100) == nullptr, L"WaitChildById found a child that does not exist");
}

void TestTitleAndGeometry(const Child& c)
{
    const std::wstring title = drv::Text(c.hwnd);
    Expect(title == L"drv child L=0 R=0 D=0", L"initial title: got " + Q(title));
    const RECT client = drv::ClientRect(c.hwnd);
    Expect(client.right == kClientW && client.bottom == kClientH,
           L"client size: expected 200x150, got " + std::to_wstring(client.right) + L"x" + std::to_wstring(client.bottom));
    const RECT frame = drv::WindowRect(c.hwnd);
    const POINT tl = drv::ClientToScreenPt(c.hwnd, {0, 0});
    const POINT br = drv::ClientToScreenPt(c.hwnd, {kClientW, kClientH});
    // frame.top < tl.y is strict because the caption lies above the client area.
    Expect(frame.left <= tl.x && frame.top < tl.y && br.x <= frame.right && br.y <= frame.bottom,
           L"client " + Pt(tl) + L"-" + Pt(br) + L" not inside frame " + Pt({frame.left, frame.top}) + L"-" +
               Pt({frame.right, frame.bottom}));
}

void TestForeground(const Child& c)
{
    Expect(drv::SetForeground(c.hwnd), L"SetForeground gave up");
    Expect(GetForegroundWindow() == c.hwnd, L"child is not the foreground window");
}

void TestCapture(const Child& c)
{
    drv::Image img;
    // Polls because the first paint may not yet be on screen when the window is found.
    const bool painted = drv::WaitUntil([&] {
        img = drv::CaptureClient(c.hwnd);
        return img.At(25, 25) == kRed;
    });
    Expect(img.w == kClientW && img.h == kClientH,
           L"capture size: expected 200x150, got " + std::to_wstring(img.w) + L"x" + std::to_wstring(img.h));
    Expect(painted, L"the red square never appeared at (25,25), last " + Hex(img.At(25, 25)));

    struct Probe {
        int x, y;
        COLORREF want;
    };
    // Each corner of the square must be red and the pixel just past each edge white. For example
    // (29,29) is red while (30,29) and (29,30) are white, which confirms the right and bottom
    // edges were left unpainted.
    static constexpr Probe kProbes[] = {
        {20, 20, kRed},   {29, 20, kRed},   {20, 29, kRed},    {29, 29, kRed},   {19, 20, kWhite},
        {20, 19, kWhite}, {30, 29, kWhite}, {29, 30, kWhite},  {0, 0, kWhite},   {199, 149, kWhite},
        {100, 75, kWhite}, {199, 0, kWhite}, {0, 149, kWhite},
    };
    bool all = true;
    for (const Probe& p : kProbes) {
        const COLORREF got = img.At(p.x, p.y);
        all &= Expect(got == p.want, L"pixel " + Pt({p.x, p.y}) + L": expected " + Hex(p.want) + L", got " + Hex(got));
    }
    Expect(img.At(-1, 0) == CLR_INVALID && img.At(0, kClientH) == CLR_INVALID, L"At outside the image is not CLR_INVALID");
    // The capture is written to a file only when a pixel was wrong, for a person to inspect.
    if (!all) {
        const std::wstring path = TempDir() + L"drv-selftest-capture.ppm";
        drv::SavePpm(img, path);
        std::printf("      capture saved to %s\n", Utf8(path).c_str());
    }
}

void TestSavePpm(const Child& c)
{
    const drv::Image img = drv::CaptureClient(c.hwnd);
    const std::wstring path = TempDir() + L"drv-selftest-roundtrip.ppm";
    if (!Expect(drv::SavePpm(img, path), L"SavePpm failed"))
        return;
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!Expect(f != nullptr, L"cannot reopen the saved image"))
        return;
    std::vector<unsigned char> data;
    for (int ch; (ch = std::fgetc(f)) != EOF;)
        data.push_back(static_cast<unsigned char>(ch));
    std::fclose(f);
    DeleteFileW(path.c_str());
    const std::string header = "P6\n200 150\n255\n";
    // The header "P6\n200 150\n255\n" is 15 bytes long. Pixel (20,20) is 20*200+20 = 4020 pixels
    // in, or 12060 bytes, so it starts at byte 12075, and the three bytes before it are the white
    // pixel (19,20).
    const size_t square = header.size() + (20 * kClientW + 20) * 3;
    Expect(data.size() == header.size() + kClientW * kClientH * 3, L"PPM size: got " + std::to_wstring(data.size()));
    // The size tests guard the indexing below, so a short file fails instead of reading past the
    // end.
    Expect(data.size() > square + 2 && std::string(data.begin(), data.begin() + header.size()) == header,
           L"PPM header is wrong");
    Expect(data.size() > square + 5 && data[square] == 255 && data[square + 1] == 0 && data[square + 2] == 0 &&
               data[square - 3] == 255 && data[square - 2] == 255 && data[square - 1] == 255,
           L"PPM pixels around (20,20) are not white then red");
    Expect(!drv::SavePpm(drv::Image{}, path), L"SavePpm accepted an empty image");
}

void TestClicks(const Child& c)
{
    struct Case {
        const wchar_t* name;
        POINT at;
        int button;
        bool dbl;
        bool shift;
        Counts delta;
    };
    // Points lie far apart so that two cases never make a double click.
    static const Case kCases[] = {
        {L"left", {50, 50}, 0, false, false, {.l = 1}},
        {L"right", {150, 40}, 1, false, false, {.r = 1}},
        {L"middle", {100, 100}, 2, false, false, {.m = 1}},
        {L"shift+left", {170, 120}, 0, false, true, {.l = 1, .s = 1}},
        {L"double", {80, 130}, 0, true, false, {.l = 1, .d = 1}},
        {L"left after shift", {23, 27}, 0, false, false, {.l = 1}},
    };
    for (const Case& k : kCases) {
        const Counts before = CountsOf(drv::Text(c.hwnd));
        // Picks DoubleClick, a Click with Shift held, or a plain Click with the case's button (0
        // left, 1 right, 2 middle).
        const bool sent = k.dbl ? drv::DoubleClick(c.hwnd, k.at)
                        : k.shift ? drv::Click(c.hwnd, k.at, k.button, {VK_SHIFT})
                                  : drv::Click(c.hwnd, k.at, k.button);
        if (!Expect(sent, std::wstring(k.name) + L" click was not sent"))
            continue;
        // The high bit 0x8000 of GetAsyncKeyState is set while the key is down right now.
        Expect(!k.shift || !(GetAsyncKeyState(VK_SHIFT) & 0x8000), std::wstring(k.name) + L" click left Shift down");
        Expect(WaitCounts(c.hwnd, before + k.delta), std::wstring(k.name) + L" click: title " + Q(drv::Text(c.hwnd)));
        // Only cases with a left press set P, so only they can check where the press landed.
        if (k.delta.l)
            Expect(Field(drv::Text(c.hwnd), L"P") == Pt(k.at),
                   std::wstring(k.name) + L" click landed at " + Field(drv::Text(c.hwnd), L"P") + L", not " + Pt(k.at));
    }
}

// A press sent before the cursor has settled lands at the previous point, now and then;
// many distinct points make that show. No point repeats, so none becomes a double click.
void TestClickPrecision(const Child& c)
{
    int missed = 0;
    // A grid of 6 rows (y 12 to 137) by 8 columns (x 15 to 190) gives 48 distinct points. It
    // checks U, the release point, which a Click sets last.
    for (int y = 12; y < kClientH; y += 25) {
        for (int x = 15; x < kClientW; x += 25) {
            const POINT at{x, y};
            if (!Expect(drv::Click(c.hwnd, at), L"click at " + Pt(at) + L" was not sent"))
                return;
            if (!drv::WaitUntil([&] { return Field(drv::Text(c.hwnd), L"U") == Pt(at); }, 1000)) {
                ++missed;
                Expect(false, L"click aimed at " + Pt(at) + L" landed at " + Field(drv::Text(c.hwnd), L"U"));
            }
        }
    }
    Expect(missed == 0, std::to_wstring(missed) + L" clicks missed");
}

void TestDrag(const Child& c)
{
    const Counts before = CountsOf(drv::Text(c.hwnd));
    // A press at one point and a release at another must add exactly one left press and no double
    // click.
    Expect(drv::Press(c.hwnd, {40, 100}), L"Press was not sent");
    Expect(drv::WaitUntil([&] { return Field(drv::Text(c.hwnd), L"P") == L"40,100"; }),
           L"press: title " + Q(drv::Text(c.hwnd)));
    Expect(drv::Release(c.hwnd, {120, 60}), L"Release was not sent");
    Expect(drv::WaitUntil([&] { return Field(drv::Text(c.hwnd), L"U") == L"120,60"; }),
           L"release: title " + Q(drv::Text(c.hwnd)));
    Expect(CountsOf(drv::Text(c.hwnd)) == before + Counts{.l = 1}, L"drag: title " + Q(drv::Text(c.hwnd)));
}

void TestRefusedInput(const Child& c)
{
    const Counts before = CountsOf(drv::Text(c.hwnd));
    // Client coordinates of -40,-40 lie outside the window, so Click must refuse rather than send.
    Expect(!drv::Click(c.hwnd, {-40, -40}), L"Click over the desktop, outside the window, was sent");
    Expect(!drv::Click(c.hwnd, {50, 50}, 3), L"Click with button 3 was sent");
    const ULONGLONG t0 = GetTickCount64();
    // The elapsed time is checked too, so MoveCursor must give up promptly rather than wait out
    // its limit.
    Expect(!drv::MoveCursor({5000, 5000}), L"MoveCursor reported reaching a point off the screen");
    const ULONGLONG waited = GetTickCount64() - t0;
    Expect(waited < 3000, L"MoveCursor off the screen took " + std::to_wstring(waited) + L" ms");
    // WaitCounts on unchanged counts also catches input that reaches the window late.
    Expect(WaitCounts(c.hwnd, before), L"refused input still reached the window: " + Q(drv::Text(c.hwnd)));
}

void TestKeys(const Child& c)
{
    // Keys go to the foreground window, so the child must be foreground first.
    if (!Expect(drv::SetForeground(c.hwnd), L"SetForeground gave up"))
        return;
    const Counts before = CountsOf(drv::Text(c.hwnd));
    Expect(drv::KeyChord({VK_CONTROL}, 'N'), L"Ctrl+N was not sent");
    Expect(!(GetAsyncKeyState(VK_CONTROL) & 0x8000), L"Ctrl+N left Ctrl down");
    Expect(WaitCounts(c.hwnd, before + Counts{.c = 1}), L"Ctrl+N accelerator: title " + Q(drv::Text(c.hwnd)));

    // A Ctrl left held down would turn 'a' into a control character.
    Expect(drv::Key('A'), L"key A was not sent");
    // Key('A') sends the virtual key unshifted. The keydown sets the A flag and WM_CHAR adds a
    // lowercase "a", which is the first typed text since the earlier tests type nothing.
    Expect(drv::WaitUntil([&] { return HasFlag(drv::Text(c.hwnd), L"A") && Field(drv::Text(c.hwnd), L"T") == L"a"; }),
           L"key A: title " + Q(drv::Text(c.hwnd)));

    // An uppercase letter, a non-ASCII letter and punctuation, all without spaces, so T stays one
    // token.
    const std::wstring typed = L"Z\u00e9!";
    Expect(drv::TypeText(typed), L"text was not sent");
    Expect(drv::WaitUntil([&] { return Field(drv::Text(c.hwnd), L"T") == L"a" + typed; }),
           L"typed text: title " + Q(drv::Text(c.hwnd)));
}

void TestMessageBoxes(const Child& c)
{
    struct Case {
        const wchar_t* name;
        WORD key;
        bool icon;
        bool closeByClick;
    };
    // One box is closed by clicking OK and the other by Enter, so both ways of closing are tested.
    static const Case kCases[] = {
        {L"box with icon", 'M', true, true},
        {L"box without icon", 'B', false, false},
    };
    const DWORD pid = c.proc.Pid();
    for (const Case& k : kCases) {
        const std::wstring name = k.name;
        if (!Expect(drv::SetForeground(c.hwnd), name + L": SetForeground gave up"))
            continue;
        // The result is not checked here: a chord that was not sent shows up as no dialog
        // appearing.
        drv::KeyChord({VK_CONTROL}, k.key);
        HWND box = drv::WaitDialog(pid, 3000);
        if (!Expect(box != nullptr, name + L": no dialog appeared"))
            continue;
        Expect(drv::Text(box) == kBoxCaption, name + L": caption " + Q(drv::Text(box)));
        Expect(drv::MessageBoxText(box) == kBoxText, name + L": text " + Q(drv::MessageBoxText(box)));
        Expect(drv::MessageBoxHasIcon(box) == k.icon, name + L": MessageBoxHasIcon gave " +
                                                          (drv::MessageBoxHasIcon(box) ? L"true" : L"false"));
        HWND ok = drv::WaitChildById(box, IDOK, 1000);
        Expect(ok != nullptr, name + L": no OK button");
        // The box has one button, so the first button found at any depth must be OK.
        Expect(drv::FindDescendantByClass(box, L"button") == ok, name + L": FindDescendantByClass missed the button");
        Expect(drv::FindDescendantByClass(box, L"Edit") == nullptr, name + L": found an Edit in a message box");
        if (k.closeByClick && ok) {
            const RECT r = drv::ClientRect(ok);
            Expect(drv::Click(ok, {r.right / 2, r.bottom / 2}), name + L": click on OK was not sent");
        } else {
            // Enter goes to the foreground window, so the box is brought forward first.
            Expect(drv::SetForeground(box) && drv::Key(VK_RETURN), name + L": Enter was not sent");
        }
        Expect(drv::WaitUntil([&] { return drv::FindDialog(pid) == nullptr; }), name + L": the box did not close");
    }
}

void TestClose(Child& c)
{
    // Posted rather than sent, so the test is not blocked inside the child's handling. The default
    // close destroys the window and WM_DESTROY posts the quit with code 7.
    PostMessageW(c.hwnd, WM_CLOSE, 0, 0);
    DWORD code = 0;
    Expect(c.proc.WaitExit(5000, &code), L"child did not exit after WM_CLOSE");
    Expect(code == kChildExitCode, L"child exit code: expected 7, got " + std::to_wstring(code));
    Expect(!c.proc.Alive(), L"child still Alive after its exit");
    Expect(drv::TopWindows(c.proc.Pid()).empty(), L"child windows remain after its exit");
    // c.hwnd now names a destroyed window, and the driver must treat it as gone.
    Expect(drv::Text(c.hwnd).empty(), L"Text of a destroyed window is not empty");
    Expect(!drv::SetForeground(c.hwnd), L"SetForeground succeeded on a destroyed window");
}

// The status bar lives in this process: what matters is that the length is the low word.
void TestStatusBar()
{
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    // A hidden popup parent, never shown, exists only to hold the status bar.
    HWND parent = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 300, 100, nullptr, nullptr, nullptr, nullptr);
    HWND bar = CreateWindowW(STATUSCLASSNAMEW, L"", WS_CHILD, 0, 0, 0, 0, parent, nullptr, nullptr, nullptr);
    if (!Expect(bar != nullptr, L"could not create a status bar"))
        return;
    // -1 makes the last part reach the parent's right edge.
    int edges[] = {100, 200, -1};
    SendMessageW(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
    struct Pane {
        int index;
        WPARAM style;
        const wchar_t* text;
    };
    static const Pane kPanes[] = {{0, 0, L"Ready"}, {1, SBT_POPOUT, L"Moves: 12"}, {2, SBT_NOBORDERS, L""}};
    for (const Pane& p : kPanes)
        SendMessageW(bar, SB_SETTEXTW, p.index | p.style, reinterpret_cast<LPARAM>(p.text));
    for (const Pane& p : kPanes) {
        const int got = drv::StatusPaneLength(bar, p.index);
        // The empty third pane must give 0, not -1, so an empty pane is told apart from a failure.
        Expect(got == lstrlenW(p.text), L"pane " + std::to_wstring(p.index) + L": expected length " +
                                            std::to_wstring(lstrlenW(p.text)) + L", got " + std::to_wstring(got));
    }
    // The status bar's own window text is that of pane 0.
    Expect(drv::Text(bar) == L"Ready", L"status bar text: got " + Q(drv::Text(bar)));
    DestroyWindow(parent);
    // After DestroyWindow, bar is a stale handle, and -1 is the failure value.
    Expect(drv::StatusPaneLength(bar, 0) == -1, L"a destroyed status bar still answered");
}

int RunTests()
{
    // These tests need no shared child window, so they run first.
    g_suite.Run("Start reports a missing program", TestStartFailure);
    g_suite.Run("arguments and working directory arrive intact", TestArgumentsAndWorkDir);
    g_suite.Run("Kill ends a running child", TestKill);
    g_suite.Run("destroying a Process kills its child", TestDestructorKills);
    g_suite.Run("status bar pane lengths", TestStatusBar);

    // One child is shared by all the tests below, in this order. TestKeys expects no text typed
    // before it, and TestClose ends the child, so it must come last.
    Child c = StartChild();
    const bool up = c.hwnd != nullptr;
    g_suite.Run("child window appears", [&] {
        Expect(c.proc.Pid() != 0, L"Start failed with error " + std::to_wstring(c.proc.Error()));
        Expect(up, L"no DrvChild window within 10 s");
    });
    // Without a window the tests that drive it are skipped, so their failures do not pile up
    // behind one cause.
    if (up) {
        g_suite.Run("finding windows", [&] { TestFinding(c); });
        g_suite.Run("title and geometry", [&] { TestTitleAndGeometry(c); });
        g_suite.Run("SetForeground", [&] { TestForeground(c); });
        g_suite.Run("capture shows the square", [&] { TestCapture(c); });
        g_suite.Run("SavePpm writes the capture", [&] { TestSavePpm(c); });
        g_suite.Run("clicks", [&] { TestClicks(c); });
        g_suite.Run("clicks land where aimed", [&] { TestClickPrecision(c); });
        g_suite.Run("press and release at two points", [&] { TestDrag(c); });
        g_suite.Run("refused input sends nothing", [&] { TestRefusedInput(c); });
        g_suite.Run("keys, chords and text", [&] { TestKeys(c); });
        g_suite.Run("message boxes", [&] { TestMessageBoxes(c); });
        g_suite.Run("WM_CLOSE ends the child", [&] { TestClose(c); });
    }
    std::printf("%d passed, %d failed\n", g_suite.passed, g_suite.failed);
    // Exits 1 when any test failed, however many.
    return g_suite.failed == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // The same executable plays three roles: the window the tests drive, the argument checker, and
    // the test runner.
    if (argc >= 2 && lstrcmpW(argv[1], L"--child") == 0)
        return RunChild();
    if (argc >= 2 && lstrcmpW(argv[1], L"--args") == 0)
        return RunArgsCheck(argc, argv);
    return RunTests();
}
