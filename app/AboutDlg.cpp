// The About box.
#include "AboutDlg.h"

#include "../res/resource.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

CAboutDlg::~CAboutDlg() = default;

// clang-format off
BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()
// clang-format on

// The box exchanges no data with its controls.
void CAboutDlg::DoDataExchange(CDataExchange*) {}
