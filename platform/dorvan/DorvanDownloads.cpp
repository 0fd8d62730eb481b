#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/DorvanRecords.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/dorvan/detail/RecordingWriter.h"
#include "platform/dorvan/detail/SimClock.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <unistd.h>

// Downloads of the world's recordings into files the client names: 509 checks
// the device, channel, right and stretch and starts fetching; the fetch takes
// a span of the layer's clock with a 511 kind 0 each second; at its end the
// stretch is written as a real video file and 511 kind 1 follows. 510 stops
// a fetch; what was fetched so far is still written, as a shorter file.

namespace {

// A recorded minute takes half a second to fetch, at least three seconds and
// at most eight in all.
constexpr uint32_t kFetchMsPerRecordedMinute = 500;
constexpr uint32_t kShortestFetchMs = 3000;
constexpr uint32_t kLongestFetchMs = 8000;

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
        const uint32_t now = SimTickCount();
        for (tagDownloadJob& job : m_downloads) {
            if (job.key == key && job.slot == slot && job.writeEnd == 0 && !job.stopped) {
                const uint32_t elapsed = std::min(now - job.startTick, job.durationMs);
                job.writeEnd = job.begin + (job.end - job.begin) * elapsed / std::max<uint32_t>(job.durationMs, 1);
                job.stopped = true;
            }
        }
        QueueEvent(DownloadAnswer(DORVAN_STOP_DOWNLOAD, key, slot, 0));
        Log("Download_Stop", 0, "DevId=" + deviceId + "\nChl=" + std::to_string(channel));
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
        job.totalKb = std::max(info.fileLength, 0) / 1024;
        job.startTick = SimTickCount();
        const uint32_t minutes = static_cast<uint32_t>((job.end - job.begin + 59) / 60);
        job.durationMs = std::clamp(minutes * kFetchMsPerRecordedMinute, kShortestFetchMs, kLongestFetchMs);
        m_downloads.push_back(job);
    }
    tagLogicMsg answer = DownloadAnswer(DORVAN_START_DOWNLOAD, key, slot, result);
    answer.SetInt(DownloadField::kInfoBlock, static_cast<int32_t>(block));
    answer.SetDeviceId(deviceId);
    QueueEvent(answer);
    Log("Download_Start", result, "DevId=" + deviceId + "\nChl=" + std::to_string(channel) + "\nPath=" + path);
}

void CDorvan::AdvanceDownloads()
{
    const uint32_t now = SimTickCount();
    for (tagDownloadJob& job : m_downloads) {
        if (job.writeEnd != 0)
            continue;
        const uint32_t elapsed = now - job.startTick;
        if (elapsed >= job.durationMs) {
            job.writeEnd = job.end;
            continue;
        }
        const uint32_t second = elapsed / 1000;
        if (second > job.lastReportedSecond) {
            job.lastReportedSecond = second;
            tagLogicMsg event = DownloadAnswer(DORVAN_DOWNLOAD_PROGRESS, job.key, job.slot, 0);
            event.SetInt(DownloadField::kKind, 0);
            event.SetInt(DownloadField::kKilobytes,
                         static_cast<int32_t>(static_cast<int64_t>(job.totalKb) * elapsed / job.durationMs));
            QueueEvent(event);
        }
    }
}

void CDorvan::WriteDueDownloads()
{
    std::vector<tagDownloadJob> due;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto split = std::stable_partition(m_downloads.begin(), m_downloads.end(),
                                           [](const tagDownloadJob& job) { return job.writeEnd == 0; });
        due.assign(split, m_downloads.end());
        m_downloads.erase(split, m_downloads.end());
    }
    for (const tagDownloadJob& job : due) {
        std::string error;
        bool written = job.writeEnd <= job.begin;
        if (!written) {
            tagRecordingOrder order;
            order.deviceName = job.deviceName;
            order.channelName = job.channelName;
            order.start = job.begin;
            order.end = job.writeEnd;
            order.makerTag = job.makerTag;
            written = WriteRecordingFile(order, job.path, &error);
        }
        std::lock_guard<std::mutex> hold(m_lock);
        if (!written) {
            Log("Download_WriteFile", kDorvanWriteFileFailed, "Path=" + job.path + "\nError=" + error);
            if (!job.stopped)
                QueueEvent(DownloadAnswer(DORVAN_START_DOWNLOAD, job.key, job.slot, kDorvanWriteFileFailed));
            continue;
        }
        if (!job.stopped) {
            tagLogicMsg event = DownloadAnswer(DORVAN_DOWNLOAD_PROGRESS, job.key, job.slot, 0);
            event.SetInt(DownloadField::kKind, 1);
            event.SetInt(DownloadField::kKilobytes, job.totalKb);
            QueueEvent(event);
        }
    }
}
