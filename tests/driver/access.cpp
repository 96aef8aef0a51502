/*
 * Wraps Active Accessibility for the test driver: a COM apartment guard, an owning IAccessible
 * handle that reads an object's properties, and two WinEvent hooks. WinEventLog records every
 * event in a range. FocusReader turns focus and value-change events into a list of spoken name and
 * value pairs. The hook callbacks are static and take no context, so each reaches its live object
 * through a file-scope pointer set by the constructor and cleared by the destructor. HasModule
 * checks a process's loaded modules by base name.
 */
#include "access.h"

#include <psapi.h>

#include <utility>

namespace drv {

namespace {

// Builds the VT_I4 child-ID variant that the IAccessible calls take; CHILDID_SELF (0) names the
// object itself.
VARIANT Child(long id)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// Takes a BSTR out: its text, freed; empty for a null one.
std::wstring Take(BSTR s)
{
    std::wstring out = s ? std::wstring(s, SysStringLen(s)) : std::wstring();
    SysFreeString(s);
    return out;
}

// Hold the instance the static OnEvent callbacks feed; constructing a second log or reader
// replaces the first's pointer.
WinEventLog* g_log = nullptr;
FocusReader* g_reader = nullptr;

// The window with the keyboard focus in a thread, or nullptr.
HWND FocusOf(DWORD thread)
{
    GUITHREADINFO gti{};
    gti.cbSize = sizeof(gti);
    return GetGUIThreadInfo(thread, &gti) ? gti.hwndFocus : nullptr;
}

}  // namespace

ComApartment::ComApartment() : m_hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}

ComApartment::~ComApartment()
{
    // CoInitializeEx returns S_FALSE when the apartment already exists, and that still counts as a
    // success to balance with CoUninitialize.
    if (SUCCEEDED(m_hr))
        CoUninitialize();
}

Accessible Accessible::FromWindow(HWND hwnd, LONG objectId, HRESULT* hr)
{
    IAccessible* p = nullptr;
    // By __uuidof: mingw-w64's IID_IAccessible names the import thunk, not the interface.
    HRESULT result = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(objectId), __uuidof(IAccessible),
                                                reinterpret_cast<void**>(&p));
    if (hr)
        *hr = result;
    // On failure the handle is empty, so callers check it before calling any method that
    // dereferences m_p.
    return Accessible(SUCCEEDED(result) ? p : nullptr);
}

Accessible::Accessible(Accessible&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}

Accessible& Accessible::operator=(Accessible&& other) noexcept
{
    // Without this check a self-move would release the pointer it then keeps.
    if (this != &other)
    {
        if (m_p)
            m_p->Release();
        m_p = std::exchange(other.m_p, nullptr);
    }
    return *this;
}

Accessible::~Accessible()
{
    if (m_p)
        m_p->Release();
}

HRESULT Accessible::ChildCount(long* count) const
{
    *count = -1;
    // Preset so a failing call that writes nothing still leaves -1.
    return m_p->get_accChildCount(count);
}

AccessibleItem Accessible::Read(long childId) const
{
    AccessibleItem item;
    const VARIANT child = Child(childId);
    // Keeps the first failing HRESULT. Later failures do not overwrite it, and reading continues
    // so every field is filled.
    auto note = [&](HRESULT hr) {
        if (FAILED(hr) && SUCCEEDED(item.hr))
            item.hr = hr;
    };
    BSTR s = nullptr;
    note(m_p->get_accName(child, &s));
    item.name = Take(s);
    s = nullptr;
    note(m_p->get_accDescription(child, &s));
    item.description = Take(s);
    s = nullptr;
    m_p->get_accHelp(child, &s);  // not every object has help: an empty text says so
    item.help = Take(s);
    s = nullptr;
    note(m_p->get_accDefaultAction(child, &s));
    item.defaultAction = Take(s);
    s = nullptr;
    m_p->get_accValue(child, &s);  // not every object has a value: an empty text says so
    item.value = Take(s);
    VARIANT v;
    VariantInit(&v);
    note(m_p->get_accRole(child, &v));
    item.role = v.vt == VT_I4 ? v.lVal : -1;
    VariantClear(&v);
    note(m_p->get_accState(child, &v));
    item.state = v.vt == VT_I4 ? v.lVal : -1;
    VariantClear(&v);
    long x = 0, y = 0, w = 0, h = 0;
    note(m_p->accLocation(&x, &y, &w, &h, child));
    // accLocation gives an origin and a size. For example, x=10, w=20 gives left 10 and right 30.
    item.location = RECT{x, y, x + w, y + h};
    return item;
}

