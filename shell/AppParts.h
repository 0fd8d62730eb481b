#pragma once

#include "core/context/ContextParts.h"
#include "core/roles/RoutedWindows.h"
#include "platform/win/CString.h"

#include <functional>

class CWnd;

// What the event routing asks of the application object.
struct tagAppHooks
{
    std::function<void()> onUserDeleted;
    // The window that receives the routed log events; null while there is none.
    std::function<CWnd*()> logWindow;
    // The local setting the live view's first layout tests.
    std::function<CString()> layoutSetting;
    std::function<LampSwitchArray()> lampSectionSwitches;
};

// The services this program builds the context with: the organisation
// directory, the video request queue, the event routing over the hooks and
// the skin picture table's teardown. The alarm engine, the recording-plan
// service and the Tunnel messages are not part of this build, nor any window
// owned across peer folders (its creator goes into parts.peerWindows here).
tagContextParts MakeContextParts(tagAppHooks hooks);
