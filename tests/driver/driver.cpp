/*
 * Drives another process for tests from outside it: starts and ends it, finds its windows, reads
 * its controls through messages sent with a timeout, feeds it keyboard and mouse input through
 * SendInput, and captures and compares screen pixels. All keyboard and button input goes through
 * Send, which also counts lock-key presses in g_lockPresses for a LockKeys guard to compare
 * against later. Clicks first move the cursor with MoveCursor and wait for it to hold, then send
 * the move and the presses in one batch. Keys are meant to follow SetForeground, which waits until
 * the target's thread has the activation. Only one WindowWatch at a time owns the show-event hook,
 * through g_watch.
 */
#include "driver.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <thread>
#include <utility>

namespace drv {

namespace {

// Long enough for a busy Wine process, short enough that a hung one fails the step.
constexpr UINT kMessageTimeoutMs = 2000;
// How long Kill waits for a terminated process to end. The wait's result is not checked, so Kill
// simply returns once this time is up.
constexpr DWORD kKillWaitMs = 5000;
// After the last warp, the cursor must read back at the target for this long before MoveCursor
// counts it as held.
constexpr DWORD kCursorSettleMs = 100;
// How long MoveCursor pumps messages between two reads of the cursor position.
constexpr DWORD kCursorPollMs = 5;
// SetForeground makes this many attempts and waits up to kForegroundWaitMs on each, so it gives up
// after about 5 × 400 = 2000 ms.
constexpr int kForegroundAttempts = 5;
constexpr DWORD kForegroundWaitMs = 400;

// Case is ignored. A window whose class cannot be read gives an empty name, which matches only an
// empty cls.
bool SameClass(HWND hwnd, const wchar_t* cls) { return lstrcmpiW(ClassName(hwnd).c_str(), cls) == 0; }

// Carries the process ID into CollectTop and carries its visible top-level windows back out, in
// the order EnumWindows visits them.
struct TopSearch
{
    DWORD pid;
    std::vector<HWND> found;
};

// Always returns TRUE, so EnumWindows visits every top-level window. Only the visible ones owned
// by the wanted process are kept.
BOOL CALLBACK CollectTop(HWND hwnd, LPARAM lp)
{
    auto* s = reinterpret_cast<TopSearch*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner == s->pid && IsWindowVisible(hwnd))
        s->found.push_back(hwnd);
    return TRUE;
}

// Carries the class into MatchClass; found stays null unless a descendant matches.
struct ClassSearch
{
    const wchar_t* cls;
    HWND found;
};

// Returning FALSE stops EnumChildWindows at the first descendant of the class.
BOOL CALLBACK MatchClass(HWND hwnd, LPARAM lp)
{
    auto* s = reinterpret_cast<ClassSearch*>(lp);
    if (!SameClass(hwnd, s->cls))
        return TRUE;
    s->found = hwnd;
    return FALSE;
}

// Indexes line up with g_lockPresses and with LockKeys' saved counts.
constexpr WORD kLockKeys[3] = {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL};

// Presses of each lock key this process has sent. No thread can read the system's toggles
// here (a new thread's GetKeyState under Wine reports them off whatever they are), so the
// guard that puts them back counts presses instead.
unsigned g_lockPresses[3] = {};

// Counts only the first sent inputs, the ones SendInput reports as inserted, and among them only
// key-downs. A press followed by its release therefore counts once. For example, Caps down, Caps
// up, A down adds 1 at index 0.
void CountLockPresses(const std::vector<INPUT>& inputs, UINT sent)
{
    for (UINT i = 0; i < sent; ++i)
        if (inputs[i].type == INPUT_KEYBOARD && !(inputs[i].ki.dwFlags & KEYEVENTF_KEYUP))
            for (int k = 0; k < 3; ++k)
                g_lockPresses[k] += inputs[i].ki.wVk == kLockKeys[k];
}

// The whole batch goes in a single SendInput call, so other input is not interleaved between its
// events. An empty batch succeeds without a call. The result is false when fewer than all inputs
// were inserted, yet those that were still count toward the lock keys.
bool Send(std::vector<INPUT>& inputs)
{
    if (inputs.empty())
        return true;
    const UINT n = static_cast<UINT>(inputs.size());
    const UINT sent = SendInput(n, inputs.data(), sizeof(INPUT));
    CountLockPresses(inputs, sent);
    return sent == n;
}

// Keys whose scan code needs KEYEVENTF_EXTENDEDKEY. Without it, the arrows and the editing keys
// would share scan codes with the numeric keypad keys.
bool IsExtendedKey(WORD vk)
{
    switch (vk)
    {
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_NUMLOCK:
    case VK_DIVIDE:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS: return true;
    default: return false;
    }
}

// Sets both the virtual key and its scan code, so a receiver reading either one sees the same key.
INPUT KeyInput(WORD vk, bool up)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
    return in;
}

// A character sent with no virtual key: wScan holds the UTF-16 unit, so characters outside the
// keyboard layout can be typed. A surrogate pair takes two such inputs.
INPUT UnicodeInput(wchar_t ch, bool up)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wScan = ch;
    in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
    return in;
}