HRESULT Accessible::HitTest(POINT screen, long* childId) const
{
    VARIANT v;
    VariantInit(&v);
    HRESULT hr = m_p->accHitTest(screen.x, screen.y, &v);
    *childId = hr == S_OK && v.vt == VT_I4 ? v.lVal : -1;
    VariantClear(&v);
    return hr;
}

HRESULT Accessible::Navigate(long direction, long fromChild, long* toChild) const
{
    VARIANT v;
    VariantInit(&v);
    HRESULT hr = m_p->accNavigate(direction, Child(fromChild), &v);
    *toChild = hr == S_OK && v.vt == VT_I4 ? v.lVal : -1;
    VariantClear(&v);
    return hr;
}

HRESULT Accessible::DoDefaultAction(long childId) const { return m_p->accDoDefaultAction(Child(childId)); }

HRESULT Accessible::Focus(long* childId) const
{
    VARIANT v;
    VariantInit(&v);
    HRESULT hr = m_p->get_accFocus(&v);
    *childId = v.vt == VT_EMPTY ? -1 : v.vt == VT_I4 ? v.lVal : -2;
    VariantClear(&v);
    return hr;
}

HRESULT Accessible::Select(long flags, long childId) const { return m_p->accSelect(flags, Child(childId)); }

HRESULT Accessible::Parent(HWND* window) const
{
    *window = nullptr;
    IDispatch* dispatch = nullptr;
    HRESULT hr = m_p->get_accParent(&dispatch);
    // A success with no parent object is turned into E_FAIL, so callers can rely on FAILED alone.
    if (FAILED(hr) || !dispatch)
        return FAILED(hr) ? hr : E_FAIL;
    IAccessible* parent = nullptr;
    hr = dispatch->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&parent));
    // The IDispatch is released once the IAccessible is obtained.
    dispatch->Release();
    if (FAILED(hr))
        return hr;
    Accessible held(parent);
    return WindowFromAccessibleObject(parent, window);
}

WinEventLog::WinEventLog(DWORD pid, DWORD first, DWORD last)
{
    g_log = this;
    // Not WINEVENT_SKIPOWNPROCESS: with a process ID given, Wine then delivers nothing.
    m_hook = SetWinEventHook(first, last, nullptr, &WinEventLog::OnEvent, pid, 0, WINEVENT_OUTOFCONTEXT);
}

WinEventLog::~WinEventLog()
{
    if (m_hook)
        UnhookWinEvent(m_hook);
    g_log = nullptr;
}

void CALLBACK WinEventLog::OnEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG idChild, DWORD, DWORD)
{
    // Only appends; the events are read later from m_events.
    if (g_log)
        g_log->m_events.push_back(WinEvent{event, hwnd, idObject, idChild});
}

FocusReader::FocusReader(DWORD pid)
{
    g_reader = this;
    // The range also takes the events numbered between focus and value change, so OnEvent passes
    // on only those two kinds.
    m_hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE, nullptr, &FocusReader::OnEvent, pid, 0,
                             WINEVENT_OUTOFCONTEXT);
}

FocusReader::~FocusReader()
{
    if (m_hook)
        UnhookWinEvent(m_hook);
    g_reader = nullptr;
}

