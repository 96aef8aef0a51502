// Active Accessibility from another process, as a screen reader reads a program's windows.
//   ComApartment   COM on this thread for as long as it lives
//   Accessible     one accessible object (IAccessible) and its children's properties
//   WinEventLog    the events of another process that a WinEvent hook here has seen
//   FocusReader    what a screen reader that follows the focus would speak of another process
//   HasModule      whether a process has loaded a DLL
// Every call goes through the real marshalling between the two processes; a call whose
// object has gone returns its error, which the caller checks.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace drv {

// COM in a single-threaded apartment, which accessibility clients use.
class ComApartment
{
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    HRESULT Result() const { return m_hr; }

private:
    HRESULT m_hr;
};

// An object or a simple child of it as a client reads it; childId 0 is the object itself.
struct AccessibleItem
{
    HRESULT hr = S_OK;  // the first call that failed, S_OK when every call answered
    std::wstring name;
    std::wstring description;
    std::wstring help;
    std::wstring defaultAction;  // empty when the object has none (S_FALSE)
    std::wstring value;          // empty when the object has none
    long role = 0;
    long state = 0;
    RECT location{};  // on the screen
};

// Holds one reference to an IAccessible; empty when none was had.
class Accessible
{
public:
    // The object that a window gives for objectId (OBJID_CLIENT, OBJID_WINDOW...); empty,
    // with the result in *hr, on failure.
    static Accessible FromWindow(HWND hwnd, LONG objectId, HRESULT* hr = nullptr);

    Accessible() = default;
    explicit Accessible(IAccessible* p) : m_p(p) {}
    Accessible(Accessible&& other) noexcept;
    Accessible& operator=(Accessible&& other) noexcept;
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;
    ~Accessible();

    explicit operator bool() const { return m_p != nullptr; }
    IAccessible* Get() const { return m_p; }

    HRESULT ChildCount(long* count) const;
    AccessibleItem Read(long childId) const;
    // The child under a screen point: S_OK with its ID (0 for the object itself), or S_FALSE
    // with -1 when the point is outside the object.
    HRESULT HitTest(POINT screen, long* childId) const;
    // Where accNavigate goes from a child: S_OK with the child ID, or S_FALSE with -1.
    HRESULT Navigate(long direction, long fromChild, long* toChild) const;
    HRESULT DoDefaultAction(long childId) const;
    // What get_accFocus says has the focus: S_OK with the child ID (0 for the object itself) or
    // -1 for none (VT_EMPTY); -2 for any other answer.
    HRESULT Focus(long* childId) const;
    HRESULT Select(long flags, long childId) const;
    // The window that the parent object belongs to.
    HRESULT Parent(HWND* window) const;

private:
    IAccessible* m_p = nullptr;
};

struct WinEvent
{
    DWORD event;
    HWND hwnd;
    LONG idObject;
    LONG idChild;
};

// A WinEvent hook, out of context, on the events from first to last raised by process pid.
// Events arrive while this thread pumps messages (drv::Pump, drv::WaitUntil). One log at a time.
class WinEventLog
{
public:
    WinEventLog(DWORD pid, DWORD first, DWORD last);
    ~WinEventLog();
    WinEventLog(const WinEventLog&) = delete;
    WinEventLog& operator=(const WinEventLog&) = delete;

    bool Hooked() const { return m_hook != nullptr; }
    const std::vector<WinEvent>& Events() const { return m_events; }
    void Clear() { m_events.clear(); }

private:
    static void CALLBACK OnEvent(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG idObject, LONG idChild, DWORD thread,
                                 DWORD time);
    HWINEVENTHOOK m_hook = nullptr;
    std::vector<WinEvent> m_events;
};

// What a screen reader that follows the keyboard focus speaks of process pid, as Active
// Accessibility lets it: the name and value of the object that takes the focus; the same of the
// object with the focus again when a menu closes, as the focus is back there; and the new value
// of the object with the focus when that value changes. Each is read as its event arrives, so
// it is what the object said then. Speech comes while this thread pumps messages. One at a time.
// Windows raises EVENT_SYSTEM_MENUEND as a menu closes; Wine 8 raises no menu events (checked
// here), so the caller tells of the menu's end with MenuClosed.
class FocusReader
{
public:
    struct Speech
    {
        DWORD event;        // EVENT_OBJECT_FOCUS, EVENT_SYSTEM_MENUEND or EVENT_OBJECT_VALUECHANGE
        HWND hwnd;          // the window of the object spoken of
        std::wstring name;  // empty for a value change, which a reader speaks alone
        std::wstring value;
        bool operator==(const Speech&) const = default;
    };

    explicit FocusReader(DWORD pid);
    ~FocusReader();
    FocusReader(const FocusReader&) = delete;
    FocusReader& operator=(const FocusReader&) = delete;

    bool Hooked() const { return m_hook != nullptr; }
    const std::vector<Speech>& Heard() const { return m_heard; }
    void Clear() { m_heard.clear(); }
    // A menu of the thread that owns anyWindow has closed: what a reader does on
    // EVENT_SYSTEM_MENUEND, spoken now as that event.
    void MenuClosed(HWND anyWindow);

private:
    static void CALLBACK OnEvent(HWINEVENTHOOK hook, DWORD event, HWND hwnd, LONG idObject, LONG idChild, DWORD thread,
                                 DWORD time);
    void Queue(const WinEvent& e, DWORD thread);
    void Speak(const WinEvent& e, DWORD thread);

    HWINEVENTHOOK m_hook = nullptr;
    std::vector<Speech> m_heard;
    // Events that came while one was being read (a call to the other process pumps messages),
    // spoken in order once it is done.
    std::deque<std::pair<WinEvent, DWORD>> m_pending;
    bool m_speaking = false;
};

// Whether the process has a module of that file name (case ignored) loaded; false as well
// when its modules cannot be listed, with *listed false then.
bool HasModule(HANDLE process, const wchar_t* fileName, bool* listed = nullptr);

}  // namespace drv
