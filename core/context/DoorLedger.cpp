/*
 * Remembers what the client has asked the device service to start, so that it can be ended when
 * the user's grants no longer cover it. NoteAsked files a start as pending; NoteAnswer takes the
 * pending entry out and, on success, moves plays, downloads and talks to the running tables.
 * Withdraw turns running entries without a grant into stop requests and removes them. Wall plays
 * and tours work differently: they are only reported as ungranted and stay until the caller
 * forgets them, with a count of refused tries. The public methods that touch the tables hold
 * m_lock.
 */
#include "core/context/DoorLedger.h"

#include "core/context/WallText.h"

#include <algorithm>

namespace {

// 511 kind 1: the download was written whole.
constexpr int32_t kDownloadFinished = 1;
// 608: an auxiliary output, named by its number (the light has none).
constexpr int64_t kOutputAssist = 4;

tagSourceRef DeviceChannel(const std::string& deviceId, int channel)
{
    return tagSourceRef{SourceRefKind::Device, deviceId, channel, false};
}

} // namespace

// Must run before the answer can arrive, since NoteAnswer ignores answers to starts it finds no
// pending entry for. The grantChanges value is kept with the start and handed back on success, so
// the caller can tell whether grants changed in between.
void CDoorLedger::NoteAsked(const tagLogicMsg& request, unsigned grantChanges)
{
    std::lock_guard hold(m_lock);
    switch (request.code) {
    case DORVAN_OPEN_VIDEO:
        m_askedStreams[request.GetInt(VideoField::kWindow)] = grantChanges;
        break;
    case DORVAN_START_PLAYBACK:
        // A second start on the same pane overwrites the first; the sequence kept here lets
        // NoteAnswer tell their answers apart.
        m_askedPlays[request.GetInt(PlayRequestField::kPane)] =
            tagPlay{request.GetDeviceId(), request.GetInt(PlayRequestField::kChannel),
                    request.GetInt16(PlayRequestField::kSequence), request.GetInt16(PlayRequestField::kKey),
                    grantChanges};
        break;
    case DORVAN_START_DOWNLOAD:
        m_askedDownloads[{request.GetInt16(DownloadField::kKey), request.GetInt16(DownloadField::kSlot)}] =
            tagDownload{request.GetDeviceId(), request.GetInt(DownloadField::kChannel), grantChanges};
        break;
    case DORVAN_START_TALK:
        m_askedTalks[request.GetDeviceId()] =
            tagTalk{request.GetInt(TalkField::kChannel), request.GetInt(TalkField::kKind),
                    request.GetInt(TalkField::kMaker), grantChanges};
        break;
    case DORVAN_START_SERVICE_RECORDING: {
        const tagChannel channel{request.GetDeviceId(), request.GetInt(RecordField::kChannel)};
        // Noted at the request, not at the answer, so RecordedChannels also lists a channel whose
        // start was refused or is still unanswered.
        m_recorded.insert(channel);
        m_askedRecordings[channel] = grantChanges;
        break;
    }
    case DORVAN_TV_WALL_OPERATE:
        NoteWallSend(request);
        break;
    case DORVAN_SWITCH_OUTPUT:
        // The set follows what was sent, without waiting for a result; switching off takes the
        // output out again.
        if (request.GetInt(OutputField::kOn) != 0)
            m_switchedOn.insert(OutputOf(request));
        else
            m_switchedOn.erase(OutputOf(request));
        break;
    default:
        break;
    }
}

// True for switching off an output that this ledger saw switched on. It has to be asked before
// NoteAsked records the same request, because that erases the entry it looks for.
bool CDoorLedger::EndsOwnStart(const tagLogicMsg& request) const
{
    if (request.code != DORVAN_SWITCH_OUTPUT || request.GetInt(OutputField::kOn) != 0)
        return false;
    std::lock_guard hold(m_lock);
    return m_switchedOn.contains(OutputOf(request));
}

