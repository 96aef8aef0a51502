// The board's Active Accessibility objects and UI Automation's notifications. oleacc.dll and
// the COM libraries are loaded on the first request, and uiautomationcore.dll on the first
// announcement after it, so a player who uses no assistive technology never loads them.
#include "BoardAccessible.h"

#include <oleacc.h>

#include <initializer_list>

#include "../model/VelmorDoc.h"
#include "../res/resource.h"
#include "BoardLayout.h"
#include "VelmorView.h"

namespace {

using afx::SystemFunction;
using PfnLresultFromObject = decltype(&LresultFromObject);
using PfnAccessibleObjectFromWindow = decltype(&AccessibleObjectFromWindow);
using PfnSysAllocString = decltype(&SysAllocString);
using PfnSysFreeString = decltype(&SysFreeString);
using PfnCoInitializeEx = decltype(&CoInitializeEx);

struct COleFunctions
{
    PfnLresultFromObject pfnLresultFromObject = nullptr;
    PfnAccessibleObjectFromWindow pfnAccessibleObjectFromWindow = nullptr;
    PfnSysAllocString pfnSysAllocString = nullptr;
    PfnSysFreeString pfnSysFreeString = nullptr;
    BOOL bReady = FALSE;
};

// Only from the system's folder. Windows 7 and Vista know the search flag only with update
// KB2533623 and refuse it without; the full path serves there.
HMODULE SystemLibrary(const wchar_t* pszName)
{
    if (HMODULE hModule = LoadLibraryExW(pszName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
        return hModule;
    wchar_t szPath[MAX_PATH];
    UINT nLength = GetSystemDirectoryW(szPath, MAX_PATH);
    if (nLength == 0 || nLength + 1 + lstrlenW(pszName) >= MAX_PATH)
        return nullptr;
    szPath[nLength] = L'\\';
    lstrcpyW(szPath + nLength + 1, pszName);
    return LoadLibraryW(szPath);
}

// Loaded once, on the UI thread, when the first client asks. COM is initialised here, before
// the first object is marshalled to a client, and stays so for the rest of the run.
const COleFunctions& OleFunctions()
{
    static const COleFunctions fns = [] {
        COleFunctions f;
        HMODULE hOleAcc = SystemLibrary(L"oleacc.dll");
        auto pfnCoInitializeEx = SystemFunction<PfnCoInitializeEx>(SystemLibrary(L"ole32.dll"), "CoInitializeEx");
        f.pfnLresultFromObject = SystemFunction<PfnLresultFromObject>(hOleAcc, "LresultFromObject");
        f.pfnAccessibleObjectFromWindow =
            SystemFunction<PfnAccessibleObjectFromWindow>(hOleAcc, "AccessibleObjectFromWindow");
        HMODULE hOleAut = SystemLibrary(L"oleaut32.dll");
        f.pfnSysAllocString = SystemFunction<PfnSysAllocString>(hOleAut, "SysAllocString");
        f.pfnSysFreeString = SystemFunction<PfnSysFreeString>(hOleAut, "SysFreeString");
        if (!pfnCoInitializeEx || !f.pfnLresultFromObject || !f.pfnAccessibleObjectFromWindow || !f.pfnSysAllocString ||
            !f.pfnSysFreeString)
            return f;
        // Already initialised in another model (a host that embeds the view) serves as well.
        HRESULT hr = pfnCoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        f.bReady = SUCCEEDED(hr) || hr == RPC_E_CHANGED_MODE;
        return f;
    }();
    return fns;
}

// Set by the first request for the board: from then on its changes are announced.
BOOL g_bClientAsked = FALSE;

// Rows of the board, as a reader tells them: the first cell of each and its length.
constexpr int kRowCount = 3;
constexpr int kRowFirst[kRowCount] = {0, 3, 8};
constexpr int kRowLength[kRowCount] = {3, 5, 5};

int RowOf(int nCell) { return nCell < kRowFirst[1] ? 0 : nCell < kRowFirst[2] ? 1 : 2; }

// A text of the string table with its numbers put in as FormatMessage's inserts, %1!d! and on,
// which a translation may put in another order.
CString FormatText(UINT nID, std::initializer_list<int> args)
{
    // "FormatMessage function": with FORMAT_MESSAGE_ARGUMENT_ARRAY the inserts are an array of
    // values, each DWORD_PTR wide, rather than a va_list.
    // FormatMessage reads as many values as the text's highest insert asks for, so the array
    // holds %1 to %9, more than any text uses (four at most), the unused ones zero.
    DWORD_PTR values[9] = {};
    std::size_t i = 0;
    for (int n : args)
        if (i < ARRAYSIZE(values))
            values[i++] = static_cast<DWORD_PTR>(n);
    wchar_t sz[1024];
    const DWORD nLength =
        FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, AfxLoadString(nID).c_str(), 0, 0, sz,
                       ARRAYSIZE(sz), reinterpret_cast<va_list*>(values));
    return CString(sz, nLength);
}

// The board's value: where its blank lies, "Blank at row 2, place 3".
CString BlankText(int nBlank)
{
    const int nRow = RowOf(nBlank);
    return FormatText(IDS_ACC_BLANK_AT, {nRow + 1, nBlank - kRowFirst[nRow] + 1});
}

// The cell that accNavigate reaches from nCell in one of the directions between siblings, or -1.
int NavigateFrom(int nCell, long nDir)
{
    int nRow = RowOf(nCell);
    int nFirst = kRowFirst[nRow], nLast = nFirst + kRowLength[nRow] - 1;
    switch (nDir)
    {
    case NAVDIR_NEXT: return nCell + 1 < kCellCount ? nCell + 1 : -1;
    case NAVDIR_PREVIOUS: return nCell - 1;
    case NAVDIR_LEFT: return nCell > nFirst ? nCell - 1 : -1;
    case NAVDIR_RIGHT: return nCell < nLast ? nCell + 1 : -1;
    // The navigation constants define these as the sibling located above or below: the cell
    // drawn there, whether or not it shares an edge with this one.
    case NAVDIR_UP: return CellDrawnAbove(nCell);
    case NAVDIR_DOWN: return CellDrawnBelow(nCell);
    }
    return -1;
}

void SetChild(VARIANT* pVar, LONG nChild)
{
    pVar->vt = VT_I4;
    pVar->lVal = nChild;
}

// What an out parameter holds when a call gives nothing back in it.
void Clear(BSTR* p) { *p = nullptr; }
void Clear(VARIANT* p) { p->vt = VT_EMPTY; }
void Clear(IDispatch** p) { *p = nullptr; }

// The board and its 13 cells, child ID cell + 1. It holds only its view's window handle and
// finds the view through it at every call, so once that window is gone every call fails.
class CBoardAccessible final : public IAccessible
{
public:
    explicit CBoardAccessible(HWND hView) : m_hView(hView) {}
    CBoardAccessible(const CBoardAccessible&) = delete;
    CBoardAccessible& operator=(const CBoardAccessible&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible))
        {
            *ppv = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        LONG cRef = InterlockedDecrement(&m_cRef);
        if (cRef == 0)
            delete this;
        return static_cast<ULONG>(cRef);
    }

    // No type information: clients call the IAccessible methods directly. "Dual Interfaces:
    // IAccessible and IDispatch" lets the other three answer E_NOTIMPL once their out
    // parameters are initialised.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override
    {
        if (!pctinfo)
            return E_POINTER;
        *pctinfo = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override
    {
        if (ppTInfo)
            *ppTInfo = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT cNames, LCID, DISPID* rgDispId) override
    {
        for (UINT i = 0; rgDispId && i < cNames; ++i)
            rgDispId[i] = DISPID_UNKNOWN;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* pVarResult,
                                     EXCEPINFO* pExcepInfo, UINT* puArgErr) override
    {
        if (pVarResult)
            Clear(pVarResult);
        if (pExcepInfo)
            *pExcepInfo = EXCEPINFO{};
        if (puArgErr)
            *puArgErr = 0;
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** ppdispParent) override
    {
        if (!ppdispParent)
            return E_POINTER;
        *ppdispParent = nullptr;
        if (!View())
            return E_FAIL;
        // The view window's standard object, whose client area this board is.
        return OleFunctions().pfnAccessibleObjectFromWindow(
            m_hView, static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch), reinterpret_cast<void**>(ppdispParent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* pcountChildren) override
    {
        if (!pcountChildren)
            return E_POINTER;
        *pcountChildren = 0;
        if (!View())
            return E_FAIL;
        *pcountChildren = kCellCount;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT varChild, IDispatch** ppdispChild) override
    {
        int nCell;
        if (HRESULT hr = Open(ppdispChild, varChild, &nCell); FAILED(hr))
            return hr;
        // The cells are simple elements, known by their child IDs alone.
        return nCell < 0 ? E_INVALIDARG : S_FALSE;
    }
    // Short, so that voice control's "click Tile 7" names the cell as it is read.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT varChild, BSTR* pszName) override
    {
        int nCell;
        if (HRESULT hr = Open(pszName, varChild, &nCell); FAILED(hr))
            return hr;
        if (nCell < 0)
            return String(IDS_ACC_BOARD, pszName);
        int nTile = View()->GetDocument()->m_nBoard[nCell];
        return nTile == 0 ? String(IDS_ACC_BLANK, pszName) : Bstr(FormatText(IDS_ACC_TILE, {nTile}).c_str(), pszName);
    }
    // The board's value is the board as it is now, where its blank lies: "IAccessible::
    // get_accValue" asks for the object's current value, and a reader speaks it whenever the
    // focus comes to the board, so a record of the last change would be told again as news.
    // It holds nothing that tells whether the picture is whole: the game announces no win. The
    // cells have none.
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT varChild, BSTR* pszValue) override
    {
        int nCell;
        if (HRESULT hr = Open(pszValue, varChild, &nCell); FAILED(hr))
            return hr;
        if (nCell >= 0)
            return DISP_E_MEMBERNOTFOUND;
        return Bstr(BlankText(View()->GetDocument()->m_nBlank).c_str(), pszValue);
    }
    // Where a cell lies, "Row 2 of 3, place 4 of 5, points down", for the readers that speak an
    // object's description through Active Accessibility itself.
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT varChild, BSTR* pszDescription) override
    {
        return Place(varChild, pszDescription);
    }
    // The place again: "UI Automation and Microsoft Active Accessibility" and the IAccessibleEx
    // guidelines map get_accHelp to UI Automation's HelpText, which the proxy gives to UI
    // Automation clients, Narrator among them. (Their FullDescription, from Windows 10 version
    // 1703, is the description above.)
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT varChild, BSTR* pszHelp) override { return Place(varChild, pszHelp); }
    // A group, not a table: the rows differ in length and the cells interlock, so there are
    // no columns for a reader's table commands to follow. The cells are buttons: a press is
    // what a tile takes, and buttons are what voice control offers to click.
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT varChild, VARIANT* pvarRole) override
    {
        int nCell;
        if (HRESULT hr = Open(pvarRole, varChild, &nCell); FAILED(hr))
            return hr;
        SetChild(pvarRole, nCell < 0 ? ROLE_SYSTEM_GROUPING : ROLE_SYSTEM_PUSHBUTTON);
        return S_OK;
    }
    // The board takes the keyboard focus (accSelect gives it); the cells never do, as the game
    // has no keys for moves. A cell whose tile cannot slide now is unavailable, as a button
    // that does nothing is; so is every cell while a modal box has the frame disabled. While
    // the frame is minimised the board and its cells are off the screen: "Object State
    // Constants" keeps STATE_SYSTEM_INVISIBLE for an object hidden by the program, and gives
    // STATE_SYSTEM_OFFSCREEN to one that is there but not in view.
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT varChild, VARIANT* pvarState) override
    {
        int nCell;
        if (HRESULT hr = Open(pvarState, varChild, &nCell); FAILED(hr))
            return hr;
        LONG nState = 0;
        if (nCell < 0)
        {
            nState = STATE_SYSTEM_FOCUSABLE;
            if (HasFocus())
                nState |= STATE_SYSTEM_FOCUSED;
            if (!IsWindowVisible(m_hView))
                nState |= STATE_SYSTEM_INVISIBLE;
        }
        else if (!OffersSlide(nCell))
        {
            nState = STATE_SYSTEM_UNAVAILABLE;
        }
        if (View()->FrameMinimised())
            nState |= STATE_SYSTEM_OFFSCREEN;
        SetChild(pvarState, nState);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* pszHelpFile, VARIANT, long* pidTopic) override
    {
        if (pszHelpFile)
            *pszHelpFile = nullptr;
        if (pidTopic)
            *pidTopic = 0;
        return DISP_E_MEMBERNOTFOUND;
    }
    // No keys: the program has none for moves.
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut) override
    {
        return NoString(varChild, pszKeyboardShortcut);
    }
    // The get_accFocus page: S_FALSE while the board's window is not the foreground window;
    // else the board itself when the view has the focus, and VT_EMPTY when it lies elsewhere.
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* pvarChild) override
    {
        if (!pvarChild)
            return E_POINTER;
        Clear(pvarChild);
        if (!View())
            return E_FAIL;
        if (!InForeground())
            return S_FALSE;
        if (GetFocus() == m_hView)
            SetChild(pvarChild, CHILDID_SELF);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* pvarChildren) override
    {
        if (!pvarChildren)
            return E_POINTER;
        Clear(pvarChildren);
        return View() ? DISP_E_MEMBERNOTFOUND : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) override
    {
        int nCell;
        if (HRESULT hr = Open(pszDefaultAction, varChild, &nCell); FAILED(hr))
            return hr;
        if (nCell < 0 || !OffersSlide(nCell))
            return S_FALSE;
        return String(IDS_ACC_SLIDE, pszDefaultAction);
    }
    // The board's focus: "every object that can take the keyboard focus supports
    // SELFLAG_TAKEFOCUS" (accSelect), and the SELFLAG constants let it take effect only where the
    // object's parent already has the focus, here the game's frame as the foreground window.
    // Nothing on the board can be selected, and the cells take no focus.
    HRESULT STDMETHODCALLTYPE accSelect(long flagsSelect, VARIANT varChild) override
    {
        int nCell;
        if (HRESULT hr = Resolve(varChild, &nCell); FAILED(hr))
            return hr;
        if (nCell >= 0)
            return DISP_E_MEMBERNOTFOUND;
        if (flagsSelect & ~SELFLAG_TAKEFOCUS)
            return E_INVALIDARG;
        if (flagsSelect == SELFLAG_NONE)
            return S_OK;
        HWND hFrame = GetAncestor(m_hView, GA_ROOT);
        if (!InForeground() || !IsWindowEnabled(hFrame))
            return S_FALSE;
        SetFocus(m_hView);
        return GetFocus() == m_hView ? S_OK : S_FALSE;
    }
    // In screen pixels: the view's client area for the board, and for a cell the square that
    // its image is drawn in, enlarged as drawn at the window's scale.
    HRESULT STDMETHODCALLTYPE accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight,
                                          VARIANT varChild) override
    {
        if (!pxLeft || !pyTop || !pcxWidth || !pcyHeight)
            return E_POINTER;
        *pxLeft = *pyTop = *pcxWidth = *pcyHeight = 0;
        int nCell;
        if (HRESULT hr = Resolve(varChild, &nCell); FAILED(hr))
            return hr;
        RECT rc;
        if (nCell < 0)
            View()->GetClientRect(&rc);
        else
            rc = View()->CellRect(nCell);
        MapWindowPoints(m_hView, nullptr, reinterpret_cast<POINT*>(&rc), 2);
        *pxLeft = rc.left;
        *pyTop = rc.top;
        *pcxWidth = rc.right - rc.left;
        *pcyHeight = rc.bottom - rc.top;
        return S_OK;
    }
    // Between the cells, and from the board to its first or last cell. The navigation constants
    // allow the first and the last child only from the object itself.
    HRESULT STDMETHODCALLTYPE accNavigate(long navDir, VARIANT varStart, VARIANT* pvarEndUpAt) override
    {
        int nCell;
        if (HRESULT hr = Open(pvarEndUpAt, varStart, &nCell); FAILED(hr))
            return hr;
        int nTo = -1;
        if (navDir == NAVDIR_FIRSTCHILD || navDir == NAVDIR_LASTCHILD)
        {
            if (nCell >= 0)
                return E_INVALIDARG;
            nTo = navDir == NAVDIR_FIRSTCHILD ? 0 : kCellCount - 1;
        }
        else if (navDir < NAVDIR_UP || navDir > NAVDIR_PREVIOUS)
        {
            return E_INVALIDARG;
        }
        else if (nCell >= 0)
        {
            nTo = NavigateFrom(nCell, navDir);
        }
        if (nTo < 0)
            return S_FALSE;
        SetChild(pvarEndUpAt, nTo + 1);
        return S_OK;
    }
    // The view's own hit test decides, so a client finds the cell that a press there would move.
    HRESULT STDMETHODCALLTYPE accHitTest(long xLeft, long yTop, VARIANT* pvarChild) override
    {
        if (!pvarChild)
            return E_POINTER;
        Clear(pvarChild);
        CVelmorView* pView = View();
        if (!pView)
            return E_FAIL;
        POINT pt{xLeft, yTop};
        ScreenToClient(m_hView, &pt);
        RECT rc;
        pView->GetClientRect(&rc);
        if (!PtInRect(&rc, pt))
            return S_FALSE;
        SetChild(pvarChild, pView->HitTest(pt.x, pt.y) + 1);  // -1, no cell, gives the board itself
        return S_OK;
    }
    // A slide, exactly as a left press on the tile makes it; nothing while a modal box has
    // the frame disabled, as a press then reaches nothing either.
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT varChild) override
    {
        int nCell;
        if (HRESULT hr = Resolve(varChild, &nCell); FAILED(hr))
            return hr;
        if (!View()->FrameEnabled())
            return E_FAIL;
        if (nCell < 0 || !View()->NextToBlank(nCell))
            return DISP_E_MEMBERNOTFOUND;
        return View()->SlideTile(nCell) ? S_OK : DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~CBoardAccessible() = default;

    // The view while its window and its document exist, else null.
    CVelmorView* View() const
    {
        CWnd* pWnd = CWnd::FromHandle(m_hView);
        if (!pWnd || !IsWindow(m_hView) || !pWnd->IsKindOf(&CVelmorView::runtimeClass))
            return nullptr;
        auto* pView = static_cast<CVelmorView*>(pWnd);
        return pView->GetDocument() ? pView : nullptr;
    }

    // The cell a child ID names, -1 for the board itself; E_FAIL once the view is gone.
    HRESULT Resolve(const VARIANT& varChild, int* pnCell) const
    {
        *pnCell = -1;
        if (!View())
            return E_FAIL;
        if (varChild.vt != VT_I4 || varChild.lVal < CHILDID_SELF || varChild.lVal > kCellCount)
            return E_INVALIDARG;
        *pnCell = static_cast<int>(varChild.lVal) - 1;
        return S_OK;
    }

    // How a call about one child begins: its out parameter checked and cleared, then the child
    // resolved to its cell (-1 for the board). A failure is the call's result.
    template <class T> HRESULT Open(T* pOut, const VARIANT& varChild, int* pnCell) const
    {
        *pnCell = -1;
        if (!pOut)
            return E_POINTER;
        Clear(pOut);
        return Resolve(varChild, pnCell);
    }

    // Whether the cell offers its action "Slide" now: its tile next to the blank, and the frame
    // taking input, so that a press there would slide it.
    BOOL OffersSlide(int nCell) const { return View()->NextToBlank(nCell) && View()->FrameEnabled(); }

    // Whether the board's frame is the window the user works in, the only one in which the
    // keyboard focus can lie.
    BOOL InForeground() const { return GetForegroundWindow() == GetAncestor(m_hView, GA_ROOT); }
    BOOL HasFocus() const { return InForeground() && GetFocus() == m_hView; }

    static HRESULT Bstr(const wchar_t* psz, BSTR* pbstr)
    {
        *pbstr = OleFunctions().pfnSysAllocString(psz);
        return *pbstr ? S_OK : E_OUTOFMEMORY;
    }

    // A text of the string table, loaded as the program's other texts are.
    static HRESULT String(UINT nID, BSTR* pbstr) { return Bstr(AfxLoadString(nID).c_str(), pbstr); }

    // Where a cell lies, or what the board is.
    HRESULT Place(const VARIANT& varChild, BSTR* pbstr) const
    {
        int nCell;
        if (HRESULT hr = Open(pbstr, varChild, &nCell); FAILED(hr))
            return hr;
        if (nCell < 0)
            return String(IDS_ACC_BOARD_PLACE, pbstr);
        const int nRow = RowOf(nCell);
        const CString place = FormatText(CellPointsDown(nCell) ? IDS_ACC_PLACE_DOWN : IDS_ACC_PLACE_UP,
                                         {nRow + 1, kRowCount, nCell - kRowFirst[nRow] + 1, kRowLength[nRow]});
        return Bstr(place.c_str(), pbstr);
    }

    // A text property that neither the board nor its cells have.
    HRESULT NoString(const VARIANT& varChild, BSTR* pbstr) const
    {
        int nCell;
        HRESULT hr = Open(pbstr, varChild, &nCell);
        return FAILED(hr) ? hr : DISP_E_MEMBERNOTFOUND;
    }

    LONG m_cRef = 1;
    HWND m_hView;
};

