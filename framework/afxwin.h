// Velmor's small document/view application framework.
//
//   CObject, CRuntimeClass   run-time class records and dynamic creation
//   CCmdTarget               message maps, command routing and enabling (CCmdUI)
//   CWnd                     a window object bound to its HWND
//   CFrameWnd                the main window: menu, accelerators, status bar, layout
//   CView                    the pane that shows a document
//   CDocument, CArchive      document data, its path and title, file commands
//   CDocTemplate,
//   CSingleDocTemplate       binds document, frame and view classes to one resource ID
//   CStatusBar               the frame's status bar, the system's control: message pane and key panes
//   CDialog                  modal dialogs from a template
//   CCommandLineInfo         the standard command line
//   CWinApp                  the application object, start-up and the message loop
//   AfxGetWindowDpi ...      the screen scale, on every system from Windows 7 on
#ifndef VELMOR_AFXWIN_H
#define VELMOR_AFXWIN_H

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <cstddef>
#include <type_traits>

#include "afxstr.h"

#include "afxres.h"

class CObject;
class CCmdTarget;
class CCmdUI;
class CWnd;
class CFrameWnd;
class CView;
class CDocument;
class CDocTemplate;
class CWinApp;

// Sent to a top-level window whose screen scale changes; older headers lack it.
#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

// Framework messages: show a prompt (wParam = string ID) and idle command updates.
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;

// Control-bar style bits, kept by the framework and not passed to Windows.
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;

// Frame style bits: let the framework write the document's title into the caption.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;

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
template <class T>
constexpr CRuntimeClass DynamicClass(const char* name, const CRuntimeClass* base)
{
    return CRuntimeClass{name, base, &CreateObjectOf<T>};
}

// A run-time class record for a class that is never created dynamically.
constexpr CRuntimeClass AbstractClass(const char* name, const CRuntimeClass* base)
{
    return CRuntimeClass{name, base, nullptr};
}

} // namespace afx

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
    CPoint(int x0 = 0, int y0 = 0) { x = x0; y = y0; }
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
template <UINT nID, auto Pfn> constexpr AFX_MSGMAP_ENTRY OnUpdateCommand()
{
    return {WM_COMMAND, CN_UPDATE_COMMAND_UI, nID, nID, &ThunkCmdUI<Pfn>};
}
template <UINT nFirst, UINT nLast, auto Pfn> constexpr AFX_MSGMAP_ENTRY OnUpdateCommandRange()
{
    return {WM_COMMAND, CN_UPDATE_COMMAND_UI, nFirst, nLast, &ThunkCmdUI<Pfn>};
}

// Window message entries, one per handler signature.
template <UINT nMsg, auto Pfn> constexpr AFX_MSGMAP_ENTRY OnMessageVoid() { return {nMsg, 0, 0, 0, &ThunkVoid<Pfn>}; }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmCreate() { return {WM_CREATE, 0, 0, 0, &ThunkCreate<Pfn>}; }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmPaint() { return OnMessageVoid<WM_PAINT, Pfn>(); }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmClose() { return OnMessageVoid<WM_CLOSE, Pfn>(); }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmDestroy() { return OnMessageVoid<WM_DESTROY, Pfn>(); }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmSetFocus() { return OnMessageVoid<WM_SETFOCUS, Pfn>(); }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmSize() { return {WM_SIZE, 0, 0, 0, &ThunkSize<Pfn>}; }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmLButtonDown() { return {WM_LBUTTONDOWN, 0, 0, 0, &ThunkMouse<Pfn>}; }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmMenuSelect() { return {WM_MENUSELECT, 0, 0, 0, &ThunkMenuSelect<Pfn>}; }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmNcCalcSize() { return {WM_NCCALCSIZE, 0, 0, 0, &ThunkNcCalcSize<Pfn>}; }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmNcPaint() { return OnMessageVoid<WM_NCPAINT, Pfn>(); }
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmInitMenuPopup() { return {WM_INITMENUPOPUP, 0, 0, 0, &ThunkInitMenuPopup<Pfn>}; }
// void OnDpiChanged(UINT nDpi, const RECT* lpSuggested): the new scale and the window's new place.
template <auto Pfn> constexpr AFX_MSGMAP_ENTRY OnWmDpiChanged() { return {WM_DPICHANGED, 0, 0, 0, &ThunkDpiChanged<Pfn>}; }
// LRESULT OnX(WPARAM, LPARAM), for framework-private messages.
template <UINT nMsg, auto Pfn> constexpr AFX_MSGMAP_ENTRY OnMessage() { return {nMsg, 0, 0, 0, &ThunkRaw<Pfn>}; }

