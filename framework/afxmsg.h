// Run-time class records and message maps: how an object names its class, how a
// message or command finds its handler, and how a command asks whether it is enabled.
//
//   CRuntimeClass, CObject   run-time class records and dynamic creation
//   afx::On...               the typed message-map entries and their thunks
//   CCmdUI                   command enabling, for menus and status panes
//   CCmdTarget               an object with a message map: command routing
#ifndef VELMOR_AFXMSG_H
#define VELMOR_AFXMSG_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstddef>
#include <type_traits>

class CObject;
class CCmdTarget;
class CCmdUI;

// Sent to a top-level window whose screen scale changes; older headers lack it.
#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
// Sent before WM_DPICHANGED to a per-monitor-v2 window, for its size at the coming scale;
// older headers lack it.
#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4
#endif

// Notification codes used to route commands through message maps.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

// ---------------------------------------------------------------------------
// Run-time class records

// Describes a class for dynamic creation: its name, its base and a factory.
struct CRuntimeClass
{
    const char* m_lpszClassName;
    const CRuntimeClass* m_pBaseClass;
    CObject* (*m_pfnCreateObject)();

    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* pBase) const;
};

// Root of the class tree; knows its own run-time class.
class CObject
{
public:
    static const CRuntimeClass runtimeClass;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    bool IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }
};

namespace afx {

template <class T> CObject* CreateObjectOf() { return new T; }

// A run-time class record that can create T.
template <class T> constexpr CRuntimeClass DynamicClass(const char* name, const CRuntimeClass* base)
{
    return CRuntimeClass{name, base, &CreateObjectOf<T>};
}

// A run-time class record for a class that is never created dynamically.
constexpr CRuntimeClass AbstractClass(const char* name, const CRuntimeClass* base)
{
    return CRuntimeClass{name, base, nullptr};
}

}  // namespace afx

// In a class body: the class's run-time class record. DECLARE_DYNCREATE says that the
// class is created from its record (a frame, view or document that a template makes).
#define DECLARE_DYNAMIC(theClass)            \
public:                                      \
    static const CRuntimeClass runtimeClass; \
    const CRuntimeClass* GetRuntimeClass() const override;
#define DECLARE_DYNCREATE(theClass) DECLARE_DYNAMIC(theClass)

