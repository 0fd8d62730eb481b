/*
 * Makes the file names of downloads and fills the request records that start and stop them. Most
 * of it works on its arguments alone; FreeDownloadName also looks at the disk, so its answer holds
 * only for the moment of the call. The two request builders cut the key to 16 bits in the same
 * way, which is how later events are matched to their entry.
 */
#include "playback/DownloadQueueNames.h"

#include "core/base/SafeFileName.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"

#include <cstring>
#include <filesystem>

namespace {

CString Format(const wchar_t* format, int value)
{
    CString text;
    text.Format(format, value);
    return text;
}

// Local time as 14 digits: 5 March 2024, 07:08:09 gives 20240305070809. tm_year counts from 1900
// and tm_mon from 0, hence the additions.
CString Stamp(__time64_t time)
{
    std::tm t{};
    _localtime64_s(&t, &time);
    CString text;
    text.Format(L"%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                t.tm_sec);
    return text;
}

} // namespace

CString MakerExtension(const char* makerTag)
{
    static const struct
    {
        const char* tag;
        const wchar_t* extension;
    } kMakers[] = {
        {"dahua", L".dh"}, {"hik", L".hik"}, {"zl", L".zl"}, {"xm", L".xm"},
        {"bk", L".bk"},    {"qy", L".qy"},   {"tvt", L".tvt"},
    };
    for (const auto& maker : kMakers) {
        // A null tag matches no maker and ends at ".dad".
        if (makerTag && std::strcmp(makerTag, maker.tag) == 0)
            return maker.extension;
    }
    return L".dad";
}

CString DayFolderName(__time64_t time)
{
    std::tm t{};
    _localtime64_s(&t, &time);
    CString text;
    text.Format(L"%04d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text;
}

// Gives neither folder nor extension. With names that SafeFileName leaves alone, department North
// 3, device Gate D1 and channel Door 2 start the name "North(3)_Gate(D1)_Door(2)_"; for an IPC the
// third part is "Gate(0)".
CString MakeDownloadBaseName(const tagDownloadNameParts& parts)
{
    CString name = SafeFileName(parts.departmentName) + Format(L"(%d)", parts.departmentNumber) + L"_";
    name += SafeFileName(parts.deviceName) + L"(" + SafeFileName(parts.deviceId) + L")_";
    if (parts.ipc)
        name += SafeFileName(parts.deviceName) + L"(0)";
    else
        name += SafeFileName(parts.channelName) + Format(L"(%d)", parts.channelNumber);
    name += L"_" + Stamp(parts.begin) + L"-" + Stamp(parts.end);
    return name;
}

CString FreeDownloadName(const CString& path)
{
    // Taken is whatever stands at the name or at its part, a link or a
    // dangling link included.
    const auto taken = [](const CString& name) {
        std::error_code error;
        return std::filesystem::exists(std::filesystem::symlink_status(kavo::NativePath(name), error)) ||
               std::filesystem::exists(std::filesystem::symlink_status(kavo::NativePath(name + L".part"), error));
    };
    if (!taken(path))
        return path;
    const int slash = path.ReverseFind(L'/');
    const int dot = path.ReverseFind(L'.');
    // A dot counts only after the last slash: "/d/a.dad" becomes "/d/a(2).dad", while "/d.x/clip"
    // has no extension and becomes "/d.x/clip(2)".
    const CString base = dot > slash ? path.Left(dot) : path;
    const CString extension = dot > slash ? path.Mid(dot) : CString();
    // The plain name counts as the first, so 999 names are tried in all.
    for (int n = 2; n <= kMaxNameCopies; ++n) {
        const CString name = base + Format(L"(%d)", n) + extension;
        if (!taken(name))
            return name;
    }
    return CString();
}

bool SplitTargetPath(const CString& target, tagTargetSplit* split)
{
    const int slash = target.ReverseFind(L'/');
    if (slash <= 0)
        return false;
    split->folder = target.Left(slash + 1);
    split->file = target.Mid(slash + 1);
    const int dot = target.ReverseFind(L'.');
    // "/d/u/a.dad" splits into "/d/u/", "a.dad" and ".dad": the file part keeps its extension.
    split->extension = dot > slash ? target.Mid(dot) : CString();
    return true;
}

bool BuildDownloadStartRequest(int key, int channel, const char* deviceId, uint32_t infoBlock,
                               const CString& path, tagLogicMsg* request)
{
    const std::string ansi = kavo::ToNarrow(std::wstring_view(path.GetString(), path.GetLength()));
    // Measured after the conversion, because the field's limit is in bytes and a character may
    // take more than one. On false the request is untouched and the caller still owns the block.
    if (ansi.size() + 1 > DownloadField::kPathBytes)
        return false;
    *request = MakeLogicMsg(DORVAN_START_DOWNLOAD);
    // Key 0x12345 travels as 0x2345.
    request->SetInt16(DownloadField::kKey, static_cast<int16_t>(key & 0xFFFF));
    request->SetInt16(DownloadField::kSlot, 0);
    request->SetInt(DownloadField::kChannel, channel);
    request->SetInt(DownloadField::kInfoBlock, static_cast<int32_t>(infoBlock));
    request->SetDeviceId(deviceId ? deviceId : "");
    request->SetText(DownloadField::kPath, DownloadField::kPathBytes, ansi);
    return true;
}

tagLogicMsg BuildDownloadStopRequest(int key, int channel, const char* deviceId, const RecordFileInfo& info)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_STOP_DOWNLOAD);
    request.SetInt16(DownloadField::kKey, static_cast<int16_t>(key & 0xFFFF));
    request.SetInt16(DownloadField::kSlot, 0);
    request.SetInt(DownloadField::kChannel, channel);
    request.SetDeviceId(deviceId ? deviceId : "");
    // The stop carries the descriptor itself, unlike the start, which carries a block handle, so
    // there is no block to free afterwards.
    request.SetBytes(DownloadField::kInfo, &info, sizeof(info));
    return request;
}
