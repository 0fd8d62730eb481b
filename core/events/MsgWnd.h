#pragma once

#include "core/events/EventQueue.h"
#include "core/events/RoutingMessages.h"
#include "platform/win/Wnd.h"

#include <functional>
#include <utility>

class IEventRouter;

// The hidden event window: producers on any thread push records into its
// bounded queue without waiting; on the interface thread its 10 ms timer
// hands the queued records, in arrival order, to the router, and holds them
// while the router waits for work of its own.
class CMsgWnd : public CWnd
{
public:
    static constexpr UINT_PTR kDrainTimer = 1;
    static constexpr UINT kDrainPeriodMs = 10;
    // A tick hands records on for at most this long; the rest wait for the
    // next tick, so a burst is spread over ticks and the windows keep drawing.
    static constexpr ULONGLONG kDrainBudgetMs = 20;

    CMsgWnd();
    ~CMsgWnd() override;

    // Any thread: queues a copy of the record and returns 0 at once (a full
    // queue drops device-state notices: see CEventQueue).
    int PushMessage(const tagLogicMsg* record);
    size_t GetQueueCount() const { return m_queue.GetCount(); }
    uint64_t GetDroppedCount() const { return m_queue.GetDropped(); }
    uint64_t GetLostCount() const { return m_queue.GetLost(); }
    // Drops every queued record unrouted (teardown).
    void DiscardQueue() { m_queue.Clear(); }
    // The routing by event code; records routed with none set are dropped.
    void SetRouter(IEventRouter* router) { m_router = router; }
    // What WM_KAVO_DOOR_WORK runs: the request door's work left for the
    // interface thread.
    void SetDoorWork(std::function<void()> work) { m_doorWork = std::move(work); }

    // How many records came in so far: a mark to tell later whether a
    // record being routed came in before it.
    uint64_t ReceivedMark() const { return m_queue.TakenIn(); }
    // Whether the record the router is handling came in before the mark;
    // false outside a routing of this window.
    bool RoutesRecordFrom(uint64_t mark) const { return m_routing && m_routingTicket < mark; }

    // Hands every queued record to the router, one at a time, until the queue
    // is empty; records pushed meanwhile are handled in the same call, and a
    // wait of the router is waited out.
    void DrainQueue();

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnTimer(UINT_PTR nIDEvent);
    // Routes the head record; a negative wParam or an empty queue does nothing.
    LRESULT OnDispatchMessage(WPARAM wParam, LPARAM lParam);
    // The module could not fill an organisation: the user is told that it is
    // tried again, as a first load or with the last one kept (wParam,
    // OrgFillFailed.h).
    LRESULT OnOrgFillFailed(WPARAM wParam, LPARAM lParam);
    LRESULT OnDoorWork(WPARAM wParam, LPARAM lParam);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Takes the head out and routes it with no lock held.
    bool DispatchHead();

    CEventQueue m_queue;
    IEventRouter* m_router = nullptr;
    std::function<void()> m_doorWork;
    // The ticket of the record being routed (a nested drain routes others meanwhile).
    bool m_routing = false;
    uint64_t m_routingTicket = 0;
};
