#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/DorvanRecords.h"
#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/dorvan/detail/RecordingWriter.h"
#include "platform/dorvan/detail/SimGrants.h"
#include "platform/dorvan/detail/SimClock.h"
#include "platform/dorvan/detail/TestCard.h"
#include "platform/marlet/VideoSurface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Pane playback of the world's recordings: 502 opens a stream on a pane,
// 503 pauses and resumes it, 504 stops it, 505 moves it. Its recorded time
// runs on the layer's clock, so tests move it by advancing that clock; a 506
// tells the played time once a recorded second and the end of the recording.

namespace {

constexpr int kDefaultWidth = 352;
constexpr int kDefaultHeight = 288;

constexpr int kMinRate = -4;
constexpr int kMaxRate = 4;

// Recorded milliseconds for elapsed milliseconds of the clock at the stream's rate.
int64_t RecordedMs(uint32_t elapsedMs, int rate)
{
    return rate >= 0 ? static_cast<int64_t>(elapsedMs) << rate : static_cast<int64_t>(elapsedMs) >> -rate;
}

int64_t PlayedTime(const tagPlaybackStream& s, uint32_t now)
{
    if (s.paused)
        return s.position;
    const int64_t elapsed = RecordedMs(now - s.anchorTick, s.rate) / 1000;
    return std::min(s.position + elapsed, s.end);
}

// Keeps the stream's time while moving its anchor to now (the sub-second
// remainder is kept too, so a second is never counted twice).
void Reanchor(tagPlaybackStream& s, uint32_t now)
{
    if (s.paused)
        return;
    const uint32_t elapsedMs = now - s.anchorTick;
    const int64_t recorded = RecordedMs(elapsedMs, s.rate);
    s.position = std::min(s.position + recorded / 1000, s.end);
    // The clock time the unspent recorded remainder took at this rate.
    const int64_t rest = recorded % 1000;
    const uint32_t restMs = static_cast<uint32_t>(s.rate >= 0 ? rest >> s.rate : rest << -s.rate);
    s.anchorTick = now - std::min(restMs, elapsedMs);
}

std::string TimeText(int64_t seconds)
{
    const std::tm t = SimLocalTime(seconds);
    char text[80];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

tagLogicMsg PaneAnswer(int code, int32_t result, int window)
{
    tagLogicMsg event = MakeLogicMsg(code);
    event.SetInt(PlayRequestField::kResult, result);
    event.SetInt(PlaybackField::kPane, window);
    return event;
}

} // namespace

// Opens a stream of the request's recording on its pane (502, and 513 for
// a slice window, which holds still at its start); 0 or the refusal.
int32_t CDorvan::OpenPlaybackStream(const tagLogicMsg& request, bool still)
{
    const uint32_t now = SimTickCount();
    const int window = request.GetInt(PlayRequestField::kPane);
    auto stream = std::find_if(m_playbacks.begin(), m_playbacks.end(),
                               [&](const tagPlaybackStream& s) { return s.window == window; });
    RecordFileInfo info{};
    request.GetBytes(PlayRequestField::kInfo, &info, sizeof(info));
    const std::string deviceId = request.GetDeviceId();
    const int channel = request.GetInt(PlayRequestField::kChannel);
    const int64_t start = request.GetInt64(PlayRequestField::kStartTime);
    const std::optional<tagSimDevice> device = m_world->FindDevice(deviceId);
    const tagSimChannel* simChannel = nullptr;
    if (device) {
        for (const tagSimChannel& c : device->channels)
            simChannel = c.number == channel ? &c : simChannel;
    }
    bool recorded = false;
    for (const tagSimRecording& r : m_world->Recordings(deviceId, channel))
        recorded = recorded || (info.beginTime >= r.start && info.endTime <= r.end && info.beginTime < info.endTime);
    // A pane plays the recording it names from its begin when the start time
    // lies outside it (the client sends the cursor's time all the same); a
    // slice has no picture there.
    const bool outside = start != 0 && (start < info.beginTime || start > info.endTime);
    int32_t result = 0;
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
    else if (!HasPlaybackRight(*device, channel))
        result = kDorvanNoRight;
    else if (!recorded || (still && outside))
        result = kDorvanParamError;
    if (result == 0) {
        if (stream != m_playbacks.end()) {
            FinishSavedStream(*stream, now);
            m_playbacks.erase(stream);
        }
        tagPlaybackStream s;
        s.deviceId = deviceId;
        s.channel = channel;
        s.window = window;
        s.key = request.GetInt16(PlayRequestField::kKey);
        s.begin = info.beginTime;
        s.end = info.endTime;
        s.position = start && !outside ? start : s.begin;
        s.anchorTick = now;
        // A still stream tells no position: it shows one picture.
        s.lastReported = still ? s.position : s.position - 1;
        s.deviceName = device->name;
        s.channelName = simChannel->name;
        s.maker = device->manufacturer;
        s.paused = still;
        m_playbacks.push_back(s);
    }
    return result;
}

void CDorvan::HandlePlayback(const tagLogicMsg& request)
{
    const uint32_t now = SimTickCount();
    const int window = request.GetInt(PlayRequestField::kPane);
    auto stream = std::find_if(m_playbacks.begin(), m_playbacks.end(),
                               [&](const tagPlaybackStream& s) { return s.window == window; });
    switch (request.code) {
    case DORVAN_START_PLAYBACK: {
        const std::string deviceId = request.GetDeviceId();
        const int channel = request.GetInt(PlayRequestField::kChannel);
        const int32_t result = OpenPlaybackStream(request, false);
        tagLogicMsg event = MakeLogicMsg(DORVAN_START_PLAYBACK);
        event.SetInt16(PlayRequestField::kSequence, request.GetInt16(PlayRequestField::kSequence));
        event.SetInt16(PlayRequestField::kKey, request.GetInt16(PlayRequestField::kKey));
        event.SetInt(PlayRequestField::kResult, result);
        event.SetInt(PlaybackField::kPlayPane, window);
        event.SetInt(BlockField::kPlaybackBlock, request.GetInt(BlockField::kPlaybackBlock));
        event.SetDeviceId(deviceId);
        QueueEvent(event);
        Log(DorvanLogOp::PlaybackStart, result, "DevId=" + deviceId + "\nChl=" + std::to_string(channel));
        break;
    }
    case DORVAN_PAUSE_PLAYBACK: {
        int32_t result = kDorvanParamError;
        if (stream != m_playbacks.end()) {
            if (stream->paused) {
                stream->paused = false;
                stream->anchorTick = now;
            } else {
                stream->position = PlayedTime(*stream, now);
                stream->paused = true;
            }
            result = 0;
        }
        QueueEvent(PaneAnswer(DORVAN_PAUSE_PLAYBACK, result, window));
        break;
    }
    case DORVAN_STOP_PLAYBACK: {
        const int32_t result = stream != m_playbacks.end() ? 0 : kDorvanParamError;
        if (stream != m_playbacks.end()) {
            FinishSavedStream(*stream, now);
            m_playbacks.erase(stream);
        }
        tagLogicMsg event = PaneAnswer(DORVAN_STOP_PLAYBACK, result, window);
        event.SetInt(PaneRequestField::kKey, request.GetInt(PaneRequestField::kKey));
        // The stopped pane again, where a magnifier of it looks for its source.
        event.SetInt(PlaybackField::kRoomPane, window);
        QueueEvent(event);
        break;
    }
    case DORVAN_SEEK_PLAYBACK:
        if (stream != m_playbacks.end()) {
            const int64_t target = static_cast<uint32_t>(request.GetInt(PaneRequestField::kSeekTime));
            stream->position = std::clamp(target, stream->begin, stream->end);
            stream->anchorTick = now;
            stream->lastReported = stream->position - 1;
        }
        break;
    default:
        break;
    }
}

void CDorvan::AdvancePlaybacks()
{
    const uint32_t now = SimTickCount();
    for (auto it = m_playbacks.begin(); it != m_playbacks.end();) {
        Reanchor(*it, now);
        if (it->position > it->lastReported && it->position < it->end) {
            tagLogicMsg event = MakeLogicMsg(DORVAN_PLAY_PROGRESS);
            event.SetInt16(PlayProgressField::kKey, static_cast<int16_t>(it->key));
            event.SetInt(PlayProgressField::kKind, 0);
            event.SetInt(PlayProgressField::kTime, static_cast<int32_t>(it->position));
            event.SetInt(PlaybackField::kPlayPane, it->window);
            QueueEvent(event);
            it->lastReported = it->position;
        }
        if (it->position >= it->end) {
            // What was saved of the stream is written as it ends.
            FinishSavedStream(*it, now);
            tagLogicMsg event = MakeLogicMsg(DORVAN_PLAY_PROGRESS);
            event.SetInt16(PlayProgressField::kKey, static_cast<int16_t>(it->key));
            event.SetInt(PlayProgressField::kKind, 1);
            event.SetInt(PlaybackField::kPlayPane, it->window);
            QueueEvent(event);
            it = m_playbacks.erase(it);
            continue;
        }
        ++it;
    }
}

void CDorvan::RenderPlaybacks(std::vector<tagDorvanStream>* sources, std::vector<tagTestCard>* cards)
{
    std::vector<tagPlaybackStream> streams;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const uint32_t now = SimTickCount();
        for (tagPlaybackStream& s : m_playbacks) {
            if (!s.paused)
                ++s.frames;
            streams.push_back(s);
            streams.back().position = PlayedTime(s, now);
        }
    }
    for (const tagPlaybackStream& s : streams) {
        PresentPlaybackCard(s);
        // A magnifier may show a part of this pane.
        tagDorvanStream source;
        source.window = s.window;
        sources->push_back(source);
        cards->push_back(PlaybackCard(s));
    }
}