void CALLBACK FocusReader::OnEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG idChild, DWORD thread,
                                   DWORD)
{
    if (g_reader && (event == EVENT_OBJECT_FOCUS || event == EVENT_OBJECT_VALUECHANGE))
        g_reader->Queue(WinEvent{event, hwnd, idObject, idChild}, thread);
}

void FocusReader::MenuClosed(HWND anyWindow)
{
    Queue(WinEvent{EVENT_SYSTEM_MENUEND, anyWindow, OBJID_WINDOW, CHILDID_SELF},
          GetWindowThreadProcessId(anyWindow, nullptr));
}

void FocusReader::Queue(const WinEvent& e, DWORD thread)
{
    // A Queue call made while Speak is running (such as a callback dispatched during a
    // cross-process accessibility call) only appends. The outer loop then speaks it, so speech
    // keeps event order and never nests.
    m_pending.push_back({e, thread});
    if (m_speaking)
        return;
    m_speaking = true;
    while (!m_pending.empty())
    {
        const auto [next, t] = m_pending.front();
        m_pending.pop_front();
        Speak(next, t);
    }
    m_speaking = false;
}

void FocusReader::Speak(const WinEvent& e, DWORD thread)
{
    IAccessible* p = nullptr;
    VARIANT child;
    VariantInit(&child);
    HWND hwnd = e.hwnd;
    if (e.event == EVENT_SYSTEM_MENUEND)
    {
        // The menu has gone; the focus is where it was before it opened.
        hwnd = FocusOf(thread);
        if (!hwnd || FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                                       reinterpret_cast<void**>(&p))))
            return;
        child = Child(CHILDID_SELF);
    }
    else
    {
        // A value change is spoken only of the object with the focus.
        if (e.event == EVENT_OBJECT_VALUECHANGE && e.hwnd != FocusOf(thread))
            return;
        if (FAILED(AccessibleObjectFromEvent(e.hwnd, static_cast<DWORD>(e.idObject), static_cast<DWORD>(e.idChild), &p,
                                             &child)))
            return;
    }
    Accessible held(p);
    // For a menu end, hwnd is the focused window found above, not the event's window.
    Speech speech{e.event, hwnd, {}, {}};
    BSTR s = nullptr;
    // A value change is spoken by its value alone, so its name stays empty.
    if (e.event != EVENT_OBJECT_VALUECHANGE)
    {
        p->get_accName(child, &s);
        speech.name = Take(s);
        s = nullptr;
    }
    p->get_accValue(child, &s);
    speech.value = Take(s);
    // The child variant from AccessibleObjectFromEvent is cleared here.
    VariantClear(&child);
    m_heard.push_back(std::move(speech));
}

bool HasModule(HANDLE process, const wchar_t* fileName, bool* listed)
{
    if (listed)
        *listed = false;
    std::vector<HMODULE> modules(256);
    DWORD needed = 0;
    // The first try has 256 slots. If needed reports more, for example 300 modules with 8-byte
    // handles (2400 bytes against 2048), the list is resized to 300 and enumerated again.
    if (!EnumProcessModules(process, modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed))
        return false;
    if (needed > modules.size() * sizeof(HMODULE))
    {
        modules.resize(needed / sizeof(HMODULE));
        if (!EnumProcessModules(process, modules.data(), static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed))
            return false;
    }
    // listed is set only once enumeration has succeeded, so a false result can be told apart from
    // a process whose modules could not be read.
    if (listed)
        *listed = true;
    // Trims to the handles actually written, so no empty slots are checked.
    modules.resize(needed / sizeof(HMODULE));
    for (HMODULE module : modules)
    {
        wchar_t name[MAX_PATH] = {};
        if (GetModuleBaseNameW(process, module, name, MAX_PATH) && lstrcmpiW(name, fileName) == 0)
            return true;
    }
    return false;
}

}  // namespace drv
