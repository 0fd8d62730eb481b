/*
 * Passes playback failures and name lookups on to the application's shared notice and the window
 * in the manage slot, keeping no state. The event is handed over by pointer, so it must stay valid
 * during the call.
 */
#include "playback/PlaybackNotices.h"

#include "core/context/CommonData.h"
#include "core/language/ErrorMessages.h"
#include "core/language/InitLanguage.h"
#include "core/language/ResultNotice.h"
#include "core/roles/RoutedWindows.h"

namespace {
// Result notice status: the event itself.
constexpr int kNoticeEvent = 3;
} // namespace

void ShowPlaybackEventFailure(const tagLogicMsg* event)
{
    tagResultNotice notice{};
    notice.nRequester = tagResultNotice::PLAYBACK;
    notice.nStatus = kNoticeEvent;
    notice.pEvent = event;
    ShowOperationResult(notice);
}

void PlaybackDisplayNames(const char* deviceId, int channel, CString* device, CString* name)
{
    *device = LangText(L"Nothing");
    *name = LangText(L"Nothing");
    CCommonData* context = CCommonData::PeekInstance();
    if (!context)
        return;
    // The cast gives null for an empty slot or a window of another type, and both names then keep
    // the "Nothing" set above.
    if (auto* manage = dynamic_cast<IManageDlgRouting*>(context->GetWindow(SLOT_MANAGE)))
        manage->GetChannelDisplayName(deviceId, channel, DISPLAY_NODE_CHANNEL, device, name);
}
