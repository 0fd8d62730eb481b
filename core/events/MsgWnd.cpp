#include "core/events/MsgWnd.h"

#include "core/events/EventDropRule.h"
#include "core/events/EventRouter.h"
#include "core/events/OrgFillFailed.h"
#include "core/language/InitLanguage.h"
#include "platform/win/Clock.h"
#include "platform/win/MessageBox.h"

BEGIN_MESSAGE_MAP(CMsgWnd, CWnd)
    ON_MESSAGE(WM_KAVO_DISPATCH, &CMsgWnd::OnDispatchMessage)
    ON_MESSAGE(WM_KAVO_ORG_FILL_FAILED, &CMsgWnd::OnOrgFillFailed)
    ON_MESSAGE(WM_KAVO_DOOR_WORK, &CMsgWnd::OnDoorWork)
    ON_WM_TIMER()
    ON_WM_CREATE()
END_MESSAGE_MAP()

CMsgWnd::CMsgWnd() : m_queue(CEventQueue::kCapacity, &IsDroppableNotice)
{
}

CMsgWnd::~CMsgWnd()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

int CMsgWnd::PushMessage(const tagLogicMsg* record)
{
    if (record)
        m_queue.Push(*record);
    return 0;
}

int CMsgWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    SetTimer(kDrainTimer, kDrainPeriodMs, nullptr);
    return 0;
}

void CMsgWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kDrainTimer && m_router && m_router->IsWaiting()) {
        // The tick that finds the router's work done lets it go on, and
        // leaves the records for the next tick.
        m_router->EndWait(false);
    } else if (nIDEvent == kDrainTimer) {
        const ULONGLONG start = GetTickCount64();
        while (DispatchHead() && GetTickCount64() - start < kDrainBudgetMs) {
        }
    }
    CWnd::OnTimer(nIDEvent);
}

void CMsgWnd::DrainQueue()
{
    // Emptiness is decided by the take itself; a router's wait is part of
    // handing every record on.
    for (;;) {
        if (m_router && m_router->IsWaiting())
            m_router->EndWait(true);
        if (!DispatchHead())
            return;
    }
}

LRESULT CMsgWnd::OnDispatchMessage(WPARAM wParam, LPARAM)
{
    if (static_cast<INT_PTR>(wParam) >= 0)
        DispatchHead();
    return 0;
}

bool CMsgWnd::DispatchHead()
{
    if (m_router && m_router->IsWaiting())
        return false;
    return m_queue.ConsumeFront([this](tagKavoMsgArea& area) {
        if (!m_router)
            return;
        const bool outerRouting = m_routing;
        const uint64_t outerTicket = m_routingTicket;
        m_routing = true;
        m_routingTicket = m_queue.HandedOn() - 1;
        m_router->Route(area.msg);
        m_routing = outerRouting;
        m_routingTicket = outerTicket;
    });
}

// Told after the routing that found it is over, not in the middle of it:
// that the organisation is tried again, and whether there was one before.
LRESULT CMsgWnd::OnOrgFillFailed(WPARAM wParam, LPARAM)
{
    const CString text =
        wParam == kOrgFillFailedFirst
            ? LangText(L"The organization could not be loaded; it is tried again.")
            : LangText(L"The organization could not be loaded again; it is tried again, and nothing new opens meanwhile.");
    ::MessageBox(HWND(), text, LangText(L"System Prompt"), MB_ICONEXCLAMATION);
    return 0;
}

LRESULT CMsgWnd::OnDoorWork(WPARAM, LPARAM)
{
    if (m_doorWork)
        m_doorWork();
    return 0;
}