// In the class's source file: its record, naming the base class.
#define IMPLEMENT_DYNAMIC(theClass, baseClass)                                                            \
    const CRuntimeClass theClass::runtimeClass = afx::AbstractClass(#theClass, &baseClass::runtimeClass); \
    const CRuntimeClass* theClass::GetRuntimeClass() const { return &runtimeClass; }
#define IMPLEMENT_DYNCREATE(theClass, baseClass)                                                                   \
    const CRuntimeClass theClass::runtimeClass = afx::DynamicClass<theClass>(#theClass, &baseClass::runtimeClass); \
    const CRuntimeClass* theClass::GetRuntimeClass() const { return &runtimeClass; }

// ---------------------------------------------------------------------------
// Message maps
//
// Each class keeps one table of typed entries and chains it to its base class's
// table. An entry holds a thunk that unpacks WPARAM/LPARAM for the handler's
// real signature, so handlers never see raw message parameters.

using AFX_PMSG = LRESULT (*)(CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;  // window message, or WM_COMMAND for commands
    int nCode;      // CN_COMMAND or CN_UPDATE_COMMAND_UI for commands
    UINT nID;       // first command ID
    UINT nLastID;   // last command ID of a range
    AFX_PMSG pfn;
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* pBaseMap;
    const AFX_MSGMAP_ENTRY* lpEntries;
    std::size_t nEntries;
};

// Returned by a handler search that does not call the handler.
struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget = nullptr;
};

class CPoint : public POINT
{
public:
    CPoint(int x0 = 0, int y0 = 0)
    {
        x = x0;
        y = y0;
    }
};

namespace afx {

template <class T, class R, class... A> T* ClassOf(R (T::*)(A...));
template <auto Pfn> using ClassOfT = std::remove_pointer_t<decltype(ClassOf(Pfn))>;
template <auto Pfn> ClassOfT<Pfn>* Target(CCmdTarget* p) { return static_cast<ClassOfT<Pfn>*>(p); }

template <auto Pfn> LRESULT ThunkVoid(CCmdTarget* p, WPARAM, LPARAM)
{
    (Target<Pfn>(p)->*Pfn)();
    return 0;
}
template <auto Pfn> LRESULT ThunkRange(CCmdTarget* p, WPARAM wParam, LPARAM)
{
    (Target<Pfn>(p)->*Pfn)(static_cast<UINT>(wParam));
    return 0;
}
template <auto Pfn> LRESULT ThunkCmdUI(CCmdTarget* p, WPARAM, LPARAM lParam)
{
    (Target<Pfn>(p)->*Pfn)(reinterpret_cast<CCmdUI*>(lParam));
    return 0;
}
template <auto Pfn> LRESULT ThunkCreate(CCmdTarget* p, WPARAM, LPARAM lParam)
{
    return (Target<Pfn>(p)->*Pfn)(reinterpret_cast<LPCREATESTRUCT>(lParam));
}
template <auto Pfn> LRESULT ThunkMouse(CCmdTarget* p, WPARAM wParam, LPARAM lParam)
{
    CPoint pt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    (Target<Pfn>(p)->*Pfn)(static_cast<UINT>(wParam), pt);
    return 0;
}
template <auto Pfn> LRESULT ThunkSize(CCmdTarget* p, WPARAM wParam, LPARAM lParam)
{
    (Target<Pfn>(p)->*Pfn)(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)),
                           static_cast<short>(HIWORD(lParam)));
    return 0;
}
template <auto Pfn> LRESULT ThunkMenuSelect(CCmdTarget* p, WPARAM wParam, LPARAM lParam)
{
    (Target<Pfn>(p)->*Pfn)(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
    return 0;
}
template <auto Pfn> LRESULT ThunkInitMenuPopup(CCmdTarget* p, WPARAM wParam, LPARAM lParam)
{
    (Target<Pfn>(p)->*Pfn)(reinterpret_cast<HMENU>(wParam), LOWORD(lParam), HIWORD(lParam) != 0);
    return 0;
}
template <auto Pfn> LRESULT ThunkNcCalcSize(CCmdTarget* p, WPARAM wParam, LPARAM lParam)
{
    return (Target<Pfn>(p)->*Pfn)(wParam != 0, reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
}
template <auto Pfn> LRESULT ThunkDpiChanged(CCmdTarget* p, WPARAM wParam, LPARAM lParam)
{
    (Target<Pfn>(p)->*Pfn)(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
    return 0;
}
template <auto Pfn> LRESULT ThunkMinMaxInfo(CCmdTarget* p, WPARAM, LPARAM lParam)
{
    (Target<Pfn>(p)->*Pfn)(reinterpret_cast<MINMAXINFO*>(lParam));
    return 0;
}
// The object ID is 32 bits wide: on 64-bit Windows lParam carries it sign-extended.
template <auto Pfn> LRESULT ThunkGetObject(CCmdTarget* p, WPARAM wParam, LPARAM lParam)
{
    return (Target<Pfn>(p)->*Pfn)(wParam, static_cast<DWORD>(lParam));
}
template <auto Pfn> LRESULT ThunkSettingChange(CCmdTarget* p, WPARAM wParam, LPARAM lParam)
{
    (Target<Pfn>(p)->*Pfn)(static_cast<UINT>(wParam), reinterpret_cast<LPCWSTR>(lParam));
    return 0;
}
template <auto Pfn> LRESULT ThunkRaw(CCmdTarget* p, WPARAM wParam, LPARAM lParam)
{
    return (Target<Pfn>(p)->*Pfn)(wParam, lParam);
}

// Command entries: void OnX(), void OnX(UINT nID), void OnUpdateX(CCmdUI*).
template <UINT nID, auto Pfn> constexpr AFX_MSGMAP_ENTRY OnCommand()
{
    return {WM_COMMAND, CN_COMMAND, nID, nID, &ThunkVoid<Pfn>};
}
template <UINT nFirst, UINT nLast, auto Pfn> constexpr AFX_MSGMAP_ENTRY OnCommandRange()
{
    return {WM_COMMAND, CN_COMMAND, nFirst, nLast, &ThunkRange<Pfn>};
}
template <UINT nFirst, UINT nLast, auto Pfn> constexpr AFX_MSGMAP_ENTRY OnUpdateCommandRange()
{
    return {WM_COMMAND, CN_UPDATE_COMMAND_UI, nFirst, nLast, &ThunkCmdUI<Pfn>};
}

// Window message entries, one per handler signature.
// clang-format off
template <UINT nMsg, auto Pfn> constexpr AFX_MSGMAP_ENTRY OnMessageVoid() { return {nMsg, 0, 0, 0, &ThunkVoid<Pfn>}; }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmCreate() { return {WM_CREATE, 0, 0, 0, &ThunkCreate<Pfn>}; }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmPaint() { return OnMessageVoid<WM_PAINT, Pfn>(); }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmClose() { return OnMessageVoid<WM_CLOSE, Pfn>(); }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmSetFocus() { return OnMessageVoid<WM_SETFOCUS, Pfn>(); }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmSize() { return {WM_SIZE, 0, 0, 0, &ThunkSize<Pfn>}; }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmLButtonDown() { return {WM_LBUTTONDOWN, 0, 0, 0, &ThunkMouse<Pfn>}; }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmMenuSelect() { return {WM_MENUSELECT, 0, 0, 0, &ThunkMenuSelect<Pfn>}; }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmNcCalcSize() { return {WM_NCCALCSIZE, 0, 0, 0, &ThunkNcCalcSize<Pfn>}; }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmNcPaint() { return OnMessageVoid<WM_NCPAINT, Pfn>(); }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmInitMenuPopup() { return {WM_INITMENUPOPUP, 0, 0, 0, &ThunkInitMenuPopup<Pfn>}; }
// void OnDpiChanged(UINT nDpi, const RECT* lpSuggested): the new scale and the window's new place.
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmDpiChanged() { return {WM_DPICHANGED, 0, 0, 0, &ThunkDpiChanged<Pfn>}; }
// void OnGetMinMaxInfo(MINMAXINFO* lpMMI): the sizes the window may take, to fill in.
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmGetMinMaxInfo() { return {WM_GETMINMAXINFO, 0, 0, 0, &ThunkMinMaxInfo<Pfn>}; }
// LRESULT OnGetObject(WPARAM wParam, DWORD dwObjectId): an assistive client asks for an object.
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmGetObject() { return {WM_GETOBJECT, 0, 0, 0, &ThunkGetObject<Pfn>}; }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmSysColorChange() { return OnMessageVoid<WM_SYSCOLORCHANGE, Pfn>(); }
// void OnSettingChange(UINT uFlags, LPCWSTR lpszSection): the SPI_ action, or 0 for a general change.
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmSettingChange() { return {WM_SETTINGCHANGE, 0, 0, 0, &ThunkSettingChange<Pfn>}; }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmThemeChanged() { return OnMessageVoid<WM_THEMECHANGED, Pfn>(); }
// LRESULT OnX(WPARAM, LPARAM), for framework-private messages.
template <UINT nMsg, auto Pfn> constexpr AFX_MSGMAP_ENTRY OnMessage() { return {nMsg, 0, 0, 0, &ThunkRaw<Pfn>}; }

// clang-format on

// Closes a table, so that a class with no entries of its own still has one; not counted.
constexpr AFX_MSGMAP_ENTRY EndOfMap() { return {0, 0, 0, 0, nullptr}; }

// A table that ends with EndOfMap, chained to the base class's.
template <std::size_t N> constexpr AFX_MSGMAP MessageMap(const AFX_MSGMAP* pBase, const AFX_MSGMAP_ENTRY (&entries)[N])
{
    return AFX_MSGMAP{pBase, N > 1 ? entries : nullptr, N - 1};
}

}  // namespace afx

// In a class body: the class's message map.
#define DECLARE_MESSAGE_MAP()                     \
public:                                           \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

// Each map's braces open in BEGIN and close in END, which the formatter cannot follow.
// clang-format off
// In the class's source file, around its entries, one per line and each followed by a
// comma; the base class's map is chained after them.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                      \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                 \
    {                                                               \
        using TheBaseClass = baseClass;                             \
        static const AFX_MSGMAP_ENTRY entries[] = {
#define END_MESSAGE_MAP()                                           \
            afx::EndOfMap()                                         \
        };                                                          \
        static const AFX_MSGMAP map =                               \
            afx::MessageMap(TheBaseClass::GetThisMessageMap(), entries); \
        return &map;                                                \
    }
// clang-format on

// ---------------------------------------------------------------------------
// Command targets and command enabling

// Asks the route whether a command is enabled; menus and status panes derive from it.
class CCmdUI
{
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    HMENU m_hMenu = nullptr;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bEnabled = TRUE;

    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL bOn = TRUE);
    // Routes the update through pTarget; with no update handler, a command without
    // a handler is disabled when bDisableIfNoHandler is set.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler);
};

// An object that receives commands through its message map.
class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)

public:
    // Offers a command (or its update) to this object; TRUE when a map entry took it.
    // With pInfo set the handler is only looked up, not called.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo);

    // The root of every chain of message maps: it has no entries and no base.
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

protected:
    static const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* pMap, UINT nMessage, int nCode, UINT nID);
};

#endif