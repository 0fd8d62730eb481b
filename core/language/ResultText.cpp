/*
 * Turns a result notice or a live event into the English text to show, without touching any
 * window. Client message numbers are looked up directly; event records go by requester and event
 * code to a busy table, then to the shared server table, and last to a general client message. A
 * null pointer or an empty optional means there is nothing to show.
 */
#include "core/language/ResultText.h"

#include "core/language/ErrorTables.h"
#include "platform/dorvan/LogicMsg.h"

#include <span>

namespace {

// These events carry their result as the first argument.
constexpr size_t kResultOffset = LogicField::kArg1;

// The busy table first, then the server table, else the client message.
LPCTSTR LookUp(std::span<const tagErrorText> first, int32_t code, int fallback)
{
    // The order matters: a code listed in both tables gets the wording of the first, more specific
    // one.
    if (LPCTSTR text = FindErrorText(first, code))
        return text;
    if (LPCTSTR text = FindErrorText(ServerErrorTable, code))
        return text;
    return GetClientMessage(fallback);
}

LPCTSTR ChooseEventText(int requester, const tagLogicMsg& event)
{
    // A result of 0 shows no text, whatever the event.
    const int32_t result = event.GetInt(kResultOffset);
    if (result == 0)
        return nullptr;
    // A record search can come from either side, so the requester decides which busy table is
    // used. A download search whose code is in neither table shows client message 7.
    if (requester == tagResultNotice::DOWNLOAD) {
        switch (event.code) {
        case DORVAN_RECORD_SEARCH:
            return LookUp(DownloadBusyTable, result, 7);
        case DORVAN_START_DOWNLOAD:
            return LookUp(DownloadBusyTable, result, 18);
        case DORVAN_STOP_DOWNLOAD:
            return LookUp(DownloadBusyTable, result, 19);
        default:
            return nullptr;
        }
    }
    // Playback and slice analysis share this branch and its table; other events, the download ones
    // included, give no text.
    switch (event.code) {
    case DORVAN_RECORD_SEARCH:
        return LookUp(PlaybackBusyTable, result, 7);
    case DORVAN_START_PLAYBACK:
        return LookUp(PlaybackBusyTable, result, 13);
    default:
        return nullptr;
    }
}

} // namespace

std::optional<tagBarText> ChooseBarText(const tagResultNotice& notice)
{
    if (notice.nRequester != tagResultNotice::PLAYBACK && notice.nRequester != tagResultNotice::DOWNLOAD &&
        notice.nRequester != tagResultNotice::SLICE_ANALYSIS)
        return std::nullopt;
    if (notice.nStatus == 0 || notice.nStatus == 2) {
        // A number outside the table has no text to show.
        LPCTSTR text = GetClientMessage(notice.nValue);
        if (!text)
            return std::nullopt;
        return tagBarText{kClientMessageColour, text};
    }
    // Status 3 without a record falls through to the empty result.
    if (notice.nStatus == 3 && notice.pEvent) {
        LPCTSTR text = ChooseEventText(notice.nRequester, *notice.pEvent);
        if (!text)
            return std::nullopt;
        return tagBarText{kFailedResultColour, text};
    }
    return std::nullopt;
}

LPCTSTR ChooseLiveText(const tagLogicMsg& event)
{
    if (event.code != DORVAN_OPEN_VIDEO || event.GetInt(kResultOffset) == 0)
        return nullptr;
    return LookUp(LiveOpenErrorTable, event.GetInt(kResultOffset), 4);
}
