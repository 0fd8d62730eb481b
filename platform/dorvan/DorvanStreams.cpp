/*
 * Keeps the list of open live streams, draws their test cards and answers the client's questions
 * about them. HandleOpenVideo adds to m_streams, HandleCloseVideo and CloseStreamsOf remove from
 * it and PauseStreamsOf changes entries, each queueing events for the client. RenderFrames
 * advances the frame counters that FrameCount and CapturePicture read. These handlers and helpers
 * touch m_streams without locking, so their caller has to hold m_lock; the list queries, drawing,
 * snapshots and sound lock it themselves and let go before drawing, saving or playing.
 */
#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/dorvan/detail/FieldText.h"
#include "platform/dorvan/detail/SimClock.h"
#include "platform/dorvan/detail/PtzHead.h"
#include "platform/dorvan/detail/TestCard.h"
#include "platform/dorvan/detail/ToneWav.h"
#include "platform/win/CodePage.h"
#include "platform/win/Sound.h"
#include "platform/marlet/VideoSurface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Used by SurfaceSize when a pane reports no usable size, so that a picture can still be drawn or
// saved.
constexpr int kDefaultWidth = 352;
constexpr int kDefaultHeight = 288;

// The cast makes a negative handle print as its unsigned bit pattern, -1 as ffffffff. Eight digits
// and the terminator fit well within the buffer.
std::string Hex(int value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%x", static_cast<unsigned>(value));
    return text;
}

// One key=value pair a line, the form the log entries here share. The channel is decimal but the
// window is hexadecimal, so window 255 reads Wnd=ff.
std::string StreamParams(const std::string& deviceId, int channel, int window)
{
    return "DevId=" + deviceId + "\nChl=" + std::to_string(channel) + "\nWnd=" + Hex(window);
}

// The map window opens and closes its pane's video with 2 in the priority
// field, and the routing hands a stream event to the map only when that 2
// comes back at offset 4; its state is read at 8.
constexpr int32_t kMapRequester = 2;

// A stream event: result at 4 and again at 8, so both readers find it; for the
// map's streams offset 4 echoes the map's requester word instead.
tagLogicMsg StreamEvent(int code, int32_t result, const std::string& deviceId, int channel, int window,
                        int32_t mark, int32_t requester = 0)
{
    tagLogicMsg event = MakeLogicMsg(code);
    event.result = requester == kMapRequester ? kMapRequester : result;
    event.arg1 = result;
    event.arg2 = channel;
    event.arg3 = mark;
    event.SetInt(VideoField::kEventPane, window);
    event.SetDeviceId(deviceId);
    return event;
}

// Event 209: the stream's state at 8 (1 paused, 2 running again, 3 stopped).
constexpr int32_t kStreamPaused = 1;
constexpr int32_t kStreamRunning = 2;

// The state is written over arg1 after StreamEvent has put the result 0 there. The stream's
// priority serves as the requester word: a paused map stream carries 2 at offset 4 and 1 at 8, any
// other paused stream 0 and 1.
tagLogicMsg StreamStateEvent(const tagDorvanStream& stream, int32_t state)
{
    tagLogicMsg event =
        StreamEvent(DORVAN_STREAM_STATE, 0, stream.deviceId, stream.channel, stream.window, 0, stream.priority);
    event.arg1 = state;
    return event;
}

// tm_year counts from 1900 and tm_mon from 0, hence the two additions.
std::string TimeText()
{
    std::tm now = SimLocalTime(SimNowSeconds());
    char text[80];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", now.tm_year + 1900, now.tm_mon + 1,
                  now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    return text;
}

// Looks for the channel's number, not its position in the list. The result points into the device,
// which must outlive it.
const tagSimChannel* FindChannel(const tagSimDevice& device, int number)
{
    for (const tagSimChannel& channel : device.channels) {
        if (channel.number == number)
            return &channel;
    }
    return nullptr;
}

