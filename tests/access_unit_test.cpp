// The view's answer to assistive technology, inside one process: which object IDs it takes,
// that a default action is a press, the board's focus, the unused IDispatch methods, the
// location events once a moved board is drawn (by hand and after a real change of the
// system's fonts), the board's value after each move and deal and when it raises a value
// change, the announcements through a stand-in for UI Automation's notifications, a board
// blocked by a modal box or minimised, that a held board fails once its view has gone, the
// mapping of units back to the
// screen's pixels that places each cell's square, the cells drawn above and below each other,
// and the accessible texts, which follow the string table the program is built with (a
// second build of these tests, with other texts, runs the BoardTexts suite).
#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>
#include <oleacc.h>
#include <uiautomationcore.h>

#include <algorithm>
#include <cwchar>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../app/MainFrm.h"
#include "../model/VelmorDoc.h"
#include "../res/resource.h"
#include "../view/BoardAccessible.h"
#include "../view/BoardLayout.h"
#include "../view/VelmorView.h"
#include "narrow.h"
#include "view_host.h"

#if !defined(VELMOR_EXE_PATH) || !defined(VELMOR_EXE32_PATH)
#error "VELMOR_EXE_PATH and VELMOR_EXE32_PATH must name the built 64-bit and 32-bit velmor.exe"
#endif

namespace {

// Long enough for a loaded machine with two cores; every wait ends as soon as its condition holds.
constexpr ULONGLONG kWaitMs = 10000;

// Dispatches this thread's messages until cond holds or kWaitMs have passed; whether it holds.
template <class F> bool PumpUntil(F cond)
{
    const ULONGLONG deadline = GetTickCount64() + kWaitMs;
    for (;;)
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (cond())
            return true;
        if (GetTickCount64() >= deadline)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Puts the window in front and waits until the system has made it the foreground window.
bool BringToFront(HWND hwnd)
{
    SetForegroundWindow(hwnd);
    return PumpUntil([&] { return GetForegroundWindow() == hwnd; });
}

// The board's own events that a client's hook in this process sees, in the order raised, each
// as (event, window, child ID); the system's, such as the focus moving, are not the board's.
struct SeenEvent
{
    DWORD event;
    HWND hwnd;
    LONG child;
    auto operator<=>(const SeenEvent&) const = default;
};
void PrintTo(const SeenEvent& e, std::ostream* os)
{
    *os << "event 0x" << std::hex << e.event << " on " << e.hwnd << std::dec << ", child " << e.child;
}
std::vector<SeenEvent>* g_events = nullptr;
const std::set<DWORD> kBoardEvents{EVENT_OBJECT_REORDER,         EVENT_OBJECT_NAMECHANGE,     EVENT_OBJECT_STATECHANGE,
                                   EVENT_OBJECT_DEFACTIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_VALUECHANGE};
// Each sentinel is its own event: a child ID of the sentinel's window that nothing else raises.
HWND g_sentinel = nullptr;
LONG g_sentinelRaised = 0, g_sentinelSeen = 0;
constexpr LONG kSentinelBase = 0x10000;

void CALLBACK OnBoardEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG idChild, DWORD, DWORD)
{
    if (idObject != OBJID_CLIENT)
        return;
    if (hwnd == g_sentinel && idChild > kSentinelBase)
        g_sentinelSeen = std::max(g_sentinelSeen, idChild - kSentinelBase);
    else if (g_events && kBoardEvents.count(event))
        g_events->push_back({event, hwnd, idChild});
}

// Raises a sentinel event after all those raised so far and pumps until the hook has seen that
// very event, so every earlier event has been seen as well.
bool PumpThroughSentinel()
{
    const LONG mine = ++g_sentinelRaised;
    NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, g_sentinel, OBJID_CLIENT, kSentinelBase + mine);
    return PumpUntil([&] { return g_sentinelSeen >= mine; });
}

