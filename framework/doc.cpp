// Documents: title, path, modified flag, and the standard file commands.
#include "afxwin.h"

namespace {

bool StartsWith(const CString& s, const wchar_t* prefix)
{
    std::size_t n = 0;
    while (prefix[n])
        ++n;
    return s.size() >= n && s.substr(0, n) == prefix;
}

}  // namespace

CString AfxFullPath(LPCWSTR lpszPath)
{
    DWORD n = GetFullPathNameW(lpszPath, 0, nullptr, nullptr);
    if (n == 0)
        return lpszPath;
    CString full(n, L'\0');
    n = GetFullPathNameW(lpszPath, n, full.data(), nullptr);
    full.resize(n);
    return full;
}

CString AfxFileNameOf(const CString& path)
{
    std::size_t pos = path.find_last_of(L"\\/");
    return pos == CString::npos ? path : path.substr(pos + 1);
}

CString AfxPlainPath(const CString& strPath)
{
    if (StartsWith(strPath, L"\\\\?\\UNC\\"))
        return L"\\\\" + strPath.substr(8);
    if (StartsWith(strPath, L"\\\\?\\") && strPath.size() >= 7 && strPath[5] == L':')
        return strPath.substr(4);
    return strPath;
}

BOOL AfxIsReadOnlyFile(DWORD dwAttributes)
{
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_READONLY) &&
           !(dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

DWORD AfxReplacingAttributes(DWORD dwExisting)
{
    if (dwExisting == INVALID_FILE_ATTRIBUTES)
        return FILE_ATTRIBUTE_NORMAL;
    DWORD dwKept = dwExisting & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    return dwKept ? dwKept : FILE_ATTRIBUTE_NORMAL;
}

CString AfxExtendedPath(const CString& strFullPath)
{
    // MAX_PATH counts the terminating null, so 259 characters are the most that fit.
    if (strFullPath.size() < MAX_PATH || StartsWith(strFullPath, L"\\\\?\\") || StartsWith(strFullPath, L"\\\\.\\"))
        return strFullPath;
    const wchar_t c = static_cast<wchar_t>(strFullPath[0] | 0x20);
    if (c >= L'a' && c <= L'z' && strFullPath[1] == L':' && strFullPath[2] == L'\\')
        return L"\\\\?\\" + strFullPath;
    if (StartsWith(strFullPath, L"\\\\"))
        return L"\\\\?\\UNC\\" + strFullPath.substr(2);
    return strFullPath;
}

// The extended form turns off the system's own clean-up of a name, so the name is made
// full first: "..", "." and forward slashes are resolved before the prefix goes on.
CString AfxFileSystemPath(LPCWSTR lpszPath) { return AfxExtendedPath(AfxFullPath(lpszPath)); }

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

// clang-format off
BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    afx::OnCommand<ID_FILE_CLOSE, &CDocument::OnFileClose>(),
    afx::OnCommand<ID_FILE_SAVE, &CDocument::OnFileSave>(),
    afx::OnCommand<ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs>(),
END_MESSAGE_MAP()
// clang-format on

CDocument::~CDocument()
{
    for (CView* pView : m_viewList)
        pView->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

void CDocument::Serialize(CArchive&) {}

void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.clear();
    m_bPathFromSave = FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCWSTR lpszPathName)
{
    // Others may read the file while it is open, but not change it.
    HANDLE hFile = CreateFileW(AfxFileSystemPath(lpszPathName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
    {
        // Read first: the order of arguments is unspecified, and building the path calls the system.
        DWORD dwError = GetLastError();
        ReportSaveLoadException(AfxFullPath(lpszPathName).c_str(), dwError, FALSE);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(TRUE);  // until the load is complete
    LARGE_INTEGER size{};
    if (GetFileSizeEx(hFile, &size) && size.QuadPart > 0)
    {
        CArchive ar(hFile, CArchive::load);
        Serialize(ar);
    }
    CloseHandle(hFile);
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCWSTR lpszPathName)
{
    // Windows refuses to write over a read-only file, but Wine run as root does not: the
    // attribute is honoured here too, so that such a file is never emptied.
    const CString strSystemPath = AfxFileSystemPath(lpszPathName);
    DWORD dwAttributes = GetFileAttributesW(strSystemPath.c_str());
    if (AfxIsReadOnlyFile(dwAttributes))
    {
        ReportSaveLoadException(AfxFullPath(lpszPathName).c_str(), ERROR_ACCESS_DENIED, TRUE);
        return FALSE;
    }
    HANDLE hFile = CreateFileW(strSystemPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               AfxReplacingAttributes(dwAttributes), nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
    {
        // Read first: the order of arguments is unspecified, and building the path calls the system.
        DWORD dwError = GetLastError();
        ReportSaveLoadException(AfxFullPath(lpszPathName).c_str(), dwError, TRUE);
        return FALSE;
    }
    CArchive ar(hFile, CArchive::store);
    Serialize(ar);
    CloseHandle(hFile);
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // Destroying the frames removes the views; the document must outlive that.
    BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    // One at a time from the front: destroying a frame removes every view it holds.
    while (!m_viewList.empty())
    {
        CView* pView = m_viewList.front();
        CFrameWnd* pFrame = pView->GetParentFrame();
        if (!(pFrame ? pFrame->DestroyWindow() : pView->DestroyWindow()))
            RemoveView(pView);  // a window that would not go leaves the list all the same
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

BOOL CDocument::IsModified() { return m_bModified; }
void CDocument::SetModifiedFlag(BOOL bModified) { m_bModified = bModified; }

BOOL CDocument::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name = m_strPathName.empty() ? m_strTitle : m_strPathName;
    switch (AfxMessageBox(AfxFormatString1(AFX_IDP_ASK_TO_SAVE, name), MB_YESNOCANCEL | MB_ICONQUESTION))
    {
    case IDCANCEL: return FALSE;
    case IDYES: return DoFileSave();
    default: return TRUE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd*) { return SaveModified(); }

void CDocument::SetTitle(LPCWSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    for (CView* pView : m_viewList)
        if (CFrameWnd* pFrame = pView->GetParentFrame())
            pFrame->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(LPCWSTR lpszPathName, BOOL)
{
    // No recent-file list is kept, so the path goes nowhere else.
    m_strPathName = AfxFullPath(lpszPathName);
    m_bPathFromSave = FALSE;
    SetTitle(AfxFileNameOf(m_strPathName).c_str());
}

void CDocument::ReportSaveLoadException(LPCWSTR lpszPathName, DWORD dwError, BOOL)
{
    AfxMessageBox(AfxFormatString1(AfxFileErrorPromptID(dwError), lpszPathName), MB_OK | MB_ICONEXCLAMATION);
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pInfo))
        return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pInfo);
}

void CDocument::AddView(CView* pView)
{
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView)
{
    m_viewList.remove(pView);
    pView->m_pDocument = nullptr;
}

BOOL CDocument::DoSave(LPCWSTR lpszPathName, BOOL bReplace)
{
    CString newName = lpszPathName ? lpszPathName : L"";
    if (newName.empty())
    {
        // The name as the user gave it: Windows' dialog refuses the extended form.
        newName = m_strPathName.empty() ? m_strTitle : AfxPlainPath(m_strPathName);
        if (!AfxGetApp()->DoPromptFileName(newName, AFX_IDS_SAVEFILE,
                                           OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, FALSE))
            return FALSE;
    }
    if (!OnSaveDocument(newName.c_str()))
        return FALSE;
    if (bReplace)
    {
        SetPathName(newName.c_str());
        m_bPathFromSave = TRUE;
    }
    return TRUE;
}

BOOL CDocument::DoFileSave()
{
    // Only a file this run has saved is written again without asking; a file that was
    // opened holds the user's data, and the Save As dialog asks before replacing it.
    DWORD dwAttrib = m_strPathName.empty() ? INVALID_FILE_ATTRIBUTES
                                           : GetFileAttributesW(AfxFileSystemPath(m_strPathName.c_str()).c_str());
    // A folder in the file's place counts as the file gone.
    if (!m_bPathFromSave || dwAttrib == INVALID_FILE_ATTRIBUTES || (dwAttrib & FILE_ATTRIBUTE_DIRECTORY) ||
        AfxIsReadOnlyFile(dwAttrib))
        return DoSave(nullptr);
    return DoSave(m_strPathName.c_str());
}

void CDocument::OnFileClose()
{
    if (SaveModified())
        OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }
void CDocument::OnFileSaveAs() { DoSave(nullptr); }

UINT AfxFileErrorPromptID(DWORD dwError)
{
    static const struct
    {
        DWORD dwError;
        UINT nID;
    } table[] = {
        {ERROR_SUCCESS, AFX_IDP_FILE_NONE},
        {ERROR_FILE_NOT_FOUND, AFX_IDP_FILE_NOT_FOUND},
        // A name that cannot lead to a file: a missing folder or drive, a malformed or too
        // long name, a folder where a file was meant, a share that does not exist.
        {ERROR_PATH_NOT_FOUND, AFX_IDP_FILE_BAD_PATH},
        {ERROR_INVALID_DRIVE, AFX_IDP_FILE_BAD_PATH},
        {ERROR_INVALID_NAME, AFX_IDP_FILE_BAD_PATH},
        {ERROR_BAD_PATHNAME, AFX_IDP_FILE_BAD_PATH},
        {ERROR_FILENAME_EXCED_RANGE, AFX_IDP_FILE_BAD_PATH},
        {ERROR_DIRECTORY, AFX_IDP_FILE_BAD_PATH},
        {ERROR_BAD_NETPATH, AFX_IDP_FILE_BAD_PATH},
        {ERROR_TOO_MANY_OPEN_FILES, AFX_IDP_FILE_TOO_MANY_OPEN},
        // Refused by the file's or the medium's own protection, or by a file in the way.
        {ERROR_ACCESS_DENIED, AFX_IDP_FILE_ACCESS_DENIED},
        {ERROR_WRITE_PROTECT, AFX_IDP_FILE_ACCESS_DENIED},
        {ERROR_NETWORK_ACCESS_DENIED, AFX_IDP_FILE_ACCESS_DENIED},
        {ERROR_FILE_EXISTS, AFX_IDP_FILE_ACCESS_DENIED},
        {ERROR_ALREADY_EXISTS, AFX_IDP_FILE_ACCESS_DENIED},
        {ERROR_FILE_READ_ONLY, AFX_IDP_FILE_ACCESS_DENIED},
        // A file the virus scanner blocks is one the system will not hand over.
        {ERROR_VIRUS_INFECTED, AFX_IDP_FILE_ACCESS_DENIED},
        {ERROR_VIRUS_DELETED, AFX_IDP_FILE_ACCESS_DENIED},
        {ERROR_INVALID_HANDLE, AFX_IDP_FILE_INVALID_FILE},
        {ERROR_CURRENT_DIRECTORY, AFX_IDP_FILE_REMOVE_CURRENT},
        {ERROR_CANNOT_MAKE, AFX_IDP_FILE_DIR_FULL},
        {ERROR_NEGATIVE_SEEK, AFX_IDP_FILE_BAD_SEEK},
        {ERROR_SEEK_ON_DEVICE, AFX_IDP_FILE_BAD_SEEK},
        {ERROR_SEEK, AFX_IDP_FILE_BAD_SEEK},
        // The device itself failed or is not there to answer.
        {ERROR_CRC, AFX_IDP_FILE_HARD_IO},
        {ERROR_GEN_FAILURE, AFX_IDP_FILE_HARD_IO},
        {ERROR_READ_FAULT, AFX_IDP_FILE_HARD_IO},
        {ERROR_WRITE_FAULT, AFX_IDP_FILE_HARD_IO},
        {ERROR_SECTOR_NOT_FOUND, AFX_IDP_FILE_HARD_IO},
        {ERROR_NOT_READY, AFX_IDP_FILE_HARD_IO},
        {ERROR_IO_DEVICE, AFX_IDP_FILE_HARD_IO},
        {ERROR_SHARING_VIOLATION, AFX_IDP_FILE_SHARING},
        {ERROR_SHARING_BUFFER_EXCEEDED, AFX_IDP_FILE_SHARING},
        {ERROR_LOCK_VIOLATION, AFX_IDP_FILE_LOCKING},
        {ERROR_DRIVE_LOCKED, AFX_IDP_FILE_LOCKING},
        // No room left for the user, whether the disk is full or the user's quota on it is.
        {ERROR_DISK_FULL, AFX_IDP_FILE_DISKFULL},
        {ERROR_HANDLE_DISK_FULL, AFX_IDP_FILE_DISKFULL},
        {ERROR_DISK_QUOTA_EXCEEDED, AFX_IDP_FILE_DISKFULL},
        {ERROR_HANDLE_EOF, AFX_IDP_FILE_EOF},
        // Network shares and removable drives. A place that cannot be found or reached names
        // a path that does not lead anywhere.
        {ERROR_REM_NOT_LIST, AFX_IDP_FILE_BAD_PATH},
        {ERROR_BAD_NET_NAME, AFX_IDP_FILE_BAD_PATH},
        {ERROR_BAD_DEV_TYPE, AFX_IDP_FILE_BAD_PATH},
        {ERROR_NO_NET_OR_BAD_PATH, AFX_IDP_FILE_BAD_PATH},
        {ERROR_NO_NETWORK, AFX_IDP_FILE_BAD_PATH},
        {ERROR_NETWORK_UNREACHABLE, AFX_IDP_FILE_BAD_PATH},
        {ERROR_HOST_UNREACHABLE, AFX_IDP_FILE_BAD_PATH},
        {ERROR_CANT_RESOLVE_FILENAME, AFX_IDP_FILE_BAD_PATH},
        // A connection or a medium lost on the way is the nearest thing to a failed device.
        {ERROR_NETWORK_BUSY, AFX_IDP_FILE_HARD_IO},
        {ERROR_DEV_NOT_EXIST, AFX_IDP_FILE_HARD_IO},
        {ERROR_BAD_NET_RESP, AFX_IDP_FILE_HARD_IO},
        {ERROR_UNEXP_NET_ERR, AFX_IDP_FILE_HARD_IO},
        {ERROR_NETNAME_DELETED, AFX_IDP_FILE_HARD_IO},
        {ERROR_SEM_TIMEOUT, AFX_IDP_FILE_HARD_IO},
        {ERROR_CONNECTION_ABORTED, AFX_IDP_FILE_HARD_IO},
        {ERROR_DEVICE_NOT_CONNECTED, AFX_IDP_FILE_HARD_IO},
        {ERROR_UNRECOGNIZED_VOLUME, AFX_IDP_FILE_HARD_IO},
        {ERROR_MEDIA_CHANGED, AFX_IDP_FILE_HARD_IO},
        {ERROR_NO_MEDIA_IN_DRIVE, AFX_IDP_FILE_HARD_IO},
        {ERROR_NOT_CONNECTED, AFX_IDP_FILE_HARD_IO},
        // The volume changed under a file that was open.
        {ERROR_FILE_INVALID, AFX_IDP_FILE_INVALID_FILE},
        // Refused sign-ins and files the system will not hand over.
        {ERROR_LOGON_FAILURE, AFX_IDP_FILE_ACCESS_DENIED},
        {ERROR_ACCOUNT_RESTRICTION, AFX_IDP_FILE_ACCESS_DENIED},
        {ERROR_PASSWORD_EXPIRED, AFX_IDP_FILE_ACCESS_DENIED},
        {ERROR_SESSION_CREDENTIAL_CONFLICT, AFX_IDP_FILE_ACCESS_DENIED},
        {ERROR_NOT_AUTHENTICATED, AFX_IDP_FILE_ACCESS_DENIED},
        {ERROR_NO_LOGON_SERVERS, AFX_IDP_FILE_ACCESS_DENIED},
        {ERROR_CANT_ACCESS_FILE, AFX_IDP_FILE_ACCESS_DENIED},
    };
    for (const auto& e : table)
        if (e.dwError == dwError)
            return e.nID;
    return AFX_IDP_FILE_GENERIC;
}
