// Modal dialogs from templates, centred over their owner.
#include "afxwin.h"

namespace {

// The position and style of a dialog template, in either template format.
struct TemplateInfo
{
    DWORD dwStyle;
    short x, y;
};

TemplateInfo ReadTemplate(const void* pTemplate)
{
    auto* pw = static_cast<const WORD*>(pTemplate);
    TemplateInfo info{};
    if (pw[0] == 1 && pw[1] == 0xFFFF)
    {
        // DLGTEMPLATEEX: version, signature, help ID, extended style, style, count, x, y
        auto* pb = static_cast<const BYTE*>(pTemplate);
        CopyMemory(&info.dwStyle, pb + 12, sizeof(DWORD));
        CopyMemory(&info.x, pb + 18, sizeof(short));
        CopyMemory(&info.y, pb + 20, sizeof(short));
    }
    else
    {
        auto* pt = static_cast<const DLGTEMPLATE*>(pTemplate);
        info.dwStyle = pt->style;
        info.x = pt->x;
        info.y = pt->y;
    }
    return info;
}

}  // namespace

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
    {
        auto* pDlg = reinterpret_cast<CDialog*>(lParam);
        pDlg->Attach(hWnd);
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, lParam);
        if (pDlg->m_bCenterOnInit)
            pDlg->CenterWindow();
        return pDlg->OnInitDialog();
    }
    auto* pDlg = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (!pDlg)
        return FALSE;
    LRESULT lResult = 0;
    BOOL bHandled = pDlg->OnWndMsg(message, wParam, lParam, &lResult);
    if (message == WM_NCDESTROY)
    {
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        pDlg->Detach();
    }
    if (!bHandled)
        return FALSE;
    SetWindowLongPtrW(hWnd, DWLP_MSGRESULT, lResult);
    return TRUE;
}

IMPLEMENT_DYNAMIC(CDialog, CWnd)

// clang-format off
BEGIN_MESSAGE_MAP(CDialog, CWnd)
    afx::OnCommand<IDOK, &CDialog::OnOK>(),
    afx::OnCommand<IDCANCEL, &CDialog::OnCancel>(),
END_MESSAGE_MAP()
// clang-format on

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

INT_PTR CDialog::DoModal()
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRes = FindResourceW(hInst, MAKEINTRESOURCEW(m_nIDTemplate), RT_DIALOG);
    HGLOBAL hGlobal = hRes ? LoadResource(hInst, hRes) : nullptr;
    const void* pTemplate = hGlobal ? LockResource(hGlobal) : nullptr;
    if (!pTemplate)
        return -1;

    // A template at (0, 0) without its own placement rule is centred over its owner.
    TemplateInfo info = ReadTemplate(pTemplate);
    m_bCenterOnInit = info.x == 0 && info.y == 0 && !(info.dwStyle & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN));

    CWnd* pOwner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    HWND hOwner = pOwner ? GetAncestor(pOwner->m_hWnd, GA_ROOT) : nullptr;
    return DialogBoxIndirectParamW(hInst, static_cast<const DLGTEMPLATE*>(pTemplate), hOwner, AfxDlgProc,
                                   reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;  // let Windows put the focus on the first tab stop
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx{bSaveAndValidate};
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

LRESULT CDialog::DefWindowProc(UINT, WPARAM, LPARAM)
{
    return 0;  // the dialog manager does the default work once the procedure returns FALSE
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

int AfxMessageBox(const CString& text, UINT nType, UINT nIDHelp)
{
    return AfxGetApp()->DoMessageBox(text, nType, nIDHelp);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    return AfxMessageBox(AfxLoadString(nIDPrompt), nType, nIDHelp ? nIDHelp : nIDPrompt);
}
