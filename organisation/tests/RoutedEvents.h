#pragma once

// The program's routing table on a test's context: an event the device
// service hands to the context's callback goes through the event window's
// queue and the routing table to the windows of the window table, as in the
// program. The organisation reload is the test's own.

#include "core/context/CommonData.h"
#include "core/context/OrgFlags.h"
#include "core/events/EventRouting.h"
#include "core/events/WorkerReports.h"
#include "testsupport/DoneFill.h"

#include <functional>
#include <memory>
#include <utility>

class CRoutedEvents
{
public:
    CRoutedEvents(CCommonData& context, std::function<int()> reload,
                  const std::function<void(tagRouterParts&)>& more = {})
        : m_context(context)
    {
        tagRouterParts parts;
        parts.startReload = ReloadAtOnce(std::move(reload));
        if (more)
            more(parts);
        orgLoaded = false;
        firstOrgDone = false;
        m_routing = std::make_unique<CEventRouting>(context, std::move(parts));
        context.m_msgWnd.SetRouter(m_routing.get());
    }
    ~CRoutedEvents()
    {
        m_context.m_msgWnd.SetRouter(nullptr);
        orgLoaded = false;
        firstOrgDone = false;
    }
    CRoutedEvents(const CRoutedEvents&) = delete;
    CRoutedEvents& operator=(const CRoutedEvents&) = delete;

    static tagLogicMsg Event(int code, int arg1 = 0, int arg2 = 0, const char* deviceId = "")
    {
        tagLogicMsg event = MakeLogicMsg(code);
        event.arg1 = arg1;
        event.arg2 = arg2;
        event.SetDeviceId(deviceId);
        return event;
    }

    // The module reports the event; the event window's drain routes it.
    void Report(const tagLogicMsg& event)
    {
        DorvanEventCallback(&event, &m_context);
        m_context.m_msgWnd.DrainQueue();
    }
    void Report(int code, int arg1 = 0, int arg2 = 0, const char* deviceId = "")
    {
        Report(Event(code, arg1, arg2, deviceId));
    }

private:
    CCommonData& m_context;
    std::unique_ptr<CEventRouting> m_routing;
};
