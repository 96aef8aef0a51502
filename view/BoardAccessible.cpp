// The board's Active Accessibility objects. oleacc.dll and the COM libraries are loaded on
// the first request, so a player who uses no assistive technology never loads them.
#include "BoardAccessible.h"

#include <ole2.h>
#include <oleacc.h>

#include "../model/VelmorDoc.h"
#include "BoardGeometry.h"
#include "VelmorView.h"

namespace {

using afx::SystemFunction;
using PfnLresultFromObject = decltype(&LresultFromObject);
using PfnAccessibleObjectFromWindow = decltype(&AccessibleObjectFromWindow);
using PfnSysAllocString = decltype(&SysAllocString);
using PfnCoInitializeEx = decltype(&CoInitializeEx);

struct COleFunctions
{
    PfnLresultFromObject pfnLresultFromObject = nullptr;
    PfnAccessibleObjectFromWindow pfnAccessibleObjectFromWindow = nullptr;
    PfnSysAllocString pfnSysAllocString = nullptr;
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
        f.pfnSysAllocString = SystemFunction<PfnSysAllocString>(SystemLibrary(L"oleaut32.dll"), "SysAllocString");
        if (!pfnCoInitializeEx || !f.pfnLresultFromObject || !f.pfnAccessibleObjectFromWindow || !f.pfnSysAllocString)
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

// The cell across the base of nCell: below an up cell, above a down one; -1 where the
// base is the board's edge.
int AcrossTheBase(int nCell)
{
    for (const auto& edge : kBoardEdges)
        for (int i = 0; i < 2; ++i)
            if (edge[i] == nCell && RowOf(edge[1 - i]) != RowOf(nCell))
                return edge[1 - i];
    return -1;
}

// The cell that accNavigate reaches from nCell, or -1.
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
    case NAVDIR_UP: return CellPointsDown(nCell) ? AcrossTheBase(nCell) : -1;
    case NAVDIR_DOWN: return CellPointsDown(nCell) ? -1 : AcrossTheBase(nCell);
    }
    return -1;
}

void SetChild(VARIANT* pVar, LONG nChild)
{
    pVar->vt = VT_I4;
    pVar->lVal = nChild;
}