// Without MOUSEEVENTF_MOVE the press happens where the cursor already is, which is exact.
bool ButtonInput(int button, bool up, INPUT& in)
{
    // Rows are buttons 0 (left), 1 (right) and 2 (middle); columns are press, then release.
    static constexpr DWORD kFlags[3][2] = {
        {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP},
        {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP},
        {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP},
    };
    // Any other button number fails before in is changed.
    if (button < 0 || button > 2)
        return false;
    in = INPUT{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = kFlags[button][up ? 1 : 0];
    return true;
}

// Modifiers are pressed in the order given and released in reverse. So {VK_CONTROL, VK_SHIFT}
// gives Ctrl down, Shift down, then later Shift up, Ctrl up.
void AddMods(std::vector<INPUT>& inputs, std::initializer_list<WORD> mods, bool up)
{
    if (up)
    {
        for (auto it = std::rbegin(mods); it != std::rend(mods); ++it)
            inputs.push_back(KeyInput(*it, true));
    }
    else
    {
        for (WORD vk : mods)
            inputs.push_back(KeyInput(vk, false));
    }
}

// A move to a screen point in absolute coordinates, which run from 0 to 65535 across the
// primary screen: aimed at the middle of the pixel, so that it lands on it exactly.
INPUT AbsoluteMove(POINT screen)
{
    INPUT move{};
    move.type = INPUT_MOUSE;
    // The 64-bit product keeps x * 65536 from overflowing. For example, x 0 on a 1920-pixel-wide
    // screen gives 32768 / 1920 = 17, a point inside pixel 0.
    move.mi.dx = static_cast<LONG>((screen.x * 65536LL + 32768) / GetSystemMetrics(SM_CXSCREEN));
    move.mi.dy = static_cast<LONG>((screen.y * 65536LL + 32768) / GetSystemMetrics(SM_CYSCREEN));
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return move;
}

// Moves the cursor over the client point and checks that nothing else is on top there.
bool PointAt(HWND hwnd, POINT client)
{
    // A window that is already gone fails before the cursor moves.
    if (!IsWindow(hwnd))
        return false;
    const POINT screen = ClientToScreenPt(hwnd, client);
    if (!MoveCursor(screen))
        return false;
    // The window under the point must share the target's root, so one of the target's own children
    // passes. Any other top-level window lying on top fails.
    HWND under = WindowFromPoint(screen);
    return under && GetAncestor(under, GA_ROOT) == GetAncestor(hwnd, GA_ROOT);
}

// downs and ups alternate: one press and release per count, all in one batch.
bool Buttons(HWND hwnd, POINT client, int button, int count, std::initializer_list<WORD> mods)
{
    // Both inputs are built first, so a bad button number fails before the cursor moves.
    INPUT down, up;
    if (!ButtonInput(button, false, down) || !ButtonInput(button, true, up))
        return false;
    if (!PointAt(hwnd, client))
        return false;
    // The move again in the same batch: a late motion event that put the cursor back after
    // it settled cannot come between it and the press.
    std::vector<INPUT> inputs{AbsoluteMove(ClientToScreenPt(hwnd, client))};
    AddMods(inputs, mods, false);
    // A count of 2 gives down, up, down, up, which DoubleClick relies on to make a double click.
    for (int i = 0; i < count; ++i)
    {
        inputs.push_back(down);
        inputs.push_back(up);
    }
    AddMods(inputs, mods, true);
    return Send(inputs);
}

// A lone press or release for drags: the other half is sent by a later call, and no modifiers are
// added.
bool OneButton(HWND hwnd, POINT client, int button, bool up)
{
    INPUT in;
    if (!ButtonInput(button, up, in) || !PointAt(hwnd, client))
        return false;
    std::vector<INPUT> inputs{in};
    return Send(inputs);
}

}  // namespace

// On failure the Process holds only the error from CreateProcessW, with no handles and pid 0. The
// primary thread's handle is kept only for a suspended start, for Resume to use. A negative
// showWindow leaves the child's show state to its default.
Process Process::Start(const std::wstring& exePath, const std::vector<std::wstring>& args, const std::wstring& workDir,
                       bool suspended, int showWindow)
{
    Process p;
    std::wstring cmd = CommandLine(exePath, args);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (showWindow >= 0)
    {
        si.dwFlags |= STARTF_USESHOWWINDOW;
        si.wShowWindow = static_cast<WORD>(showWindow);
    }
    PROCESS_INFORMATION pi{};
    // cmd must be a writable buffer, because CreateProcessW may change it. An empty workDir starts
    // the child in this process's current directory.
    if (!CreateProcessW(exePath.c_str(), cmd.data(), nullptr, nullptr, FALSE, suspended ? CREATE_SUSPENDED : 0, nullptr,
                        workDir.empty() ? nullptr : workDir.c_str(), &si, &pi))
    {
        p.m_error = GetLastError();
        return p;
    }
    if (suspended)
        p.m_thread = pi.hThread;
    else
        CloseHandle(pi.hThread);
    p.m_process = pi.hProcess;
    p.m_pid = pi.dwProcessId;
    return p;
}