// Both values are replaced even if only one is unusable, so the two always belong together.
void SurfaceSize(int window, int* width, int* height)
{
    if (!GetVideoSurfaceSize(static_cast<uint32_t>(window), width, height) || *width <= 0 || *height <= 0) {
        *width = kDefaultWidth;
        *height = kDefaultHeight;
    }
}

// Hands out entries as a block of NewMemory, which the caller frees.
int HandOut(const std::vector<tagPlayInfo>& entries, tagPlayInfo** list, int* count)
{
    // Both outputs are needed; if either is null, nothing is written.
    if (!list || !count)
        return -1;
    *list = nullptr;
    *count = 0;
    // No entries is a success with a null list and a count of 0, so callers must go by the count
    // and not by the return value.
    if (entries.empty())
        return 0;
    void* block = NewMemory(static_cast<int>(entries.size() * sizeof(tagPlayInfo)));
    if (!block)
        return -1;
    // The entries are copied as raw bytes, so tagPlayInfo has to stay plain data without strings
    // or other owning members.
    std::memcpy(block, entries.data(), entries.size() * sizeof(tagPlayInfo));
    *list = static_cast<tagPlayInfo*>(block);
    *count = static_cast<int>(entries.size());
    return 0;
}

// Zeroed first, so that fields not set here do not leave the module with chance contents. The
// state is 1 for a paused stream too.
tagPlayInfo PlayEntry(const tagDorvanStream& stream)
{
    tagPlayInfo entry;
    std::memset(&entry, 0, sizeof(entry));
    CopyText(entry.deviceId, stream.deviceId);
    entry.channel = stream.channel;
    entry.stream = stream.stream;
    entry.window = stream.window;
    entry.state = 1;
    entry.priority = stream.priority;
    return entry;
}

} // namespace

// Request 201: priority at 4, pane handle at 8, channel at 12, pre-open mark
// at 16, stream selector at 32, device id at 48.
void CDorvan::HandleOpenVideo(const tagLogicMsg& request)
{
    const int priority = request.GetInt(VideoField::kPriority);
    const int window = request.GetInt(VideoField::kWindow);
    const int channel = request.arg2;
    const int32_t preOpen = request.arg3;
    const std::string deviceId = request.GetDeviceId();

    // The first reason that applies is reported: with no session, even an unknown device gives
    // kDorvanSessionNotExist. A result of 0 also proves that device and simChannel are not null,
    // which the code below relies on.
    int32_t result = 0;
    std::optional<tagSimDevice> device = m_world->FindDevice(deviceId);
    const tagSimChannel* simChannel = device ? FindChannel(*device, channel) : nullptr;
    if (!m_loggedIn)
        result = kDorvanSessionNotExist;
    else if (window == 0)
        result = kDorvanParamError;
    else if (!device)
        result = kDorvanDeviceNotFound;
    else if (!simChannel)
        result = kDorvanCameraIdError;
    else if (!device->online || m_loggedOutDevices.count(deviceId))
        result = kDorvanDisconnected;
    else if (!HasLiveRight(*device, channel))
        result = kDorvanNoRight;

    if (result == 0) {
        // A plain open replaces what plays in the pane; a pre-open plays beside it.
        if (!preOpen) {
            // Clears the pane of plain and pre-opened streams alike, with a closing event for
            // each. The event is queued before the erase because it reads the entry, and erase
            // returns the next position to go on from.
            for (auto it = m_streams.begin(); it != m_streams.end();) {
                if (it->window != window) {
                    ++it;
                    continue;
                }
                QueueEvent(StreamEvent(DORVAN_STREAM_CLOSED, 0, it->deviceId, it->channel, window, 0));
                it = m_streams.erase(it);
            }
        }
        tagDorvanStream stream;
        stream.deviceId = deviceId;
        stream.channel = channel;
        stream.stream = static_cast<int>(request.GetInt64(VideoField::kStream));
        stream.window = window;
        stream.priority = priority;
        stream.deviceName = device->name;
        stream.channelName = simChannel->name;
        stream.preOpened = preOpen != 0;
        // Taken from the world, so a stream opened on a paused channel starts out paused and
        // PauseStreamsOf will notice when it resumes.
        stream.paused = m_world->IsStreamPaused(deviceId, channel);
        m_streams.push_back(stream);
    }
    NoteStreamCount();
    // Sent for a refusal as well, with the pre-open mark echoed in arg3. It goes ahead of the
    // paused notice below, so the client knows the stream before it hears of its state.
    QueueEvent(StreamEvent(DORVAN_OPEN_VIDEO, result, deviceId, channel, window, preOpen, priority));
    Log(DorvanLogOp::RealPlayStart, result, StreamParams(deviceId, channel, window));
    // A stream opened while its channel's video stands still says so at once.
    if (result == 0 && m_streams.back().paused)
        QueueEvent(StreamStateEvent(m_streams.back(), kStreamPaused));
}

