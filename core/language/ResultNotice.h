#pragma once

#include "platform/win/WinTypes.h"

struct tagLogicMsg;

// What a window fills (all other members zero) to have a failed request's
// result shown by ShowOperationResult.
struct tagResultNotice
{
    enum Requester : int { LIVE_VIEW = 0, PLAYBACK = 1, DOWNLOAD = 2, SLICE_ANALYSIS = 3 };
    int nRequester;
    // 0 or 2: nValue is a client message number; 3: pEvent is the record.
    int nStatus;
    // Status 0 or 2: a client message number 1..33.
    int nValue;
    // Status 3: the event record whose result is shown.
    const tagLogicMsg* pEvent;
};

// The live-view panel writes a result text into the video pane with the
// given handle (nothing when none of its controls owns it).
class IPaneTextTarget
{
public:
    virtual ~IPaneTextTarget() = default;
    virtual void ShowTextInWnd(int paneHandle, LPCTSTR text) = 0;
};

// The playback, slice-analysis and download windows append a coloured line
// to their message bar.
class IMessageBarTarget
{
public:
    virtual ~IMessageBarTarget() = default;
    virtual void ShowMessage(int colour, LPCTSTR text) = 0;
};