tagTestCard PlaybackCard(const tagPlaybackStream& s)
{
    return tagTestCard{s.deviceName, s.channelName + " PLAYBACK", TimeText(s.position), s.frames, ""};
}

void PresentPlaybackCard(const tagPlaybackStream& s)
{
    // A window that is not a pane has no video size: the card keeps its own.
    int width = 0, height = 0;
    if (!GetVideoSurfaceSize(static_cast<uint32_t>(s.window), &width, &height) || width <= 0 || height <= 0) {
        width = kDefaultWidth;
        height = kDefaultHeight;
    }
    const std::vector<uint32_t> pixels = RenderTestCard(PlaybackCard(s), width, height);
    PresentVideoFrame(static_cast<uint32_t>(s.window), width, height, pixels.data());
}

std::string PlaybackCardTime(const tagPlaybackStream& stream)
{
    return TimeText(PlayedTime(stream, SimTickCount()));
}

tagPlaybackStream* CDorvan::FindPlayback(int window)
{
    for (tagPlaybackStream& s : m_playbacks) {
        if (s.window == window)
            return &s;
    }
    return nullptr;
}

// Speed and stepping of a playback stream: the pane's handle names it; -1
// when no stream plays there.

int CDorvan::PlayFast(int window)
{
    std::lock_guard<std::mutex> hold(m_lock);
    tagPlaybackStream* s = FindPlayback(window);
    if (!s || s->rate >= kMaxRate)
        return -1;
    Reanchor(*s, SimTickCount());
    ++s->rate;
    return 0;
}