// Request 203: pane handle at 8, channel at 12, tour mark at 16, device id at 48.
void CDorvan::HandleCloseVideo(const tagLogicMsg& request)
{
    const int window = request.GetInt(VideoField::kWindow);
    const int channel = request.arg2;
    const std::string deviceId = request.GetDeviceId();
    for (auto it = m_streams.begin(); it != m_streams.end();) {
        // An empty device id closes whatever plays in the pane. With an id, only that device's
        // channel is closed, so another stream sharing the pane stays open.
        const bool match = it->window == window && (deviceId.empty() || (it->deviceId == deviceId && it->channel == channel));
        if (match)
            it = m_streams.erase(it);
        else
            ++it;
    }
    NoteStreamCount();
    if (m_soundWindow == window)
        m_soundWindow = 0;
    m_zooms.erase(window);
    // Answered with success even if no stream matched, so closing a pane twice does no harm.
    QueueEvent(StreamEvent(DORVAN_CLOSE_VIDEO, 0, deviceId, channel, window, request.arg3,
                           request.GetInt(VideoField::kPriority)));
    Log(DorvanLogOp::RealPlayStop, 0, StreamParams(deviceId, channel, window));
}

// The platform lost the device: each of its streams stops (event 209, state 3).
void CDorvan::CloseStreamsOf(const std::string& deviceId, int stateCode)
{
    for (auto it = m_streams.begin(); it != m_streams.end();) {
        if (it->deviceId != deviceId) {
            ++it;
            continue;
        }
        // Queued and logged before the erase, while the iterator still points at the stream.
        QueueEvent(StreamStateEvent(*it, stateCode));
        Log(DorvanLogOp::RealPlayStreamStop, 0, StreamParams(deviceId, it->channel, it->window));
        it = m_streams.erase(it);
    }
    NoteStreamCount();
}

// Each stream of the channel keeps its pane; only its state changes.
void CDorvan::PauseStreamsOf(const std::string& deviceId, int channel, bool paused)
{
    // Streams already in the wanted state are passed over, so a repeated notice queues no second
    // event.
    for (tagDorvanStream& stream : m_streams) {
        if (stream.deviceId != deviceId || stream.channel != channel || stream.paused == paused)
            continue;
        stream.paused = paused;
        QueueEvent(StreamStateEvent(stream, paused ? kStreamPaused : kStreamRunning));
        Log(paused ? DorvanLogOp::RealPlayStreamBreak : DorvanLogOp::RealPlayStreamContinue, 0,
            StreamParams(deviceId, channel, stream.window));
    }
}

// The entries are gathered under the lock, and the block for the caller is allocated after it is
// released.
int CDorvan::GetWndPlayInfo(int window, tagPlayInfo** list, int* count)
{
    std::vector<tagPlayInfo> entries;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (const tagDorvanStream& stream : m_streams) {
            if (stream.window == window)
                entries.push_back(PlayEntry(stream));
        }
    }
    return HandOut(entries, list, count);
}

// A null device id is not an error: it gives an empty list and a return of 0. The unnamed
// parameter is ignored.
int CDorvan::GetChannelPlayInfo(const char* deviceId, int channel, int, tagPlayInfo** list, int* count)
{
    std::vector<tagPlayInfo> entries;
    if (deviceId) {
        std::lock_guard<std::mutex> hold(m_lock);
        for (const tagDorvanStream& stream : m_streams) {
            if (stream.deviceId == deviceId && stream.channel == channel)
                entries.push_back(PlayEntry(stream));
        }
    }
    return HandOut(entries, list, count);
}