template <std::size_t N>
constexpr AFX_MSGMAP MessageMap(const AFX_MSGMAP* pBase, const AFX_MSGMAP_ENTRY (&entries)[N])
{
    return AFX_MSGMAP{pBase, entries, N};
}
constexpr AFX_MSGMAP MessageMap(const AFX_MSGMAP* pBase) { return AFX_MSGMAP{pBase, nullptr, 0}; }

} // namespace afx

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
    virtual void SetCheck(int nCheck = 1);
    // Routes the update through pTarget; with no update handler, a command without
    // a handler is disabled when bDisableIfNoHandler is set.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler);
};

// An object that receives commands through its message map.
class CCmdTarget : public CObject
{
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override;

    // Offers a command (or its update) to this object; TRUE when a map entry took it.
    // With pInfo set the handler is only looked up, not called.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo);

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

protected:
    static const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* pMap, UINT nMessage, int nCode, UINT nID);
};

// ---------------------------------------------------------------------------
// Strings and messages

// The string resource nID of the program, or empty; bFound tells a missing one apart.
CString AfxLoadString(UINT nID, bool* pbFound = nullptr);
// The text of a command string up to its first line break: the status-bar prompt.
CString AfxExtractPrompt(const CString& strCommand);
// The string ID of the prompt for a system-menu command (SC_CLOSE and the like).
UINT AfxSysCommandPromptID(UINT nSysCommand);
// The file-error text for a Win32 error code (strings AFX_IDP_FILE_NONE..AFX_IDP_FILE_EOF).
UINT AfxFileErrorPromptID(DWORD dwError);
// The string nID with "%1" replaced by psz1.
CString AfxFormatString1(UINT nID, const CString& str1);
int AfxMessageBox(const CString& text, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = 0);

// ---------------------------------------------------------------------------
// File names

// A full path as Windows' file functions take it at any length: one that the classic
// MAX_PATH limit would refuse gets the extended prefix (\\?\C:\..., \\?\UNC\server\share\...);
// shorter paths, paths already extended, device paths and other forms come back unchanged.
CString AfxExtendedPath(const CString& strFullPath);
// The name made full (relative parts resolved) and then extended if it is long: what the
// framework hands to the file functions. Messages show the user's own form instead.
CString AfxFileSystemPath(LPCWSTR lpszPath);

// ---------------------------------------------------------------------------
// Screen scale, in dots per inch: 96 is 100 %.

// The scale of the primary screen, which a window has until it shows elsewhere.
UINT AfxGetSystemDpi();
// The scale a window is drawn at: its monitor's where the system scales per monitor.
UINT AfxGetWindowDpi(HWND hWnd);
// A length given at 96 dots per inch, at nDpi.
inline int AfxScaleForDpi(int n, UINT nDpi) { return MulDiv(n, static_cast<int>(nDpi), USER_DEFAULT_SCREEN_DPI); }

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetResourceHandle();

// ---------------------------------------------------------------------------
// Windows

// Registers a window class of the framework's window procedure under lpszName, unless it
// is registered already; a nonzero nIconID gives it that icon, large and small.
LPCWSTR AfxRegisterClassOnce(LPCWSTR lpszName, UINT nStyle, int nBackgroundColor, UINT nIconID = 0);

// Passed through CREATESTRUCT::lpCreateParams while a frame and its view are created.
struct CCreateContext
{
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// A window object; dispatches its messages through the message map.
class CWnd : public CCmdTarget
{
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override;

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

    BOOL CreateEx(DWORD dwExStyle, LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle,
                  int x, int y, int cx, int cy, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, CCreateContext* pContext = nullptr);
    virtual BOOL DestroyWindow();

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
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
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(const RECT* lpRect, BOOL bErase = TRUE);
    void UpdateWindow();
    BOOL ShowWindow(int nCmdShow);
    HWND GetDlgItem(int nID) const;
    CWnd* GetParent() const;
    void SetWindowText(LPCWSTR lpszString);
    CString GetWindowText() const;
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    int MessageBox(LPCWSTR lpszText, LPCWSTR lpszCaption = nullptr, UINT nType = MB_OK);
    void CenterWindow(HWND hWndAlternateOwner = nullptr);
    CFrameWnd* GetParentFrame() const;
    BOOL IsWindowVisible() const;
    void MoveWindow(int x, int y, int cx, int cy, BOOL bRepaint = TRUE);

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

protected:
    // Binds this object to the window created next on this thread.
    void HookWindowCreate();
    static void UnhookWindowCreate();
    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend class CDialog;
};

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// Status bar

// The frame's status bar: the system's status bar control with a stretching message pane
// and key panes. The framework places it, sets its parts and texts, and draws the border
// that its control-bar style asks for.
class CStatusBar : public CWnd
{
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override;

