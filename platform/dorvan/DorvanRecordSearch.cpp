/*
 * Answers a record search for one channel: it checks the session, device, channel and playback
 * right, picks the recordings that overlap the asked stretch, cuts long ones into files, and
 * queues descriptors of them in blocks. A refused search gets a single answer with the result
 * code. Centre recordings are written to disk before their descriptors are queued, while device
 * recordings get only a name and a computed length. The caller enters with the lock held; it is
 * released for the listing and writing and taken again before anything is queued or logged.
 */
#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/dorvan/detail/FieldText.h"
#include "platform/dorvan/detail/RecordingWriter.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace {

// At 640 bytes a descriptor, a full block takes 40960 bytes.
constexpr int kDescriptorsPerAnswer = 64;
constexpr int64_t kDaySeconds = 24 * 3600;
constexpr int64_t kFileSeconds = 3600;

// One file of a recording as a search lists it.
struct tagFoundFile
{
    // Points into the vector given to FilesOf, so that vector must outlive the found files and
    // stay unchanged while they are used.
    const tagSimRecording* recording = nullptr;
    int64_t start = 0;
    int64_t end = 0;
};

// Letters, digits, '-' and '_' stay; anything else becomes '_'.
std::string FileNamePart(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        // std::isalnum is undefined for negative values, which a plain char above 127 can be.
        const unsigned char u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '-' || c == '_'))
            c = '_';
    }
    return out.empty() ? std::string("_") : out;
}

// The stamp is the start in local time as fourteen digits, so the same recording gets another name
// under another time zone.
std::string DeviceFileName(const std::string& deviceId, int channel, int64_t start)
{
    const std::time_t t = static_cast<std::time_t>(start);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y%m%d%H%M%S", &local);
    return FileNamePart(deviceId) + "_" + std::to_string(channel) + "_" + stamp + ".dav";
}

bool Wanted(const tagSimRecording& r, int source, int type, int64_t begin, int64_t end)
{
    // Only the device and centre values narrow the search; any other source value lets both
    // through.
    if ((source == kRecordSourceDevice || source == kRecordSourceCentre) && r.source != source)
        return false;
    if (type != kRecordTypeAll && r.kind != type)
        return false;
    // Both ends count: a recording that ends exactly at begin, or starts exactly at end, still
    // matches.
    return r.start <= end && r.end >= begin;
}

// A recording longer than a day is kept as files of at most an hour.
std::vector<tagFoundFile> FilesOf(const std::vector<tagSimRecording>& recordings, int64_t begin, int64_t end)
{
    std::vector<tagFoundFile> files;
    for (const tagSimRecording& r : recordings) {
        // Exactly 86400 seconds still makes one file, listed with its full times even where it
        // reaches beyond the asked stretch.
        if (r.end - r.start <= kDaySeconds) {
            files.push_back({&r, r.start, r.end});
            continue;
        }
        // Hours are counted from the recording's own start, not from the full hour, and the last
        // piece may be shorter: 90001 seconds give 25 files of an hour and one of a second.
        for (int64_t s = r.start; s < r.end; s += kFileSeconds) {
            const int64_t e = std::min(s + kFileSeconds, r.end);
            // Wanted tested only the recording as a whole, so each piece is tested again against
            // the stretch.
            if (s <= end && e >= begin)
                files.push_back({&r, s, e});
        }
    }
    // Files with the same start keep the order their recordings came in.
    std::stable_sort(files.begin(), files.end(),
                     [](const tagFoundFile& a, const tagFoundFile& b) { return a.start < b.start; });
    return files;
}

} // namespace

bool CDorvan::HasPlaybackRight(const tagSimDevice& device, int channel) const
{
    if (m_user.admin)
        return true;
    const tagSimGrant* grant = GrantFor(device.id);
    // Bit n of the grant stands for channel n, so a mask of 5 allows channels 0 and 2. The range
    // test must come before the shift, which is undefined for a negative count; channels from 32
    // up are refused to everyone but an admin.
    return grant && grant->playback && channel >= 0 && channel < 32 && (grant->channels >> channel) & 1u;
}

