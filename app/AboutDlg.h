// The About box: shows its template and nothing more.
#ifndef VELMOR_ABOUTDLG_H
#define VELMOR_ABOUTDLG_H

#include "../framework/afxwin.h"

class CAboutDlg : public CDialog
{
public:
    CAboutDlg();
    ~CAboutDlg() override;
    static const AFX_MSGMAP* GetThisMessageMap();
    const AFX_MSGMAP* GetMessageMap() const override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

#endif
