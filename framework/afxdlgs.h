// Dialogs, message boxes and the status bar.
//
//   CDialog      modal dialogs from a template
//   CStatusBar   the frame's status bar, the system's control: message pane and key panes
#ifndef VELMOR_AFXDLGS_H
#define VELMOR_AFXDLGS_H

#include "afxwnd.h"

#include <commctrl.h>

// Control-bar style bits, kept by the framework and not passed to Windows.
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;

int AfxMessageBox(const CString& text, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = 0);

// What DoDataExchange is handed: which way the data goes, from the controls (TRUE) or to them.
struct CDataExchange
{
    BOOL m_bSaveAndValidate;
};

// A modal dialog built from a dialog template resource.
class CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)
    DECLARE_MESSAGE_MAP()

public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Runs the dialog; IDOK or IDCANCEL, or -1 when it cannot be created.
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    void EndDialog(int nResult);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    virtual void OnOK();
    virtual void OnCancel();

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    BOOL m_bCenterOnInit = FALSE;
    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};

// The frame's status bar: the system's status bar control with a stretching message pane
// and key panes. The framework places it, sets its parts and texts, and draws the border
// that its control-bar style asks for.
class CStatusBar : public CWnd
{
    DECLARE_DYNAMIC(CStatusBar)
    DECLARE_MESSAGE_MAP()

public:
    struct Pane
    {
        UINT nID;
        CString strText;  // the text the pane shows while enabled
        int cxText;       // width of strText in the bar's font
        BOOL bEnabled;
    };

    CArray<Pane> m_panes;

    // Lays the bar out at nDpi from the start, or at its parent's scale when nDpi is 0: the
    // system's status font at that scale, set on the control, which it draws and measures with.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR,
                UINT nDpi = 0);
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
    // height the control gives itself in it and the key panes measured again. Where the system has no
    // fonts for other scales than its own (before Windows 10), the bar stays as it is.
    void SetDpi(UINT nDpi);
    // Takes the system's status font again at the bar's scale, after the user changed it:
    // the height and the key panes follow the new font.
    void ResetFont();

    ~CStatusBar() override;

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
    HFONT m_hFont = nullptr;                // the font set on the control, owned
};

#endif