// A hook on the board's events of this process, from first to last, for as long as it lives.
class EventLog
{
public:
    EventLog(HWND sentinel, DWORD first, DWORD last)
    {
        g_sentinel = sentinel;
        g_events = &m_events;
        m_hook = SetWinEventHook(first, last, nullptr, OnBoardEvent, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    }
    ~EventLog()
    {
        if (m_hook)
            UnhookWinEvent(m_hook);
        g_events = nullptr;
    }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;
    bool Hooked() const { return m_hook != nullptr; }
    // Everything raised up to now, in order, and forgotten here.
    std::vector<SeenEvent> Take()
    {
        EXPECT_TRUE(PumpThroughSentinel()) << "the sentinel event never came";
        return std::exchange(m_events, {});
    }

private:
    HWINEVENTHOOK m_hook = nullptr;
    std::vector<SeenEvent> m_events;
};

std::vector<SeenEvent> Sorted(std::vector<SeenEvent> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

std::string Show(const std::vector<SeenEvent>& events)
{
    std::string s;
    for (const SeenEvent& e : events)
        s += " " + std::to_string(e.event - EVENT_OBJECT_CREATE) + "/" + std::to_string(e.child);
    return s.empty() ? " none" : s;
}

// The events for a change of whether cells can slide or are shown: a state change of each
// cell named, with a default-action change too where slides, and the board's own state
// change with board.
std::vector<SeenEvent> CellEvents(HWND view, const std::vector<int>& cells, bool slides, bool board)
{
    std::vector<SeenEvent> v;
    for (int cell : cells)
    {
        v.push_back({EVENT_OBJECT_STATECHANGE, view, cell + 1});
        if (slides)
            v.push_back({EVENT_OBJECT_DEFACTIONCHANGE, view, cell + 1});
    }
    if (board)
        v.push_back({EVENT_OBJECT_STATECHANGE, view, CHILDID_SELF});
    return Sorted(v);
}

VARIANT Child(long id)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// A text property of a child, empty for none.
std::wstring TextOf(IAccessible* board, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*), long child)
{
    BSTR s = nullptr;
    (board->*get)(Child(child), &s);
    std::wstring text = s ? std::wstring(s, SysStringLen(s)) : std::wstring();
    SysFreeString(s);
    return text;
}

long StateOf(IAccessible* board, long child)
{
    VARIANT v;
    VariantInit(&v);
    HRESULT hr = board->get_accState(Child(child), &v);
    EXPECT_EQ(hr, S_OK) << "get_accState of child " << child;
    return hr == S_OK && v.vt == VT_I4 ? v.lVal : -1;
}

// The board object from a view's answer to WM_GETOBJECT with that lParam.
IAccessible* BoardOf(HWND view, LPARAM lParam = static_cast<LPARAM>(OBJID_CLIENT))
{
    LRESULT lResult = SendMessageW(view, WM_GETOBJECT, 0, lParam);
    EXPECT_GT(lResult, 0) << "no object for lParam " << std::hex << lParam;
    IAccessible* p = nullptr;
    if (lResult > 0)
    {
        EXPECT_EQ(ObjectFromLresult(lResult, __uuidof(IAccessible), 0, reinterpret_cast<void**>(&p)), S_OK);
    }
    return p;
}

class BoardAccess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_view = m_host.Create(m_doc);
        ASSERT_NE(m_view, nullptr);
        SolveBoard(m_doc);
        ValidateRect(m_view->m_hWnd, nullptr);
    }

    IAccessible* BoardFor(LPARAM lParam) { return BoardOf(m_view->m_hWnd, lParam); }
    static long StateOf(IAccessible* board) { return ::StateOf(board, CHILDID_SELF); }

    // get_accFocus's result and what it names: the child ID, or -1 for VT_EMPTY.
    static std::pair<HRESULT, long> FocusOf(IAccessible* board)
    {
        VARIANT v;
        v.vt = VT_BOOL;  // anything but the answer, so that an untouched out parameter shows
        HRESULT hr = board->get_accFocus(&v);
        return {hr, v.vt == VT_EMPTY ? -1 : v.vt == VT_I4 ? v.lVal : -2};
    }

    CVelmorDoc m_doc;
    ViewHost m_host;
    CVelmorView* m_view = nullptr;
};

// The client object's ID arrives sign-extended or not, depending on the sender; other IDs
// get the default answer, and every request gets an answer of its own.
TEST_F(BoardAccess, TheClientObjectIsTheBoardAndOtherObjectsStayTheSystems)
{
    EXPECT_EQ(SendMessageW(m_view->m_hWnd, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_WINDOW)), 0);
    EXPECT_EQ(SendMessageW(m_view->m_hWnd, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_VSCROLL)), 0);
    const LPARAM asSent[] = {static_cast<LPARAM>(OBJID_CLIENT), static_cast<LPARAM>(static_cast<DWORD>(OBJID_CLIENT))};
    for (LPARAM lParam : asSent)
    {
        IAccessible* board = BoardFor(lParam);
        ASSERT_NE(board, nullptr);
        BSTR name = nullptr;
        EXPECT_EQ(board->get_accName(Child(CHILDID_SELF), &name), S_OK);
        EXPECT_STREQ(name, L"Board");
        SysFreeString(name);
        board->Release();
    }
}

TEST_F(BoardAccess, ADefaultActionIsAPressOnTheTile)
{
    IAccessible* board = BoardFor(static_cast<LPARAM>(OBJID_CLIENT));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->accDoDefaultAction(Child(6)), DISP_E_MEMBERNOTFOUND) << "cell 5 is not next to the blank";
    RECT r;
    EXPECT_FALSE(GetUpdateRect(m_view->m_hWnd, &r, FALSE)) << "a refused action asked for a repaint";
    EXPECT_EQ(board->accDoDefaultAction(Child(2)), S_OK) << "cell 1";
    EXPECT_EQ(m_doc.m_nBoard[0], 1);
    EXPECT_EQ(m_doc.m_nBoard[1], 0);
    EXPECT_EQ(m_doc.m_nBlank, 1) << "the blank's cell, as after a press";
    EXPECT_TRUE(GetUpdateRect(m_view->m_hWnd, &r, FALSE)) << "the move asked for no repaint";
    EXPECT_EQ(board->accDoDefaultAction(Child(14)), E_INVALIDARG) << "a child ID past the cells";
    board->Release();
}

TEST_F(BoardAccess, AHeldBoardFailsOnceItsViewIsGone)
{
    IAccessible* board = BoardFor(static_cast<LPARAM>(OBJID_CLIENT));
    ASSERT_NE(board, nullptr);
    DestroyWindow(m_view->m_hWnd);  // the view deletes itself with its window
    m_view = nullptr;
    long count = -1;
    EXPECT_EQ(board->get_accChildCount(&count), E_FAIL);
    BSTR name = nullptr;
    EXPECT_EQ(board->get_accName(Child(1), &name), E_FAIL);
    EXPECT_EQ(name, nullptr);
    long x, y, w, h;
    EXPECT_EQ(board->accLocation(&x, &y, &w, &h, Child(1)), E_FAIL);
    VARIANT hit;
    EXPECT_EQ(board->accHitTest(55, 55, &hit), E_FAIL);
    EXPECT_EQ(board->accDoDefaultAction(Child(2)), E_FAIL);
    EXPECT_EQ(m_doc.m_nBlank, 0) << "the document moved after its view had gone";
    board->Release();
}

