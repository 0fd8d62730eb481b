#pragma once

// The TV-wall linkage of an alarm without the window: the play list an alarm
// keeps, the vendor codes and device block handed to the VMS client, the
// allocation of the configured wall screens' windows and the screen message
// (request 901) that puts the linked channels on them.

#include "core/roles/AlarmLinkSource.h"
#include "platform/tolbex/Tolbex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFLDevice;
class COrganizationDirectory;
class CTNLVMSOperate;

enum AlarmTvPlayKind : int
{
    TV_PLAY_DIRECT = 1,
    TV_PLAY_SCREEN = 2
};

// One play of an alarm on a wall.
struct tagAlarmTvPlay
{
    int sequence = 0;
    // Direct play: the VMS address (IPv4, host byte order); screen
    // allocation: the wall server's id.
    int target = 0;
    int output = 0;
    int kind = 0;
    // Direct play: the device block handed to the VMS client.
    std::shared_ptr<const TOLBEX_DevInfo> deviceInfo;
    int channel = 0;
    // Screen allocation: the windows the alarm took and the message's AlarmId,
    // so its stop frees exactly them.
    int firstWindow = 0;
    int windowCount = 0;
    int screenWindows = 0;
    std::string alarmId;
};

// The devType of a maker tag ("dahua" 1 ... "tvt" 12); 0 for any other text
// (then no code is written).
int VendorCode(const char* vendor);
// An address kept in host byte order as dotted text.
std::string DottedAddress(uint32_t hostOrder);
// The kind index kept in the screens' alarm maps: the index before the class
// rule, but 6 for an external alarm of an alarm host.
int WallKindIndexOf(int alarmType, int deviceClass);
// The device block of a direct play, each text bounded by its field.
TOLBEX_DevInfo MakeTolbexDevInfo(const CFLDevice& device);

// The linked channels the user may watch live, in order: only they go to a
// wall. A channel of a device the directory does not hold stays, to be
// passed over as any missing channel is; each one left out is logged.
std::vector<tagCentreLinkedChannel> WatchedWallChannels(COrganizationDirectory& directory,
                                                        const std::vector<tagCentreLinkedChannel>& channels);

// One screen message of the allocation: the screen's place in the list and
// the windows start .. start + count - 1 it fills.
struct tagScreenMessage
{
    size_t screen = 0;
    int start = 0;
    int count = 0;
};
// Places linkedCount channels into the screens (usable[i] says whether
// screen i may be offered), changing their windows in use; the messages in
// order. A screen with no windows is never offered.
std::vector<tagScreenMessage> AllocateAlarmScreens(std::vector<tagCentreTvScreen>& screens,
                                                   const std::vector<bool>& usable, int linkedCount);

// "user|kind|sequence|time", ANSI, at most 255 characters.
std::string AlarmWallId(const std::string& userName, int kindIndex, int sequence, const char* timeText);
// The screen message of one allocation: the screen's windows, the flag of
// its output, and the linked channels from next on in windows start ..
// start + count - 1 (a channel whose device or channel node is missing
// leaves its window empty). next moves past the channels used.
void FillAlarmScreenOperate(CTNLVMSOperate& message, COrganizationDirectory& directory,
                            const tagCentreTvScreen& screen, const tagScreenMessage& place,
                            const std::vector<tagCentreLinkedChannel>& channels, size_t& next,
                            const std::string& alarmId);
// The message that frees the windows an allocation took.
void FillReleaseScreenOperate(CTNLVMSOperate& message, const tagAlarmTvPlay& play);

// Which alarm video panes fill which windows of the "sendtomatrix" task for
// scope 0 "CurWnd" or 2 "AllWnd": panes firstPane + (j - firstWindow) fill
// windows firstWindow .. windowCount - 1. Valid is false when no pane is
// visible (firstVisible below 0).
struct tagSendSetPlan
{
    bool valid = false;
    int windowCount = 0;
    int firstWindow = 0;
    int firstPane = 0;
};
inline constexpr int kSendScopeCurrent = 0;
inline constexpr int kSendScopeShown = 1;
inline constexpr int kSendScopeAll = 2;
inline constexpr int kSendMethodAccede = 1;
tagSendSetPlan PlanAlarmSendSet(int scope, int method, bool singlePane, int firstVisible, int currentPane);