void SetEmpty(VARIANT* pVar) { pVar->vt = VT_EMPTY; }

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

    // No type information: clients call the IAccessible methods directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override
    {
        if (!pctinfo)
            return E_POINTER;
        *pctinfo = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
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
        if (!ppdispChild)
            return E_POINTER;
        *ppdispChild = nullptr;
        int nCell;
        HRESULT hr = Resolve(varChild, &nCell);
        if (FAILED(hr))
            return hr;
        // The cells are simple elements, known by their child IDs alone.
        return nCell < 0 ? E_INVALIDARG : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT varChild, BSTR* pszName) override
    {
        if (!pszName)
            return E_POINTER;
        *pszName = nullptr;
        int nCell;
        HRESULT hr = Resolve(varChild, &nCell);
        if (FAILED(hr))
            return hr;
        if (nCell < 0)
            return String(L"Board", pszName);
        int nTile = View()->GetDocument()->m_nBoard[nCell];
        if (nTile == 0)
            return String(L"Blank", pszName);
        wchar_t sz[16];
        wsprintfW(sz, L"Tile %d", nTile);
        return String(sz, pszName);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT varChild, BSTR* pszValue) override
    {
        return NoString(varChild, pszValue);
    }
    // Where a cell lies, which a reader says after its name: "Row 2 of 3, place 4 of 5, points down".
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT varChild, BSTR* pszDescription) override
    {
        if (!pszDescription)
            return E_POINTER;
        *pszDescription = nullptr;
        int nCell;
        HRESULT hr = Resolve(varChild, &nCell);
        if (FAILED(hr))
            return hr;
        if (nCell < 0)
            return String(L"Thirteen triangular cells: a row of 3 above two rows of 5", pszDescription);
        int nRow = RowOf(nCell);
        wchar_t sz[64];
        wsprintfW(sz, L"Row %d of %d, place %d of %d, points %s", nRow + 1, kRowCount, nCell - kRowFirst[nRow] + 1,
                  kRowLength[nRow], CellPointsDown(nCell) ? L"down" : L"up");
        return String(sz, pszDescription);
    }
    // A group, not a table: the rows differ in length and the cells interlock, so there are
    // no columns for a reader's table commands to follow. The cells are buttons: a press is
    // what a tile takes, and buttons are what voice control offers to click.
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT varChild, VARIANT* pvarRole) override
    {
        if (!pvarRole)
            return E_POINTER;
        SetEmpty(pvarRole);
        int nCell;
        HRESULT hr = Resolve(varChild, &nCell);
        if (FAILED(hr))
            return hr;
        SetChild(pvarRole, nCell < 0 ? ROLE_SYSTEM_GROUPING : ROLE_SYSTEM_PUSHBUTTON);
        return S_OK;
    }
    // A cell whose tile cannot slide now is unavailable, as a button that does nothing is.
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT varChild, VARIANT* pvarState) override
    {
        if (!pvarState)
            return E_POINTER;
        SetEmpty(pvarState);
        int nCell;
        HRESULT hr = Resolve(varChild, &nCell);
        if (FAILED(hr))
            return hr;
        LONG nState = 0;
        if (nCell < 0)
        {
            nState = STATE_SYSTEM_FOCUSABLE;
            if (GetFocus() == m_hView)
                nState |= STATE_SYSTEM_FOCUSED;
            if (!IsWindowVisible(m_hView))
                nState |= STATE_SYSTEM_INVISIBLE;
        }
        else if (!View()->CanSlide(nCell))
        {
            nState = STATE_SYSTEM_UNAVAILABLE;
        }
        SetChild(pvarState, nState);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT varChild, BSTR* pszHelp) override
    {
        return NoString(varChild, pszHelp);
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
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* pvarChild) override
    {
        if (!pvarChild)
            return E_POINTER;
        SetEmpty(pvarChild);
        if (!View())
            return E_FAIL;
        if (GetFocus() != m_hView)
            return S_FALSE;
        SetChild(pvarChild, CHILDID_SELF);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* pvarChildren) override
    {
        if (!pvarChildren)
            return E_POINTER;
        SetEmpty(pvarChildren);
        return View() ? DISP_E_MEMBERNOTFOUND : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) override
    {
        if (!pszDefaultAction)
            return E_POINTER;
        *pszDefaultAction = nullptr;
        int nCell;
        HRESULT hr = Resolve(varChild, &nCell);
        if (FAILED(hr))
            return hr;
        if (nCell < 0 || !View()->CanSlide(nCell))
            return S_FALSE;
        return String(L"Slide", pszDefaultAction);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT varChild) override
    {
        int nCell;
        HRESULT hr = Resolve(varChild, &nCell);
        return FAILED(hr) ? hr : DISP_E_MEMBERNOTFOUND;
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
        HRESULT hr = Resolve(varChild, &nCell);
        if (FAILED(hr))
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
    HRESULT STDMETHODCALLTYPE accNavigate(long navDir, VARIANT varStart, VARIANT* pvarEndUpAt) override
    {
        if (!pvarEndUpAt)
            return E_POINTER;
        SetEmpty(pvarEndUpAt);
        int nCell;
        HRESULT hr = Resolve(varStart, &nCell);
        if (FAILED(hr))
            return hr;
        int nTo = -1;
        if (nCell < 0)
            nTo = navDir == NAVDIR_FIRSTCHILD ? 0 : navDir == NAVDIR_LASTCHILD ? kCellCount - 1 : -1;
        else if (navDir != NAVDIR_FIRSTCHILD && navDir != NAVDIR_LASTCHILD)
            nTo = NavigateFrom(nCell, navDir);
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
        SetEmpty(pvarChild);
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
        HRESULT hr = Resolve(varChild, &nCell);
        if (FAILED(hr))
            return hr;
        if (!IsWindowEnabled(GetAncestor(m_hView, GA_ROOT)))
            return E_FAIL;
        if (nCell < 0 || !View()->CanSlide(nCell))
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

    static HRESULT String(const wchar_t* psz, BSTR* pbstr)
    {
        *pbstr = OleFunctions().pfnSysAllocString(psz);
        return *pbstr ? S_OK : E_OUTOFMEMORY;
    }

    // A text property that neither the board nor its cells have.
    HRESULT NoString(const VARIANT& varChild, BSTR* pbstr) const
    {
        if (!pbstr)
            return E_POINTER;
        *pbstr = nullptr;
        int nCell;
        HRESULT hr = Resolve(varChild, &nCell);
        return FAILED(hr) ? hr : DISP_E_MEMBERNOTFOUND;
    }

    LONG m_cRef = 1;
    HWND m_hView;
};

}  // namespace

CBoardSnapshot SnapshotBoard(const CVelmorDoc& doc)
{
    CBoardSnapshot snap;
    for (int cell = 0; cell < kCellCount; ++cell)
    {
        snap.nTile[cell] = doc.m_nBoard[cell];
        snap.bSlides[cell] = doc.m_bAdjacent[doc.m_nBlank][cell];
    }
    return snap;
}

void NotifyBoardChanges(HWND hView, const CBoardSnapshot& before, const CBoardSnapshot& after, BOOL bReordered)
{
    // Until a client has asked for the board there is nobody to follow its cells, and each
    // event costs a trip to the system all the same (under Wine, a click's five took a third
    // more time to the repaint).
    if (!g_bClientAsked)
        return;
    if (bReordered)
        NotifyWinEvent(EVENT_OBJECT_REORDER, hView, OBJID_CLIENT, CHILDID_SELF);
    for (int cell = 0; cell < kCellCount; ++cell)
    {
        if (before.nTile[cell] != after.nTile[cell])
            NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hView, OBJID_CLIENT, cell + 1);
        if (!before.bSlides[cell] != !after.bSlides[cell])
            NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hView, OBJID_CLIENT, cell + 1);
    }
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