    struct Pane
    {
        UINT nID;
        CString strText;  // the text the pane shows while enabled
        int cxText;       // width of strText in the bar's font
        BOOL bEnabled;
    };

    CArray<Pane> m_panes;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    // Loads each nonzero ID's string; fails when one is missing. Key panes start blank.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    void SetPaneText(int nIndex, const CString& text);
    void EnablePane(int nIndex, BOOL bEnable);
    // Re-divides the bar: pane 0 takes what the fixed panes leave.
    void RecalcPanes();
    // Asks the frame, through its update handlers, whether each fixed pane is on.
    void OnUpdateCmdUI(CFrameWnd* pTarget);
    // The control's own height and the border above it, known from Create on.
    int GetHeight() const { return m_cyBar; }
    // Lays the bar out for another screen scale: the system's status font at nDpi, the
    // height grown in proportion and the key panes measured again. Where the system has no
    // fonts for other scales than its own (before Windows 10), the bar stays as it is.
    void SetDpi(UINT nDpi);

    ~CStatusBar() override;

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

protected:
    LRESULT OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    void OnNcPaint();
    void OnSize(UINT nType, int cx, int cy);

private:
    void ShowPane(int nIndex);
    int TopBorder() const;
    void MeasurePanes();

    DWORD m_dwBarStyle = 0;  // the framework's control-bar bits (CBRS_...)
    int m_cyBar = 0;
    UINT m_nDpi = USER_DEFAULT_SCREEN_DPI;  // the scale the bar is laid out for
    HFONT m_hFont = nullptr;               // set by SetDpi, owned
};

// ---------------------------------------------------------------------------
// Documents

// A view of the file handle that Serialize reads or writes.
class CArchive
{
public:
    enum Mode { store = 0, load = 1 };
    CArchive(HANDLE hFile, UINT nMode) : m_hFile(hFile), m_nMode(nMode) {}
    BOOL IsStoring() const { return m_nMode == store; }
    BOOL IsLoading() const { return m_nMode == load; }

    HANDLE m_hFile;
    UINT m_nMode;
};

// Document data with a title, a path and a modified flag, and the file commands.
class CDocument : public CCmdTarget
{
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override;

    CDocument() = default;
    ~CDocument() override;

    virtual void Serialize(CArchive& ar);
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(LPCWSTR lpszPathName);
    virtual BOOL OnSaveDocument(LPCWSTR lpszPathName);
    virtual void OnCloseDocument();
    virtual void DeleteContents();
    virtual BOOL IsModified();
    virtual void SetModifiedFlag(BOOL bModified = TRUE);
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    virtual void SetTitle(LPCWSTR lpszTitle);
    virtual void SetPathName(LPCWSTR lpszPathName, BOOL bAddToMRU = TRUE);
    virtual void ReportSaveLoadException(LPCWSTR lpszPathName, DWORD dwError, BOOL bSaving);
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override;

    const CString& GetTitle() const { return m_strTitle; }
    const CString& GetPathName() const { return m_strPathName; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    CView* GetFirstView() const { return m_viewList.empty() ? nullptr : m_viewList.front(); }
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    // Save to lpszPathName, or ask for a name first when it is null.
    BOOL DoSave(LPCWSTR lpszPathName, BOOL bReplace = TRUE);
    BOOL DoFileSave();

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

    CDocTemplate* m_pDocTemplate = nullptr;
    BOOL m_bAutoDelete = TRUE;

protected:
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();

    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    BOOL m_bPathFromSave = FALSE;
    CArray<CView*> m_viewList;
};

// ---------------------------------------------------------------------------
// Views

// A child window that shows a document and passes commands on to it.
class CView : public CWnd
{
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override;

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

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnPaint();
    void OnNextPaneCmd(UINT nID);
    void OnUpdateNextPaneMenu(CCmdUI* pCmdUI);
};

// ---------------------------------------------------------------------------
// Frame windows

// The main window: menu, accelerators, caption, status prompts and child layout.
class CFrameWnd : public CWnd
{
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override;

    HACCEL m_hAccelTable = nullptr;
    HMENU m_hMenuDefault = nullptr;
    UINT m_nIDResource = 0;
    CString m_strTitle;

    ~CFrameWnd() override;

    // Creates the window from one resource ID: caption, menu, accelerators and icon.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override;
    void PostNcDestroy() override;

