// The About box.
#include "AboutDlg.h"

#include "../res/resource.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

CAboutDlg::~CAboutDlg() = default;

const AFX_MSGMAP* CAboutDlg::GetThisMessageMap()
{
    static const AFX_MSGMAP map = afx::MessageMap(CDialog::GetThisMessageMap());
    return &map;
}

const AFX_MSGMAP* CAboutDlg::GetMessageMap() const { return GetThisMessageMap(); }

// The box exchanges no data with its controls.
void CAboutDlg::DoDataExchange(CDataExchange*) {}