CDoorLedger::tagOutput CDoorLedger::OutputOf(const tagLogicMsg& request)
{
    const int64_t kind = request.GetInt64(OutputField::kKind);
    // The number counts only for an auxiliary output. For other kinds it is set to 0, so an on and
    // an off request that differ just in that field still name the same output.
    return tagOutput{request.GetDeviceId(), request.GetInt(OutputField::kChannel), kind,
                     kind == kOutputAssist ? request.GetInt64(OutputField::kNumber) : 0};
}

// A query only reads a screen; whatever else is sent puts content there.
void CDoorLedger::NoteWallSend(const tagLogicMsg& request)
{
    const int server = request.GetInt(TunnelField::kReceiver);
    const std::optional<tagWallText> wall = ReadWallText(server, TunnelBlockText(request));
    // Text that cannot be read as a wall command leaves the screens as they were.
    if (!wall || wall->sendType == tagWallText::kQuery)
        return;
    for (int screen : wall->screens)
        m_screens.insert({server, screen});
}

// Returns the grantChanges value noted with the request when a start succeeded, and nothing for a
// refused start, a stop or an answer without a pending request.
std::optional<unsigned> CDoorLedger::NoteAnswer(const tagLogicMsg& event)
{
    std::lock_guard hold(m_lock);
    switch (event.code) {
    case DORVAN_OPEN_VIDEO: {
        const auto asked = m_askedStreams.find(event.GetInt(VideoField::kEventPane));
        if (asked == m_askedStreams.end())
            return std::nullopt;
        const unsigned changes = asked->second;
        // Erased whatever the result, so one request is answered once; the value was copied out
        // first because erasing invalidates the iterator.
        m_askedStreams.erase(asked);
        // Offset 8 holds the result for every opener (4 echoes the map's word).
        return event.arg1 == 0 ? std::optional<unsigned>(changes) : std::nullopt;
    }
    case DORVAN_START_PLAYBACK: {
        const int32_t pane = event.GetInt(PlaybackField::kPlayPane);
        const auto asked = m_askedPlays.find(pane);
        // An answer with another sequence belongs to an earlier start on this pane. It is ignored
        // and the newer request stays pending.
        if (asked == m_askedPlays.end() || asked->second.sequence != event.GetInt16(PlayRequestField::kSequence))
            return std::nullopt;
        const tagPlay play = asked->second;
        m_askedPlays.erase(asked);
        // A pane the module refuses keeps what it played.
        if (event.GetInt(PlayRequestField::kResult) != 0)
            return std::nullopt;
        // Replaces whatever the pane played before.
        m_plays[pane] = play;
        return play.asked;
    }
    case DORVAN_STOP_PLAYBACK:
        m_plays.erase(event.GetInt(PlaybackField::kPane));
        return std::nullopt;
    case DORVAN_START_DOWNLOAD: {
        const DownloadKey key{event.GetInt16(DownloadField::kKey), event.GetInt16(DownloadField::kSlot)};
        const auto asked = m_askedDownloads.find(key);
        if (asked == m_askedDownloads.end()) {
            // A download that failed while it wrote.
            m_downloads.erase(key);
            return std::nullopt;
        }
        const tagDownload download = asked->second;
        m_askedDownloads.erase(asked);
        if (event.GetInt(DownloadField::kResult) != 0)
            return std::nullopt;
        // From here on Withdraw can find the download; the pair of key and slot identifies it in
        // the requests and in the progress events.
        m_downloads[key] = download;
        return download.asked;
    }
    case DORVAN_STOP_DOWNLOAD:
        m_downloads.erase({event.GetInt16(DownloadField::kKey), event.GetInt16(DownloadField::kSlot)});
        return std::nullopt;
    case DORVAN_DOWNLOAD_PROGRESS:
        if (event.GetInt(DownloadField::kKind) == kDownloadFinished)
            m_downloads.erase({event.GetInt16(DownloadField::kKey), event.GetInt16(DownloadField::kSlot)});
        return std::nullopt;
    case DORVAN_START_TALK: {
        const std::string deviceId = event.GetDeviceId();
        const auto asked = m_askedTalks.find(deviceId);
        if (asked == m_askedTalks.end())
            return std::nullopt;
        tagTalk talk = asked->second;
        m_askedTalks.erase(asked);
        // Refused (the device talks already, cannot, is gone): nothing of it runs.
        if (event.GetInt(TalkField::kResult) != 0)
            return std::nullopt;
        // The answer's channel replaces the requested one, because Withdraw checks the grant for
        // this channel and names it in the stop.
        talk.channel = event.GetInt(TalkField::kChannel);
        m_talks[deviceId] = talk;
        return talk.asked;
    }
    case DORVAN_STOP_TALK:
        // A refused stop leaves the talk noted, so a later Withdraw can still end it.
        if (event.GetInt(TalkField::kResult) == 0)
            m_talks.erase(event.GetDeviceId());
        return std::nullopt;
    case DORVAN_START_SERVICE_RECORDING: {
        // The result at 8, the channel at 12.
        const auto asked = m_askedRecordings.find(tagChannel{event.GetDeviceId(), event.arg2});
        if (asked == m_askedRecordings.end())
            return std::nullopt;
        const unsigned changes = asked->second;
        m_askedRecordings.erase(asked);
        // A failed start loses its pending entry too, while the channel stays in m_recorded.
        return event.arg1 == 0 ? std::optional<unsigned>(changes) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

void CDoorLedger::NoteVmsPlay(const tagVmsPlay& play)
{
    std::lock_guard hold(m_lock);
    m_vmsPlays.push_back(play);
}

void CDoorLedger::NoteVmsStop(int handle, const std::string& address, const TOLBEX_DevInfo* device, int channel,
                              int output, int sequence)
{
    std::lock_guard hold(m_lock);
    std::erase_if(m_vmsPlays, [&](const tagVmsPlay& play) {
        // A play belongs to the stopped connection when the handle matches, or when an address is
        // given and matches. An empty address never matches by itself.
        if (play.handle != handle && (address.empty() || play.address != address))
            return false;
        // No device together with channel -1 clears all plays of that connection; otherwise just
        // the one with the same sequence and output goes.
        return (!device && channel == -1) || (play.sequence == sequence && play.output == output);
    });
}

void CDoorLedger::NoteTour(tagTour tour)
{
    std::lock_guard hold(m_lock);
    // The key is copied because the tour, its serverId included, is moved into the map. A server
    // holds one tour here, so a new one replaces the old.
    std::string serverId = tour.serverId;
    m_tours[std::move(serverId)] = std::move(tour);
}

std::vector<CDoorLedger::tagChannel> CDoorLedger::RecordedChannels() const
{
    std::lock_guard hold(m_lock);
    return std::vector<tagChannel>(m_recorded.begin(), m_recorded.end());
}

std::vector<CDoorLedger::Screen> CDoorLedger::SentScreens() const
{
    std::lock_guard hold(m_lock);
    return std::vector<Screen>(m_screens.begin(), m_screens.end());
}

// Checks and removal happen under one hold of the lock, so no answer can slip in between. The
// callbacks run inside that hold and should not call back into the ledger. The caller has to send
// the returned requests and deliver the events, as the entries are already gone.
CDoorLedger::tagWithdrawal CDoorLedger::Withdraw(const Granted& granted, const Talking& talking)
{
    std::lock_guard hold(m_lock);
    tagWithdrawal withdrawal;
    WithdrawPlays(granted, withdrawal);
    WithdrawDownloads(granted, withdrawal);
    WithdrawTalks(granted, talking, withdrawal);
    return withdrawal;
}

// The pane's stream stops, and its window is told its play was refused: the
// pane stands ready with its records, as after any refused play, and says why
// once; an end of the recording would have it play the next one.
void CDoorLedger::WithdrawPlays(const Granted& granted, tagWithdrawal& withdrawal)
{
    for (auto it = m_plays.begin(); it != m_plays.end();) {
        const auto& [pane, play] = *it;
        if (granted(DeviceChannel(play.deviceId, play.channel), SourceUse::Playback)) {
            ++it;
            continue;
        }
        tagLogicMsg stop = MakeLogicMsg(DORVAN_STOP_PLAYBACK);
        // The stop is built from the sequence and key kept at the request, since the module and
        // the window recognise the play by them.
        stop.SetInt(PaneRequestField::kKey, play.key);
        stop.SetInt(PaneRequestField::kPane, pane);
        withdrawal.requests.push_back(stop);
        tagLogicMsg refused = MakeLogicMsg(DORVAN_START_PLAYBACK);
        refused.SetInt16(PlayRequestField::kSequence, play.sequence);
        refused.SetInt16(PlayRequestField::kKey, play.key);
        refused.SetInt(PlayRequestField::kResult, kDorvanResultNoRight);
        refused.SetInt(PlaybackField::kPlayPane, pane);
        refused.SetDeviceId(play.deviceId);
        withdrawal.events.push_back(refused);
        // Erasing comes last because pane and play refer into the element; erase returns the next
        // one, which is why the loop header does not advance.
        it = m_plays.erase(it);
    }
}

void CDoorLedger::WithdrawDownloads(const Granted& granted, tagWithdrawal& withdrawal)
{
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
}

void CDoorLedger::WithdrawTalks(const Granted& granted, const Talking& talking, tagWithdrawal& withdrawal)
{
    for (auto it = m_talks.begin(); it != m_talks.end();) {
        const auto& [deviceId, talk] = *it;
        if (granted(DeviceChannel(deviceId, talk.channel), SourceUse::Talk)) {
            ++it;
            continue;
        }
        // A stop names only the device: sent for a talk that ended, it would
        // end the one the device holds now.
        if (talking(deviceId)) {
            tagLogicMsg stop = MakeLogicMsg(DORVAN_STOP_TALK);
            stop.SetInt(TalkField::kKind, talk.kind);
            stop.SetInt(TalkField::kChannel, talk.channel);
            stop.SetInt(TalkField::kMaker, talk.maker);
            stop.SetDeviceId(deviceId);
            withdrawal.requests.push_back(stop);
        }
        // The entry goes even when no stop was sent, as the device no longer holds a talk for it.
        it = m_talks.erase(it);
    }
}

namespace {

bool SamePlay(const CDoorLedger::tagVmsPlay& a, const CDoorLedger::tagVmsPlay& b)
{
    // Handle, sequence and output identify a play; the count of tries is left out, so a copy taken
    // earlier still finds its entry.
    return a.handle == b.handle && a.sequence == b.sequence && a.output == b.output;
}

tagSourceRef WallOutput(const std::string& serverId, int output)
{
    return tagSourceRef{SourceRefKind::Server, serverId, output, false};
}

} // namespace

// Returns copies and leaves the entries in place. The caller stops each play, then calls
// ForgetVmsPlay on success or VmsPlayRefused on failure.
std::vector<CDoorLedger::tagVmsPlay> CDoorLedger::UngrantedVmsPlays(const Granted& granted)
{
    std::lock_guard hold(m_lock);
    std::vector<tagVmsPlay> ungranted;
    for (tagVmsPlay& play : m_vmsPlays) {
        // A wall play needs two grants, one for the wall's output and one for the device channel
        // shown on it; losing either is enough. When both hold, the count of refused tries starts
        // again at 0.
        if (!granted(WallOutput(play.serverId, play.output), SourceUse::Wall) ||
            !granted(DeviceChannel(play.deviceId, play.channel), SourceUse::Wall))
            ungranted.push_back(play);
        else
            play.tries = 0;
    }
    return ungranted;
}

std::vector<CDoorLedger::tagTourWithdrawal> CDoorLedger::UngrantedTours(const Granted& granted)
{
    std::lock_guard hold(m_lock);
    std::vector<tagTourWithdrawal> ungranted;
    for (auto& [serverId, tour] : m_tours) {
        // An empty result means the tour may run on unchanged, which also resets its refused
        // tries.
        std::optional<tagTourWithdrawal> withdrawal = UngrantedTour(tour, granted);
        if (withdrawal)
            ungranted.push_back(std::move(*withdrawal));
        else
            tour.tries = 0;
    }
    return ungranted;
}

// A tour runs on the wall as a whole: a screen of it no longer his stops it.
std::optional<CDoorLedger::tagTourWithdrawal> CDoorLedger::UngrantedTour(const tagTour& tour, const Granted& granted)
{
    const auto keep = [&](const tagSourceRef& source) { return granted(source, SourceUse::Wall); };
    // The server is checked with output -1 and then for each screen. Tour screens count from 1 and
    // outputs from 0, so screen 3 is checked as output 2.
    const bool wallKept = keep(WallOutput(tour.serverId, -1)) &&
                          std::all_of(tour.screens.begin(), tour.screens.end(),
                                      [&](int screen) { return keep(WallOutput(tour.serverId, screen - 1)); });
    const std::vector<tagSourceRef> channels = TourTextChannels(tour.text);
    if (wallKept && std::all_of(channels.begin(), channels.end(), keep))
        return std::nullopt;
    tagTourWithdrawal withdrawal{tour, wallKept};
    // With the wall still granted only some channels were lost, so the text is cut down to those
    // that remain. Otherwise the tour goes back with its full text and wallKept false, telling the
    // caller to stop it as a whole.
    if (wallKept)
        withdrawal.tour.text = TourTextKeeping(tour.text, keep);
    return withdrawal;
}

void CDoorLedger::ForgetVmsPlay(const tagVmsPlay& play)
{
    std::lock_guard hold(m_lock);
    std::erase_if(m_vmsPlays, [&](const tagVmsPlay& kept) { return SamePlay(kept, play); });
}

void CDoorLedger::ForgetTour(const std::string& serverId, int number)
{
    std::lock_guard hold(m_lock);
    const auto it = m_tours.find(serverId);
    // The number must match as well: if a newer tour has taken the server's place meanwhile, it
    // stays.
    if (it != m_tours.end() && it->second.number == number)
        m_tours.erase(it);
}

int CDoorLedger::VmsPlayRefused(const tagVmsPlay& play)
{
    std::lock_guard hold(m_lock);
    // Counts on the kept entry, not on the caller's copy, and returns the new total: 1 after the
    // first refusal. A play that has been forgotten gives 0.
    for (tagVmsPlay& kept : m_vmsPlays)
        if (SamePlay(kept, play))
            return ++kept.tries;
    return 0;
}

int CDoorLedger::TourRefused(const std::string& serverId, int number)
{
    std::lock_guard hold(m_lock);
    const auto it = m_tours.find(serverId);
    // A refusal meant for a tour that has since been replaced returns 0 and does not count against
    // the new one.
    return it != m_tours.end() && it->second.number == number ? ++it->second.tries : 0;
}

void CDoorLedger::HandingOver(const std::string& serverId, int number)
{
    std::lock_guard hold(m_lock);
    const auto it = m_tours.find(serverId);
    // Marks the tour as waiting for its file; FileWritten answers only while this mark is set.
    if (it != m_tours.end() && it->second.number == number)
        it->second.handingOver = true;
}

std::optional<CDoorLedger::tagTour> CDoorLedger::FileWritten(const std::string& serverId, int number)
{
    std::lock_guard hold(m_lock);
    const auto it = m_tours.find(serverId);
    // A file notice counts only for the current tour of that server and only after HandingOver.
    if (it == m_tours.end() || it->second.number != number || !it->second.handingOver)
        return std::nullopt;
    // Cleared before the copy is taken, so a repeated notice for the same file returns nothing.
    it->second.handingOver = false;
    return it->second;
}