// Lists live streams only; playbacks are kept in m_playbacks and do not appear.
int CDorvan::GetAllPlayInfo(tagPlayInfo** list, int* count)
{
    std::vector<tagPlayInfo> entries;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (const tagDorvanStream& stream : m_streams)
            entries.push_back(PlayEntry(stream));
    }
    return HandOut(entries, list, count);
}

// A dome's figures for its card; empty for other cameras.
std::string CDorvan::PtzCardText(const tagDorvanStream& stream) const
{
    if (!IsDomeChannel(stream.deviceId, stream.channel))
        return std::string();
    // A dome with no stored state yet gets the text of a default one.
    const auto it = m_channels.find({stream.deviceId, stream.channel});
    return PtzHeadText(it == m_channels.end() ? tagDorvanChannelState() : it->second);
}

// A pre-opened stream stays hidden while a plain one plays in its pane. With plain A and
// pre-opened B in pane 7 only A is drawn; once A is closed by its device and channel, B appears.
bool IsStreamShown(const std::vector<tagDorvanStream>& streams, const tagDorvanStream& stream)
{
    return !stream.preOpened || std::none_of(streams.begin(), streams.end(), [&stream](const tagDorvanStream& other) {
        return other.window == stream.window && !other.preOpened;
    });
}

// Draws one frame of every open stream into its pane. Drawing runs with the
// lock released: the pane may call back into the module.
void CDorvan::RenderFrames()
{
    std::vector<tagDorvanStream> streams;
    std::vector<tagTestCard> cards;
    const std::string now = TimeText();
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Builds one card for each stream in the same order, so cards[i] belongs to streams[i] in
        // the drawing loop. Hidden pre-opened streams count frames too; paused ones do not.
        for (tagDorvanStream& stream : m_streams) {
            if (!stream.paused)
                ++stream.frames;
            tagTestCard card{stream.deviceName, stream.channelName, now, stream.frames, PtzCardText(stream)};
            // A channel without stored state keeps the card's default picture settings.
            if (const auto it = m_channels.find({stream.deviceId, stream.channel}); it != m_channels.end()) {
                card.brightness = it->second.brightness;
                card.contrast = it->second.contrast;
                card.saturation = it->second.saturation;
                card.hue = it->second.hue;
            }
            cards.push_back(std::move(card));
        }
        streams = m_streams;
    }
    for (size_t i = 0; i < streams.size(); ++i) {
        const tagDorvanStream& stream = streams[i];
        // A paused stream's pane keeps its last picture.
        if (stream.paused || !IsStreamShown(streams, stream))
            continue;
        int width = 0, height = 0;
        SurfaceSize(stream.window, &width, &height);
        const tagTestCard& card = cards[i];
        const std::vector<uint32_t> pixels = RenderTestCard(card, width, height);
        PresentVideoFrame(static_cast<uint32_t>(stream.window), width, height, pixels.data());
    }
    // Gets both lists by pointer and runs before RenderZooms, so whatever it changes in them is
    // seen there.
    RenderPlaybacks(&streams, &cards);
    RenderZooms(streams, cards);
}

// Live streams are searched before playbacks. A pane with neither gives 0, the same as a stream
// not drawn yet.
int CDorvan::FrameCount(int window)
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (const tagDorvanStream& stream : m_streams) {
        if (stream.window == window)
            return stream.frames;
    }
    for (const tagPlaybackStream& stream : m_playbacks) {
        if (stream.window == window)
            return stream.frames;
    }
    return 0;
}

std::string CDorvan::CardPtzText(int window)
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (const tagDorvanStream& stream : m_streams)
        if (stream.window == window)
            return PtzCardText(stream);
    return std::string();
}

