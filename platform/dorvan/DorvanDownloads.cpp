#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/DorvanRecords.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/dorvan/detail/RecordingWriter.h"
#include "platform/dorvan/detail/SimClock.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

// Downloads of the world's recordings into files the client names: 509 checks
// the device, channel, right and stretch and starts fetching. The recording is
// made ready beside the file as long as its descriptor says (in KB), then
// written into the file over a span of the layer's clock; each second a 511
// kind 0 tells the KB written so far, and 511 kind 1 follows only once the
// whole file is there. 510 stops a fetch; what was written so far stays.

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

constexpr size_t kTsPacket = 188;

// Stretches a written recording to the length its descriptor gives: MPEG-TS
// null packets (which players skip) go in before the trailer, which stays
// last. A recording already as long or longer keeps its length.
bool PadRecordingFile(const std::string& path, int64_t wanted, int64_t* length, std::string* error)
{
    std::error_code ec;
    const int64_t size = static_cast<int64_t>(std::filesystem::file_size(path, ec));
    if (ec || size < static_cast<int64_t>(kRecordingTrailerSize)) {
        *error = "cannot read " + path;
        return false;
    }
    *length = std::max(size, wanted);
    if (wanted <= size)
        return true;
    std::string trailer(kRecordingTrailerSize, '\0');
    {
        std::ifstream in(path, std::ios::binary);
        in.seekg(size - static_cast<int64_t>(kRecordingTrailerSize));
        in.read(trailer.data(), static_cast<std::streamsize>(trailer.size()));
        if (!in) {
            *error = "cannot read " + path;
            return false;
        }
    }
    std::filesystem::resize_file(path, static_cast<uintmax_t>(size) - kRecordingTrailerSize, ec);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    std::string packet(kTsPacket, '\xFF');
    packet[0] = '\x47';
    packet[1] = '\x1F';
    packet[2] = '\xFF';
    packet[3] = '\x10';
    int64_t room = wanted - size;
    for (; room >= static_cast<int64_t>(kTsPacket); room -= kTsPacket)
        out.write(packet.data(), static_cast<std::streamsize>(packet.size()));
    out.write(std::string(static_cast<size_t>(room), '\xFF').data(), static_cast<std::streamsize>(room));
    out.write(trailer.data(), static_cast<std::streamsize>(trailer.size()));
    if (ec || !out.flush()) {
        *error = "cannot lengthen " + path;
        return false;
    }
    return true;
}

// The download starts from an empty file, whatever stood under its name.
bool StartEmptyFile(const std::string& path, std::string* error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool AppendFileBytes(const std::string& from, const std::string& to, int64_t offset, int64_t count,
                     std::string* error)
{
    std::ifstream in(from, std::ios::binary);
    in.seekg(offset);
    std::string bytes(static_cast<size_t>(count), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    std::ofstream out(to, std::ios::binary | std::ios::app);
    out.write(bytes.data(), in.gcount());
    if (!in || !out.flush()) {
        *error = "cannot write " + to;
        return false;
    }
    return true;
}

// What a stopped download wrote stays a recording: cut to whole packets and
// closed with the trailer of the whole file.
void CloseShortRecording(const std::string& staging, const std::string& path, int64_t written)
{
    const int64_t packets = written / static_cast<int64_t>(kTsPacket) * static_cast<int64_t>(kTsPacket);
    if (packets == 0)
        return;
    std::error_code ec;
    const auto size = static_cast<int64_t>(std::filesystem::file_size(staging, ec));
    if (ec || size < static_cast<int64_t>(kRecordingTrailerSize))
        return;
    std::string trailer(kRecordingTrailerSize, '\0');
    std::ifstream in(staging, std::ios::binary);
    in.seekg(size - static_cast<int64_t>(kRecordingTrailerSize));
    in.read(trailer.data(), static_cast<std::streamsize>(trailer.size()));
    if (!in)
        return;
    std::filesystem::resize_file(path, static_cast<uintmax_t>(packets), ec);
    if (ec)
        return;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(trailer.data(), static_cast<std::streamsize>(trailer.size()));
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
        job.totalKb = std::max(info.fileLength, 0);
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
        if (!job.staging.empty()) {
            CloseShortRecording(job.staging, job.path, job.written);
            std::remove(job.staging.c_str());
        }
        job.ended = true;
        return;
    }
    std::string error;
    if (job.staging.empty()) {
        tagRecordingOrder order;
        order.deviceName = job.deviceName;
        order.channelName = job.channelName;
        order.start = job.begin;
        order.end = job.end;
        order.makerTag = job.makerTag;
        const std::string staging = job.path + ".fetch";
        const int64_t wanted = static_cast<int64_t>(job.totalKb) * 1024;
        const bool ready = WriteRecordingFile(order, staging, &error) &&
                           PadRecordingFile(staging, wanted, &job.totalBytes, &error) &&
                           StartEmptyFile(job.path, &error);
        if (!ready) {
            std::remove(staging.c_str());
            Log("Download_WriteFile", kDorvanWriteFileFailed, "Path=" + job.path + "\nError=" + error);
            events->push_back(DownloadAnswer(DORVAN_START_DOWNLOAD, job.key, job.slot, kDorvanWriteFileFailed));
            job.ended = true;
            return;
        }
        job.staging = staging;
    }
    const uint32_t elapsed = now - job.startTick;
    const int64_t due = elapsed >= job.durationMs
                            ? job.totalBytes
                            : job.totalBytes * elapsed / std::max<uint32_t>(job.durationMs, 1);
    if (due > job.written) {
        if (!AppendFileBytes(job.staging, job.path, job.written, due - job.written, &error)) {
            std::remove(job.staging.c_str());
            Log("Download_WriteFile", kDorvanWriteFileFailed, "Path=" + job.path + "\nError=" + error);
            events->push_back(DownloadAnswer(DORVAN_START_DOWNLOAD, job.key, job.slot, kDorvanWriteFileFailed));
            job.ended = true;
            return;
        }
        job.written = due;
    }
    if (job.written >= job.totalBytes) {
        std::remove(job.staging.c_str());
        tagLogicMsg event = DownloadAnswer(DORVAN_DOWNLOAD_PROGRESS, job.key, job.slot, 0);
        event.SetInt(DownloadField::kKind, 1);
        event.SetInt(DownloadField::kKilobytes, static_cast<int32_t>(job.totalBytes / 1024));
        events->push_back(event);
        job.ended = true;
        return;
    }
    const uint32_t second = elapsed / 1000;
    if (second > job.lastReportedSecond) {
        job.lastReportedSecond = second;
        tagLogicMsg event = DownloadAnswer(DORVAN_DOWNLOAD_PROGRESS, job.key, job.slot, 0);
        event.SetInt(DownloadField::kKind, 0);
        event.SetInt(DownloadField::kKilobytes, static_cast<int32_t>(job.written / 1024));
        events->push_back(event);
    }
}
