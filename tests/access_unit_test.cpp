// The view's answer to assistive technology, inside one process: which object IDs it takes,
// that a default action is a press, the board's focus, the unused IDispatch methods, the
// location events once a moved board is drawn, that a held board fails once its view has
// gone, the mapping of units back to the screen's pixels that places each cell's square, the
// cells drawn above and below each other, and the accessible texts in the string table.
#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <set>
#include <string>
#include <utility>

#include "../model/VelmorDoc.h"
#include "../res/resource.h"
#include "../view/BoardLayout.h"
#include "../view/VelmorView.h"
#include "narrow.h"
#include "view_host.h"

#if !defined(VELMOR_EXE_PATH) || !defined(VELMOR_EXE32_PATH)
#error "VELMOR_EXE_PATH and VELMOR_EXE32_PATH must name the built 64-bit and 32-bit velmor.exe"
#endif

namespace {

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

    // The board object from the view's answer to WM_GETOBJECT with that lParam.
    IAccessible* BoardFor(LPARAM lParam)
    {
        LRESULT lResult = SendMessageW(m_view->m_hWnd, WM_GETOBJECT, 0, lParam);
        EXPECT_GT(lResult, 0) << "no object for lParam " << std::hex << lParam;
        IAccessible* p = nullptr;
        if (lResult > 0)
        {
            EXPECT_EQ(ObjectFromLresult(lResult, __uuidof(IAccessible), 0, reinterpret_cast<void**>(&p)), S_OK);
        }
        return p;
    }

    static VARIANT Child(long id)
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = id;
        return v;
    }

    static long StateOf(IAccessible* board)
    {
        VARIANT v;
        VariantInit(&v);
        HRESULT hr = board->get_accState(Child(CHILDID_SELF), &v);
        EXPECT_EQ(hr, S_OK) << "get_accState";
        return hr == S_OK && v.vt == VT_I4 ? v.lVal : -1;
    }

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
    SetForegroundWindow(host);
    SetFocus(host);
    ASSERT_EQ(GetForegroundWindow(), host) << "the view's window cannot be put in front";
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
    SetForegroundWindow(other);
    SetFocus(other);
    ASSERT_EQ(GetForegroundWindow(), other);
    EXPECT_EQ(FocusOf(board), std::make_pair(S_FALSE, -1L)) << "the window in front is not the board's";
    EXPECT_EQ(StateOf(board), STATE_SYSTEM_FOCUSABLE);
    EXPECT_EQ(board->accSelect(SELFLAG_TAKEFOCUS, Child(CHILDID_SELF)), S_FALSE);
    EXPECT_EQ(GetFocus(), other) << "the board took the focus from the window in front";
    DestroyWindow(other);
    board->Release();
}

// The location events of a client's own process, as a hook there sees them.
std::set<std::pair<HWND, LONG>>* g_locations = nullptr;  // window, child ID, of OBJID_CLIENT
HWND g_sentinel = nullptr;
int g_sentinels = 0;

void CALLBACK OnLocation(HWINEVENTHOOK, DWORD, HWND hwnd, LONG idObject, LONG idChild, DWORD, DWORD)
{
    if (hwnd == g_sentinel)
        ++g_sentinels;
    else if (g_locations && idObject == OBJID_CLIENT)
        g_locations->insert({hwnd, idChild});
}

// Raises an event after all those raised so far and pumps until the hook has seen it, so
// every earlier event has been seen as well.
bool PumpThroughSentinel()
{
    const int seen = g_sentinels;
    NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, g_sentinel, OBJID_CLIENT, CHILDID_SELF);
    for (int i = 0; i < 200 && g_sentinels == seen; ++i)
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (g_sentinels == seen)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return g_sentinels > seen;
}

// A view that moves its board (here resized, as the frame's new layout does after a change of
// scale or of the status bar's height) tells clients where the board and its cells went, once
// the board is drawn there.
TEST_F(BoardAccess, TheBoardAndItsCellsTellOfANewPlaceOnceDrawnThere)
{
    IAccessible* board = BoardFor(static_cast<LPARAM>(OBJID_CLIENT));
    ASSERT_NE(board, nullptr);
    HWND view = m_view->m_hWnd;
    g_sentinel = GetParent(view);
    std::set<std::pair<HWND, LONG>> seen;
    g_locations = &seen;
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE, nullptr, OnLocation,
                                         GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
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
    ASSERT_TRUE(PumpThroughSentinel());
    EXPECT_TRUE(seen.empty()) << seen.size() << " location events for a board drawn where it was";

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
        seen.clear();
        place(k.w, k.h);
        ASSERT_TRUE(PumpThroughSentinel()) << k.what;
        EXPECT_TRUE(seen.empty()) << k.what << ": " << seen.size() << " location events before the board was drawn";
        paint();
        ASSERT_TRUE(PumpThroughSentinel()) << k.what;
        std::set<std::pair<HWND, LONG>> expected{{view, CHILDID_SELF}};
        if (k.cellsMove)
            expected = everything;
        EXPECT_EQ(seen, expected) << k.what << ": " << seen.size() << " events";
        seen.clear();
        paint();
        ASSERT_TRUE(PumpThroughSentinel()) << k.what;
        EXPECT_TRUE(seen.empty()) << k.what << ": drawn again where it was, " << seen.size() << " events";
    }
    UnhookWinEvent(hook);
    g_locations = nullptr;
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
        {IDS_ACC_TILE, L"Tile %d"},
        {IDS_ACC_PLACE_UP, L"Row %d of %d, place %d of %d, points up"},
        {IDS_ACC_PLACE_DOWN, L"Row %d of %d, place %d of %d, points down"},
        {IDS_ACC_SLIDE, L"Slide"},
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
