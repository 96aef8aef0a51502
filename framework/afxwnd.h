// Windows, frames and views.
//
//   CWnd        a window object bound to its HWND
//   CView       the pane that shows a document
//   CFrameWnd   the main window: menu, accelerators, caption, prompts, layout
//   AfxGetWindowDpi ...  the screen scale, on every system from Windows 7 on
//   CMonitorArea ...     the monitors and the rules that place a frame on them
#ifndef VELMOR_AFXWND_H
#define VELMOR_AFXWND_H

#include <cstddef>
#include <initializer_list>

#include "afxmsg.h"
#include "afxstr.h"
#include "afxres.h"

class CFrameWnd;
class CView;
class CDocument;
class CStatusBar;

// Framework messages: show a prompt (wParam = string ID) and idle command updates.
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;

// Frame style bits: let the framework write the document's title into the caption.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;

// The text of a command string up to its first line break: the status-bar prompt.
CString AfxExtractPrompt(const CString& strCommand);
// The string ID of the prompt for a system-menu command (SC_CLOSE and the like).
UINT AfxSysCommandPromptID(UINT nSysCommand);

// Screen scale, in dots per inch: 96 is 100 %.

// The scale of the primary screen, which a window has until it shows elsewhere.
UINT AfxGetSystemDpi();
// The scale a window is drawn at: its monitor's where the system scales per monitor.
UINT AfxGetWindowDpi(HWND hWnd);
// A length given at 96 dots per inch, at nDpi.
inline int AfxScaleForDpi(int n, UINT nDpi) { return MulDiv(n, static_cast<int>(nDpi), USER_DEFAULT_SCREEN_DPI); }
// The system's fonts and metrics at nDpi; FALSE where the system has them only at its own
// scale (before Windows 10).
BOOL AfxGetNonClientMetricsForDpi(NONCLIENTMETRICSW& ncm, UINT nDpi);
// A system metric at nDpi; at the system's own scale where the system knows no other.
int AfxGetSystemMetricsForDpi(int nIndex, UINT nDpi);
// Whether the window is drawn per monitor (of version 1 or 2), the only kind that Windows
// leaves to rescale itself when it moves to a screen of another scale.
BOOL AfxIsPerMonitorAware(HWND hWnd);

namespace afx {

// A function of a system library, or null where the library is missing or the system is
// too old to have the function.
template <class Pfn> Pfn SystemFunction(HMODULE hModule, const char* pszName)
{
    if (!hModule)
        return nullptr;
    // Through void*: the real type is known here, not the generic one GetProcAddress returns.
    return reinterpret_cast<Pfn>(reinterpret_cast<void*>(GetProcAddress(hModule, pszName)));
}

}  // namespace afx

// Registers a window class of the framework's window procedure under lpszName, unless it
// is registered already; a nonzero nIconID gives it that icon, large and small.
LPCWSTR AfxRegisterClassOnce(LPCWSTR lpszName, UINT nStyle, int nBackgroundColor, UINT nIconID = 0);

// Passed through CREATESTRUCT::lpCreateParams while a frame and its view are created.
struct CCreateContext
{
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
};

// A window object; dispatches its messages through the message map.
class CWnd : public CCmdTarget
{
    DECLARE_DYNAMIC(CWnd)
    DECLARE_MESSAGE_MAP()

public:
    HWND m_hWnd = nullptr;
    WNDPROC m_pfnSuper = nullptr;  // the window class's procedure, for a subclassed window

    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    ~CWnd() override;

    // The object bound to a window of this program, or nullptr.
    static CWnd* FromHandle(HWND hWnd);
    // Binds this object to a window it did not create through CreateEx, and back.
    void Attach(HWND hWnd);
    void Detach();
    // Binds this object to a window of another class and routes its messages through the
    // message map first; what the map leaves goes to the class's own procedure.
    BOOL SubclassWindow(HWND hWnd);

