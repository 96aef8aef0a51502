// The application object: start-up, the command line, file prompts and the message loop.
#include "afxwin.h"

#include <cderr.h>

namespace {

CWinApp* g_pApp = nullptr;

// Messages that do not end an idle period: they come by themselves while nothing happens.
bool IsIdleMessage(const MSG& msg)
{
    return msg.message != WM_PAINT && msg.message != 0x0118 /* system caret blink timer */;
}

}  // namespace

CWinApp* AfxGetApp() { return g_pApp; }
CWnd* AfxGetMainWnd() { return g_pApp ? g_pApp->m_pMainWnd : nullptr; }
HINSTANCE AfxGetResourceHandle() { return GetModuleHandleW(nullptr); }

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

// clang-format off
BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    afx::OnCommand<ID_APP_EXIT, &CWinApp::OnAppExit>(),
END_MESSAGE_MAP()
// clang-format on

CWinApp::CWinApp(LPCWSTR lpszAppName)
{
    g_pApp = this;
    if (lpszAppName)
        m_strAppName = lpszAppName;
}

CWinApp::~CWinApp()
{
    for (CDocTemplate* pTemplate : m_templates)
        delete pTemplate;
    if (g_pApp == this)
        g_pApp = nullptr;
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run()
{
    MSG msg;
    LONG lIdleCount = 0;
    bool bIdle = true;
    for (;;)
    {
        // Idle work runs only while the queue is empty.
        while (bIdle && !PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
            if (!OnIdle(lIdleCount++))
                bIdle = false;

        do
        {
            if (!GetMessageW(&msg, nullptr, 0, 0))
                return ExitInstance();
            if (!PreTranslateMessage(&msg))
            {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (IsIdleMessage(msg))
            {
                bIdle = true;
                lIdleCount = 0;
            }
        } while (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    // Offer the message to our windows from the target up to the main window.
    for (HWND h = pMsg->hwnd; h; h = GetParent(h))
    {
        CWnd* pWnd = CWnd::FromHandle(h);
        if (pWnd && pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        if (pWnd && pWnd == m_pMainWnd)
            return FALSE;
    }
    return m_pMainWnd && m_pMainWnd->m_hWnd && m_pMainWnd->PreTranslateMessage(pMsg);
}

BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount == 0 && m_pMainWnd && m_pMainWnd->IsKindOf(&CFrameWnd::runtimeClass))
        static_cast<CFrameWnd*>(m_pMainWnd)->OnIdleUpdateCmdUI();
    return FALSE;
}

int CWinApp::ExitInstance() { return 0; }

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return ::LoadIconW(m_hInstance ? m_hInstance : AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
}

HICON CWinApp::LoadIcon(UINT nIDResource, int cx, int cy) const
{
    return static_cast<HICON>(LoadImageW(m_hInstance ? m_hInstance : AfxGetResourceHandle(),
                                         MAKEINTRESOURCEW(nIDResource), IMAGE_ICON, cx, cy, 0));
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    pTemplate->LoadTemplate();
    m_templates.push_back(pTemplate);
}

void CWinApp::LoadStdProfileSettings(UINT)
{
    // Settings would live in the registry. The framework keeps no recent-file list, so
    // whatever its length, there is nothing to read.
}

BOOL CWinApp::Enable3dControlsStatic()
{
    // Windows 4 and later draw three-dimensional dialog controls themselves.
    return FALSE;
}

CArray<CString> CWinApp::SplitCommandLine(LPCWSTR lpszCmdLine)
{
    // The shell's rules, without loading the shell: the program's name ends at the first
    // blank outside quotes; in arguments, 2n backslashes before a quote give n and the
    // quote opens or closes, 2n+1 give n and a literal quote, and "" inside quotes is a quote.
    CArray<CString> args;
    const wchar_t* p = lpszCmdLine;
    CString name;
    bool bQuoted = false;
    for (; *p && (bQuoted || (*p != L' ' && *p != L'\t')); ++p)
        if (*p == L'"')
            bQuoted = !bQuoted;
        else
            name += *p;
    args.push_back(name);
    for (;;)
    {
        while (*p == L' ' || *p == L'\t')
            ++p;
        if (!*p)
            break;
        CString arg;
        bQuoted = false;
        while (*p && (bQuoted || (*p != L' ' && *p != L'\t')))
        {
            int nSlashes = 0;
            while (*p == L'\\')
                ++nSlashes, ++p;
            if (*p == L'"')
            {
                for (int i = 0; i < nSlashes / 2; ++i)
                    arg += L'\\';
                if (nSlashes % 2)
                    arg += L'"';
                else if (bQuoted && p[1] == L'"')
                    arg += L'"', ++p;
                else
                    bQuoted = !bQuoted;
                ++p;
            }
            else
            {
                for (int i = 0; i < nSlashes; ++i)
                    arg += L'\\';
                if (*p && (bQuoted || (*p != L' ' && *p != L'\t')))
                    arg += *p++;
            }
        }
        args.push_back(arg);
    }
    return args;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    CArray<CString> args = SplitCommandLine(GetCommandLineW());
    if (!args.empty())
        args.erase_front();
    ParseArguments(args, rCmdInfo);
}

void CWinApp::ParseArguments(const CArray<CString>& args, CCommandLineInfo& rCmdInfo)
{
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const wchar_t* p = args[i].c_str();
        BOOL bFlag = p[0] == L'/' || p[0] == L'-';
        rCmdInfo.ParseParam(bFlag ? p + 1 : p, bFlag, i + 1 == args.size());
    }
}

void CCommandLineInfo::ParseParam(const wchar_t* pszParam, BOOL bFlag, BOOL bLast)
{
    if (bFlag)
    {
        CString s = pszParam;
        if (s == L"pt")
            m_nShellCommand = FilePrintTo;
        else if (s == L"p")
            m_nShellCommand = FilePrint;
        else if (s == L"Unregister")
            m_nShellCommand = AppUnregister;
        else if (s == L"dde")
            m_nShellCommand = FileDDE;
        else if (s == L"Embedding")
            m_bRunEmbedded = TRUE;
        else if (s == L"Automation")
            m_bRunAutomated = TRUE;
        // Unknown switches are ignored.
    }
    else
    {
        // Only the first plain argument counts; the program prints nothing, so the printer,
        // driver and port that follow it after "pt" are not kept.
        if (m_nPlainParams++ == 0)
            m_strFileName = pszParam;
    }
    if (bLast && m_nShellCommand == FileNew && !m_strFileName.empty())
        m_nShellCommand = FileOpen;
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand)
    {
    case CCommandLineInfo::FileNew:
    case CCommandLineInfo::FileDDE:  // no DDE conversation is offered: start as usual
        OnFileNew();
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen: return OpenDocumentFile(rCmdInfo.m_strFileName.c_str()) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
    case CCommandLineInfo::AppUnregister:
        // Nothing is printed and nothing was registered: these requests end the program quietly.
        return FALSE;
    case CCommandLineInfo::FileNothing: break;
    }
    return TRUE;
}

CDocument* CWinApp::OpenDocumentFile(LPCWSTR lpszFileName)
{
    if (m_templates.empty())
        return nullptr;
    // The document already open under this path stays as it is.
    const CString full = AfxFullPath(lpszFileName);
    for (CDocTemplate* pTemplate : m_templates)
    {
        CDocument* pDoc = pTemplate->GetOnlyDocument();
        if (pDoc && !pDoc->GetPathName().empty() && lstrcmpiW(pDoc->GetPathName().c_str(), full.c_str()) == 0)
            return pDoc;
    }
    return m_templates.front()->OpenDocumentFile(lpszFileName);
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog)
{
    CString title = AfxLoadString(nIDSTitle);
    CString filter = AfxLoadString(AFX_IDS_ALLFILTER);
    filter += L'\0';
    filter += L"*.*";
    filter += L'\0';

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = lFlags | OFN_EXPLORER | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    // The dialog library is loaded on first use, so a game that never opens it starts lighter.
    static HMODULE hDialogs = LoadLibraryW(L"comdlg32.dll");
    auto pfn =
        afx::SystemFunction<afx::PfnFileDialog>(hDialogs, bOpenFileDialog ? "GetOpenFileNameW" : "GetSaveFileNameW");
    auto pfnError = afx::SystemFunction<afx::PfnDialogError>(hDialogs, "CommDlgExtendedError");
    if (!pfn || !pfnError)
    {
        AfxMessageBox(AFX_IDP_FAILED_FILE_DIALOG, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    DWORD dwError = 0;
    if (afx::RunFileDialog(pfn, pfnError, ofn, fileName, &dwError))
        return TRUE;
    if (dwError)
    {
        wchar_t szError[16];
        wsprintfW(szError, L"0x%04X", static_cast<unsigned>(dwError));
        AfxMessageBox(AfxFormatString1(AFX_IDP_FILE_DIALOG_ERROR, szError), MB_OK | MB_ICONEXCLAMATION);
    }
    return FALSE;
}

afx::FileDialogStep afx::NextFileDialogStep(BOOL bChosen, DWORD dwError, BOOL bAskedAgain)
{
    if (bChosen)
        return FileDialogStep::chosen;
    if (dwError == 0)
        return FileDialogStep::cancelled;
    // Windows' dialogs refuse a proposed name in the extended form, or one too long for them.
    if (dwError == FNERR_INVALIDFILENAME && !bAskedAgain)
        return FileDialogStep::askAgain;
    return FileDialogStep::failed;
}

BOOL afx::RunFileDialog(PfnFileDialog pfnDialog, PfnDialogError pfnError, OPENFILENAMEW& ofn, CString& fileName,
                        DWORD* pdwError)
{
    // The folder the dialog leaves current would stay in use, undeletable and its drive
    // not ejectable, as long as the game runs.
    CArray<wchar_t> folder(GetCurrentDirectoryW(0, nullptr) + 1);
    const bool bFolderKept = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()) != 0;
    CArray<wchar_t> buffer(32768);
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    CString proposal = fileName;
    FileDialogStep step = FileDialogStep::askAgain;
    DWORD dwError = 0;
    for (BOOL bAskedAgain = FALSE; step == FileDialogStep::askAgain; bAskedAgain = TRUE)
    {
        if (bAskedAgain)
            proposal = AfxFileNameOf(proposal);
        buffer[proposal.copy(buffer.data(), buffer.size() - 1)] = L'\0';
        BOOL bChosen = pfnDialog(&ofn);
        dwError = bChosen ? 0 : pfnError();
        step = NextFileDialogStep(bChosen, dwError, bAskedAgain);
    }
    if (bFolderKept)
        SetCurrentDirectoryW(folder.data());
    ofn.lpstrFile = nullptr;
    ofn.nMaxFile = 0;
    *pdwError = step == FileDialogStep::chosen ? 0 : dwError;
    if (step != FileDialogStep::chosen)
        return FALSE;
    fileName = buffer.data();
    return TRUE;
}

BOOL CWinApp::SaveAllModified()
{
    for (CDocTemplate* pTemplate : m_templates)
        if (!pTemplate->SaveAllModified())
            return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (CDocTemplate* pTemplate : m_templates)
        pTemplate->CloseAllDocuments(bEndSession);
}

int CWinApp::DoMessageBox(const CString& prompt, UINT nType, UINT)
{
    if ((nType & MB_ICONMASK) == 0 && (nType & MB_TYPEMASK) == MB_OK)
        nType |= MB_ICONEXCLAMATION;
    HWND hOwner = m_pMainWnd && m_pMainWnd->m_hWnd && m_pMainWnd->IsWindowVisible() ? m_pMainWnd->m_hWnd : nullptr;
    return MessageBoxW(hOwner, prompt.c_str(), m_strAppName.c_str(), nType);
}

void CWinApp::OnFileNew()
{
    // With one template there is no choice of document type to offer.
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString fileName;
    if (DoPromptFileName(fileName, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, TRUE))
        OpenDocumentFile(fileName.c_str());
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

int AfxWinMain(HINSTANCE hInstance, LPWSTR, int nCmdShow)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return -1;
    pApp->m_hInstance = hInstance;
    pApp->m_nCmdShow = nCmdShow;
    if (pApp->m_strAppName.empty())
        pApp->m_strAppName = AfxLoadString(AFX_IDS_APP_TITLE);

    if (!pApp->InitApplication() || !pApp->InitInstance())
    {
        if (pApp->m_pMainWnd)
            pApp->m_pMainWnd->DestroyWindow();
        pApp->ExitInstance();
        return 1;
    }
    return pApp->Run();
}