int CDorvan::PlaySlow(int window)
{
    std::lock_guard<std::mutex> hold(m_lock);
    tagPlaybackStream* s = FindPlayback(window);
    if (!s || s->rate <= kMinRate)
        return -1;
    Reanchor(*s, SimTickCount());
    --s->rate;
    return 0;
}

int CDorvan::PlayNormal(int window)
{
    std::lock_guard<std::mutex> hold(m_lock);
    tagPlaybackStream* s = FindPlayback(window);
    if (!s)
        return -1;
    const uint32_t now = SimTickCount();
    Reanchor(*s, now);
    s->rate = 0;
    if (s->stepping) {
        s->stepping = false;
        s->paused = false;
        s->anchorTick = now;
    }
    return 0;
}

// One recorded second a step (the test card shows seconds), forward for
// direction 0 and back otherwise; the stream stays still in between.
int CDorvan::PlayStep(int window, int direction)
{
    std::lock_guard<std::mutex> hold(m_lock);
    tagPlaybackStream* s = FindPlayback(window);
    if (!s)
        return -1;
    const uint32_t now = SimTickCount();
    s->position = PlayedTime(*s, now);
    s->paused = true;
    s->stepping = true;
    s->position = std::clamp<int64_t>(s->position + (direction == 0 ? 1 : -1), s->begin, s->end);
    ++s->frames;
    return 0;
}

int CDorvan::SetVolume(int window, int volume)
{
    std::lock_guard<std::mutex> hold(m_lock);
    tagPlaybackStream* s = FindPlayback(window);
    if (!s)
        return -1;
    s->volume = volume;
    return 0;
}

// 507 starts saving a pane's playback from the second it shows; 508, the
// stop of the stream or another 507 writes what was played since into the
// file as a recording of the device's maker, with the trailer.
void CDorvan::HandleSaveStream(const tagLogicMsg& request)
{
    const uint32_t now = SimTickCount();
    tagPlaybackStream* s = FindPlayback(request.GetInt(SaveStreamField::kPane));
    if (!s) {
        Log(DorvanLogOp::PlaybackRecordStart, kDorvanParamError, "Wnd=" + std::to_string(request.GetInt(SaveStreamField::kPane)));
        return;
    }
    FinishSavedStream(*s, now);
    if (request.code == DORVAN_START_SAVE_STREAM) {
        // Saving is downloading what plays: the recordings' right, held still.
        if (!SimMayUse(m_user, s->deviceId, s->channel, SimUse::Playback)) {
            Log(DorvanLogOp::PlaybackRecordStart, kDorvanNoRight, "DevId=" + s->deviceId + "\nChl=" + std::to_string(s->channel));
            return;
        }
        s->savePath = request.GetText(SaveStreamField::kPath, SaveStreamField::kPathWidth);
        s->saveFrom = PlayedTime(*s, now);
        Log(DorvanLogOp::PlaybackRecordStart, 0, "File=" + s->savePath);
    }
}

void CDorvan::FinishSavedStream(tagPlaybackStream& stream, uint32_t now)
{
    if (stream.savePath.empty())
        return;
    tagRecordingOrder order;
    order.deviceName = stream.deviceName;
    order.channelName = stream.channelName;
    order.start = stream.saveFrom;
    order.end = std::max(PlayedTime(stream, now), stream.saveFrom + 1);
    order.makerTag = stream.maker;
    std::string error;
    const bool written = WriteRecordingFile(order, stream.savePath, &error);
    Log(DorvanLogOp::PlaybackRecordStop, written ? 0 : kDorvanWriteFileFailed,
        "File=" + stream.savePath + (written ? std::string() : "\nError=" + error));
    stream.savePath.clear();
}
