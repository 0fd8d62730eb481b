#pragma once

// The bottom bar as windows that send to playback reach it: its opener brings
// the playback window up on its playback page for the user who may use it.
// Test code only.

#include "core/roles/DeviceTreeTargets.h"
#include "platform/win/Wnd.h"

class CBarDouble : public CWnd, public IBottomToolTreeTarget
{
public:
    bool HasRunningTask() override { return false; }
    bool IsFullScreen() const override { return false; }
    bool OpenPlaybackPage() override
    {
        ++playbackOpens;
        return mayOpen;
    }
    bool OpenElectricMap() override { return true; }
    bool mayOpen = true;
    int playbackOpens = 0;
};