    BOOL CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, int x, int y, int cx,
                  int cy, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = nullptr);
    virtual BOOL DestroyWindow();

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Called with the parameters that PreCreateWindow settled, just before the window is made.
    virtual void OnPreCreate(const CREATESTRUCT& cs);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Finds and calls the map entry for a message; FALSE when no entry takes it.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called after the window's last message; windows owned by the framework delete themselves here.
    virtual void PostNcDestroy();

    // Windows' default handling of the message being dispatched.
    LRESULT Default();

    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(const RECT* lpRect, BOOL bErase = TRUE);
    void UpdateWindow();
    BOOL ShowWindow(int nCmdShow);
    HWND GetDlgItem(int nID) const;
    void SetWindowText(LPCWSTR lpszString);
    CString GetWindowText() const;
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    int MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption = nullptr, UINT nType = MB_OK);
    void CenterWindow(HWND hWndAlternateOwner = nullptr);
    CFrameWnd* GetParentFrame() const;
    BOOL IsWindowVisible() const;

protected:
    // Binds this object to the window created next on this thread.
    void HookWindowCreate();
    static void UnhookWindowCreate();
    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend class CDialog;
};

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// A child window that shows a document and passes commands on to it.
class CView : public CWnd
{
    DECLARE_DYNAMIC(CView)
    DECLARE_MESSAGE_MAP()

public:
    CDocument* m_pDocument = nullptr;

    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override;
    void PostNcDestroy() override;

    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnPrepareDC(HDC hDC);
    virtual void OnDraw(HDC hDC) = 0;
    // The least client area that shows all the view must show, in pixels at the window's
    // scale; a frame of a fixed size grows to give the view at least this. None by default.
    virtual SIZE GetMinimumSize() const { return SIZE{0, 0}; }

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnPaint();
    void OnNextPaneCmd(UINT nID);
    void OnUpdateNextPaneMenu(CCmdUI* pCmdUI);
};

// What a frame lays itself out with from the system's settings: the non-client metrics and
// fonts at its scale (the status font among them) and whether high contrast is on.
struct CFrameSettings
{
    NONCLIENTMETRICSW ncm{};
    BOOL bHighContrast = FALSE;
};

// A monitor as the frame's placement rules take it: its rectangle and its work area (the
// monitor less the taskbar and other application bars), in screen coordinates.
struct CMonitorArea
{
    RECT rcMonitor;
    RECT rcWork;
};
// The desktop's monitors, in a fixed array: a std::vector would link the C++ runtime's
// exception and name-demangling code into the game, nearly tripling its size. Monitors past
// kMax, which no desktop has, are left out.
class CMonitorAreas
{
public:
    static constexpr std::size_t kMax = 16;
    CMonitorAreas() = default;
    CMonitorAreas(std::initializer_list<CMonitorArea> list)
    {
        for (const CMonitorArea& m : list)
            push_back(m);
    }
    std::size_t size() const { return m_nCount; }
    bool empty() const { return m_nCount == 0; }
    const CMonitorArea& operator[](std::size_t i) const { return m_areas[i]; }
    const CMonitorArea* begin() const { return m_areas; }
    const CMonitorArea* end() const { return m_areas + m_nCount; }
    void clear() { m_nCount = 0; }
    void push_back(const CMonitorArea& m)
    {
        if (m_nCount < kMax)
            m_areas[m_nCount++] = m;
    }
    // First in the list, where the primary monitor goes; the last one drops out of a full list.
    void push_front(const CMonitorArea& m)
    {
        const std::size_t n = m_nCount < kMax ? m_nCount : kMax - 1;
        for (std::size_t i = n; i > 0; --i)
            m_areas[i] = m_areas[i - 1];
        m_areas[0] = m;
        m_nCount = n + 1;
    }

private:
    CMonitorArea m_areas[kMax] = {};
    std::size_t m_nCount = 0;
};