// Leaves other empty, so its destructor neither kills nor closes anything.
Process::Process(Process&& other) noexcept
    : m_process(std::exchange(other.m_process, nullptr)), m_thread(std::exchange(other.m_thread, nullptr)),
      m_pid(std::exchange(other.m_pid, 0)), m_error(std::exchange(other.m_error, 0))
{}

Process& Process::operator=(Process&& other) noexcept
{
    if (this != &other)
    {
        // Ends the process this object held before taking the new one, just as the destructor
        // would.
        Kill();
        Close();
        m_process = std::exchange(other.m_process, nullptr);
        m_thread = std::exchange(other.m_thread, nullptr);
        m_pid = std::exchange(other.m_pid, 0);
        m_error = std::exchange(other.m_error, 0);
    }
    return *this;
}

// Ends a child that is still running, so a test that stops partway leaves no process behind.
Process::~Process()
{
    Kill();
    Close();
}

void Process::Close()
{
    if (m_process)
        CloseHandle(m_process);
    if (m_thread)
        CloseHandle(m_thread);
    m_process = nullptr;
    m_thread = nullptr;
}

// Works once: the thread handle is closed and cleared whether or not ResumeThread succeeded, so a
// second call returns false.
bool Process::Resume()
{
    if (!m_thread)
        return false;
    const bool resumed = ResumeThread(m_thread) != static_cast<DWORD>(-1);
    CloseHandle(m_thread);
    m_thread = nullptr;
    return resumed;
}

long long Process::CreatedAt() const
{
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!m_process || !GetProcessTimes(m_process, &created, &exited, &kernel, &user))
        return -1;
    // FILETIME counts 100 ns from 1601; time() counts seconds from 1970.
    const ULONGLONG ticks = (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    // For example, 116444736000000000 ticks is 11644473600 s, which gives 0, the start of 1970.
    // Returns -1 when there is no handle or the times cannot be read.
    return static_cast<long long>(ticks / 10000000ULL) - 11644473600LL;
}

// Returns false on timeout, when there is no handle, or when the exit code cannot be read;
// exitCode may be null.
bool Process::WaitExit(DWORD ms, DWORD* exitCode)
{
    if (!m_process || WaitForSingleObject(m_process, ms) != WAIT_OBJECT_0)
        return false;
    if (exitCode && !GetExitCodeProcess(m_process, exitCode))
        return false;
    return true;
}

// Alive only while a zero wait times out. A process that has exited and a failed wait both count
// as not alive.
bool Process::Alive() const { return m_process && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT; }

// Does nothing to a process that has already ended. Otherwise it waits after terminating, so the
// process has normally ended by the time Kill returns.
void Process::Kill()
{
    if (!Alive())
        return;
    TerminateProcess(m_process, kKilledExitCode);
    WaitForSingleObject(m_process, kKillWaitMs);
}

std::wstring QuoteArg(const std::wstring& arg)
{
    // An empty argument is quoted too, so it still counts as an argument.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg)
    {
        if (c == L'\\')
        {
            ++backslashes;
            continue;
        }
        // Backslashes count as escapes only in front of a quote.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        out += c;
        backslashes = 0;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

std::wstring CommandLine(const std::wstring& exePath, const std::vector<std::wstring>& args)
{
    // The program name is parsed without escapes, and a path cannot hold a quote.
    std::wstring cmd = L"\"" + exePath + L"\"";
    for (const auto& a : args)
        cmd += L" " + QuoteArg(a);
    return cmd;
}

// Dispatches this thread's messages until ms have passed, sleeping in MsgWaitForMultipleObjects so
// it wakes as soon as a message comes. Pump(0) dispatches what is already queued and returns. A
// WM_QUIT is posted again before returning, so an outer loop still sees it.
void Pump(DWORD ms)
{
    const ULONGLONG deadline = GetTickCount64() + ms;
    for (;;)
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
            {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(deadline - now), QS_ALLINPUT);
    }
}

std::wstring ClassName(HWND hwnd)
{
    wchar_t buf[256];
    // Longer class names come back cut to 255 characters; a failed read gives an empty string.
    const int n = GetClassNameW(hwnd, buf, 256);
    return std::wstring(buf, n > 0 ? n : 0);
}

std::vector<HWND> TopWindows(DWORD pid)
{
    TopSearch search{pid, {}};
    EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

namespace {

// Out-of-context event hooks take no context of their own; one watch runs at a time.
WindowWatch* g_watch = nullptr;

}  // namespace

// A second watch made while one is live gets no hook. Clearing g_watch after a failed hook lets a
// later watch try again.
WindowWatch::WindowWatch(DWORD pid) : m_pid(pid)
{
    if (g_watch)
        return;
    g_watch = this;
    m_hook = SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_SHOW, nullptr, OnEvent, pid, 0, WINEVENT_OUTOFCONTEXT);
    if (!m_hook)
        g_watch = nullptr;
}

// Only the watch that got a hook clears g_watch, so one without a hook leaves the live watch in
// place.
WindowWatch::~WindowWatch()
{
    if (m_hook)
    {
        UnhookWinEvent(m_hook);
        g_watch = nullptr;
    }
}

// Keeps only shows of whole windows (OBJID_WINDOW with CHILDID_SELF), not of objects within them.
void CALLBACK WindowWatch::OnEvent(HWINEVENTHOOK, DWORD, HWND hwnd, LONG idObject, LONG idChild, DWORD, DWORD)
{
    if (g_watch && hwnd && idObject == OBJID_WINDOW && idChild == CHILDID_SELF)
        g_watch->Note(hwnd);
}

// Records each window once, in the order first seen. The class is read straight away, and a window
// that is already gone is recorded as "gone".
void WindowWatch::Note(HWND hwnd)
{
    if (std::find(m_seen.begin(), m_seen.end(), hwnd) != m_seen.end())
        return;
    m_seen.push_back(hwnd);
    m_names.push_back(IsWindow(hwnd) ? ClassName(hwnd) : L"gone");
}

// Polls alongside the hook, catching visible windows the hook did not report.
void WindowWatch::Look()
{
    for (HWND w : TopWindows(m_pid))
        Note(w);
}

bool WindowWatch::UntilExit(Process& process, DWORD ms)
{
    const ULONGLONG deadline = GetTickCount64() + ms;
    for (;;)
    {
        Look();
        const ULONGLONG now = GetTickCount64();
        // Waits at most 10 ms per pass, and 0 once the deadline has passed, so the last pass still
        // looks once and checks once for exit.
        const DWORD left = now >= deadline ? 0 : static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 10));
        HANDLE h = process.Handle();
        const DWORD r = MsgWaitForMultipleObjects(1, &h, FALSE, left, QS_ALLINPUT);
        MSG msg;
        // Dispatching here is what lets the hook's out-of-context events reach OnEvent during the
        // wait.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        if (r == WAIT_OBJECT_0)
        {
            // Events the process raised before its end may still be on their way.
            Pump(50);
            return true;
        }
        if (now >= deadline)
            return false;
    }
}

