// End-to-end test driver: starts a program as a separate process and drives
// its windows with real input, as a user would.
//   Process        a started program, killed on destruction if still running
//   RemoteBuffer   memory in another program, for the messages that carry a pointer
//   Image          pixels captured from the screen
//   free functions find windows, read texts and message boxes, send input, capture, wait
// Wine's Open and Save As dialogs, and files held or measured around them, are in
// file_dialogs.h.
// Every wait is bounded; a helper that gives up returns false, nullptr or an
// empty value, so the caller can fail naming the step.
#pragma once

#include <windows.h>
#include <dlgs.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace drv {

// A child process started with CreateProcessW; owns its handles.
class Process
{
public:
    static constexpr UINT kKilledExitCode = 0xDEAD;

    // On failure the result has Pid() == 0 and Error() holds GetLastError(). A process started
    // suspended runs nothing of its own until Resume, so a watch set on it first misses nothing.
    // A showWindow of 0 or more is handed over in the start-up info (STARTF_USESHOWWINDOW), as
    // a shortcut's "Run" setting or start /max hands it.
    static Process Start(const std::wstring& exePath, const std::vector<std::wstring>& args,
                         const std::wstring& workDir = L"", bool suspended = false, int showWindow = -1);

    Process() = default;
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    ~Process();

    DWORD Pid() const { return m_pid; }
    HANDLE Handle() const { return m_process; }
    DWORD Error() const { return m_error; }

    // True once the process has ended within ms; then *exitCode gets its code.
    bool WaitExit(DWORD ms, DWORD* exitCode = nullptr);
    bool Alive() const;
    // Terminates with kKilledExitCode and waits a bounded time for the end.
    void Kill();
    // Lets a process started suspended run.
    bool Resume();
    // When the system created the process, in seconds since 1970 as time() counts them; -1 if
    // unknown. A program that reads the clock at start-up reads this second or a later one.
    long long CreatedAt() const;

private:
    void Close();

    HANDLE m_process = nullptr;
    HANDLE m_thread = nullptr;
    DWORD m_pid = 0;
    DWORD m_error = 0;
};

// One argument quoted so that CommandLineToArgvW and the C runtime give it back unchanged.
std::wstring QuoteArg(const std::wstring& arg);
// The command line Process::Start passes: quoted program path, then quoted arguments.
std::wstring CommandLine(const std::wstring& exePath, const std::vector<std::wstring>& args);

// Sleeps for ms while dispatching this thread's own messages.
void Pump(DWORD ms);

// Polls cond every stepMs (every 4 x stepMs once kQuickWaitMs has passed) until it holds or
// timeoutMs has passed; checks once more at the end.
// The default leaves room for a loaded two-core machine; a wait whose condition holds ends at once.
// The step is short because a wait costs whole steps: the game answers most input within a few
// milliseconds, and a run of thousands of actions waits on every one. A wait that lasts beyond
// kQuickWaitMs is one on Wine itself (a process starting, a file dialog), and polls four times
// less often: each poll asks the server, and forty entries polling every 5 ms kept cores busy.
constexpr DWORD kQuickWaitMs = 250;
template <class F> bool WaitUntil(F cond, DWORD timeoutMs = 5000, DWORD stepMs = 5)
{
    const ULONGLONG start = GetTickCount64(), deadline = start + timeoutMs;
    for (;;)
    {
        if (cond())
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return static_cast<bool>(cond());
        Pump(now - start < kQuickWaitMs ? stepMs : 4 * stepMs);
    }
}

// The class of dialogs and message boxes.
constexpr wchar_t kDialogClass[] = L"#32770";
// The class of a menu's window while it is shown.
constexpr wchar_t kMenuClass[] = L"#32768";
// A message box's text is the static with this ID, in Windows and in Wine alike.
constexpr int kMessageBoxTextId = 0xFFFF;
// Wine gives a message box's icon static the common dialogs' first static ID (1088), and
// keeps it visible even in a box that shows no icon.
constexpr int kMessageBoxIconId = stc1;