// The desktop's monitors, the primary one first.
CMonitorAreas AfxGetMonitorAreas();
// The monitor that a rectangle overlaps most, else the nearest one, as MonitorFromRect finds
// it: an index into monitors, or -1 where there are none.
int AfxMonitorOfRect(const RECT& rc, const CMonitorAreas& monitors);
// How much of a rectangle, in square pixels, lies on no monitor's work area: the part that
// cannot be seen or lies under a taskbar. A frame across two monitors has none.
long long AfxAreaOffWorkAreas(const RECT& rc, const CMonitorAreas& monitors);
// Where a frame that grew from rcBefore's size to rcNow goes: where it is, unless the growth put
// some of it on no monitor's work area (beside an edge that was on one); then up or left by the
// least that takes that part back, never past the top or left edge of the work area of the
// monitor that rcBefore, where the frame was before it grew, lies on.
POINT AfxPlaceGrownFrame(const RECT& rcBefore, const RECT& rcNow, const CMonitorAreas& monitors);
// A window's restored place is in workspace coordinates ("WINDOWPLACEMENT structure"), which
// begin at the work area's corner: they differ from the screen's where a taskbar is at the top
// or left. The monitor is the one the place lies on.
RECT AfxWorkspaceToScreen(const RECT& rc, const CMonitorAreas& monitors);
RECT AfxScreenToWorkspace(const RECT& rc, const CMonitorAreas& monitors);
// A restored place (workspace coordinates) given a new size while the window is minimised: from
// the same corner, placed as AfxPlaceGrownFrame places a frame that grew.
RECT AfxRestoredPlaceForSize(const RECT& rcNormal, SIZE size, const CMonitorAreas& monitors);
// MINMAXINFO's maximised place for a frame that keeps rcScreen when maximised: given as on the
// primary monitor, from the corner of the monitor rcScreen lies on, which Windows moves to that
// monitor's ("MINMAXINFO structure").
POINT AfxMaxPositionAt(const RECT& rcScreen, const CMonitorAreas& monitors);

// The main window: menu, accelerators, caption, status prompts and child layout.
// Creation, commands and prompts are in frame.cpp; its size and place in framefit.cpp; changes
// of scale and icons in framescale.cpp; the system's settings in framesettings.cpp.
class CFrameWnd : public CWnd
{
    DECLARE_DYNCREATE(CFrameWnd)
    DECLARE_MESSAGE_MAP()

public:
    HACCEL m_hAccelTable = nullptr;
    HMENU m_hMenuDefault = nullptr;
    UINT m_nIDResource = 0;
    CString m_strTitle;

    ~CFrameWnd() override;

    // Creates the window from one resource ID: caption, menu, accelerators and icon.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnPreCreate(const CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override;
    void PostNcDestroy() override;

    // The outer size that a frame without a sizing border keeps at nDpi: the size asked for
    // at nDpiAsked, grown or shrunk in proportion.
    static SIZE FixedSizeForDpi(SIZE sizeAsked, UINT nDpiAsked, UINT nDpi);
    // The show state for the frame's first showing: the start-up's, with SW_SHOWDEFAULT read
    // from the start-up info (nStartupShow, or -1 where it gives none), and a maximised start
    // made a normal one for a frame without a maximise box.
    static int FirstShowState(int nCmdShow, DWORD dwStyle, int nStartupShow);
    // The system's settings a frame lays out with, at nDpi; and whether two readings differ
    // in any of them.
    static CFrameSettings ReadSettings(UINT nDpi);
    static BOOL SettingsDiffer(const CFrameSettings& a, const CFrameSettings& b);
    // What a frame grew by for its view, at another scale: in proportion, as the system's fonts
    // and metrics grow.
    static SIZE ScaleGrowth(SIZE sizeGrown, UINT nDpiFrom, UINT nDpiTo);
    // The outer size a frame without a sizing border keeps now: the size asked for at the
    // frame's scale, grown by what the view needs beyond it.
    SIZE GetFixedSize() const;
    // Gives a fixed frame its size again after something it lays out with changed: grown by the
    // least that lets the active view hold its minimum size, and placed so that the growth
    // lies on a work area. A minimised frame takes it in its restored place.
    void UpdateFixedSize();
    // The frame's own large and small icons at the system's icon sizes at nDpi.
    void SetIconsForDpi(UINT nDpi);
    // The scale the frame is laid out at, in dots per inch.
    UINT GetDpi() const;

