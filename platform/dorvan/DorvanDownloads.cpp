#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/DorvanRecords.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/dorvan/detail/RecordingWriter.h"
#include "platform/dorvan/detail/SimClock.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

// Downloads of the world's recordings into files the client names: 509 checks
// the device, channel, right, the device's download switch and stretch and
// starts fetching. The recording of the asked stretch is written straight
// into the file over a span of the layer's clock, as long as the stretch
// takes on the device; each second a 511 kind 0 tells the KB the file holds
// so far, and 511 kind 1 follows only once the whole file is there. The file
// grows as "<name>.part" and takes its name only whole, never over a file
// that has it; 510 stops a fetch and removes its part.

namespace {

// A recorded minute takes half a second to fetch, at least three seconds and
// at most eight in all; a long stretch takes as long as making it takes.
constexpr uint32_t kFetchMsPerRecordedMinute = 500;
constexpr uint32_t kShortestFetchMs = 3000;
constexpr uint32_t kLongestFetchMs = 8000;
// Frames made in one pass of the worker (two recorded minutes), so a long
// download grows the file, and tells so, while the worker goes on with the rest.
constexpr int64_t kFramesPerPass = 240;

bool FolderWritable(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_directory(folder, ec) && ::access(folder.c_str(), W_OK) == 0;
}

tagLogicMsg DownloadAnswer(int code, int key, int slot, int32_t result)
{
    tagLogicMsg event = MakeLogicMsg(code);
    event.SetInt16(DownloadField::kKey, static_cast<int16_t>(key));
    event.SetInt16(DownloadField::kSlot, static_cast<int16_t>(slot));
    event.SetInt(DownloadField::kResult, result);
    return event;
}

} // namespace

void CDorvan::HandleDownload(const tagLogicMsg& request)
{
    const int key = static_cast<uint16_t>(request.GetInt16(DownloadField::kKey));
    const int slot = request.GetInt16(DownloadField::kSlot);
    const std::string deviceId = request.GetDeviceId();
    const int channel = request.GetInt(DownloadField::kChannel);
    if (request.code == DORVAN_STOP_DOWNLOAD) {
        // A fetch already ended (or never known) is stopped all the same.
        for (tagDownloadJob& job : m_downloads) {
            if (job.key == key && job.slot == slot)
                job.stopped = true;
        }
        QueueEvent(DownloadAnswer(DORVAN_STOP_DOWNLOAD, key, slot, 0));
        Log(DorvanLogOp::StopDown, 0, "DevId=" + deviceId + "\nChl=" + std::to_string(channel));
        return;
    }

    const uint32_t block = static_cast<uint32_t>(request.GetInt(DownloadField::kInfoBlock));
    RecordFileInfo info{};
    const bool haveInfo = DorvanBlockSize(block) >= sizeof(info);
    if (haveInfo)
        std::memcpy(&info, DorvanBlockFromHandle(block), sizeof(info));
    const std::string path = request.GetText(DownloadField::kPath, DownloadField::kPathBytes);
    const std::optional<tagSimDevice> device = m_world->FindDevice(deviceId);
    const tagSimChannel* simChannel = nullptr;
    if (device) {
        for (const tagSimChannel& c : device->channels)
            simChannel = c.number == channel ? &c : simChannel;
    }
    bool recorded = false;
    for (const tagSimRecording& r : m_world->Recordings(deviceId, channel))
        recorded = recorded || (info.beginTime >= r.start && info.endTime <= r.end && info.beginTime < info.endTime);
    int32_t result = 0;
    if (!m_loggedIn)
        result = kDorvanSessionNotExist;
    else if (!haveInfo || path.empty())
        result = kDorvanParamError;
    else if (!device)
        result = kDorvanDeviceNotFound;
    else if (!simChannel)
        result = kDorvanCameraIdError;
    else if (!device->online || m_loggedOutDevices.count(deviceId))
        result = kDorvanDisconnected;
    else if (!HasPlaybackRight(*device, channel))
        result = kDorvanNoRight;
    else if (!device->download)
        result = kDorvanInvalidOperation;
    else if (!recorded)
        result = kDorvanParamError;
    else if (!FolderWritable(path))
        result = kDorvanWriteFileFailed;
    if (result == 0) {
        tagDownloadJob job;
        job.key = key;
        job.slot = slot;
        job.deviceId = deviceId;
        job.channel = channel;
        job.path = path;
        job.begin = info.beginTime;
        job.end = info.endTime;
        job.makerTag = device->manufacturer;
        job.deviceName = device->name;
        job.channelName = simChannel->name;
        // The asked stretch decides the size, whatever length the descriptor tells.
        job.totalBytes = (job.end - job.begin) * kDeviceBytesPerSecond;
        job.startTick = SimTickCount();
        const uint32_t minutes = static_cast<uint32_t>((job.end - job.begin + 59) / 60);
        job.durationMs = std::clamp(minutes * kFetchMsPerRecordedMinute, kShortestFetchMs, kLongestFetchMs);
        m_downloads.push_back(job);
    }
    tagLogicMsg answer = DownloadAnswer(DORVAN_START_DOWNLOAD, key, slot, result);
    answer.SetInt(DownloadField::kInfoBlock, static_cast<int32_t>(block));
    answer.SetDeviceId(deviceId);
    QueueEvent(answer);
    Log(DorvanLogOp::DownRecord, result, "DevId=" + deviceId + "\nChl=" + std::to_string(channel) + "\nFile=" + path);
}