// True as soon as any window of the process has been seen, whether by the hook or by a look.
bool WindowWatch::UntilShown(DWORD ms)
{
    return WaitUntil(
        [&] {
            Look();
            return !m_seen.empty();
        },
        ms, 10);
}

// A null className takes the first visible top-level window of the process. Returns null when none
// appeared in time.
HWND WaitTopWindow(DWORD pid, const wchar_t* className, DWORD timeoutMs)
{
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND h : TopWindows(pid))
            {
                if (!className || SameClass(h, className))
                {
                    found = h;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

// besides lets a caller skip a dialog it already holds and find another one. Returns null when
// none is found.
HWND FindDialog(DWORD pid, HWND besides)
{
    for (HWND h : TopWindows(pid))
    {
        if (h != besides && SameClass(h, kDialogClass))
            return h;
    }
    return nullptr;
}

HWND WaitDialog(DWORD pid, DWORD timeoutMs, HWND besides)
{
    HWND found = nullptr;
    WaitUntil([&] { return (found = FindDialog(pid, besides)) != nullptr; }, timeoutMs);
    return found;
}

// GetDlgItem looks only at the direct children of parent.
HWND WaitChildById(HWND parent, int id, DWORD ms)
{
    HWND found = nullptr;
    WaitUntil([&] { return (found = GetDlgItem(parent, id)) != nullptr; }, ms);
    return found;
}

// Searches every descendant, not only direct children, and returns the first match in
// EnumChildWindows order, or null.
HWND FindDescendantByClass(HWND parent, const wchar_t* cls)
{
    ClassSearch search{cls, nullptr};
    EnumChildWindows(parent, MatchClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool WaitGone(HWND hwnd, DWORD timeoutMs)
{
    return WaitUntil([&] { return !IsWindow(hwnd); }, timeoutMs);
}

std::wstring Text(HWND hwnd)
{
    DWORD_PTR len = 0;
    // A program that hangs or does not answer within the timeout gives an empty string, the same
    // as an empty text.
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &len))
        return {};
    // The text may change between the two messages: a buffer that the text fills to its last
    // place may have cut a longer one short, so it is read again into a larger one.
    std::wstring buf(len + 2, L'\0');
    DWORD_PTR got = 0;
    for (;;)
    {
        if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()), SMTO_ABORTIFHUNG,
                                 kMessageTimeoutMs, &got))
            return {};
        // For example, a length of 5 gives 7 places. A reply of 5 characters fits and the loop
        // ends. If the text has grown to 10, 6 come back, and since 6 + 1 is not below 7, the
        // buffer doubles to 14 and the text is read again.
        if (got + 1 < buf.size())
            break;
        buf.assign(2 * buf.size(), L'\0');
    }
    buf.resize(got);
    return buf;
}

