// Run-time classes, message-map lookup and command enabling.
#include "afxwin.h"

// The walk starts at this class itself, so a class counts as derived from itself, and it stops at
// a class whose base pointer is null, as CObject's is.
bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBase) const
{
    for (const CRuntimeClass* p = this; p; p = p->m_pBaseClass)
        if (p == pBase)
            return true;
    return false;
}

const CRuntimeClass CObject::runtimeClass = afx::AbstractClass("CObject", nullptr);
const CRuntimeClass* CObject::GetRuntimeClass() const { return &runtimeClass; }

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // An empty map with no base: every chain of maps that reaches CCmdTarget ends here.
    static const AFX_MSGMAP map{nullptr, nullptr, 0};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(const AFX_MSGMAP* pMap, UINT nMessage, int nCode, UINT nID)
{
    // Maps go from the most derived class to its bases and entries go in order, so the first match
    // wins and a derived entry hides a base one; only WM_COMMAND entries also check the code and
    // an inclusive ID range, so 100 to 102 takes 101 but not 103.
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
    // A non-null pInfo only asks whether a handler exists; the handler is not run.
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

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler)
{
    // Cleared first so that an Enable call made by the update handler shows up below.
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