// Voice control and scripts reach the board through IDispatch too; its three unused methods
// must still leave their out parameters initialised ("Dual Interfaces: IAccessible and
// IDispatch"), or a caller frees or reads whatever it passed in.
TEST_F(BoardAccess, UnusedDispatchMethodsInitialiseTheirOutParameters)
{
    IAccessible* board = BoardFor(static_cast<LPARAM>(OBJID_CLIENT));
    ASSERT_NE(board, nullptr);
    auto* const junk = reinterpret_cast<ITypeInfo*>(static_cast<ULONG_PTR>(0x5A5A5A5A));
    ITypeInfo* info = junk;
    EXPECT_EQ(board->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info), E_NOTIMPL);
    EXPECT_EQ(info, nullptr) << "GetTypeInfo left its type information";

    wchar_t name1[] = L"accName", name2[] = L"accRole";
    LPOLESTR names[] = {name1, name2};
    DISPID ids[] = {7, 7};
    EXPECT_EQ(board->GetIDsOfNames(IID_NULL, names, 2, LOCALE_USER_DEFAULT, ids), E_NOTIMPL);
    EXPECT_EQ(ids[0], DISPID_UNKNOWN);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);

    VARIANT result;
    result.vt = VT_I4;
    result.lVal = 7;
    EXCEPINFO excep;
    FillMemory(&excep, sizeof(excep), 0x5A);
    UINT argErr = 7;
    DISPPARAMS none{};
    EXPECT_EQ(board->Invoke(DISPID_ACC_NAME, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result,
                            &excep, &argErr),
              E_NOTIMPL);
    EXPECT_EQ(result.vt, VT_EMPTY) << "Invoke left its result";
    EXPECT_EQ(excep.scode, 0) << "Invoke left its exception information";
    EXPECT_EQ(excep.bstrDescription, nullptr);
    EXPECT_EQ(argErr, 0u);
    // The out parameters are optional: none given is no fault.
    EXPECT_EQ(board->Invoke(DISPID_ACC_NAME, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, nullptr,
                            nullptr, nullptr),
              E_NOTIMPL);
    board->Release();
}

// The board says it can take the focus, and accSelect gives it: only while the board's own
// window is the foreground one, since the SELFLAG constants let the flag take effect only
// where the object's parent has the focus. Nothing can be selected, and the cells take no focus.
TEST_F(BoardAccess, TheBoardTakesTheFocusItSaysItCanTake)
{
    IAccessible* board = BoardFor(static_cast<LPARAM>(OBJID_CLIENT));
    ASSERT_NE(board, nullptr);
    HWND view = m_view->m_hWnd, host = GetParent(view);
    ASSERT_TRUE(BringToFront(host)) << "the view's window cannot be put in front";
    SetFocus(host);
    ASSERT_EQ(GetFocus(), host);

    EXPECT_EQ(StateOf(board), STATE_SYSTEM_FOCUSABLE) << "with the focus beside the view";
    EXPECT_EQ(FocusOf(board), std::make_pair(S_OK, -1L)) << "the focus beside the view";

    struct Refused
    {
        long flags;
        long child;
        HRESULT hr;
    };
    const Refused refused[] = {
        {SELFLAG_TAKESELECTION, CHILDID_SELF, E_INVALIDARG},
        {SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION, CHILDID_SELF, E_INVALIDARG},
        {SELFLAG_ADDSELECTION, CHILDID_SELF, E_INVALIDARG},
        {SELFLAG_REMOVESELECTION, CHILDID_SELF, E_INVALIDARG},
        {SELFLAG_TAKEFOCUS | SELFLAG_EXTENDSELECTION, CHILDID_SELF, E_INVALIDARG},
        {SELFLAG_TAKEFOCUS, 1, DISP_E_MEMBERNOTFOUND},  // a cell
        {SELFLAG_TAKEFOCUS, kCellCount, DISP_E_MEMBERNOTFOUND},
        {SELFLAG_TAKEFOCUS, kCellCount + 1, E_INVALIDARG},
    };
    for (const Refused& k : refused)
    {
        EXPECT_EQ(board->accSelect(k.flags, Child(k.child)), k.hr) << "flags " << k.flags << ", child " << k.child;
        EXPECT_EQ(GetFocus(), host) << "flags " << k.flags << ", child " << k.child << " moved the focus";
    }

    EXPECT_EQ(board->accSelect(SELFLAG_TAKEFOCUS, Child(CHILDID_SELF)), S_OK);
    EXPECT_EQ(GetFocus(), view) << "the focus did not move to the view";
    EXPECT_EQ(StateOf(board), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
    EXPECT_EQ(FocusOf(board), std::make_pair(S_OK, static_cast<long>(CHILDID_SELF)));
    for (int cell = 0; cell < kCellCount; ++cell)
    {
        VARIANT v;
        VariantInit(&v);
        ASSERT_EQ(board->get_accState(Child(cell + 1), &v), S_OK);
        EXPECT_EQ(v.lVal & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED), 0) << "cell " << cell;
    }

    // Another program's window in front: the board has no focus to give or to take.
    HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 200, 0, 50, 50, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(BringToFront(other)) << "the other window cannot be put in front";
    SetFocus(other);
    EXPECT_EQ(FocusOf(board), std::make_pair(S_FALSE, -1L)) << "the window in front is not the board's";
    EXPECT_EQ(StateOf(board), STATE_SYSTEM_FOCUSABLE);
    EXPECT_EQ(board->accSelect(SELFLAG_TAKEFOCUS, Child(CHILDID_SELF)), S_FALSE);
    EXPECT_EQ(GetFocus(), other) << "the board took the focus from the window in front";
    DestroyWindow(other);
    board->Release();
}