// An item whose length cannot be read stays as an empty string, so the indexes still match the
// combo's.
std::vector<std::wstring> ComboItems(HWND combo)
{
    std::vector<std::wstring> items;
    DWORD_PTR count = 0;
    if (!SendMessageTimeoutW(combo, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &count) ||
        count == static_cast<DWORD_PTR>(CB_ERR))
        return items;
    for (WPARAM i = 0; i < count; ++i)
    {
        DWORD_PTR len = 0;
        if (!SendMessageTimeoutW(combo, CB_GETLBTEXTLEN, i, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &len) ||
            len == static_cast<DWORD_PTR>(CB_ERR))
        {
            items.emplace_back();
            continue;
        }
        std::wstring text(len + 1, L'\0');
        DWORD_PTR got = 0;
        SendMessageTimeoutW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                            kMessageTimeoutMs, &got);
        // Keeps at most the length first read, and drops the terminator.
        text.resize(std::min<std::size_t>(got, len));
        items.push_back(text);
    }
    return items;
}

std::wstring MessageBoxText(HWND box)
{
    // Empty when the box has no control with kMessageBoxTextId.
    HWND text = GetDlgItem(box, kMessageBoxTextId);
    return text ? Text(text) : std::wstring();
}

bool MessageBoxHasIcon(HWND box)
{
    HWND icon = GetDlgItem(box, kMessageBoxIconId);
    DWORD_PTR handle = 0;
    // True only when the icon control answers STM_GETICON within the timeout with a non-null icon.
    return icon && SendMessageTimeoutW(icon, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, kMessageTimeoutMs, &handle) &&
           handle != 0;
}

// Compares a screen capture of the icon control with each standard icon drawn at the same size,
// and the first match wins. Returns "none" for a missing or hidden control, "unreadable" for a
// failed capture, and "other" when no candidate matches. The capture is taken from the screen, so
// the box must be uncovered.
std::string MessageBoxIconName(HWND box)
{
    HWND icon = GetDlgItem(box, kMessageBoxIconId);
    if (!icon || !IsWindowVisible(icon))
        return "none";
    const Image shot = CaptureClient(icon);
    if (shot.w == 0)
        return "unreadable";
    struct Standard
    {
        LPCWSTR id;
        const char* name;
    };
    const Standard standards[] = {
        {IDI_EXCLAMATION, "exclamation"}, {IDI_HAND, "hand"}, {IDI_QUESTION, "question"}, {IDI_ASTERISK, "asterisk"}};
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, shot.w, shot.h);
    HGDIOBJ old = SelectObject(dc, bmp);
    std::string found = "other";
    for (const Standard& s : standards)
    {
        // Drawn over black and over white: where both agree the icon is opaque.
        std::vector<COLORREF> over[2];
        for (int pass = 0; pass < 2; ++pass)
        {
            RECT rc{0, 0, shot.w, shot.h};
            FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(pass ? WHITE_BRUSH : BLACK_BRUSH)));
            DrawIconEx(dc, 0, 0, LoadIconW(nullptr, s.id), shot.w, shot.h, 0, nullptr, DI_NORMAL);
            for (int y = 0; y < shot.h; ++y)
                for (int x = 0; x < shot.w; ++x)
                    over[pass].push_back(GetPixel(dc, x, y));
        }
        int opaque = 0, same = 0;
        for (int y = 0; y < shot.h; ++y)
            for (int x = 0; x < shot.w; ++x)
            {
                const std::size_t i = static_cast<std::size_t>(y * shot.w + x);
                // Pixels that differ between the black and white passes are partly see-through, so
                // the box's own background would show in them; only pixels that agree are
                // compared.
                if (over[0][i] != over[1][i])
                    continue;
                ++opaque;
                same += shot.At(x, y) == over[0][i];
            }
        // A candidate matches only when every one of its opaque pixels equals the capture. A
        // candidate with no opaque pixel never matches.
        if (opaque > 0 && same == opaque)
        {
            found = s.name;
            break;
        }
    }
    // The original bitmap is selected back before the new one is deleted.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return found;
}

int StatusPaneLength(HWND statusBar, int pane)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(statusBar, SB_GETTEXTLENGTHW, static_cast<WPARAM>(pane), 0, SMTO_ABORTIFHUNG,
                             kMessageTimeoutMs, &result))
        return -1;
    // The low word of the answer is the text length; -1 means no answer came.
    return LOWORD(result);
}

