/*
 * Shows the result of a request in the window it belongs to: live results go into a video pane,
 * the others onto a message bar. The English text is chosen first, then the target window is
 * looked up by its slot, and the text is translated just before it is shown. Where there is no
 * text, no context or no fitting window, nothing happens.
 */
#include "core/context/CommonData.h"
#include "core/language/ErrorMessages.h"
#include "core/language/InitLanguage.h"
#include "core/language/ResultText.h"
#include "platform/dorvan/LogicMsg.h"

namespace {

// The window of a slot when it exists and offers the target; nothing
// otherwise (the window may not have been created yet).
template <class Target>
Target* FindTarget(WindowSlot slot)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (!context)
        return nullptr;
    // The cast gives null both for an empty slot and for a window that does not implement the
    // target interface.
    return dynamic_cast<Target*>(context->GetWindow(slot));
}

void ShowOnBar(WindowSlot slot, const tagResultNotice& notice)
{
    const std::optional<tagBarText> line = ChooseBarText(notice);
    if (!line)
        return;
    if (IMessageBarTarget* bar = FindTarget<IMessageBarTarget>(slot))
        bar->ShowMessage(static_cast<int>(line->colour), LangText(line->text));
}

} // namespace

void ShowOperationResult(const tagResultNotice& notice)
{
    switch (notice.nRequester) {
    case tagResultNotice::LIVE_VIEW:
        // Live view shows event records only; notices with a client message number are dropped
        // here.
        if (notice.nStatus == 3)
            ShowLiveResult(notice.pEvent);
        break;
    case tagResultNotice::PLAYBACK:
        ShowPlaybackResult(notice);
        break;
    case tagResultNotice::DOWNLOAD:
        ShowDownloadResult(notice);
        break;
    case tagResultNotice::SLICE_ANALYSIS:
        ShowSliceResult(notice);
        break;
    default:
        break;
    }
}

void ShowLiveResult(const tagLogicMsg* event)
{
    if (!event)
        return;
    LPCTSTR text = ChooseLiveText(*event);
    if (!text)
        return;
    if (IPaneTextTarget* panel = FindTarget<IPaneTextTarget>(SLOT_MANAGE))
        panel->ShowTextInWnd(event->GetInt(VideoField::kEventPane), LangText(text));
}

void ShowPlaybackResult(const tagResultNotice& notice)
{
    // The slot is fixed here, but the text is chosen by the notice's own nRequester, so a direct
    // caller must set it to match.
    ShowOnBar(SLOT_PLAYBACK, notice);
}

void ShowSliceResult(const tagResultNotice& notice)
{
    ShowOnBar(SLOT_SLICE_ANALYSE, notice);
}

void ShowDownloadResult(const tagResultNotice& notice)
{
    ShowOnBar(SLOT_VIDEO_DOWNLOAD, notice);
}