// A view that moves its board (here resized, as the frame's new layout does after a change of
// scale or of the status bar's height) tells clients where the board and its cells went, once
// the board is drawn there.
TEST_F(BoardAccess, TheBoardAndItsCellsTellOfANewPlaceOnceDrawnThere)
{
    IAccessible* board = BoardFor(static_cast<LPARAM>(OBJID_CLIENT));
    ASSERT_NE(board, nullptr);
    HWND view = m_view->m_hWnd;
    EventLog log(GetParent(view), EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE);
    ASSERT_TRUE(log.Hooked());
    // Where the board's events went, each once.
    auto seen = [&] {
        std::set<std::pair<HWND, LONG>> s;
        for (const SeenEvent& e : log.Take())
            s.insert({e.hwnd, e.child});
        return s;
    };
    auto paint = [&] {
        InvalidateRect(view, nullptr, TRUE);
        UpdateWindow(view);
    };
    RECT window, client;
    GetWindowRect(view, &window);
    GetClientRect(view, &client);
    const SIZE edges{window.right - window.left - client.right, window.bottom - window.top - client.bottom};
    auto place = [&](int w, int h) {  // the client area's new size
        SetWindowPos(view, nullptr, 0, 0, w + edges.cx, h + edges.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ValidateRect(view, nullptr);  // drawn only when the step says
    };
    std::set<std::pair<HWND, LONG>> everything{{view, CHILDID_SELF}};
    for (int cell = 0; cell < kCellCount; ++cell)
        everything.insert({view, cell + 1});

    paint();  // the place clients know
    EXPECT_EQ(seen().size(), 0u) << "location events for a board drawn where it was";

    struct Step
    {
        const char* what;
        int w, h;  // the client area
        bool cellsMove;
    };
    const int even = client.right - client.right % 2;
    const Step steps[] = {
        {"wider, the centre 1 to the right", even + 2, client.bottom, true},
        {"1 wider again, the centre where it was", even + 3, client.bottom, false},
        {"4 lower, the centre 2 up", even + 3, client.bottom - 4, true},
        {"back as it was", client.right, client.bottom, true},
    };
    for (const Step& k : steps)
    {
        place(k.w, k.h);
        EXPECT_EQ(seen().size(), 0u) << k.what << ": location events before the board was drawn";
        paint();
        std::set<std::pair<HWND, LONG>> expected{{view, CHILDID_SELF}};
        if (k.cellsMove)
            expected = everything;
        const auto got = seen();
        EXPECT_EQ(got, expected) << k.what << ": " << got.size() << " events";
        paint();
        EXPECT_EQ(seen().size(), 0u) << k.what << ": drawn again where it was";
    }
    board->Release();
}

// A cell's square on the screen begins at the first pixel of its unit: the pixel before it
// lies in the unit before, at every scale.
TEST(BoardUnits, FromBoardUnitsGivesEachUnitsFirstPixel)
{
    for (UINT dpi : {96u, 120u, 144u, 168u, 192u, 288u})
        for (int unit = -60; unit <= 160; ++unit)
        {
            const int pixel = FromBoardUnits(unit, dpi);
            EXPECT_EQ(ToBoardUnits(pixel, dpi), unit) << "unit " << unit << " at " << dpi;
            EXPECT_EQ(ToBoardUnits(pixel - 1, dpi), unit - 1) << "unit " << unit << " at " << dpi;
        }
}

// The cells whose squares stand one on top of the other, which Up and Down move between. The
// test's own copy of the pairs: the same x offset, rows 32 pixels apart.
TEST(BoardLayout, CellsDrawnRightAboveAndBelowEachOther)
{
    const std::pair<int, int> stacked[] = {{0, 4}, {1, 5}, {2, 6}, {3, 8}, {4, 9}, {5, 10}, {6, 11}, {7, 12}};
    for (int cell = 0; cell < kCellCount; ++cell)
    {
        int below = -1, above = -1;
        for (const auto& [top, bottom] : stacked)
        {
            if (top == cell)
                below = bottom;
            if (bottom == cell)
                above = top;
        }
        EXPECT_EQ(CellDrawnBelow(cell), below) << "below cell " << cell;
        EXPECT_EQ(CellDrawnAbove(cell), above) << "above cell " << cell;
    }
}

// The texts of the string table these tests are built with, in the test's own copy: the game's
// own, or in the second build the other texts of tests/access_texts.rc, which a board that
// spelled its texts out in the code would not show.
struct Texts
{
    const wchar_t* board;
    const wchar_t* boardPlace;
    const wchar_t* blank;
    const wchar_t* tile;       // the tile's number
    const wchar_t* placeUp;    // row, rows, place, places
    const wchar_t* placeDown;  // the same
    const wchar_t* slide;
    const wchar_t* moved;  // tile, row, place
    const wchar_t* dealt;
    const wchar_t* blankAt;  // row, place
};
// The other texts put their inserts in another order, as a translation may.
#ifdef VELMOR_OTHER_TEXTS
const Texts kTexts = {
    L"Velmor grid",
    L"Grid of thirteen",
    L"Empty spot",
    L"Piece number %1!d!",
    L"Spot %3!d!/%4!d! on line %1!d!/%2!d!, tip up",
    L"Spot %3!d!/%4!d! on line %1!d!/%2!d!, tip down",
    L"Push",
    L"Piece %1!d! now on spot %3!d! of line %2!d!",
    L"Fresh grid",
    L"Gap on spot %2!d! of line %1!d!",
};
#else
const Texts kTexts = {
    L"Board",
    L"Thirteen triangular cells: a row of 3 above two rows of 5",
    L"Blank",
    L"Tile %1!d!",
    L"Row %1!d! of %2!d!, place %3!d! of %4!d!, points up",
    L"Row %1!d! of %2!d!, place %3!d! of %4!d!, points down",
    L"Slide",
    L"Tile %1!d! moved to row %2!d!, place %3!d!",
    L"A new board was dealt",
    L"Blank at row %1!d!, place %2!d!",
};
#endif

// A text with its inserts put in as FormatMessage puts them, which a translation relies on.
std::wstring Format(const wchar_t* format, std::initializer_list<DWORD_PTR> args)
{
    wchar_t buf[256];
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, format, 0, 0, buf, 256,
                                   reinterpret_cast<va_list*>(const_cast<DWORD_PTR*>(args.begin())));
    return n ? std::wstring(buf, n) : L"(FormatMessage failed on \"" + std::wstring(format) + L"\")";
}

using BoardTexts = BoardAccess;