// Where the board was last painted in each view: a change from one paint to the next moves
// the board and its cells on the screen.
struct CBoardPlace
{
    HWND hView = nullptr;
    SIZE client{};
    UINT nDpi = 0;
};
CBoardPlace g_placePainted;

// The top-left corner of cell 0's square in client pixels: every cell moves with it.
POINT CellsOrigin(const CBoardPlace& place)
{
    POINT c = BoardCentre(ToBoardUnits(place.client.cx, place.nDpi), ToBoardUnits(place.client.cy, place.nDpi));
    return POINT{FromBoardUnits(c.x + g_nCellX[0], place.nDpi), FromBoardUnits(c.y + g_nCellY[0], place.nDpi)};
}

// NotificationKind_ActionCompleted and NotificationProcessing_MostRecent, which these headers
// lack: a move or a deal is an action done, and the newest supersedes one not yet spoken.
constexpr int kUiaActionCompleted = 2;
constexpr int kUiaMostRecent = 3;
// "UiaRaiseNotificationEvent function": an activity ID is not localised, so these stay here.
constexpr wchar_t kMoveActivity[] = L"Velmor.Move";
constexpr wchar_t kDealActivity[] = L"Velmor.Deal";

const CUiaFunctions* g_pUiaFunctions = nullptr;