    virtual void RecalcLayout();
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pView) { m_pViewActive = pView; }
    CDocument* GetActiveDocument() const;
    CStatusBar* GetMessageBar() const;

    void SetMessageText(const CString& text);
    void SetMessageText(UINT nID);
    // Idle-time update of the status bar's key panes.
    void OnIdleUpdateCmdUI();

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

    int OnCreate(LPCREATESTRUCT lpcs);
    void OnSize(UINT nType, int cx, int cy);
    void OnClose();
    void OnSetFocus();
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    void OnInitMenuPopup(HMENU hPopup, UINT nIndex, BOOL bSysMenu);
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    LRESULT OnHelpKey(WPARAM wParam, LPARAM lParam);
    void OnUpdateKeyIndicator(CCmdUI* pCmdUI);

    CView* m_pViewActive = nullptr;
    UINT m_nIDTracking = 0;
};

// ---------------------------------------------------------------------------
// Dialogs

struct CDataExchange
{
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

// A modal dialog built from a dialog template resource.
class CDialog : public CWnd
{
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override;

    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Runs the dialog; IDOK or IDCANCEL, or -1 when it cannot be created.
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    void EndDialog(int nResult);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

protected:
    virtual void OnOK();
    virtual void OnCancel();

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    BOOL m_bCenterOnInit = FALSE;
    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};

// ---------------------------------------------------------------------------
// Document templates

// Binds a document, frame and view class to one resource ID and its document string.
class CDocTemplate : public CCmdTarget
{
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override;

    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                 const CRuntimeClass* pViewClass);

    // Loads the document string; done when the template is added to the application.
    virtual void LoadTemplate();
    BOOL GetDocString(CString& rString, DocStringIndex index) const;

    virtual CDocument* OpenDocumentFile(LPCWSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;
    virtual CDocument* GetOnlyDocument() const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    virtual void CloseAllDocuments(BOOL bEndSession);
    virtual BOOL SaveAllModified();

    CDocument* CreateNewDocument();
    CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);

    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;
};

// A template with at most one document, reused by File New and File Open.
class CSingleDocTemplate : public CDocTemplate
{
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override;

    using CDocTemplate::CDocTemplate;
    ~CSingleDocTemplate() override;

    CDocument* OpenDocumentFile(LPCWSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* pDocument) override;
    CDocument* GetOnlyDocument() const override { return m_pOnlyDoc; }
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;

protected:
    CDocument* m_pOnlyDoc = nullptr;
};

// ---------------------------------------------------------------------------
// Command line

// The standard command line: one file name and the shell's switches.
class CCommandLineInfo : public CObject
{
public:
    enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 };

    // Called for each argument; bFlag when it began with '/' or '-' (which is stripped).
    virtual void ParseParam(const wchar_t* pszParam, BOOL bFlag, BOOL bLast);

    ShellCommand m_nShellCommand = FileNew;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

private:
    int m_nPlainParams = 0;
};

// ---------------------------------------------------------------------------
// Application

// The one application object: start-up, templates, file commands and the message loop.
class CWinApp : public CCmdTarget
{
public:
    static const CRuntimeClass runtimeClass;
    const CRuntimeClass* GetRuntimeClass() const override;

    explicit CWinApp(LPCWSTR lpszAppName = nullptr);
    ~CWinApp() override;

    HINSTANCE m_hInstance = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    CString m_strAppName;
    CWnd* m_pMainWnd = nullptr;
    UINT m_nMaxMRU = 0;

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnIdle(LONG lCount);
    virtual int ExitInstance();
    virtual CDocument* OpenDocumentFile(LPCWSTR lpszFileName);
    virtual int DoMessageBox(const CString& prompt, UINT nType, UINT nIDPrompt);

    HICON LoadIcon(UINT nIDResource) const;
    // The icon's image of exactly cx x cy pixels, whatever the screen's scale.
    HICON LoadIcon(UINT nIDResource, int cx, int cy) const;
    void AddDocTemplate(CDocTemplate* pTemplate);
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    BOOL Enable3dControlsStatic();
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // Feeds the arguments after the program's name to rCmdInfo, one at a time.
    static void ParseArguments(const CArray<CString>& args, CCommandLineInfo& rCmdInfo);
    // Splits a command line into arguments the way the shell quotes them.
    static CArray<CString> SplitCommandLine(LPCWSTR lpszCmdLine);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog);
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);

    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();

protected:
    CArray<CDocTemplate*> m_templates;
};

int AfxWinMain(HINSTANCE hInstance, LPWSTR lpCmdLine, int nCmdShow);

#endif