// Reserves memory in the process that owns the window, for messages whose LPARAM must point into
// the receiver's own memory. Nothing is reserved when the window has no process or the process
// cannot be opened.
RemoteBuffer::RemoteBuffer(HWND owner, std::size_t bytes) : m_size(bytes)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(owner, &pid);
    m_process = pid ? OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid) : nullptr;
    if (m_process)
        m_address = VirtualAllocEx(m_process, nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

RemoteBuffer::~RemoteBuffer()
{
    if (m_address)
        VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
    if (m_process)
        CloseHandle(m_process);
}

bool RemoteBuffer::Write(const void* in, std::size_t bytes)
{
    SIZE_T done = 0;
    // Refuses more bytes than were reserved, and succeeds only when every byte was written.
    return m_address && bytes <= m_size && WriteProcessMemory(m_process, m_address, in, bytes, &done) && done == bytes;
}

bool RemoteBuffer::Clear()
{
    std::vector<char> zeros(m_size, 0);
    return Write(zeros.data(), zeros.size());
}

bool RemoteBuffer::Read(void* out, std::size_t bytes) const
{
    SIZE_T done = 0;
    return m_address && bytes <= m_size && ReadProcessMemory(m_process, m_address, out, bytes, &done) && done == bytes;
}

// Reads each part's right edge, text, text result and rectangle through buffers in the bar's
// process. why names the first step that failed, and parts holds only the parts read before it.
bool ReadStatusParts(HWND bar, std::vector<StatusPart>& parts, std::string* why)
{
    auto fail = [&](const std::string& step) {
        if (why)
            *why = step;
        return false;
    };
    auto send = [&](UINT msg, WPARAM wp, LPARAM lp, DWORD_PTR* result) {
        return SendMessageTimeoutW(bar, msg, wp, lp, SMTO_ABORTIFHUNG, kMessageTimeoutMs, result) != 0;
    };
    parts.clear();
    // A bar that reports more than 16 parts fails rather than having its edges read from a 16-slot
    // buffer.
    constexpr int kMaxParts = 16;
    RemoteBuffer edges(bar, kMaxParts * sizeof(int));
    if (!edges.Ok())
        return fail("no memory in the bar's process (error " + std::to_string(GetLastError()) + ")");
    DWORD_PTR count = 0;
    // Zeroed first, so slots the bar does not fill read as 0.
    if (!edges.Clear() || !send(SB_GETPARTS, kMaxParts, edges.Address(), &count))
        return fail("SB_GETPARTS unanswered");
    if (count > static_cast<DWORD_PTR>(kMaxParts))
        return fail("SB_GETPARTS: " + std::to_string(count) + " parts");
    int right[kMaxParts] = {};
    if (!edges.Read(right, sizeof right))
        return fail("SB_GETPARTS: edges unreadable");
    for (int i = 0; i < static_cast<int>(count); ++i)
    {
        StatusPart part;
        part.right = right[i];
        DWORD_PTR len = 0;
        if (!send(SB_GETTEXTLENGTHW, static_cast<WPARAM>(i), 0, &len))
            return fail("SB_GETTEXTLENGTH unanswered, part " + std::to_string(i));
        part.length = LOWORD(len);
        // One character more than the length, filled with a mark, shows where the text ends.
        RemoteBuffer text(bar, (part.length + 2) * sizeof(wchar_t));
        std::vector<wchar_t> marks(part.length + 2, L'#');
        if (!text.Write(marks.data(), marks.size() * sizeof(wchar_t)))
            return fail("no text buffer, part " + std::to_string(i));
        DWORD_PTR got = 0;
        if (!send(SB_GETTEXTW, static_cast<WPARAM>(i), text.Address(), &got))
            return fail("SB_GETTEXT unanswered, part " + std::to_string(i));
        if (!text.Read(marks.data(), marks.size() * sizeof(wchar_t)))
            return fail("SB_GETTEXT: text unreadable, part " + std::to_string(i));
        part.text.assign(marks.begin(), std::find(marks.begin(), marks.end(), L'\0'));
        // The low word of SB_GETTEXT's answer is kept as textResult and the high word as type,
        // apart from the text itself.
        part.textResult = LOWORD(got);
        part.type = HIWORD(got);
        RemoteBuffer rect(bar, sizeof(RECT));
        DWORD_PTR ok = 0;
        // An SB_GETRECT answer of FALSE also counts as a failure.
        if (!rect.Clear() || !send(SB_GETRECT, static_cast<WPARAM>(i), rect.Address(), &ok) || !ok ||
            !rect.Read(&part.rect, sizeof part.rect))
            return fail("SB_GETRECT unanswered, part " + std::to_string(i));
        parts.push_back(part);
    }
    return true;
}

RECT WindowRect(HWND hwnd)
{
    // Stays a zero RECT when the window cannot be read.
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    return rc;
}

RECT ClientRect(HWND hwnd)
{
    RECT rc{};
    GetClientRect(hwnd, &rc);
    return rc;
}

POINT ClientToScreenPt(HWND hwnd, POINT client)
{
    ClientToScreen(hwnd, &client);
    return client;
}

// Returns true once the cursor has read back at the point for kCursorSettleMs since the last warp,
// and false when timeoutMs runs out first. For example, with a warp at 0 and every read matching,
// it returns at about 100 ms. A mismatch read at 40 warps again, so the cursor must then hold
// until about 140 ms.
bool MoveCursor(POINT screen, DWORD timeoutMs)
{
    // A motion event still in flight from the X server can move the cursor back just after
    // the warp, and a press then lands at the old point. GetCursorPos shows such a change for
    // 100 ms, so a full window of matching samples means it held; a mismatch means warp again.
    const ULONGLONG start = GetTickCount64();
    ULONGLONG warped = start;
    SetCursorPos(screen.x, screen.y);
    for (;;)
    {
        Pump(kCursorPollMs);
        const ULONGLONG now = GetTickCount64();
        POINT pos{};
        if (GetCursorPos(&pos) && pos.x == screen.x && pos.y == screen.y)
        {
            if (now - warped >= kCursorSettleMs)
                return true;
            // A match inside the settle window keeps waiting, with no new warp and no timeout
            // check.
            continue;
        }
        if (now - start >= timeoutMs)
            return false;
        SetCursorPos(screen.x, screen.y);
        warped = now;
    }
}

bool Click(HWND hwnd, POINT client, int button, std::initializer_list<WORD> mods)
{
    return Buttons(hwnd, client, button, 1, mods);
}

bool DoubleClick(HWND hwnd, POINT client, std::initializer_list<WORD> mods)
{
    return Buttons(hwnd, client, 0, 2, mods);
}

// Sends the move and the clicks in one batch, skipping PointAt's settling and its check that
// nothing covers the point. Adds no modifiers; count works as in Buttons.
bool QuickClick(HWND hwnd, POINT client, int button, int count)
{
    INPUT down, up;
    if (!IsWindow(hwnd) || !ButtonInput(button, false, down) || !ButtonInput(button, true, up))
        return false;
    std::vector<INPUT> inputs{AbsoluteMove(ClientToScreenPt(hwnd, client))};
    for (int i = 0; i < count; ++i)
    {
        inputs.push_back(down);
        inputs.push_back(up);
    }
    return Send(inputs);
}

bool Press(HWND hwnd, POINT client, int button) { return OneButton(hwnd, client, button, false); }

bool Release(HWND hwnd, POINT client, int button) { return OneButton(hwnd, client, button, true); }

bool Key(WORD vk) { return KeyChord({}, vk); }

bool KeyChord(std::initializer_list<WORD> mods, WORD vk)
{
    std::vector<INPUT> inputs;
    AddMods(inputs, mods, false);
    inputs.push_back(KeyInput(vk, false));
    inputs.push_back(KeyInput(vk, true));
    AddMods(inputs, mods, true);
    return Send(inputs);
}

bool TypeText(const std::wstring& text)
{
    std::vector<INPUT> inputs;
    for (wchar_t ch : text)
    {
        inputs.push_back(UnicodeInput(ch, false));
        inputs.push_back(UnicodeInput(ch, true));
    }
    return Send(inputs);
}

// Succeeds only when the box comes to the front, the key is sent, and the box is gone within
// timeoutMs.
bool AnswerBox(HWND box, WORD vk, DWORD timeoutMs) { return SetForeground(box) && Key(vk) && WaitGone(box, timeoutMs); }

bool SetForeground(HWND hwnd)
{
    // Works on the top-level window that holds hwnd, because activation belongs to it rather than
    // to a child.
    HWND root = GetAncestor(hwnd, GA_ROOT);
    if (!root)
        return false;
    for (int attempt = 0; attempt < kForegroundAttempts; ++attempt)
    {
        // A minimized window is restored before each attempt, since it cannot become active while
        // iconic.
        if (IsIconic(root))
            ShowWindow(root, SW_RESTORE);
        BringWindowToTop(root);
        SetForegroundWindow(root);
        // Keys reach a program only once its own thread has taken the activation and given a
        // window the focus; until then Wine drops them.
        if (WaitUntil(
                [&] {
                    GUITHREADINFO gi{};
                    gi.cbSize = sizeof(gi);
                    return GetForegroundWindow() == root &&
                           GetGUIThreadInfo(GetWindowThreadProcessId(root, nullptr), &gi) && gi.hwndActive == root &&
                           gi.hwndFocus != nullptr;
                },
                kForegroundWaitMs))
            return true;
    }
    return false;
}

bool InMenuMode(HWND hwnd)
{
    GUITHREADINFO gi{};
    gi.cbSize = sizeof(gi);
    // False when GetGUIThreadInfo fails, so a window that is gone reads as not in menu mode.
    return GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &gi) && (gi.flags & GUI_INMENUMODE);
}

