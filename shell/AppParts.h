#pragma once

#include "core/context/ContextParts.h"
#include "core/roles/RoutedWindows.h"
#include "platform/win/CString.h"

#include <functional>
#include <memory>

class CWnd;

// What the event routing asks of the application object.
struct tagAppHooks
{
    std::function<void()> onUserDeleted;
    // The first organisation load.
    std::function<void()> loginReady;
    // The window that receives the routed log events; null while there is none.
    std::function<CWnd*()> logWindow;
    // The local setting the live view's first layout tests.
    std::function<CString()> layoutSetting;
    std::function<LampSwitchArray()> lampSectionSwitches;
    // Takes one line in the device service's log-line form.
    std::function<void(const std::string& line)> deviceLogLine;
};

// A new Tunnel message object for command type 1001, 1002 or 1500; null for
// any other.
std::unique_ptr<ITunnelMessage> CreateTunnelMessage(int cmdType);

// The creators of the windows the bottom bar owns in its peer folders
// (playback, map, alarm centre, alarm outputs and the four alarm editors).
CPeerWindows MakePeerWindows();

// The services this program builds the context with: the organisation
// directory, the video request queue, the event routing over the hooks and
// the skin picture table's teardown, the Tunnel messages, the alarm engine,
// the recording-plan service and the creators of the windows owned across
// peer folders.
tagContextParts MakeContextParts(tagAppHooks hooks);