// A stand-in for uiautomationcore.dll's two functions, which Wine 8's lacks one of: what each
// notification was raised with, and what the provider it was given answers. It keeps every
// provider, as UI Automation does until its handlers are done ("UiaRaiseAutomationEvent
// function"), until the test lets it go.
struct Raised
{
    int kind;
    int processing;
    std::wstring text;
    std::wstring activity;
    ProviderOptions options;
    HRESULT hostResult;    // of the provider's get_HostRawElementProvider
    VARTYPE propertyType;  // of its answer for the name
};
std::vector<Raised> g_raised;
std::vector<IRawElementProviderSimple*> g_kept;
std::vector<HWND> g_hostsAsked;
HRESULT g_raiseResult = S_OK;
constexpr HRESULT kNoHost = E_NOTIMPL;

HRESULT WINAPI StandInHost(HWND hwnd, IRawElementProviderSimple** ppProvider)
{
    g_hostsAsked.push_back(hwnd);
    *ppProvider = nullptr;
    return kNoHost;
}

std::wstring Text(BSTR s) { return s ? std::wstring(s, SysStringLen(s)) : L"(null)"; }

HRESULT WINAPI StandInRaise(IRawElementProviderSimple* provider, int kind, int processing, BSTR text, BSTR activity)
{
    Raised r{kind, processing, Text(text), Text(activity), ProviderOptions{}, S_OK, VT_ILLEGAL};
    provider->get_ProviderOptions(&r.options);
    IRawElementProviderSimple* host = provider;  // anything but what the call must give
    r.hostResult = provider->get_HostRawElementProvider(&host);
    EXPECT_EQ(host, nullptr) << "get_HostRawElementProvider left its out parameter";
    VARIANT v;
    v.vt = VT_I4;
    provider->GetPropertyValue(30005, &v);  // UIA_NamePropertyId
    r.propertyType = v.vt;
    provider->AddRef();
    g_kept.push_back(provider);
    g_raised.push_back(r);
    return g_raiseResult;
}

// The stand-in in place for the test's life, and what it kept let go at its end: each kept
// provider must then be released for the last time, or the board kept a reference of its own.
class UiaStandIn
{
public:
    explicit UiaStandIn(CUiaFunctions fns) : m_fns(fns)
    {
        g_raised.clear();
        g_hostsAsked.clear();
        g_raiseResult = S_OK;
        UseUiaFunctions(&m_fns);
    }
    ~UiaStandIn()
    {
        UseUiaFunctions(nullptr);
        for (IRawElementProviderSimple* p : g_kept)
            EXPECT_EQ(p->Release(), 0u) << "the board kept its own reference to a provider";
        g_kept.clear();
    }
    UiaStandIn(const UiaStandIn&) = delete;
    UiaStandIn& operator=(const UiaStandIn&) = delete;

private:
    CUiaFunctions m_fns;
};

// Everything a reader hears of the board, on the solved board and after a walk of moves into
// every row: its name and what it is, each cell's name, place and action, the board's value,
// which tells where the blank lies now, at the start, after each move and after Scramble, and
// what each move or deal announces through UI Automation. The name stays the same throughout.
TEST_F(BoardTexts, EveryTextAReaderHearsFollowsTheStringTable)
{
    IAccessible* board = BoardFor(static_cast<LPARAM>(OBJID_CLIENT));
    ASSERT_NE(board, nullptr);
    UiaStandIn standIn(CUiaFunctions{&StandInHost, &StandInRaise});
    EXPECT_EQ(TextOf(board, &IAccessible::get_accName, CHILDID_SELF), kTexts.board);
    EXPECT_EQ(TextOf(board, &IAccessible::get_accHelp, CHILDID_SELF), kTexts.boardPlace);
    EXPECT_EQ(TextOf(board, &IAccessible::get_accValue, CHILDID_SELF), Format(kTexts.blankAt, {1, 1}))
        << "at the start";
    EXPECT_EQ(TextOf(board, &IAccessible::get_accName, 1), kTexts.blank);
    EXPECT_EQ(TextOf(board, &IAccessible::get_accName, 5), Format(kTexts.tile, {4}));
    EXPECT_EQ(TextOf(board, &IAccessible::get_accDescription, 1), Format(kTexts.placeUp, {1, 3, 1, 3}));
    EXPECT_EQ(TextOf(board, &IAccessible::get_accDescription, 5), Format(kTexts.placeDown, {2, 3, 2, 5}));
    EXPECT_EQ(TextOf(board, &IAccessible::get_accHelp, 13), Format(kTexts.placeDown, {3, 3, 5, 5}));
    EXPECT_EQ(TextOf(board, &IAccessible::get_accDefaultAction, 5), kTexts.slide);

    struct Move
    {
        int cell;                  // pressed, next to the blank, where the blank goes
        DWORD_PTR row, place;      // of the cell pressed
        DWORD_PTR toRow, toPlace;  // of the blank's cell, where the tile goes
    };
    // From the solved board: tile 4 up into cell 0, then 5, 10 and 11 each into the blank left.
    const Move moves[] = {{4, 2, 2, 1, 1}, {5, 2, 3, 2, 2}, {10, 3, 3, 2, 3}, {11, 3, 4, 3, 3}};
    for (const Move& k : moves)
    {
        const int tile = m_doc.m_nBoard[k.cell];
        g_raised.clear();
        ASSERT_EQ(board->accDoDefaultAction(Child(k.cell + 1)), S_OK) << "cell " << k.cell;
        EXPECT_EQ(TextOf(board, &IAccessible::get_accValue, CHILDID_SELF), Format(kTexts.blankAt, {k.row, k.place}))
            << "after cell " << k.cell;
        EXPECT_EQ(TextOf(board, &IAccessible::get_accName, CHILDID_SELF), kTexts.board) << "after cell " << k.cell;
        EXPECT_EQ(TextOf(board, &IAccessible::get_accValue, k.cell + 1), L"") << "cell " << k.cell << " has a value";
        ASSERT_EQ(g_raised.size(), 1u) << "announcements of the move of cell " << k.cell;
        EXPECT_EQ(g_raised[0].text, Format(kTexts.moved, {static_cast<DWORD_PTR>(tile), k.toRow, k.toPlace}))
            << "cell " << k.cell;
    }
    g_raised.clear();
    SendMessageW(m_view->m_hWnd, WM_COMMAND, ID_SCRAMBLE, 0);
    EXPECT_EQ(TextOf(board, &IAccessible::get_accValue, CHILDID_SELF), Format(kTexts.blankAt, {1, 1}))
        << "after Scramble";
    ASSERT_EQ(g_raised.size(), 1u) << "announcements of the deal";
    EXPECT_EQ(g_raised[0].text, kTexts.dealt);
    board->Release();
}

