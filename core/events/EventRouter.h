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
};
