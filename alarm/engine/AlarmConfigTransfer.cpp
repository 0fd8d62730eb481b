#include "alarm/engine/AlarmConfigTransfer.h"

#include "alarm/engine/AlarmXmlFile.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/AwaitedWrites.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/RegularFile.h"
#include "platform/win/WinError.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char kPackMagic[] = "Kavo";   // and its terminating zero
constexpr std::size_t kPackEndsOffset = 32;
// A packed file or a document larger than this is not an alarm configuration.
constexpr std::uintmax_t kMaxImportBytes = 64u * 1024u * 1024u;

bool Fail(std::string* reason, const std::string& text)
{
    if (reason)
        *reason = text;
    return false;
}

// Written and on the disk: the import and the export answer for each file
// (a write of the interface thread reaches the disk after it returned).
bool WriteToDisk(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr)
{
    kavo::CAwaitedWrites awaited;
    return kavo::CAtomicFile::Write(path, bytes, error) && awaited.Succeeded(error);
}

int32_t ReadInt32(std::string_view bytes, std::size_t offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[offset + static_cast<std::size_t>(i)]);
    return static_cast<int32_t>(value);
}

bool ReadWhole(const std::filesystem::path& path, std::string& bytes, std::string* reason)
{
    std::string problem;
    if (!kavo::ReadRegularFile(path, bytes, kMaxImportBytes, &problem))
        return Fail(reason, "cannot read " + path.string() + ": " + problem);
    return true;
}

std::string AnsiPath(const std::filesystem::path& path)
{
    return kavo::ToNarrow(path.wstring(), CP_ACP);
}

// What a target of a packed import held before it, to put back when a later
// target cannot be written: replaced binaries that nothing loads would be
// taken up by the next import or login as if they were the user's.
struct tagTargetBefore
{
    bool existed = false;
    std::string bytes;
};

bool KeepTargetBefore(const std::filesystem::path& target, tagTargetBefore& before, std::string* reason)
{
    if (!kavo::AnythingAt(target)) {
        before.existed = false;
        return true;
    }
    std::string problem;
    if (!kavo::ReadRegularFile(target, before.bytes, kMaxImportBytes, &problem))
        return Fail(reason, target.string() + " cannot be replaced: " + problem);
    before.existed = true;
    return true;
}

// Puts back the targets up to and with the one that failed: a write that
// failed as not on the disk yet (the program ends meanwhile) may still land.
// What could not be put back, in words; empty when all was.
std::string RestoreTargets(const std::array<std::filesystem::path, 4>& targets,
                           const std::array<tagTargetBefore, 4>& before, std::size_t failed)
{
    std::string unrestored;
    for (std::size_t i = 0; i <= failed; ++i) {
        std::string error;
        if (before[i].existed) {
            if (WriteToDisk(targets[i], before[i].bytes, &error))
                continue;
        } else if (DeleteFileW(kavo::WidePath(targets[i])) || GetLastError() == ERROR_FILE_NOT_FOUND) {
            continue;
        } else {
            error = "cannot remove it (error " + std::to_string(GetLastError()) + ")";
        }
        unrestored += "; " + targets[i].string() + " was not put back: " + error;
    }
    return unrestored;
}

} // namespace

bool IsAlarmPackFile(std::string_view bytes)
{
    return bytes.size() >= sizeof kPackMagic && std::memcmp(bytes.data(), kPackMagic, sizeof kPackMagic) == 0;
}

bool SplitAlarmPack(std::string_view bytes, std::array<std::string_view, 4>& parts, std::string* reason)
{
    if (bytes.size() < kAlarmPackHeaderBytes)
        return Fail(reason, "the packed file is shorter than its header");
    const auto size = static_cast<int64_t>(bytes.size());
    int64_t start = kAlarmPackHeaderBytes;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const int64_t end = ReadInt32(bytes, kPackEndsOffset + 4 * i);
        // Only a part that has bytes reads them: an end before its start is
        // an empty part wherever it lies, and the next part starts there.
        if (end > start && (start < 0 || end > size))
            return Fail(reason, "part " + std::to_string(i + 1) + " of the packed file runs from " +
                                    std::to_string(start) + " to " + std::to_string(end) + ", outside the file of " +
                                    std::to_string(bytes.size()) + " bytes");
        parts[i] = end > start ? bytes.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))
                               : std::string_view();
        start = end;
    }
    return true;
}

AlarmImportKind ImportAlarmConfig(const std::filesystem::path& chosen, const tagAlarmUserFiles& files,
                                  std::string* reason)
{
    std::string bytes;
    if (!ReadWhole(chosen, bytes, reason))
        return AlarmImportKind::kFailed;
    if (IsAlarmPackFile(bytes)) {
        std::array<std::string_view, 4> parts;
        if (!SplitAlarmPack(bytes, parts, reason))
            return AlarmImportKind::kFailed;
        // Every target is looked at before any is written, and the written
        // ones are put back when a later one fails: the four binaries change
        // together or not at all.
        std::array<tagTargetBefore, 4> before;
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (!KeepTargetBefore(files.binaries[i], before[i], reason))
                return AlarmImportKind::kFailed;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            std::string error;
            if (!WriteToDisk(files.binaries[i], parts[i], &error)) {
                Fail(reason, error + RestoreTargets(files.binaries, before, i));
                return AlarmImportKind::kFailed;
            }
        }
        return AlarmImportKind::kPacked;
    }
    // A document is parsed first: a broken one never replaces the user's.
    CAlarmXmlFile document;
    if (document.LoadFile(AnsiPath(chosen).c_str()) != kAlarmXmlOk) {
        Fail(reason, chosen.string() + " is not an alarm document: " + document.m_szError);
        return AlarmImportKind::kFailed;
    }
    std::string error;
    if (!WriteToDisk(files.document, bytes, &error)) {
        Fail(reason, error);
        return AlarmImportKind::kFailed;
    }
    return AlarmImportKind::kDocument;
}

bool CopyAlarmDocument(const std::filesystem::path& document, const std::filesystem::path& chosen,
                       std::string* reason)
{
    std::string bytes;
    std::string error;
    if (!ReadWhole(document, bytes, reason)) {
        // The chosen file is left empty, as an export that found no document leaves it.
        if (!WriteToDisk(chosen, std::string_view(), &error) && reason)
            *reason += "; " + error;
        return false;
    }
    if (!WriteToDisk(chosen, bytes, &error))
        return Fail(reason, error);
    return true;
}
