// The About box: shows its template and nothing more.
#ifndef VELMOR_ABOUTDLG_H
#define VELMOR_ABOUTDLG_H

#include "../framework/afxwin.h"

class CAboutDlg : public CDialog
{
    DECLARE_MESSAGE_MAP()

public:
    CAboutDlg();
    ~CAboutDlg() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

#endif
