#include "liveview/PtzFiles.h"

#include "core/base/SafeFileName.h"
#include "liveview/CruiseConfig.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/CodePage.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/FileApi.h"
#include "platform/win/InputLimits.h"
#include "platform/win/RegularFile.h"

#include <cstring>
#include <functional>
#include <system_error>

namespace {

enum ReadResult { kRead, kNoFile, kFailed };

// Whole preset records read at a time: a file of any length is read without
// being held whole.
constexpr std::size_t kPresetPiece = 1024 * kPresetRecordSize;
constexpr std::size_t kCruisePiece = 64 * 1024;

// Hands the file to take a piece of pieceSize bytes at a time (only the last
// piece is shorter) until the file ends or take has had enough. A link at the
// file's name is never followed; a folder or a pipe there is refused.
ReadResult ReadPieces(const std::filesystem::path& path, std::size_t pieceSize,
                      const std::function<bool(std::string_view)>& take, std::string* problem)
{
    if (!kavo::AnythingAt(path))
        return kNoFile;
    std::error_code ec;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) {
        if (problem)
            *problem = "a link stands at its name";
        return kFailed;
    }
    kavo::CRegularFileStream in(path, problem);
    if (!in)
        return kFailed;
    std::string piece(pieceSize, '\0');
    for (;;) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got > 0 && !take(std::string_view(piece.data(), got)))
            break;
        if (got < piece.size())
            break;
    }
    return kRead;
}

void SetError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

std::string CannotRead(const std::filesystem::path& path, const std::string& problem)
{
    return path.string() + ": cannot be read" + (problem.empty() ? std::string() : " (" + problem + ")");
}

// Decodes whole 36-byte records into presets; answers how many were damaged.
std::size_t DecodePresetRecords(std::string_view whole, std::map<int, tagPresetRecord>& presets)
{
    std::size_t damaged = 0;
    for (std::size_t at = 0; at + kPresetRecordSize <= whole.size(); at += kPresetRecordSize) {
        const int number = static_cast<uint8_t>(whole[at]);
        const char* name = whole.data() + at + 4;
        // A record the program never writes (a wide head, an unterminated
        // name) is skipped: its neighbours stay, its garbage is never a name.
        if (whole[at + 1] || whole[at + 2] || whole[at + 3] || !std::memchr(name, 0, 32)) {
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
    return damaged;
}

std::string DamagedText(std::size_t damaged)
{
    return std::to_string(damaged) + " damaged records skipped";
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
    const std::size_t damaged = DecodePresetRecords(bytes.substr(0, whole), presets);
    if (damaged) {
        SetError(error, DamagedText(damaged));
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
    const auto path = FilePath(key, L".Preset");
    std::size_t damaged = 0;
    std::string problem;
    const auto take = [&](std::string_view piece) {
        // Only the last piece can end in a partial record, which is dropped.
        const std::size_t whole = piece.size() - piece.size() % kPresetRecordSize;
        damaged += DecodePresetRecords(piece.substr(0, whole), list.presets);
        return true;
    };
    switch (ReadPieces(path, kPresetPiece, take, &problem)) {
    case kNoFile:
        return kMissing;
    case kFailed:
        SetError(error, CannotRead(path, problem));
        return kRefused;
    case kRead:
        break;
    }
    if (damaged) {
        SetError(error, path.string() + ": " + DamagedText(damaged));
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
    const auto path = FilePath(key, L".Cruise");
    // The XML text ends at the first zero byte, wherever that lies; a text
    // longer than any XML document may be is not read on (the reader refuses it).
    std::string text;
    std::string problem;
    const auto take = [&](std::string_view piece) {
        const std::size_t zero = piece.find('\0');
        text.append(piece.substr(0, zero));
        return zero == std::string_view::npos && text.size() <= kavo::kMaxXmlBytes;
    };
    switch (ReadPieces(path, kCruisePiece, take, &problem)) {
    case kNoFile: {
        // A channel's cruise file exists from its first showing on, empty until a save.
        std::string why;
        if (!kavo::CAtomicFile::Write(path, std::string_view(), &why))
            SetError(error, path.string() + ": cannot be created (" + why + ")");
        return kMissing;
    }
    case kFailed:
        SetError(error, CannotRead(path, problem));
        return kRefused;
    case kRead:
        break;
    }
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