// Returns the path of the centre file, or an empty string with the error text filled in. Device,
// channel, times and maker are all part of the name, so a repeated search finds the file already
// there and does not write it again.
std::string CDorvan::CentreRecordingFile(const tagSimDevice& device, int channel, int64_t start, int64_t end,
                                         const std::string& maker, std::string* error)
{
    const std::string folder = DorvanCentreRecordingFolder();
    const std::string path = folder + "/" + FileNamePart(device.id) + "_" + std::to_string(channel) + "_" +
                             std::to_string(start) + "_" + std::to_string(end) + "_" + FileNamePart(maker) +
                             ".ts";
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return path;
    std::filesystem::create_directories(folder, ec);
    tagRecordingOrder order;
    order.deviceName = device.name;
    for (const tagSimChannel& c : device.channels) {
        if (c.number == channel)
            order.channelName = c.name;
    }
    order.start = start;
    order.end = end;
    order.makerTag = maker;
    std::string problem;
    if (!WriteRecordingFile(order, path, &problem)) {
        *error = "Path=" + path + "\nError=" + problem;
        return std::string();
    }
    return path;
}

// Request 501: the recordings of one channel overlapping a stretch, answered
// in batches of descriptors and ended by an answer without any. The lock is
// held to read the session and to queue the answers, not while the
// recordings are listed and their centre files written: a search of tens of
// thousands of recordings would hold every call of the client meanwhile.
void CDorvan::HandleRecordQuery(const tagLogicMsg& request, std::unique_lock<std::mutex>& hold)
{
    const std::string deviceId = request.GetDeviceId();
    const int channel = request.GetInt(RecordSearchField::kChannel);
    const int source = request.GetInt16(RecordSearchField::kSource);
    const int type = request.GetInt16(RecordSearchField::kType);
    // Times travel as 32-bit fields. Going through uint32_t keeps those past 2147483647 from
    // turning negative when widened.
    const int64_t begin = static_cast<uint32_t>(request.GetInt(RecordSearchField::kBegin));
    const int64_t end = static_cast<uint32_t>(request.GetInt(RecordSearchField::kEnd));

    // Serves three ways: as the refusal, as the pattern each batch is copied from, and as the
    // closing answer, which therefore must not get a block itself.
    tagLogicMsg answer = MakeLogicMsg(DORVAN_RECORD_SEARCH);
    answer.SetInt16(RecordSearchField::kSequence, request.GetInt16(RecordSearchField::kSequence));
    answer.SetInt16(RecordSearchField::kRouting, request.GetInt16(RecordSearchField::kRouting));
    answer.SetInt(RecordSearchField::kChannel, channel);
    answer.SetInt(RecordSearchField::kBegin, request.GetInt(RecordSearchField::kBegin));
    answer.SetInt(RecordSearchField::kEnd, request.GetInt(RecordSearchField::kEnd));
    answer.SetInt16(RecordSearchField::kResultType, static_cast<int16_t>(type));
    answer.SetDeviceId(deviceId);

    const std::optional<tagSimDevice> device = m_world->FindDevice(deviceId);
    int32_t result = 0;
    // The first failing test decides the code. The device test has to precede the channel and
    // right tests, which dereference it.
    if (!m_loggedIn)
        result = kDorvanSessionNotExist;
    else if (!device)
        result = kDorvanDeviceNotFound;
    else if (std::none_of(device->channels.begin(), device->channels.end(),
                          [channel](const tagSimChannel& c) { return c.number == channel; }))
        result = kDorvanCameraIdError;
    else if (!HasPlaybackRight(*device, channel))
        result = kDorvanNoRight;
    const std::string params = "DevId=" + deviceId + "\nChl=" + std::to_string(channel);
    if (result != 0) {
        answer.SetInt(RecordSearchField::kResult, result);
        QueueEvent(answer);
        Log(DorvanLogOp::QueryRecord, result, params);
        return;
    }

    // The lock must be owned here, or unlock throws. Until it is taken again, leave session state,
    // the event queue and the log alone; device is a local copy and stays usable.
    hold.unlock();
    std::vector<tagSimRecording> recordings = m_world->Recordings(deviceId, channel);
    recordings.erase(std::remove_if(recordings.begin(), recordings.end(),
                                    [&](const tagSimRecording& r) { return !Wanted(r, source, type, begin, end); }),
                     recordings.end());
    const std::vector<tagFoundFile> files = FilesOf(recordings, begin, end);

    std::vector<RecordFileInfo> infos;
    infos.reserve(files.size());
    // Kept for later, because the log is written only once the lock is held again.
    std::vector<std::string> failedFiles;
    for (const tagFoundFile& f : files) {
        RecordFileInfo info{};
        info.source = static_cast<uint8_t>(f.recording->source);
        info.recordType = static_cast<uint8_t>(f.recording->kind);
        info.beginTime = static_cast<uint32_t>(f.start);
        info.endTime = static_cast<uint32_t>(f.end);
        if (f.recording->source == kRecordSourceCentre) {
            // Written before the answer that names it, so the client finds it.
            std::string error;
            const std::string path = CentreRecordingFile(*device, channel, f.start, f.end, f.recording->maker, &error);
            if (path.empty()) {
                failedFiles.push_back(std::move(error));
                // A file that could not be written is left out, and the rest of the search goes
                // on.
                continue;
            }
            CopyText(info.fileName, f.recording->maker);
            CopyText(info.filePath, path);
            std::error_code ec;
            const uintmax_t size = std::filesystem::file_size(path, ec);
            // Rounded up to whole KB, so 1025 bytes count as 2, and capped to fit the field; an
            // unreadable size gives 0.
            info.fileLength = ec ? 0 : static_cast<int32_t>(std::min<uintmax_t>((size + 1023) / 1024, INT32_MAX));
        } else {
            CopyText(info.fileName, DeviceFileName(deviceId, channel, f.start));
            // No file is measured here: the length follows from the duration at a fixed rate.
            info.fileLength = static_cast<int32_t>((f.end - f.start) * kDeviceBytesPerSecond / 1024);
        }
        infos.push_back(info);
    }

    std::vector<tagLogicMsg> batches;
    batches.reserve(infos.size() / kDescriptorsPerAnswer + 1);
    // 130 descriptors make batches of 64, 64 and 2; none at all make no batch, and only the
    // closing answer goes out.
    for (size_t first = 0; first < infos.size(); first += kDescriptorsPerAnswer) {
        const size_t count = std::min(infos.size() - first, static_cast<size_t>(kDescriptorsPerAnswer));
        void* block = NewMemory(static_cast<int>(count * sizeof(RecordFileInfo)));
        if (!block)
            break;
        std::memcpy(block, &infos[first], count * sizeof(RecordFileInfo));
        tagLogicMsg batch = answer;
        batch.SetInt(RecordSearchField::kBlock, static_cast<int32_t>(DorvanBlockHandle(block)));
        batch.SetInt(RecordSearchField::kCount, static_cast<int32_t>(count));
        batches.push_back(batch);
    }
    hold.lock();
    for (const std::string& error : failedFiles)
        Log(DorvanLogOp::QueryRecord, kDorvanWriteFileFailed, "Text=" + error);
    for (const tagLogicMsg& batch : batches)
        QueueEvent(batch);
    // Has to come after the batches, since an answer without a block tells the client that the
    // search is over.
    QueueEvent(answer);
    Log(DorvanLogOp::QueryRecord, 0, params + "\nCount=" + std::to_string(infos.size()));
}