// The value is the blank's place, so a move changes it once and raises one value change, after
// the events of the cells, so that a reader speaking it finds the cells changed. A deal puts
// the blank at home: from a blank elsewhere the value changes once, and a second deal in a row
// leaves it as it was, which no value change may claim otherwise ("an object's Value property
// has changed").
TEST_F(BoardAccess, AValueChangeComesOnlyWhereTheBlanksPlaceChanged)
{
    IAccessible* board = BoardFor(static_cast<LPARAM>(OBJID_CLIENT));
    ASSERT_NE(board, nullptr);
    const HWND view = m_view->m_hWnd;
    EventLog log(GetParent(view), EVENT_OBJECT_REORDER, EVENT_OBJECT_DEFACTIONCHANGE);
    ASSERT_TRUE(log.Hooked());
    const SeenEvent valueChange{EVENT_OBJECT_VALUECHANGE, view, CHILDID_SELF};
    ASSERT_EQ(board->accDoDefaultAction(Child(2)), S_OK) << "cell 1, next to the blank in cell 0";
    const std::vector<SeenEvent> moved = log.Take();
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved.back(), valueChange) << "last:" << Show(moved);
    // Cells 0 and 1 swap tiles; the blank in cell 1 lets cell 2 slide and stops cell 4.
    const std::vector<SeenEvent> expected = Sorted({
        {EVENT_OBJECT_NAMECHANGE, view, 1},
        {EVENT_OBJECT_NAMECHANGE, view, 2},
        {EVENT_OBJECT_STATECHANGE, view, 1},
        {EVENT_OBJECT_DEFACTIONCHANGE, view, 1},
        {EVENT_OBJECT_STATECHANGE, view, 2},
        {EVENT_OBJECT_DEFACTIONCHANGE, view, 2},
        {EVENT_OBJECT_STATECHANGE, view, 3},
        {EVENT_OBJECT_DEFACTIONCHANGE, view, 3},
        {EVENT_OBJECT_STATECHANGE, view, 5},
        {EVENT_OBJECT_DEFACTIONCHANGE, view, 5},
        valueChange,
    });
    EXPECT_EQ(Sorted(moved), expected) << "got" << Show(moved);

    struct Deal
    {
        const char* what;
        long valueChanges;
    };
    const Deal deals[] = {{"a deal with the blank in cell 1", 1}, {"a second deal in a row", 0}};
    for (const Deal& k : deals)
    {
        const std::wstring before = TextOf(board, &IAccessible::get_accValue, CHILDID_SELF);
        SendMessageW(view, WM_COMMAND, ID_SCRAMBLE, 0);
        const std::vector<SeenEvent> dealt = log.Take();
        ASSERT_FALSE(dealt.empty()) << k.what;
        EXPECT_EQ(dealt.front(), (SeenEvent{EVENT_OBJECT_REORDER, view, CHILDID_SELF}))
            << k.what << ", first:" << Show(dealt);
        EXPECT_EQ(std::count(dealt.begin(), dealt.end(), valueChange), k.valueChanges)
            << k.what << ": the value went from \"" << Narrow(before) << "\" to \""
            << Narrow(TextOf(board, &IAccessible::get_accValue, CHILDID_SELF)) << "\"; got" << Show(dealt);
        if (k.valueChanges)
        {
            EXPECT_EQ(dealt.back(), valueChange) << k.what << ", last:" << Show(dealt);
        }
    }
    board->Release();
}

