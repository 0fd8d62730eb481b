#pragma once

// The screen view of the tour configuration: what one wall screen shows, as
// windows (from 1) of ordered channels. The window keeps a working view the
// operator edits and the view as last loaded from or sent to the screen;
// these functions decide what to apply, whether to ask before the selection
// moves and whether a send may go out.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CTNLVMSOperate;

struct tagTvScreenChannel
{
    int id = 0;
    int subStream = 0;
    int timeSpan = 0;
    int presetPos = 0;
    char deviceId[32] = {};
    int no = 0;
    int devType = 0;
};

bool operator==(const tagTvScreenChannel& a, const tagTvScreenChannel& b);

using TvScreenView = std::map<int, std::vector<tagTvScreenChannel>>;

// 1, 4, 9, 16, 25 or 36 windows.
bool IsTvLayout(int windowCount);

// The selected screen of the wall picture: its server id and index.
struct tagSelectedTvScreen
{
    int serverId = 0;
    int index = -1;
};

// Whether a VMS-operate answer from that server is for the selected screen:
// its layout is one of the six and its first flagged screen (later flags are
// not looked at) is the selected one.
bool IsAnswerForScreen(const CTNLVMSOperate& message, int senderId, const tagSelectedTvScreen& selected);
// The channels of the message's windows 1..WindowNum as a view.
TvScreenView ScreenViewOf(const CTNLVMSOperate& message);

// Whether leaving the screen should ask "Video data is different with
// before?": another window count than loaded, or a working window that differs
// from the same window as sent. An empty working window the sent view does
// not have ends the comparison unchanged.
bool ScreenViewChanged(const TvScreenView& working, const TvScreenView& sent, int windowCount, int loadedCount);

// What must hold before the working view is sent to the screen; none of them
// failing is shown.
struct tagScreenSendGates
{
    bool serverFound = false;    // the directory has the screen's server
    bool serverOnline = false;   // its state query answered 0 with a non-zero state
    bool serverListed = false;   // listed in the server table
    bool outputRight = false;    // the user holds the right of the screen's output
    bool inLiveWall = false;     // the live view's TV-wall list has the screen
};
bool MaySendScreen(const tagScreenSendGates& gates);

// The title a channel is sent with (at most 63 bytes are kept).
using ScreenChannelTitleFn = std::function<std::string(const tagTvScreenChannel&)>;

// The message for the screen: SendType 1 (replace) with the screen flagged
// and the working view's windows up to windowCount; null for a window count
// above 64.
std::unique_ptr<CTNLVMSOperate> MakeScreenOperate(const TvScreenView& working, int windowCount, int screenIndex,
                                                  const ScreenChannelTitleFn& title);
// Its text; empty when it cannot be built.
std::string BuildScreenOperate(const TvScreenView& working, int windowCount, int screenIndex,
                               const ScreenChannelTitleFn& title = {});