std::wstring ClassName(HWND hwnd);
// Visible top-level windows of the process, in z-order.
std::vector<HWND> TopWindows(DWORD pid);

// Every window a process shows while it runs, seen through the system's show events and by
// looking at its top-level windows in between. Set it on a process started suspended, then
// resume the process: a window shown and gone again before the exit is seen all the same.
class WindowWatch
{
public:
    explicit WindowWatch(DWORD pid);
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    bool Ok() const { return m_hook != nullptr; }
    // Watches until the process ends or ms have passed; true if it ended.
    bool UntilExit(Process& process, DWORD ms);
    // Watches for ms, or until a window has been shown.
    bool UntilShown(DWORD ms);
    // The windows seen shown, each once, by class name (or "gone" when it no longer exists).
    const std::vector<std::wstring>& Shown() const { return m_names; }

private:
    static void CALLBACK OnEvent(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD);
    void Note(HWND hwnd);
    void Look();

    DWORD m_pid;
    HWINEVENTHOOK m_hook = nullptr;
    std::vector<HWND> m_seen;
    std::vector<std::wstring> m_names;
};
// First visible top-level window of the process, with that class unless className is null.
HWND WaitTopWindow(DWORD pid, const wchar_t* className, DWORD timeoutMs);
// A visible dialog (class kDialogClass) of the process other than besides, or nullptr; with
// besides a dialog that is already open, this finds the box it shows over itself.
HWND FindDialog(DWORD pid, HWND besides = nullptr);
HWND WaitDialog(DWORD pid, DWORD timeoutMs, HWND besides = nullptr);
HWND WaitChildById(HWND parent, int id, DWORD ms);
// Any descendant, at any depth, whose class matches cls ignoring case.
HWND FindDescendantByClass(HWND parent, const wchar_t* cls);
// Waits until the window is destroyed. A dialog is hidden before its modal loop ends, and
// that loop still takes keys, without the owner's accelerators: a key meant for the owner
// is safe to send only once the dialog is gone, not when it is merely hidden.
bool WaitGone(HWND hwnd, DWORD timeoutMs = 5000);

// Window text through WM_GETTEXT, which is marshalled between processes; empty on failure.
std::wstring Text(HWND hwnd);
// The items of a combo box's list, in order, through CB_GETLBTEXT, which is marshalled
// between processes too; empty when the box does not answer.
std::vector<std::wstring> ComboItems(HWND combo);
std::wstring MessageBoxText(HWND box);
bool MessageBoxHasIcon(HWND box);
// The standard icon a message box shows, told apart by the icon's opaque pixels on the
// screen: "exclamation", "hand", "question" or "asterisk"; "none" when its icon static is
// missing or hidden, "other" for an icon that is none of those, "unreadable" when the
// capture fails. The box must be on top and drawn.
std::string MessageBoxIconName(HWND box);
// Length of a status bar part's text, or -1 if the bar did not answer.
int StatusPaneLength(HWND statusBar, int pane);

// Memory in the process that owns a window, for the messages whose pointer Windows does not
// carry across processes: send its address, then read back what the window wrote there,
// as screen readers do. Freed on destruction.
class RemoteBuffer
{
public:
    RemoteBuffer(HWND owner, std::size_t bytes);
    ~RemoteBuffer();
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    bool Ok() const { return m_address != nullptr; }
    LPARAM Address() const { return reinterpret_cast<LPARAM>(m_address); }
    bool Write(const void* in, std::size_t bytes);
    // Fills the buffer with zeros.
    bool Clear();
    bool Read(void* out, std::size_t bytes) const;

private:
    HANDLE m_process = nullptr;
    void* m_address = nullptr;
    std::size_t m_size = 0;
};