// Where the system has UI Automation's notifications, each move and deal is announced through
// them, on a provider of the board's own whose host is the view's window ("UiaHostProviderFrom
// Hwnd function": the host provider itself cannot raise events), as an action completed whose
// newest announcement supersedes the rest; the value change stays for older readers. Where
// either function is missing nothing is asked of the other, and a failed raise leaks nothing.
TEST_F(BoardAccess, MovesAndDealsAreAnnouncedWhereTheSystemHasNotifications)
{
    IAccessible* board = BoardFor(static_cast<LPARAM>(OBJID_CLIENT));
    ASSERT_NE(board, nullptr);
    const HWND view = m_view->m_hWnd;
    // "NotificationKind enumeration" and "NotificationProcessing enumeration".
    constexpr int kActionCompleted = 2, kMostRecent = 3;
    struct Case
    {
        const char* what;
        CUiaFunctions fns;
        HRESULT raiseResult;
        bool announced;
    };
    const Case cases[] = {
        {"both functions", {&StandInHost, &StandInRaise}, S_OK, true},
        {"a raise that fails", {&StandInHost, &StandInRaise}, E_FAIL, true},
        {"no UiaRaiseNotificationEvent, as before Windows 10 1709", {&StandInHost, nullptr}, S_OK, false},
        {"no UiaHostProviderFromHwnd", {nullptr, &StandInRaise}, S_OK, false},
    };
    EventLog log(GetParent(view), EVENT_OBJECT_REORDER, EVENT_OBJECT_DEFACTIONCHANGE);
    ASSERT_TRUE(log.Hooked());
    const SeenEvent valueChange{EVENT_OBJECT_VALUECHANGE, view, CHILDID_SELF};
    for (const Case& k : cases)
    {
        UiaStandIn standIn(k.fns);
        g_raiseResult = k.raiseResult;
        const int blank = m_doc.m_nBlank;
        const int cell = blank == 0 ? 1 : 0;  // cells 0 and 1 share an edge
        const int tile = m_doc.m_nBoard[cell];
        ASSERT_EQ(board->accDoDefaultAction(Child(cell + 1)), S_OK) << k.what << ": cell " << cell;
        const std::vector<SeenEvent> moved = log.Take();
        EXPECT_EQ(std::count(moved.begin(), moved.end(), valueChange), 1) << k.what << ": got" << Show(moved);
        SendMessageW(view, WM_COMMAND, ID_SCRAMBLE, 0);
        log.Take();
        if (!k.announced)
        {
            EXPECT_EQ(g_raised.size(), 0u) << k.what;
            EXPECT_EQ(g_hostsAsked.size(), 0u) << k.what << ": the host provider was asked for";
            continue;
        }
        ASSERT_EQ(g_raised.size(), 2u) << k.what << ": a move and a deal";
        const std::wstring texts[] = {
            Format(kTexts.moved, {static_cast<DWORD_PTR>(tile), 1, static_cast<DWORD_PTR>(blank + 1)}), kTexts.dealt};
        const wchar_t* const activities[] = {L"Velmor.Move", L"Velmor.Deal"};
        for (int i = 0; i < 2; ++i)
        {
            const Raised& r = g_raised[static_cast<std::size_t>(i)];
            const std::string what = std::string(k.what) + (i == 0 ? ", the move" : ", the deal");
            EXPECT_EQ(r.kind, kActionCompleted) << what;
            EXPECT_EQ(r.processing, kMostRecent) << what;
            EXPECT_EQ(r.text, texts[i]) << what;
            EXPECT_EQ(r.activity, activities[i]) << what;
            EXPECT_EQ(r.options, ProviderOptions_ServerSideProvider) << what;
            EXPECT_EQ(r.hostResult, kNoHost) << what << ": the host provider's answer was not passed on";
            EXPECT_EQ(r.propertyType, VT_EMPTY) << what << ": the provider answers a property of its own";
        }
        EXPECT_EQ(g_hostsAsked, std::vector<HWND>(2, view)) << k.what << ": the host asked for another window";
    }
    board->Release();
}

// The game's own frame around a board, in this process, for what the frame's state does to it.
class BoardInFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = MakeGameFrame(m_doc);
        ASSERT_NE(m_frame, nullptr) << "the game's frame could not be made";
        m_hFrame = m_frame->m_hWnd;
        m_view = GetDlgItem(m_hFrame, AFX_IDW_PANE_FIRST);
        ASSERT_NE(m_view, nullptr);
        SolveBoard(m_doc);
        RedrawWindow(m_view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        m_board = BoardOf(m_view);
        ASSERT_NE(m_board, nullptr);
    }
    void TearDown() override
    {
        if (m_board)
            m_board->Release();
        if (IsWindow(m_hFrame))
            DestroyWindow(m_hFrame);  // the frame and the view delete themselves
    }

    // Every cell's state and default action agree with slides(cell) and shown.
    template <class F> void ExpectCells(F slides, bool shown, const std::string& step)
    {
        for (int cell = 0; cell < kCellCount; ++cell)
        {
            const long state = StateOf(m_board, cell + 1);
            const std::string what = step + ", cell " + std::to_string(cell);
            EXPECT_EQ((state & STATE_SYSTEM_UNAVAILABLE) != 0, !slides(cell)) << what << ": state " << state;
            EXPECT_EQ((state & STATE_SYSTEM_OFFSCREEN) != 0, !shown) << what << ": state " << state;
            EXPECT_EQ(TextOf(m_board, &IAccessible::get_accDefaultAction, cell + 1), slides(cell) ? kTexts.slide : L"")
                << what;
        }
        const long state = StateOf(m_board, CHILDID_SELF);
        EXPECT_EQ((state & STATE_SYSTEM_OFFSCREEN) != 0, !shown) << step << ", the board: state " << state;
        EXPECT_EQ(state & STATE_SYSTEM_INVISIBLE, 0) << step << ", the board: state " << state;
    }

    CVelmorDoc m_doc;
    CMainFrame* m_frame = nullptr;
    HWND m_hFrame = nullptr;
    HWND m_view = nullptr;
    IAccessible* m_board = nullptr;
};

// A modal box disables its owner, as MessageBox and the About box do with the frame: no cell
// offers its action then, each says it is unavailable, and the events tell it; once the frame
// takes input again the actions come back, with the same events.
TEST_F(BoardInFrame, WhileAModalBoxBlocksTheFrameNoCellOffersItsAction)
{
    EventLog log(m_hFrame, EVENT_OBJECT_REORDER, EVENT_OBJECT_DEFACTIONCHANGE);
    ASSERT_TRUE(log.Hooked());
    UiaStandIn standIn(CUiaFunctions{&StandInHost, &StandInRaise});
    const std::vector<int> nextToBlank{1, 4};  // the blank is in cell 0
    auto adjacent = [&](int cell) { return std::count(nextToBlank.begin(), nextToBlank.end(), cell) > 0; };
    ExpectCells(adjacent, true, "before");

    EnableWindow(m_hFrame, FALSE);
    ExpectCells([](int) { return false; }, true, "the frame disabled");
    std::vector<SeenEvent> got = log.Take();
    EXPECT_EQ(Sorted(got), CellEvents(m_view, nextToBlank, true, false)) << "got" << Show(got);
    EXPECT_EQ(m_board->accDoDefaultAction(Child(2)), E_FAIL) << "a press reaches nothing under a modal box";
    EXPECT_EQ(m_doc.m_nBlank, 0) << "the tile moved under a modal box";

    EnableWindow(m_hFrame, TRUE);
    ExpectCells(adjacent, true, "the frame enabled again");
    got = log.Take();
    EXPECT_EQ(Sorted(got), CellEvents(m_view, nextToBlank, true, false)) << "got" << Show(got);
    EXPECT_EQ(g_raised.size(), 0u) << "the frame's state was announced as a move or a deal";
    EXPECT_EQ(m_board->accDoDefaultAction(Child(2)), S_OK);
}