// Snapshot: the pane's current test card, written to the path.
int CDorvan::CapturePicture(int window, const char* path)
{
    tagTestCard card;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const tagDorvanStream* found = nullptr;
        for (const tagDorvanStream& stream : m_streams) {
            if (stream.window == window)
                found = &stream;
        }
        // A live stream in the pane wins; playback is looked up only when there is none.
        const tagPlaybackStream* playback = found ? nullptr : FindPlayback(window);
        if (playback && path) {
            // A playback pane: the card it shows, with the recorded time.
            card = tagTestCard{playback->deviceName, playback->channelName + " PLAYBACK",
                               PlaybackCardTime(*playback), playback->frames, ""};
        } else if (!found || !path) {
            Log(DorvanLogOp::RealCapturePic, kDorvanParamError, "Wnd=" + Hex(window));
            return -1;
        }
        else
            card = tagTestCard{found->deviceName, found->channelName, TimeText(), found->frames, PtzCardText(*found)};
    }
    int width = 0, height = 0;
    SurfaceSize(window, &width, &height);
    // The card is a copy by now, so the file can be written without holding the lock. It is taken
    // again afterwards for the log entry.
    const bool saved = SaveTestCard(card, width, height, path);
    std::lock_guard<std::mutex> hold(m_lock);
    Log(DorvanLogOp::RealCapturePic, saved ? 0 : kDorvanWriteFileFailed, "Wnd=" + Hex(window) + "\nFile=" + path);
    return saved ? 0 : -1;
}

int CDorvan::GetStreamRate(const char* deviceId, int channel, int, int* value)
{
    if (!value)
        return -1;
    *value = -1;
    // The -1 set above marks an unknown rate. A null device also returns -1, whereas a channel
    // without streams returns 0 and leaves the value at -1. Two running streams give 1024.
    if (!deviceId)
        return -1;
    std::lock_guard<std::mutex> hold(m_lock);
    int streams = 0;
    // Each channel reports its own streams, channel 0 included.
    for (const tagDorvanStream& stream : m_streams)
        if (stream.deviceId == deviceId && stream.channel == channel)
            ++streams;
    // A steady figure per playing stream: 512 kbit/s for the main stream; a
    // channel that lost its video, or whose video pauses, sends nothing while
    // its streams stay open.
    if (streams > 0)
        *value = m_world->IsAlarmActive(deviceId, channel, DORVAN_ALARM_VIDEO_LOSS) ||
                         m_world->IsStreamPaused(deviceId, channel)
                     ? 0
                     : 512 * streams;
    return 0;
}

// A share from 0 to 1 in which 100 streams count as full: 25 give 0.25 and 150 are capped at 1.
// The count is atomic, so no lock is needed.
double CDorvan::GetNetUsage()
{
    return std::min(1.0, static_cast<double>(m_streamCount.load(std::memory_order_relaxed)) / 100.0);
}

// The channel's tone plays through the machine's audio output (silent, with
// one log line, where there is none).
int CDorvan::OpenSound(int window)
{
    // -1 also means not found yet, so the first match is kept, live streams before playbacks. A
    // pane with neither returns -1 and leaves m_soundWindow alone.
    int channel = -1;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (const tagDorvanStream& stream : m_streams)
            if (channel < 0 && stream.window == window)
                channel = stream.channel;
        for (const tagPlaybackStream& stream : m_playbacks)
            if (channel < 0 && stream.window == window)
                channel = stream.channel;
        if (channel >= 0)
            m_soundWindow = window;
    }
    if (channel < 0)
        return -1;
    const std::string tone = ChannelToneFile(channel);
    // SND_ASYNC returns at once and SND_LOOP repeats the tone until the next PlaySoundW call, such
    // as the one in CloseSound. An empty file name skips playing, but the call still succeeds.
    if (!tone.empty())
        PlaySoundW(kavo::ToWide(tone).c_str(), HMODULE(), SND_FILENAME | SND_ASYNC | SND_LOOP);
    return 0;
}

int CDorvan::CloseSound()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_soundWindow = 0;
    }
    // A null name stops the looping tone.
    PlaySoundW(nullptr, HMODULE(), 0);
    return 0;
}
