// Run-time classes, message-map lookup, command enabling and string helpers.
#include "afxwin.h"

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBase) const
{
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass)
        if (p == pBase)
            return true;
    return false;
}

const CRuntimeClass CObject::runtimeClass = afx::AbstractClass("CObject", nullptr);
const CRuntimeClass* CObject::GetRuntimeClass() const { return &runtimeClass; }

const CRuntimeClass CCmdTarget::runtimeClass = afx::AbstractClass("CCmdTarget", &CObject::runtimeClass);
const CRuntimeClass* CCmdTarget::GetRuntimeClass() const { return &runtimeClass; }

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP map = afx::MessageMap(nullptr);
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(const AFX_MSGMAP* pMap, UINT nMessage, int nCode, UINT nID)
{
    for (; pMap; pMap = pMap->pBaseMap)
        for (std::size_t i = 0; i < pMap->nEntries; ++i)
        {
            const AFX_MSGMAP_ENTRY& e = pMap->lpEntries[i];
            if (e.nMessage != nMessage)
                continue;
            if (nMessage != WM_COMMAND || (e.nCode == nCode && nID >= e.nID && nID <= e.nLastID))
                return &e;
        }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo)
{
    const AFX_MSGMAP_ENTRY* pEntry = FindEntry(GetMessageMap(), WM_COMMAND, nCode, nID);
    if (!pEntry)
        return FALSE;
    if (pInfo)
    {
        pInfo->pTarget = this;
        return TRUE;
    }
    pEntry->pfn(this, nID, reinterpret_cast<LPARAM>(pExtra));
    return TRUE;
}

void CCmdUI::Enable(BOOL bOn)
{
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
    if (m_hMenu)
        EnableMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_hMenu)
        CheckMenuItem(m_hMenu, m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler)
{
    m_bEnableChanged = FALSE;
    BOOL bHandled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    if (!m_bEnableChanged && bDisableIfNoHandler)
    {
        // No update handler: a command is enabled exactly when someone carries it out.
        AFX_CMDHANDLERINFO info;
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, nullptr, &info));
    }
    return bHandled;
}

HINSTANCE AfxGetResourceHandle() { return GetModuleHandleW(nullptr); }

CString AfxLoadString(UINT nID, bool* pbFound)
{
    const wchar_t* p = nullptr;
    // With a zero buffer size LoadStringW hands out a pointer into the resource itself.
    int n = LoadStringW(AfxGetResourceHandle(), nID, reinterpret_cast<LPWSTR>(&p), 0);
    if (pbFound)
        *pbFound = n > 0;
    return n > 0 ? CString(p, static_cast<std::size_t>(n)) : CString();
}

CString AfxExtractPrompt(const CString& strCommand)
{
    return strCommand.substr(0, strCommand.find(L'\n'));
}

UINT AfxSysCommandPromptID(UINT nSysCommand)
{
    return AFX_IDS_SCFIRST + ((nSysCommand & 0xFFF0) - 0xF000) / 16;
}

UINT AfxFileErrorPromptID(DWORD dwError)
{
    static const struct { DWORD dwError; UINT nID; } table[] = {
        {ERROR_SUCCESS, AFX_IDP_FILE_NONE},
        {ERROR_FILE_NOT_FOUND, AFX_IDP_FILE_NOT_FOUND},
        {ERROR_PATH_NOT_FOUND, AFX_IDP_FILE_BAD_PATH},
        {ERROR_INVALID_DRIVE, AFX_IDP_FILE_BAD_PATH},
        {ERROR_INVALID_NAME, AFX_IDP_FILE_BAD_PATH},
        {ERROR_BAD_PATHNAME, AFX_IDP_FILE_BAD_PATH},
        {ERROR_FILENAME_EXCED_RANGE, AFX_IDP_FILE_BAD_PATH},
        {ERROR_DIRECTORY, AFX_IDP_FILE_BAD_PATH},
        {ERROR_BAD_NETPATH, AFX_IDP_FILE_BAD_PATH},
        {ERROR_TOO_MANY_OPEN_FILES, AFX_IDP_FILE_TOO_MANY_OPEN},
        {ERROR_ACCESS_DENIED, AFX_IDP_FILE_ACCESS_DENIED},
        {ERROR_WRITE_PROTECT, AFX_IDP_FILE_ACCESS_DENIED},
        {ERROR_NETWORK_ACCESS_DENIED, AFX_IDP_FILE_ACCESS_DENIED},
        {ERROR_FILE_EXISTS, AFX_IDP_FILE_ACCESS_DENIED},
        {ERROR_ALREADY_EXISTS, AFX_IDP_FILE_ACCESS_DENIED},
        {ERROR_INVALID_HANDLE, AFX_IDP_FILE_INVALID_FILE},
        {ERROR_CURRENT_DIRECTORY, AFX_IDP_FILE_REMOVE_CURRENT},
        {ERROR_CANNOT_MAKE, AFX_IDP_FILE_DIR_FULL},
        {ERROR_NEGATIVE_SEEK, AFX_IDP_FILE_BAD_SEEK},
        {ERROR_SEEK_ON_DEVICE, AFX_IDP_FILE_BAD_SEEK},
        {ERROR_SEEK, AFX_IDP_FILE_BAD_SEEK},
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
        {ERROR_DISK_FULL, AFX_IDP_FILE_DISKFULL},
        {ERROR_HANDLE_DISK_FULL, AFX_IDP_FILE_DISKFULL},
        {ERROR_HANDLE_EOF, AFX_IDP_FILE_EOF},
    };
    for (const auto& e : table)
        if (e.dwError == dwError)
            return e.nID;
    return AFX_IDP_FILE_GENERIC;
}

CString AfxFormatString1(UINT nID, const CString& str1)
{
    CString s = AfxLoadString(nID);
    std::size_t pos = s.find(L"%1");
    if (pos != CString::npos)
        s.replace(pos, 2, str1);
    return s;
}

int AfxMessageBox(const CString& text, UINT nType, UINT nIDHelp)
{
    return AfxGetApp()->DoMessageBox(text, nType, nIDHelp);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    return AfxMessageBox(AfxLoadString(nIDPrompt), nType, nIDHelp ? nIDHelp : nIDPrompt);
}

void* afx::Allocate(std::size_t nBytes)
{
    void* p = HeapAlloc(GetProcessHeap(), 0, nBytes ? nBytes : 1);
    if (!p)
        FatalAppExitW(0, L"Out of memory.");
    return p;
}

void afx::Free(void* p)
{
    if (p)
        HeapFree(GetProcessHeap(), 0, p);
}
