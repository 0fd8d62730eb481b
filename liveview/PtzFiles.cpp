#include "liveview/PtzFiles.h"

#include "core/base/SafeFileName.h"
#include "liveview/CruiseConfig.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/CodePage.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/FileApi.h"
#include "platform/win/RegularFile.h"

#include <cstring>
#include <system_error>

namespace {

enum ReadResult { kRead, kNoFile, kTooLarge, kFailed };

ReadResult ReadSmallFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& bytes)
{
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    if (!std::filesystem::exists(status))
        return kNoFile;
    // A link where the file should be is never followed.
    if (std::filesystem::is_symlink(status))
        return kFailed;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return kFailed;
    if (size > maxBytes)
        return kTooLarge;
    return kavo::ReadRegularFile(path, bytes, maxBytes) ? kRead : kFailed;
}

void SetError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

} // namespace

tagPresetRecord MakePresetRecord(int number, std::string_view name)
{
    tagPresetRecord record{};
    record.number = static_cast<uint8_t>(number);
    kavo::CopyNarrowToField(record.name, sizeof(record.name), name);
    return record;
}

std::string EncodePresets(const std::map<int, tagPresetRecord>& presets)
{
    std::string bytes;
    bytes.reserve(presets.size() * kPresetRecordSize);
    for (const auto& [number, record] : presets) {
        const char head[4] = {static_cast<char>(record.number), 0, 0, 0};
        bytes.append(head, sizeof(head));
        bytes.append(record.name, sizeof(record.name));
    }
    return bytes;
}

bool DecodePresets(std::string_view bytes, std::map<int, tagPresetRecord>& presets, std::string* error)
{
    presets.clear();
    // A file cut short by an interrupted write loses only its last, partial record.
    const std::size_t whole = bytes.size() - bytes.size() % kPresetRecordSize;
    if (whole > kMaxPresetNumber * kPresetRecordSize) {
        SetError(error, "more records than presets exist");
        return false;
    }
    std::size_t damaged = 0;
    for (std::size_t at = 0; at < whole; at += kPresetRecordSize) {
        const int number = static_cast<uint8_t>(bytes[at]);
        const char* name = bytes.data() + at + 4;
        // A record the program never writes (a wide head, an unterminated
        // name) is skipped: its neighbours stay, its garbage is never a name.
        if (bytes[at + 1] || bytes[at + 2] || bytes[at + 3] || !std::memchr(name, 0, 32)) {
            ++damaged;
            continue;
        }
        if (number < 1 || number > kMaxPresetNumber)
            continue;
        tagPresetRecord record{};
        record.number = static_cast<uint8_t>(number);
        std::memcpy(record.name, name, sizeof(record.name));
        // A later record of the same number replaces an earlier one.
        presets.insert_or_assign(number, record);
    }
    if (damaged) {
        SetError(error, std::to_string(damaged) + " damaged records skipped");
        return false;
    }
    return true;
}

bool EncodeCruiseBlock(CCruiseConfig& config, std::string& block, int* code)
{
    block.assign(CCruiseConfig::kXmlBufferSize, '\0');
    int length = 0;
    const int result = config.SaveXml(block.data(), length);
    if (code)
        *code = result;
    if (result != CCruiseConfig::kOk) {
        block.clear();
        return false;
    }
    return true;
}

CPtzFiles::CPtzFiles(std::filesystem::path programFolder, CString server, CString user)
    : m_folder(std::move(programFolder) / "Ptz"), m_server(std::move(server)), m_user(std::move(user))
{
}

void CPtzFiles::EnsureFolder() const
{
    std::error_code ec;
    if (!std::filesystem::is_directory(m_folder, ec))
        CreateDirectoryW(kavo::WidePath(m_folder), nullptr);
}

std::filesystem::path CPtzFiles::FilePath(const tagChannelKey& key, const wchar_t* extension) const
{
    CString name = SafeFileName(m_server) + L"_" + SafeFileName(m_user) + L"_" +
                   SafeFileName(CString(kavo::ToWide(key.deviceId).c_str()));
    CString tail;
    tail.Format(L"_%d%s", key.channel, extension);
    return m_folder / kavo::NativePath(name + tail);
}

CPtzFiles::LoadResult CPtzFiles::LoadPresets(const tagChannelKey& key, tagChannelPresets& list,
                                             std::string* error) const
{
    list.key = key;
    list.presets.clear();
    std::string bytes;
    const auto path = FilePath(key, L".Preset");
    switch (ReadSmallFile(path, (kMaxPresetNumber + 1) * kPresetRecordSize - 1, bytes)) {
    case kNoFile:
        return kMissing;
    case kTooLarge:
        SetError(error, path.string() + ": more records than presets exist");
        kavo::KeepDamagedCopy(path);
        return kRefused;
    case kFailed:
        SetError(error, path.string() + ": cannot be read");
        return kRefused;
    case kRead:
        break;
    }
    std::string why;
    if (!DecodePresets(bytes, list.presets, &why)) {
        SetError(error, path.string() + ": " + why);
        kavo::KeepDamagedCopy(path);
    }
    return kLoaded;
}

bool CPtzFiles::SavePresets(const tagChannelKey& key, const tagChannelPresets& list, std::string* error) const
{
    if (!key.IsValid() || list.key != key) {
        SetError(error, "the preset list belongs to another channel");
        return false;
    }
    return kavo::CAtomicFile::Write(FilePath(key, L".Preset"), EncodePresets(list.presets), error);
}

CPtzFiles::LoadResult CPtzFiles::LoadCruises(const tagChannelKey& key, CCruiseConfig& config, int* xmlCode,
                                             std::string* error) const
{
    config.Clear();
    if (xmlCode)
        *xmlCode = CCruiseConfig::kOk;
    std::string bytes;
    const auto path = FilePath(key, L".Cruise");
    switch (ReadSmallFile(path, CCruiseConfig::kXmlBufferSize, bytes)) {
    case kNoFile:
        return kMissing;
    case kTooLarge:
        SetError(error, path.string() + ": larger than a cruise block");
        kavo::KeepDamagedCopy(path);
        return kRefused;
    case kFailed:
        SetError(error, path.string() + ": cannot be read");
        return kRefused;
    case kRead:
        break;
    }
    const std::string text(bytes.c_str());
    if (text.empty())
        return kMissing;
    const int code = config.LoadXml(text.c_str());
    if (xmlCode)
        *xmlCode = code;
    if (code != CCruiseConfig::kOk) {
        SetError(error, path.string() + ": cruise XML error " + std::to_string(code));
        kavo::KeepDamagedCopy(path);
    }
    return kLoaded;
}

bool CPtzFiles::SaveCruises(const tagChannelKey& key, CCruiseConfig& config, std::string* error) const
{
    std::string block;
    int code = 0;
    if (!key.IsValid() || !EncodeCruiseBlock(config, block, &code)) {
        SetError(error, "the cruise text does not fit its block (" + std::to_string(code) + ")");
        return false;
    }
    return kavo::CAtomicFile::Write(FilePath(key, L".Cruise"), block, error);
}
