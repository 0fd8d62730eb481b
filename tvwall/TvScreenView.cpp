/*
 * Converts between VMS-operate messages and screen views, and compares two views.
 * IsAnswerForScreen tells whether an incoming message concerns the selected screen, ScreenViewOf
 * reads its channels, and MakeScreenOperate goes the other way, with BuildScreenOperate turning
 * its message into text. Views number windows from 1 while m_Windows counts from 0, so both
 * directions shift by one. The functions keep no state between calls.
 */
#include "tvwall/TvScreenView.h"

#include "tvwall/TNLVMSOperate.h"

#include <algorithm>
#include <cstring>

bool operator==(const tagTvScreenChannel& a, const tagTvScreenChannel& b)
{
    // strncmp stops at the terminator, so bytes left behind a shorter deviceId do not make two
    // channels differ.
    return a.id == b.id && a.subStream == b.subStream && a.timeSpan == b.timeSpan && a.presetPos == b.presetPos &&
           std::strncmp(a.deviceId, b.deviceId, sizeof(a.deviceId)) == 0 && a.no == b.no && a.devType == b.devType;
}

bool IsTvLayout(int windowCount)
{
    for (int layout : {1, 4, 9, 16, 25, 36})
        if (windowCount == layout)
            return true;
    return false;
}

bool IsAnswerForScreen(const CTNLVMSOperate& message, int senderId, const tagSelectedTvScreen& selected)
{
    // An index below 0, the default of tagSelectedTvScreen, means no selection and matches no
    // answer.
    if (!IsTvLayout(message.WindowNum) || selected.index < 0 || senderId != selected.serverId)
        return false;
    // With screens 2 and 5 flagged, a selected index of 2 is accepted and 5 is not.
    for (int i = 0; i < kVmsOperateScreens; ++i)
        if (message.IsScreenFlagged(i))
            return i == selected.index;
    return false;
}

TvScreenView ScreenViewOf(const CTNLVMSOperate& message)
{
    TvScreenView view;
    // Keeps w - 1 inside m_Windows when WindowNum is larger; a count of 0 or less gives an empty
    // view.
    const int count = std::min(message.WindowNum, kVmsOperateWindows);
    for (int w = 1; w <= count; ++w) {
        XMLProtocalWindow* window = message.m_Windows[w - 1];
        if (!window)
            continue;
        for (XMLProtocalChannel* channel = window->GetFirstChannel(); channel; channel = window->GetNextChannel()) {
            tagTvScreenChannel kept;
            kept.id = channel->id;
            kept.subStream = channel->subStream;
            kept.timeSpan = channel->timeSpan;
            kept.presetPos = channel->presetPos;
            std::memcpy(kept.deviceId, channel->deviceId, sizeof(kept.deviceId));
            // Cuts an id that fills the field to 31 characters, so the kept text always has an
            // end.
            kept.deviceId[sizeof(kept.deviceId) - 1] = '\0';
            kept.no = channel->no;
            kept.devType = channel->devType;
            // view[w] creates the entry on first use, so a window without channels has no key in
            // the view.
            view[w].push_back(kept);
        }
    }
    return view;
}

bool ScreenViewChanged(const TvScreenView& working, const TvScreenView& sent, int windowCount, int loadedCount)
{
    if (windowCount != loadedCount)
        return true;
    for (const auto& [number, channels] : working) {
        const auto other = sent.find(number);
        if (other == sent.end())
            return !channels.empty();
        // Order counts: the same channels in another sequence are a change.
        if (channels != other->second)
            return true;
    }
    return false;
}

bool MaySendScreen(const tagScreenSendGates& gates)
{
    return gates.serverFound && gates.serverOnline && gates.serverListed && gates.outputRight && gates.inLiveWall;
}

std::unique_ptr<CTNLVMSOperate> MakeScreenOperate(const TvScreenView& working, int windowCount, int screenIndex,
                                                  const ScreenChannelTitleFn& title)
{
    auto message = std::make_unique<CTNLVMSOperate>();
    message->SendType = VMS_SEND_REPLACE;
    message->SetScreenFlag(screenIndex, true);
    if (message->SetWindowNum(windowCount) != 0)
        return nullptr;
    for (int w = 1; w <= windowCount && w <= kVmsOperateWindows; ++w) {
        const auto window = working.find(w);
        if (window == working.end() || !message->m_Windows[w - 1])
            continue;
        for (const tagTvScreenChannel& entry : window->second) {
            XMLProtocalChannel* channel = message->m_Windows[w - 1]->AddChannel(entry.id, entry.subStream,
                                                                               entry.timeSpan, entry.presetPos,
                                                                               entry.devType);
            channel->SetDeviceId(entry.deviceId);
            channel->no = entry.no;
            // An empty title function is allowed and sets no title. The cut leaves one byte of
            // chlTitle for the terminator.
            if (title)
                channel->SetChlTitle(title(entry).substr(0, sizeof(channel->chlTitle) - 1).c_str());
        }
    }
    return message;
}

std::string BuildScreenOperate(const TvScreenView& working, int windowCount, int screenIndex,
                               const ScreenChannelTitleFn& title)
{
    std::unique_ptr<CTNLVMSOperate> message = MakeScreenOperate(working, windowCount, screenIndex, title);
    // The text is copied into the returned string before the message is destroyed on leaving.
    return message && message->Build() ? message->GetText() : std::string();
}