// Loaded once, on the first announcement; where either function is missing the library is let
// go again and nothing is announced.
const CUiaFunctions& SystemUiaFunctions()
{
    static const CUiaFunctions fns = [] {
        CUiaFunctions f;
        HMODULE hModule = SystemLibrary(L"uiautomationcore.dll");
        f.pfnHostProviderFromHwnd =
            SystemFunction<decltype(f.pfnHostProviderFromHwnd)>(hModule, "UiaHostProviderFromHwnd");
        f.pfnRaiseNotificationEvent =
            SystemFunction<decltype(f.pfnRaiseNotificationEvent)>(hModule, "UiaRaiseNotificationEvent");
        if (f.pfnHostProviderFromHwnd && f.pfnRaiseNotificationEvent)
            return f;
        if (hModule)
            FreeLibrary(hModule);
        return CUiaFunctions{};
    }();
    return fns;
}

// The board view as the node of UI Automation's events, with the view's window as its host and
// no properties or patterns of its own, so that the element is the one the system already
// makes of the view. "UiaHostProviderFromHwnd function": the host provider itself cannot raise
// events; a provider of our own must. It holds only the window handle and the host function,
// so UI Automation may keep it after the view has gone, and any thread may call it.
class CViewProvider final : public IRawElementProviderSimple
{
public:
    CViewProvider(HWND hView, decltype(CUiaFunctions::pfnHostProviderFromHwnd) pfnHost)
        : m_hView(hView), m_pfnHost(pfnHost)
    {}
    CViewProvider(const CViewProvider&) = delete;
    CViewProvider& operator=(const CViewProvider&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv)
            return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IRawElementProviderSimple))
        {
            *ppv = static_cast<IRawElementProviderSimple*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_cRef)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        LONG cRef = InterlockedDecrement(&m_cRef);
        if (cRef == 0)
            delete this;
        return static_cast<ULONG>(cRef);
    }

    // In this process, for every client: "IRawElementProviderSimple::get_ProviderOptions".
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* pRetVal) override
    {
        if (!pRetVal)
            return E_POINTER;
        *pRetVal = ProviderOptions_ServerSideProvider;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID, IUnknown** pRetVal) override
    {
        if (!pRetVal)
            return E_POINTER;
        *pRetVal = nullptr;
        return S_OK;
    }
    // VT_EMPTY: none of its own, so the host's element answers.
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID, VARIANT* pRetVal) override
    {
        if (!pRetVal)
            return E_POINTER;
        pRetVal->vt = VT_EMPTY;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** pRetVal) override
    {
        if (!pRetVal)
            return E_POINTER;
        *pRetVal = nullptr;
        return m_pfnHost(m_hView, pRetVal);
    }

