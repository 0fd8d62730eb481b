#pragma once

struct tagLogicMsg;

// Where the dispatcher hands each event record taken from the queue, on the
// interface thread. The routing table by event code implements it; the
// record is the dispatcher's copy, so a handler may take blocks out of it.
class IEventRouter
{
public:
    virtual ~IEventRouter() = default;
    virtual void Route(tagLogicMsg& record) = 0;
    // Whether the router waits for work of its own (a reload's fill) before
    // it takes the next record; the records stay queued meanwhile.
    virtual bool IsWaiting() const { return false; }
    // Ends the wait once that work is done; with `block`, waits for it.
    virtual void EndWait(bool) {}
};