    virtual void RecalcLayout();
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);

    void SetActiveView(CView* pView) { m_pViewActive = pView; }
    CDocument* GetActiveDocument() const;
    CStatusBar* GetMessageBar() const;

    void SetMessageText(const CString& text);
    void SetMessageText(UINT nID);
    // Idle-time update of the status bar's key panes.
    void OnIdleUpdateCmdUI();

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    // The window's scale as the system reports it now: its monitor's where the system scales
    // per monitor. A test stands in a monitor of its own here.
    virtual UINT QueryWindowDpi() const;
    // The desktop's monitors now; a test stands in a layout of its own here.
    virtual CMonitorAreas QueryMonitors() const;

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnSize(UINT nType, int cx, int cy);
    void OnClose();
    void OnSetFocus();
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    void OnInitMenuPopup(HMENU hPopup, UINT nIndex, BOOL bSysMenu);
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    LRESULT OnHelpKey(WPARAM wParam, LPARAM lParam);
    void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    LRESULT OnGetDpiScaledSize(WPARAM wParam, LPARAM lParam);
    // The user's move or resize loop begins or ends.
    LRESULT OnEnterSizeMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnExitSizeMove(WPARAM wParam, LPARAM lParam);
    void OnDpiChanged(UINT nDpi, const RECT* lpSuggested);
    // The system's colours, fonts, sizes or theme changed while the program runs.
    void OnSysColorChange();
    void OnSettingChange(UINT uFlags, LPCWSTR lpszSection);
    void OnThemeChanged();
    // Everything drawn again at once, the children and the non-client parts with it.
    void RedrawAll();

    CView* m_pViewActive = nullptr;
    UINT m_nIDTracking = 0;
    // The outer size PreCreateWindow asked for and the scale it asked at; none (0 x 0) for a
    // frame with a sizing border or one left at the system's default size.
    SIZE m_sizeFixed{0, 0};
    UINT m_nFixedDpi = USER_DEFAULT_SCREEN_DPI;
    // What the fixed size grew by so that the view holds its minimum size; none mostly.
    SIZE m_sizeGrown{0, 0};
    BOOL m_bFitting = FALSE;            // GrowToView is resizing the frame
    BOOL m_bScaleChangedInFit = FALSE;  // and a change of scale came meanwhile
    BOOL m_bFitPending = FALSE;         // a fit waits for the frame's restore
    BOOL m_bInSizeMove = FALSE;         // inside the user's move or resize loop
    SIZE m_sizeAtSizeMove{0, 0};        // the frame's size when that loop began
    BOOL m_bIconic = FALSE;             // minimised, as the last WM_SIZE said
    // The icons set on the window at its scale, owned; the class keeps the system's sizes.
    HICON m_hIconBig = nullptr;
    HICON m_hIconSmall = nullptr;

private:
    // Whether the frame keeps one size: it asked for one and has no sizing border.
    BOOL IsFixedSize() const;
    // The frame and its bar and icons at nDpi, from now on.
    void TakeDpi(UINT nDpi);
    // The frame's outer size made GetFixedSize(), grown by the least that lets the view hold its
    // minimum size, from the growth it has; it never moves the frame.
    void GrowToView();
    // A frame that grew beyond rcBefore is moved so that the growth lies on a work area.
    void KeepOnScreen(const RECT& rcBefore);
    // A minimised frame's restored place takes the fixed size, placed as a grown frame is.
    void FitRestoredPlace();
    // On a restore: the scale the system reports, if it changed while the frame was minimised.
    void TakeDpiOfRestore();

    // The scale the frame is laid out at, in dots per inch: the window's at creation, then the
    // one each WM_DPICHANGED named. On Windows that is the window's own scale; under Wine,
    // which has one scale, a test's message names one of its own.
    UINT m_nLayoutDpi = 0;
    // The window's scale as the system last reported it, so that a restore can tell whether
    // the system has another for it since.
    UINT m_nReportedDpi = 0;
    // The settings the frame was last laid out with.
    CFrameSettings m_settings;
};

#endif