private:
    ~CViewProvider() = default;

    LONG m_cRef = 1;
    HWND m_hView;
    decltype(CUiaFunctions::pfnHostProviderFromHwnd) m_pfnHost;
};

// The change itself, told to UI Automation clients where the system has notifications: the
// value tells the board as it is, and this what just happened to it.
void Announce(HWND hView, const CString& text, const wchar_t* pszActivity)
{
    const CUiaFunctions& fns = g_pUiaFunctions ? *g_pUiaFunctions : SystemUiaFunctions();
    if (!fns.pfnHostProviderFromHwnd || !fns.pfnRaiseNotificationEvent)
        return;
    const COleFunctions& ole = OleFunctions();
    BSTR bstrText = ole.pfnSysAllocString(text.c_str());
    BSTR bstrActivity = ole.pfnSysAllocString(pszActivity);
    if (bstrText && bstrActivity)
    {
        auto* pProvider = new CViewProvider(hView, fns.pfnHostProviderFromHwnd);
        fns.pfnRaiseNotificationEvent(pProvider, kUiaActionCompleted, kUiaMostRecent, bstrText, bstrActivity);
        pProvider->Release();
    }
    ole.pfnSysFreeString(bstrText);
    ole.pfnSysFreeString(bstrActivity);
}

int BlankOf(const CBoardSnapshot& snap)
{
    for (int cell = 0; cell < kCellCount; ++cell)
        if (snap.nTile[cell] == 0)
            return cell;
    return -1;
}

}  // namespace

