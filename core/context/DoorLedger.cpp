#include "core/context/DoorLedger.h"

#include "core/context/WallText.h"

#include <algorithm>

namespace {

constexpr std::size_t kTalkKind = 4;
constexpr std::size_t kTalkChannel = 12;
constexpr std::size_t kTalkMaker = 32;
// 506 kind 1: the recording played to its end.
constexpr int32_t kPlayedToEnd = 1;

tagSourceRef DeviceChannel(const std::string& deviceId, int channel)
{
    return tagSourceRef{SourceRefKind::Device, deviceId, channel, false};
}

} // namespace

void CDoorLedger::Note(const tagLogicMsg& request)
{
    std::lock_guard hold(m_lock);
    switch (request.code) {
    case DORVAN_START_PLAYBACK:
        m_plays[request.GetInt(PlayRequestField::kPane)] =
            tagPlay{request.GetDeviceId(), request.GetInt(PlayRequestField::kChannel),
                    request.GetInt16(PlayRequestField::kKey)};
        break;
    case DORVAN_STOP_PLAYBACK:
        m_plays.erase(request.GetInt(PaneRequestField::kPane));
        break;
    case DORVAN_START_DOWNLOAD:
        m_downloads[{request.GetInt16(DownloadField::kKey), request.GetInt16(DownloadField::kSlot)}] =
            tagDownload{request.GetDeviceId(), request.GetInt(DownloadField::kChannel)};
        break;
    case DORVAN_STOP_DOWNLOAD:
        m_downloads.erase({request.GetInt16(DownloadField::kKey), request.GetInt16(DownloadField::kSlot)});
        break;
    case DORVAN_START_TALK:
        m_talks[request.GetDeviceId()] =
            tagTalk{request.GetInt(kTalkChannel), request.GetInt(kTalkKind), request.GetInt(kTalkMaker)};
        break;
    case DORVAN_STOP_TALK:
        m_talks.erase(request.GetDeviceId());
        break;
    case DORVAN_TV_WALL_OPERATE:
        NoteWallSend(request);
        break;
    default:
        break;
    }
}

void CDoorLedger::NoteWallSend(const tagLogicMsg& request)
{
    const int server = request.GetInt(TunnelField::kReceiver);
    std::string text = TunnelBlockText(request);
    const std::optional<tagWallText> wall = ReadWallText(server, text);
    // Only a replacing send says the whole content of its screens, so only it
    // can be sent again without a channel; an alarm's or an added round's
    // send, sent again as a replace, would wipe what the screen shows now.
    if (!wall || wall->sendType != tagWallText::kReplace || wall->screens.empty())
        return;
    // What was sent before to any of those screens no longer stands there.
    std::erase_if(m_wallSends, [&](const tagWallSend& sent) {
        return sent.server == server && std::find_first_of(sent.screens.begin(), sent.screens.end(),
                                                           wall->screens.begin(), wall->screens.end()) !=
                                            sent.screens.end();
    });
    m_wallSends.push_back(tagWallSend{server, wall->screens, std::move(text)});
}

void CDoorLedger::NoteVmsPlay(const tagVmsPlay& play)
{
    std::lock_guard hold(m_lock);
    m_vmsPlays.push_back(play);
}

void CDoorLedger::NoteVmsStop(int handle, const TOLBEX_DevInfo* device, int channel, int output, int sequence)
{
    std::lock_guard hold(m_lock);
    std::erase_if(m_vmsPlays, [&](const tagVmsPlay& play) {
        if (play.handle != handle)
            return false;
        return (!device && channel == -1) || (play.sequence == sequence && play.output == output);
    });
}

CDoorLedger::tagWithdrawal CDoorLedger::Withdraw(const Granted& granted)
{
    std::lock_guard hold(m_lock);
    tagWithdrawal withdrawal;
    std::erase_if(m_vmsPlays, [&](const tagVmsPlay& play) {
        if (granted(DeviceChannel(play.deviceId, play.channel), SourceUse::Wall))
            return false;
        withdrawal.vmsPlays.push_back(play);
        return true;
    });
    for (auto it = m_plays.begin(); it != m_plays.end();) {
        const auto& [pane, play] = *it;
        if (granted(DeviceChannel(play.deviceId, play.channel), SourceUse::Playback)) {
            ++it;
            continue;
        }
        tagLogicMsg end = MakeLogicMsg(DORVAN_PLAY_PROGRESS);
        end.SetInt16(PlayProgressField::kKey, play.key);
        end.SetInt(PlayProgressField::kKind, kPlayedToEnd);
        end.SetInt(PlaybackField::kPlayPane, pane);
        withdrawal.events.push_back(end);
        it = m_plays.erase(it);
    }
    for (auto it = m_downloads.begin(); it != m_downloads.end();) {
        const auto& [key, download] = *it;
        if (granted(DeviceChannel(download.deviceId, download.channel), SourceUse::Download)) {
            ++it;
            continue;
        }
        tagLogicMsg stop = MakeLogicMsg(DORVAN_STOP_DOWNLOAD);
        stop.SetInt16(DownloadField::kKey, key.first);
        stop.SetInt16(DownloadField::kSlot, key.second);
        stop.SetInt(DownloadField::kChannel, download.channel);
        stop.SetDeviceId(download.deviceId);
        withdrawal.requests.push_back(stop);
        it = m_downloads.erase(it);
    }
    for (auto it = m_talks.begin(); it != m_talks.end();) {
        const auto& [deviceId, talk] = *it;
        if (granted(DeviceChannel(deviceId, talk.channel), SourceUse::Talk)) {
            ++it;
            continue;
        }
        tagLogicMsg stop = MakeLogicMsg(DORVAN_STOP_TALK);
        stop.SetInt(kTalkKind, talk.kind);
        stop.SetInt(kTalkChannel, talk.channel);
        stop.SetInt(kTalkMaker, talk.maker);
        stop.SetDeviceId(deviceId);
        withdrawal.requests.push_back(stop);
        it = m_talks.erase(it);
    }
    const auto keep = [&](const tagSourceRef& source) { return granted(source, SourceUse::Wall); };
    for (tagWallSend& sent : m_wallSends) {
        const std::optional<tagWallText> wall = ReadWallText(sent.server, sent.text);
        const bool withdrawn = wall && std::any_of(wall->needs.begin(), wall->needs.end(), [&](const tagSourceNeed& need) {
            return need.source.kind != SourceRefKind::Server && !keep(need.source);
        });
        if (!withdrawn)
            continue;
        sent.text = WallTextKeeping(sent.text, keep);
        withdrawal.wallSends.emplace_back(sent.server, sent.text);
    }
    return withdrawal;
}