// Chooses a menu item by keyboard: Alt, then the title's access key, then the item's. True means
// only that the item's key was sent, not that its command ran.
bool MenuCommand(HWND hwnd, WORD title, WORD item, std::string* why)
{
    auto fail = [&](const char* step) {
        if (why)
            *why = step;
        return false;
    };
    // Alt alone, then each letter once the step before has shown: Wine puts its key state
    // back to the X server's (where no key is down) whenever it reads a pointer crossing or
    // focus event, and one read late, while a held Alt was on its way, turned Alt+letter into
    // the bare letter. A key pressed and let go on its own has nothing to lose.
    if (!SetForeground(hwnd))
        return fail("the window did not come to the front");
    if (!Key(VK_MENU))
        return fail("Alt was not sent");
    if (!WaitUntil([&] { return InMenuMode(hwnd); }, 5000))
        return fail("Alt did not start the menu loop");
    if (!Key(title))
        return fail("the title's key was not sent");
    // The menu's popup window belongs to the window's own thread, so that thread is searched for
    // it.
    const DWORD thread = GetWindowThreadProcessId(hwnd, nullptr);
    if (!WaitUntil([&] { return MenuPopup(thread) != nullptr; }, 5000))
        return fail("the menu did not open");
    if (!Key(item))
        return fail("the item's key was not sent");
    return true;
}

