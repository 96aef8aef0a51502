// The application object and the command line.
//
//   CCommandLineInfo   the standard command line
//   CWinApp            the application object, start-up and the message loop
#ifndef VELMOR_AFXAPP_H
#define VELMOR_AFXAPP_H

#include "afxmsg.h"
#include "afxstr.h"
#include "afxres.h"

// The file prompts take the common dialogs' OFN_ flags.
#include <commdlg.h>

class CWnd;
class CDocument;
class CDocTemplate;
class CWinApp;

namespace afx {

// What follows a file dialog's return, as Windows' dialogs report it.
enum class FileDialogStep
{
    chosen,     // the user chose a name
    cancelled,  // the user cancelled: FALSE and no extended error
    askAgain,   // the proposed name was refused (FNERR_INVALIDFILENAME): ask once more
    failed      // any other error, or a second refusal: report it
};
// bChosen is the dialog's result, dwError CommDlgExtendedError's after a FALSE, bAskedAgain
// whether the dialog was asked once more already.
FileDialogStep NextFileDialogStep(BOOL bChosen, DWORD dwError, BOOL bAskedAgain);

using PfnFileDialog = BOOL(WINAPI*)(LPOPENFILENAMEW);
using PfnDialogError = DWORD(WINAPI*)();
// Runs GetOpenFileNameW or GetSaveFileNameW (pfnDialog) proposing fileName, with the
// current folder given back afterwards, whatever the dialog did to it: Windows ignores
// OFN_NOCHANGEDIR for the Open dialog. A refused proposal is asked once more with only the
// file's own name. TRUE with the chosen name in fileName; FALSE with *pdwError 0 for a
// cancel, else the dialog's error.
BOOL RunFileDialog(PfnFileDialog pfnDialog, PfnDialogError pfnError, OPENFILENAMEW& ofn, CString& fileName,
                   DWORD* pdwError);

}  // namespace afx

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetResourceHandle();

// The standard command line: one file name and the shell's switches.
class CCommandLineInfo : public CObject
{
public:
    enum ShellCommand
    {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppUnregister,
        FileNothing = -1
    };

    // Called for each argument; bFlag when it began with '/' or '-' (which is stripped).
    virtual void ParseParam(const wchar_t* pszParam, BOOL bFlag, BOOL bLast);

    ShellCommand m_nShellCommand = FileNew;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    CString m_strFileName;

private:
    int m_nPlainParams = 0;
};

// The one application object: start-up, templates, file commands and the message loop.
class CWinApp : public CCmdTarget
{
    DECLARE_DYNAMIC(CWinApp)
    DECLARE_MESSAGE_MAP()

public:
    explicit CWinApp(LPCWSTR lpszAppName = nullptr);
    ~CWinApp() override;

    HINSTANCE m_hInstance = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    CString m_strAppName;
    CWnd* m_pMainWnd = nullptr;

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

    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();

protected:
    CArray<CDocTemplate*> m_templates;
};

int AfxWinMain(HINSTANCE hInstance, LPWSTR lpCmdLine, int nCmdShow);

#endif