void UseUiaFunctions(const CUiaFunctions* pFunctions) { g_pUiaFunctions = pFunctions; }

CBoardSnapshot SnapshotBoard(const CVelmorDoc& doc, BOOL bFrameEnabled, BOOL bFrameMinimised)
{
    CBoardSnapshot snap;
    for (int cell = 0; cell < kCellCount; ++cell)
    {
        snap.nTile[cell] = doc.m_nBoard[cell];
        snap.bOffersSlide[cell] = bFrameEnabled && doc.m_bAdjacent[doc.m_nBlank][cell];
    }
    snap.bOffscreen = bFrameMinimised;
    return snap;
}

void NotifyBoardChanges(HWND hView, const CBoardSnapshot& before, const CBoardSnapshot& after, BoardChange change)
{
    // Until a client has asked for the board there is nobody to follow its cells, and each
    // event costs a trip to the system all the same (under Wine, a click's five took a third
    // more time to the repaint).
    if (!g_bClientAsked)
        return;
    if (change == BoardChange::Deal)
        NotifyWinEvent(EVENT_OBJECT_REORDER, hView, OBJID_CLIENT, CHILDID_SELF);
    // Minimised or restored, the board and every cell change STATE_SYSTEM_OFFSCREEN, which
    // "Object State Constants" asks to be told with a state change (only the invisible, focused and
    // selected states have events of their own).
    const bool bOffscreenChanged = !before.bOffscreen != !after.bOffscreen;
    for (int cell = 0; cell < kCellCount; ++cell)
    {
        if (before.nTile[cell] != after.nTile[cell])
            NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hView, OBJID_CLIENT, cell + 1);
        // The event constants ask for both where a cell became available or unavailable: its
        // state changed, and its default action "Slide" came or went.
        const bool bActionChanged = !before.bOffersSlide[cell] != !after.bOffersSlide[cell];
        if (bActionChanged || bOffscreenChanged)
            NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hView, OBJID_CLIENT, cell + 1);
        if (bActionChanged)
            NotifyWinEvent(EVENT_OBJECT_DEFACTIONCHANGE, hView, OBJID_CLIENT, cell + 1);
    }
    if (bOffscreenChanged)
        NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hView, OBJID_CLIENT, CHILDID_SELF);
    // Last, so that a reader that speaks the new value finds the cells already changed; and only
    // where the value did change ("an object's Value property has changed"): a deal leaves the
    // blank at home, so a second deal in a row leaves the value as it was.
    const int nBlankBefore = BlankOf(before);
    if (nBlankBefore != BlankOf(after))
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, hView, OBJID_CLIENT, CHILDID_SELF);
    if (change == BoardChange::Move && nBlankBefore >= 0)
    {
        // The tile now lies in the cell the blank left.
        const int nRow = RowOf(nBlankBefore);
        Announce(hView,
                 FormatText(IDS_ACC_MOVED, {after.nTile[nBlankBefore], nRow + 1, nBlankBefore - kRowFirst[nRow] + 1}),
                 kMoveActivity);
    }
    else if (change == BoardChange::Deal)
    {
        Announce(hView, AfxLoadString(IDS_ACC_DEALT).c_str(), kDealActivity);
    }
}

