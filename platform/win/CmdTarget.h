#pragma once

// CCmdTarget: the base of every object with a message map (windows, the
// application, documents). A message map is a static table of entries walked
// from the most derived class to the base; see MessageMap.h for the macros
// that fill it.

#include "platform/win/Object.h"
#include "platform/win/WinUser.h"

class CCmdTarget;

// Calls one handler: TRUE when the message is handled (the _EX forms may answer
// FALSE to let the search go on). *pResult receives the handler's answer.
using AFX_PMSG_THUNK = BOOL (*)(CCmdTarget* pTarget, UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;           // window message, or WM_COMMAND / WM_NOTIFY (+ WM_REFLECT_BASE when reflected)
    UINT nCode;              // notification code (low word), 0 for plain messages and commands
    UINT nID;                // first control or command id
    UINT nLastID;            // last id of the range
    const UINT* pnRegistered; // the message number of ON_REGISTERED_MESSAGE, read at dispatch time
    AFX_PMSG_THUNK pfn;      // nullptr ends the table
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// The extra data of a WM_NOTIFY routed as a command.
struct AFX_NOTIFY
{
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

#define DECLARE_MESSAGE_MAP()                                                                                          \
protected:                                                                                                             \
    static const AFX_MSGMAP* GetThisMessageMap();                                                                      \
    const AFX_MSGMAP* GetMessageMap() const override;

class CCmdTarget : public CObject
{
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Routes a command (nCode = 0 or a notification code in the low word, the
    // message in the high word: WM_NOTIFY, or WM_COMMAND + WM_REFLECT_BASE for
    // reflected ones) through this object's message map. pExtra is the
    // AFX_NOTIFY of a WM_NOTIFY.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

    const CRuntimeClass* GetRuntimeClass() const override;
    static const CRuntimeClass classCCmdTarget;
    static const CRuntimeClass* GetThisClass();

    // The entry of this object's map for a message, code and id, or nullptr.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;
    // Calls the map's handlers for a message until one answers TRUE.
    BOOL DispatchMapEntries(UINT nMessage, UINT nCode, UINT nID, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};