namespace {

struct PopupSearch
{
    HWND found = nullptr;
};

// Skips windows that are invisible or not of the menu class, and stops at the first that is both.
BOOL CALLBACK FindPopup(HWND w, LPARAM lp)
{
    if (!IsWindowVisible(w) || !SameClass(w, kMenuClass))
        return TRUE;
    reinterpret_cast<PopupSearch*>(lp)->found = w;
    return FALSE;
}

}  // namespace

// Returns null while the thread shows no menu.
HWND MenuPopup(DWORD thread)
{
    PopupSearch search;
    EnumThreadWindows(thread, FindPopup, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Saves the press counts at construction for Restore to compare against later.
LockKeys::LockKeys()
{
    for (int i = 0; i < 3; ++i)
        m_presses[i] = g_lockPresses[i];
}

LockKeys::~LockKeys() { Restore(); }

// Presses each lock key once more if it has been pressed an odd number of times since
// construction. For example, 3 presses since then means one more, which brings its toggle back.
// Unsigned subtraction keeps the parity right even after wrapping. That extra press is counted
// too, so a second Restore does nothing. Every key is tried even after one fails.
bool LockKeys::Restore()
{
    bool ok = true;
    for (int i = 0; i < 3; ++i)
        if ((g_lockPresses[i] - m_presses[i]) % 2 != 0)
            ok = Key(kLockKeys[i]) && ok;
    return ok;
}

// Returns CLR_INVALID outside the image. No captured RGB value has a nonzero high byte, so an
// outside pixel never equals a captured colour.
COLORREF Image::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return CLR_INVALID;
    return px[static_cast<size_t>(y) * w + x];
}

// Returns an empty Image (w 0) when the size is not positive or any GDI step fails.
Image CaptureScreen(POINT origin, int w, int h)
{
    if (w <= 0 || h <= 0)
        return {};

    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A negative height asks for a top-down DIB, so px runs row by row from the top-left pixel.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;

    Image image;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bmp && bits)
    {
        HGDIOBJ old = SelectObject(mem, bmp);
        if (BitBlt(mem, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY))
        {
            // Makes sure the BitBlt has finished writing the bits before they are read through the
            // pointer.
            GdiFlush();
            const auto* src = static_cast<const std::uint32_t*>(bits);
            image.w = w;
            image.h = h;
            image.px.resize(static_cast<size_t>(w) * h);
            for (size_t i = 0; i < image.px.size(); ++i)
            {
                const std::uint32_t p = src[i];
                // Each 32-bit BI_RGB pixel holds blue in its low byte, so the bytes are reordered
                // into a COLORREF.
                image.px[i] = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        }
        SelectObject(mem, old);
        DeleteObject(bmp);
    }
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return image;
}

// Counts the pixels of exactly colour in columns left through right - 1, over every row, and
// bounds them with inclusive edges. With no match, count is 0 and box stays inverted as {w, h, -1,
// -1}. Columns outside the image never match.
Ink InkIn(const Image& image, int left, int right, COLORREF colour)
{
    Ink ink;
    ink.box = RECT{image.w, image.h, -1, -1};
    for (int y = 0; y < image.h; ++y)
        for (int x = left; x < right; ++x)
            if (image.At(x, y) == colour)
            {
                ++ink.count;
                ink.box.left = std::min(ink.box.left, static_cast<LONG>(x));
                ink.box.right = std::max(ink.box.right, static_cast<LONG>(x));
                ink.box.top = std::min(ink.box.top, static_cast<LONG>(y));
                ink.box.bottom = std::max(ink.box.bottom, static_cast<LONG>(y));
            }
    return ink;
}

Image CaptureClient(HWND hwnd)
{
    RECT rc{};
    if (!GetClientRect(hwnd, &rc))
        return {};
    // Captures the screen pixels over the client area, so whatever covers that area is captured
    // too.
    return CaptureScreen(ClientToScreenPt(hwnd, POINT{0, 0}), rc.right, rc.bottom);
}

Image CaptureWindow(HWND hwnd)
{
    RECT rc{};
    if (!GetWindowRect(hwnd, &rc))
        return {};
    return CaptureScreen(POINT{rc.left, rc.top}, rc.right - rc.left, rc.bottom - rc.top);
}

// Writes a binary P6 PPM: a text header with width, height and 255, then red, green and blue bytes
// for each pixel, row by row. An image whose pixel count does not match its size is refused.
// Success needs both the writes and the close to succeed.
bool SavePpm(const Image& image, const std::wstring& path)
{
    if (image.w <= 0 || image.h <= 0 || image.px.size() != static_cast<size_t>(image.w) * image.h)
        return false;
    FILE* f = _wfopen(path.c_str(), L"wb");
    if (!f)
        return false;
    std::vector<unsigned char> rgb;
    rgb.reserve(image.px.size() * 3);
    for (COLORREF c : image.px)
    {
        rgb.push_back(GetRValue(c));
        rgb.push_back(GetGValue(c));
        rgb.push_back(GetBValue(c));
    }
    const bool ok = std::fprintf(f, "P6\n%d %d\n255\n", image.w, image.h) > 0 &&
                    std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace drv