void NotifyBoardPainted(HWND hView, SIZE client, UINT nDpi)
{
    const CBoardPlace was = g_placePainted;
    g_placePainted = CBoardPlace{hView, client, nDpi};
    // The first paint of a view puts the board where a client finds it when it first asks.
    if (!g_bClientAsked || was.hView != hView)
        return;
    // The event constants: a location change for an object that moves in relation to its
    // parent. The board is the client area; the cells move within it when its centre or the
    // scale changes, as after a change of scale or of the status bar's height.
    if (was.client.cx != client.cx || was.client.cy != client.cy)
        NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, hView, OBJID_CLIENT, CHILDID_SELF);
    const POINT from = CellsOrigin(was), to = CellsOrigin(g_placePainted);
    if (was.nDpi != nDpi || from.x != to.x || from.y != to.y)
        for (int cell = 0; cell < kCellCount; ++cell)
            NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, hView, OBJID_CLIENT, cell + 1);
}

LRESULT BoardAccessibleResult(HWND hView, WPARAM wParam)
{
    const COleFunctions& fns = OleFunctions();
    if (!fns.bReady)
        return 0;
    g_bClientAsked = TRUE;
    // A new object for every request; the client's reference keeps it, and a call after the
    // view has gone finds no window and fails.
    auto* pBoard = new CBoardAccessible(hView);
    LRESULT lResult = fns.pfnLresultFromObject(__uuidof(IAccessible), wParam, pBoard);
    pBoard->Release();
    return lResult > 0 ? lResult : 0;
}
