/*
 * Turns the talk right and the live view's talk state into the pane's talk text and enable flags,
 * without keeping any state.
 */
#include "emap/MapPaneTalk.h"

#include <cstring>

tagMapPaneTalk MapPaneTalkItem(bool canTalk, int talkState, const char* talkDeviceId, const char* paneDeviceId)
{
    if (!canTalk)
        return {L"Start Talk", false, false};
    if (talkState == 1)
        return {L"VoiceTalkConning", false, false};
    if (talkState == 2) {
        // A null id on either side counts as a different device.
        const bool same = talkDeviceId && paneDeviceId && std::strncmp(talkDeviceId, paneDeviceId, 32) == 0;
        return {same ? L"Close Talk" : L"Start Talk", true, true};
    }
    return {L"Start Talk", true, true};
}