void CDorvan::WriteDueDownloads()
{
    std::vector<tagDownloadJob> jobs;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        jobs = m_downloads;
    }
    if (jobs.empty())
        return;
    const uint32_t now = SimTickCount();
    std::vector<tagLogicMsg> events;
    for (tagDownloadJob& job : jobs)
        StepDownload(job, now, &events);
    std::lock_guard<std::mutex> hold(m_lock);
    for (const tagDownloadJob& done : jobs) {
        for (tagDownloadJob& job : m_downloads) {
            if (job.key != done.key || job.slot != done.slot || job.startTick != done.startTick)
                continue;
            const bool stopped = job.stopped;
            job = done;
            // A stop handled while this pass wrote is kept for the next one.
            job.stopped = job.stopped || stopped;
        }
    }
    m_downloads.erase(std::remove_if(m_downloads.begin(), m_downloads.end(),
                                     [](const tagDownloadJob& job) { return job.ended; }),
                      m_downloads.end());
    for (const tagLogicMsg& event : events)
        QueueEvent(event);
}

void CDorvan::StepDownload(tagDownloadJob& job, uint32_t now, std::vector<tagLogicMsg>* events)
{
    if (job.stopped) {
        if (job.file)
            job.file->Abandon();
        job.ended = true;
        return;
    }
    std::string error;
    const auto fail = [&] {
        if (job.file)
            job.file->Abandon();
        Log(DorvanLogOp::DownRecord, kDorvanWriteFileFailed, "File=" + job.path + "\nText=" + error);
        events->push_back(DownloadAnswer(DORVAN_START_DOWNLOAD, job.key, job.slot, kDorvanWriteFileFailed));
        job.ended = true;
    };
    if (!job.file) {
        tagRecordingOrder order;
        order.deviceName = job.deviceName;
        order.channelName = job.channelName;
        order.start = job.begin;
        order.end = job.end;
        order.makerTag = job.makerTag;
        auto file = std::make_shared<CRecordingStream>();
        if (!file->Open(order, job.path, &error)) {
            fail();
            return;
        }
        job.file = file;
    }
    CRecordingStream& file = *job.file;
    const uint32_t elapsed = now - job.startTick;
    const int64_t frames = file.Frames();
    const int64_t due = elapsed >= job.durationMs ? frames
                                                  : frames * elapsed / std::max<uint32_t>(job.durationMs, 1);
    if (due > file.FramesDone()) {
        // The file grows with the frames made, to its share of the whole length.
        const int64_t content = job.totalBytes - static_cast<int64_t>(kRecordingTrailerSize);
        if (!file.EncodeFrames(std::min(due - file.FramesDone(), kFramesPerPass), &error) ||
            !file.PadTo(content * file.FramesDone() / std::max<int64_t>(frames, 1) / 188 * 188, &error)) {
            fail();
            return;
        }
    }
    if (file.FramesDone() >= frames) {
        if (!file.Finish(job.totalBytes, &error)) {
            fail();
            return;
        }
        tagLogicMsg event = DownloadAnswer(DORVAN_DOWNLOAD_PROGRESS, job.key, job.slot, 0);
        event.SetInt(DownloadField::kKind, 1);
        event.SetInt(DownloadField::kKilobytes, static_cast<int32_t>(job.totalBytes / 1024));
        events->push_back(event);
        job.file.reset();
        job.ended = true;
        return;
    }
    const uint32_t second = elapsed / 1000;
    if (second > job.lastReportedSecond) {
        job.lastReportedSecond = second;
        tagLogicMsg event = DownloadAnswer(DORVAN_DOWNLOAD_PROGRESS, job.key, job.slot, 0);
        event.SetInt(DownloadField::kKind, 0);
        event.SetInt(DownloadField::kKilobytes, static_cast<int32_t>(file.BytesWritten() / 1024));
        events->push_back(event);
    }
}
