/*
 * Finds and calls message handlers by walking a chain of static tables from the object's own class
 * towards its bases. The virtual GetMessageMap picks the first table, pfnGetBaseMap leads to the
 * next, and an entry with a null pfn ends a table. OnCmdMsg splits a command or notification into
 * message, code and id and hands them to DispatchMapEntries. The map defined here is empty and has
 * no base, so it ends the chain.
 */
#include "platform/win/CmdTarget.h"

const CRuntimeClass CCmdTarget::classCCmdTarget = {"CCmdTarget", static_cast<int>(sizeof(CCmdTarget)), 0xFFFF,
                                                   nullptr, &CObject::GetThisClass};

const CRuntimeClass* CCmdTarget::GetThisClass()
{
    return &classCCmdTarget;
}

const CRuntimeClass* CCmdTarget::GetRuntimeClass() const
{
    return &classCCmdTarget;
}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

namespace {

bool Matches(const AFX_MSGMAP_ENTRY& e, UINT nMessage, UINT nCode, UINT nID)
{
    const UINT message = e.pnRegistered ? *e.pnRegistered : e.nMessage;
    // Codes are compared by their low 16 bits, so -2 passed as 0xFFFFFFFE matches 0xFFFE. The id
    // range includes both ends.
    return message == nMessage && (e.nCode & 0xFFFF) == (nCode & 0xFFFF) && nID >= e.nID && nID <= e.nLastID;
}

} // namespace

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (Matches(*e, nMessage, nCode, nID))
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::DispatchMapEntries(UINT nMessage, UINT nCode, UINT nID, WPARAM wParam, LPARAM lParam,
                                    LRESULT* pResult)
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            // A matching handler that answers FALSE does not end the search: later entries and the
            // base maps are still tried.
            if (Matches(*e, nMessage, nCode, nID) && e->pfn(this, nMessage, wParam, lParam, pResult))
                return TRUE;
        }
    }
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void*)
{
    UINT nMsg = HIWORD(static_cast<DWORD>(nCode));
    const UINT code = LOWORD(static_cast<DWORD>(nCode));
    if (nMsg == 0)
        nMsg = WM_COMMAND;
    LRESULT result = 0;
    LPARAM lParam = 0;
    // Handlers get a valid place for their answer even when the caller supplies none; the local
    // one is then dropped.
    LRESULT* pResult = &result;
    if (pExtra) {
        auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
        lParam = reinterpret_cast<LPARAM>(notify->pNMHDR);
        if (notify->pResult)
            pResult = notify->pResult;
    }
    return DispatchMapEntries(nMsg, code, nID, nID, lParam, pResult);
}