// One part of a status bar as another process reads it.
struct StatusPart
{
    int right = 0;        // its right edge from SB_GETPARTS
    int length = -1;      // SB_GETTEXTLENGTH's low word
    std::wstring text;    // SB_GETTEXT's text, up to its terminating zero
    int textResult = -1;  // SB_GETTEXT's low word: the length it reports
    int type = 0;         // SB_GETTEXT's high word: how the part is drawn (SBT_NOBORDERS...)
    RECT rect{};          // SB_GETRECT, in the bar's client coordinates
};
// Every part of a status bar of another process through SB_GETPARTS, SB_GETTEXTLENGTH,
// SB_GETTEXT and SB_GETRECT; false with the failing step in *why.
bool ReadStatusParts(HWND statusBar, std::vector<StatusPart>& parts, std::string* why = nullptr);

RECT WindowRect(HWND hwnd);
RECT ClientRect(HWND hwnd);
POINT ClientToScreenPt(HWND hwnd, POINT client);

// Input goes through SendInput to whatever window is under the cursor or has focus.
// Buttons: 0 left, 1 right, 2 middle. Modifiers are held around the action.
// A mouse helper returns false when the cursor did not settle on the point, when the
// point lies over another top-level window, or when SendInput refused the input.
// timeoutMs bounds the settling; a move loop's pointer takes longer (tests/e2e/show_state_test.cpp).
bool MoveCursor(POINT screen, DWORD timeoutMs = 2000);
bool Click(HWND hwnd, POINT client, int button = 0, std::initializer_list<WORD> mods = {});
bool DoubleClick(HWND hwnd, POINT client, std::initializer_list<WORD> mods = {});
// count presses of a button at a client point, with the move to it in the same batch and
// no wait for the cursor to settle: fast, for random input, where a press that lands a
// little off its point is as good as any other.
bool QuickClick(HWND hwnd, POINT client, int button, int count);
bool Press(HWND hwnd, POINT client, int button = 0);
bool Release(HWND hwnd, POINT client, int button = 0);
bool Key(WORD vk);
bool KeyChord(std::initializer_list<WORD> mods, WORD vk);
bool TypeText(const std::wstring& text);
// Brings a box to the foreground, presses the key in it and waits until it is destroyed.
bool AnswerBox(HWND box, WORD vk, DWORD timeoutMs = 5000);
// Brings the window's top-level ancestor to the foreground and waits until its thread has
// taken the activation and focused a window, so that keys sent next reach it.
bool SetForeground(HWND hwnd);
// True while the thread that owns the window runs a menu's modal loop.
bool InMenuMode(HWND hwnd);
// A menu command through the mnemonics, as from the keyboard: the window to the front, Alt,
// the title's key once the menu loop runs, the item's key once the title's menu is open.
bool MenuCommand(HWND hwnd, WORD title, WORD item, std::string* why = nullptr);
// The visible menu that the thread shows, or nullptr.
HWND MenuPopup(DWORD thread);

// Notes the presses of Caps, Num and Scroll Lock sent so far and, on destruction, presses
// again any key pressed an odd number of times since, so that a failing test hands no
// toggled key to the next one.
class LockKeys
{
public:
    LockKeys();
    ~LockKeys();
    LockKeys(const LockKeys&) = delete;
    LockKeys& operator=(const LockKeys&) = delete;
    // Puts them back now; false when a press could not be sent.
    bool Restore();

private:
    unsigned m_presses[3] = {};
};

struct Image
{
    int w = 0;
    int h = 0;
    std::vector<COLORREF> px;

    // CLR_INVALID outside the image.
    COLORREF At(int x, int y) const;
};

// Where pixels of one colour lie within columns [left, right) of an image: how many, and
// the box around them (empty, with left > right, when there are none).
struct Ink
{
    int count = 0;
    RECT box{};
};
Ink InkIn(const Image& image, int left, int right, COLORREF colour);

// w x h pixels of the screen from origin on; an empty image on failure.
Image CaptureScreen(POINT origin, int w, int h);
// The client area as it is on screen; the window must be on top and unobscured.
// An empty image on failure.
Image CaptureClient(HWND hwnd);
// The whole window, its non-client parts with it, under the same conditions.
Image CaptureWindow(HWND hwnd);
bool SavePpm(const Image& image, const std::wstring& path);

}  // namespace drv
