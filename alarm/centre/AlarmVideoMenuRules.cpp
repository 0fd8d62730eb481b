#include "alarm/centre/AlarmVideoMenuRules.h"

namespace {

constexpr int kTalkSettingUp = 1;
constexpr int kDeviceTalk = 1;

} // namespace

AlarmVideoMenuState AlarmVideoMenuFor(bool idle, bool deviceFound, bool canTalk, const AlarmPaneTalk& talk,
                                      bool mayPlayBack)
{
    AlarmVideoMenuState menu;
    menu.playbackEnabled = !idle && mayPlayBack;
    if (deviceFound && !canTalk)
        return menu;
    // A talk being set up holds the item whatever the device; a running one
    // counts only for the pane's own device.
    int state = 0;
    if (talk.state == kTalkSettingUp)
        state = kTalkSettingUp;
    else if (talk.sameDevice && talk.kind == kDeviceTalk)
        state = talk.state;
    if (state == kTalkSettingUp) {
        menu.talkText = L"VoiceTalkConning";
        return menu;
    }
    if (state >= 2) {
        menu.talkText = L"Close Talk";
        menu.talkPressed = true;
    }
    menu.talkEnabled = !idle;
    return menu;
}