// Minimised, the board and its cells are off the screen, and say so with a state change each;
// restored, they are on it again. The actions stay: the default action still slides a tile.
TEST_F(BoardInFrame, AMinimisedBoardAndItsCellsSayTheyAreOffTheScreen)
{
    EventLog log(m_hFrame, EVENT_OBJECT_REORDER, EVENT_OBJECT_DEFACTIONCHANGE);
    ASSERT_TRUE(log.Hooked());
    std::vector<int> all;
    for (int cell = 0; cell < kCellCount; ++cell)
        all.push_back(cell);
    auto adjacent = [](int cell) { return cell == 1 || cell == 4; };
    ShowWindow(m_hFrame, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(m_hFrame));
    ExpectCells(adjacent, false, "minimised");
    std::vector<SeenEvent> got = log.Take();
    EXPECT_EQ(Sorted(got), CellEvents(m_view, all, false, true)) << "got" << Show(got);

    ShowWindow(m_hFrame, SW_RESTORE);
    ASSERT_FALSE(IsIconic(m_hFrame));
    ExpectCells(adjacent, true, "restored");
    got = log.Take();
    EXPECT_EQ(Sorted(got), CellEvents(m_view, all, false, true)) << "got" << Show(got);
}

// A real change of the system's fonts: the status bar's font twice as tall changes the bar's
// height, the frame lays the view out anew, and the board's centre moves with it. Once drawn
// there, the board and every cell tell clients of their new place. The font is changed in
// this process alone (nothing is stored) and put back whatever happened.
TEST_F(BoardInFrame, TheBoardTellsOfItsNewPlaceAfterTheStatusFontChanges)
{
    NONCLIENTMETRICSW saved{};
    saved.cbSize = sizeof(saved);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(saved), &saved, 0));
    struct Restore
    {
        NONCLIENTMETRICSW metrics;
        HWND frame;
        ~Restore()
        {
            SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
            SendMessageW(frame, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, reinterpret_cast<LPARAM>(L"WindowMetrics"));
        }
    } restore{saved, m_hFrame};

    EventLog log(m_hFrame, EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE);
    ASSERT_TRUE(log.Hooked());
    RedrawWindow(m_view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(log.Take().size(), 0u) << "location events for a board drawn where it was";
    RECT before;
    GetClientRect(m_view, &before);

    NONCLIENTMETRICSW bigger = saved;
    bigger.lfStatusFont.lfHeight = 2 * (saved.lfStatusFont.lfHeight ? saved.lfStatusFont.lfHeight : -12);
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(bigger), &bigger, 0));
    // What the system sends every top-level window once the metrics changed.
    SendMessageW(m_hFrame, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, reinterpret_cast<LPARAM>(L"WindowMetrics"));
    UpdateWindow(m_view);
    RECT after;
    GetClientRect(m_view, &after);
    ASSERT_NE(after.bottom, before.bottom) << "the view kept its height of " << before.bottom
                                           << " under a status font twice as tall: the board cannot have moved";
    ASSERT_EQ(ToBoardUnits(after.bottom, AfxGetWindowDpi(m_view)) / 2 ==
                  ToBoardUnits(before.bottom, AfxGetWindowDpi(m_view)) / 2,
              false)
        << "the board's centre stayed where it was";

    std::set<LONG> expected{CHILDID_SELF};
    for (int cell = 0; cell < kCellCount; ++cell)
        expected.insert(cell + 1);
    std::set<LONG> seen;
    for (const SeenEvent& e : log.Take())
        if (e.hwnd == m_view)
            seen.insert(e.child);
    EXPECT_EQ(seen, expected) << seen.size() << " of the 14 location events came";
}

// What assistive technology reads of the board lies in the string table of both executables,
// with the program's other texts, where a translation finds it.
TEST(BoardStrings, TheAccessibleTextsAreRowsOfTheStringTable)
{
    struct Row
    {
        UINT id;
        const wchar_t* text;
    };
    const Row rows[] = {
        {IDS_ACC_BOARD, L"Board"},
        {IDS_ACC_BOARD_PLACE, L"Thirteen triangular cells: a row of 3 above two rows of 5"},
        {IDS_ACC_BLANK, L"Blank"},
        {IDS_ACC_TILE, L"Tile %1!d!"},
        {IDS_ACC_PLACE_UP, L"Row %1!d! of %2!d!, place %3!d! of %4!d!, points up"},
        {IDS_ACC_PLACE_DOWN, L"Row %1!d! of %2!d!, place %3!d! of %4!d!, points down"},
        {IDS_ACC_SLIDE, L"Slide"},
        {IDS_ACC_MOVED, L"Tile %1!d! moved to row %2!d!, place %3!d!"},
        {IDS_ACC_DEALT, L"A new board was dealt"},
        {IDS_ACC_BLANK_AT, L"Blank at row %1!d!, place %2!d!"},
    };
    for (const wchar_t* exe : {VELMOR_EXE_PATH, VELMOR_EXE32_PATH})
    {
        HMODULE module = LoadLibraryExW(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr) << "cannot read " << Narrow(exe) << ", error " << GetLastError();
        for (const Row& k : rows)
        {
            const wchar_t* p = nullptr;
            int n = LoadStringW(module, k.id, reinterpret_cast<LPWSTR>(&p), 0);
            EXPECT_EQ(n > 0 ? std::wstring(p, static_cast<std::size_t>(n)) : std::wstring(L"(none)"), k.text)
                << "string " << k.id << " of " << Narrow(exe);
        }
        FreeLibrary(module);
    }
}

}  // namespace
