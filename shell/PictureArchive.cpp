#include "shell/PictureArchive.h"

#include "shell/PackFile.h"

#include "platform/cximage/xImage.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/RegularFile.h"
#include "platform/win/Time.h"
#include "platform/win/WinError.h"

#include <filesystem>
#include <memory>
#include <iterator>
#include <string>
#include <utility>

namespace {

void Collect(const CString& folder, const CString& prefix, std::vector<CString>& names)
{
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW(folder + L"/*.*", &data);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const CString name = data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!name.IsEmpty() && name[0] != L'.')
                Collect(folder + L"/" + name, prefix + name + L"/", names);
        } else if (name.Find(L".bmp") >= 0) {
            names.push_back(prefix + name);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

CString FileNameOf(const CString& relative)
{
    const int slash = relative.ReverseFind(L'/');
    return slash < 0 ? relative : relative.Mid(slash + 1);
}

// A skin picture is small; anything larger is no picture to pack.
constexpr std::uintmax_t kMaxPictureBytes = 64u * 1024 * 1024;

HBITMAP DecodeBmp(const BYTE* data, std::size_t size)
{
    CxImage image(data, static_cast<DWORD>(size), CXIMAGE_FORMAT_BMP);
    return image.IsValid() ? image.MakeBitmap() : HBITMAP();
}

// Whether the archive was written after every picture and folder under the
// folder last changed (a picture added, replaced, renamed or removed changes
// its folder too): it then holds what packing would write again.
bool IsArchiveCurrent(const CString& archive, const CString& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_time_type packed = fs::last_write_time(kavo::NativePath(archive), error);
    if (error)
        return false;
    const fs::path root = kavo::NativePath(folder);
    if (!fs::is_directory(root, error))
        return false;
    if (fs::last_write_time(root, error) >= packed || error)
        return false;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (fs::last_write_time(it->path(), error) >= packed)
            return false;
    }
    return !error;
}

// Whether the archive holds exactly the listed pictures, in their order and
// with their sizes, and none of them had its content or its times set after
// the archive was written (a copy that keeps an older modification time still
// changes the status time).
bool HoldsTheListedPictures(const CString& archive, const CString& folder, const std::vector<CString>& names)
{
    WIN32_FILE_ATTRIBUTE_DATA packed{};
    if (!GetFileAttributesExW(archive, GetFileExInfoStandard, &packed))
        return false;
    CPackFile pack;
    if (!pack.Open(archive, CPackFile::modeRead))
        return false;
    int nameLength = 0;
    int dataLength = 0;
    const char* name = nullptr;
    const BYTE* data = nullptr;
    for (const CString& relative : names) {
        if (!pack.Next(nameLength, dataLength, name, data))
            return false;
        WIN32_FILE_ATTRIBUTE_DATA picture{};
        if (!GetFileAttributesExW(folder + L"/" + relative, GetFileExInfoStandard, &picture)) {
            if (nameLength != 0 || dataLength != 0)
                return false;
            continue;
        }
        if (CompareFileTime(&picture.ftCreationTime, &packed.ftLastWriteTime) >= 0 || picture.nFileSizeHigh != 0 ||
            picture.nFileSizeLow != static_cast<DWORD>(dataLength) || nameLength == 0 ||
            name[nameLength - 1] != '\0' || CString(kavo::ToWide(name).c_str()) != FileNameOf(relative))
            return false;
    }
    return !pack.Next(nameLength, dataLength, name, data) && pack.AtEnd();
}

struct tagEntry
{
    CString name;
    const BYTE* data;
    int size;
};

} // namespace

void CollectPictureNames(const CString& folder, std::vector<CString>& names)
{
    Collect(folder, L"", names);
}

bool PackPictureFolder(const CString& archive, const CString& folder, const std::vector<CString>& names,
                       std::string* error, std::vector<BYTE>* unwritten)
{
    CPackFile pack;
    if (!pack.Open(archive, CPackFile::modeWrite))
        return false;
    for (const CString& relative : names) {
        std::string bytes;
        if (!kavo::ReadRegularFile(kavo::NativePath(folder + L"/" + relative), bytes, kMaxPictureBytes)) {
            pack.Append(nullptr, 0, nullptr, 0);
            continue;
        }
        std::string name = kavo::ToNarrow(FileNameOf(relative).GetString());
        name.push_back('\0');
        pack.Append(name.data(), static_cast<int>(name.size()), reinterpret_cast<const BYTE*>(bytes.data()),
                    static_cast<int>(bytes.size()));
    }
    return pack.Close(error, unwritten);
}

namespace {

bool LoadOpenedArchive(CPackFile& pack, const CString& archive, SkinImageCache& cache, CString* error)
{
    std::vector<tagEntry> entries;
    int nameLength = 0;
    int dataLength = 0;
    const char* name = nullptr;
    const BYTE* data = nullptr;
    bool damaged = false;
    std::size_t stop = pack.GetPosition();
    while (pack.Next(nameLength, dataLength, name, data)) {
        // An empty entry stands for a picture that was not readable when packed.
        if (nameLength == 0 && dataLength == 0) {
            stop = pack.GetPosition();
            continue;
        }
        if (nameLength == 0 || name[nameLength - 1] != '\0') {
            damaged = true;
            break;
        }
        entries.push_back(tagEntry{CString(kavo::ToWide(name).c_str()), data, dataLength});
        stop = pack.GetPosition();
    }
    // What comes before the damage is still of use: the pictures there load.
    if ((damaged || !pack.AtEnd()) && error)
        error->Format(L"Picture archive %s is damaged at byte %d", archive.GetString(), static_cast<int>(stop));
    // The entries point into the archive's bytes, which stay where they are.
    const std::shared_ptr<const void> block = pack.TakeBytes();
    for (const tagEntry& entry : entries)
        cache.StoreEncoded(entry.name, block, entry.data, static_cast<std::size_t>(entry.size), &DecodeBmp);
    return true;
}

} // namespace

bool LoadPictureArchive(const CString& archive, SkinImageCache& cache, CString* error)
{
    CPackFile pack;
    if (!pack.Open(archive, CPackFile::modeRead)) {
        if (error)
            error->Format(L"Picture archive %s cannot be read or is not an archive", archive.GetString());
        return false;
    }
    return LoadOpenedArchive(pack, archive, cache, error);
}

bool RebuildPictureArchive(const CString& programFolder, LPCTSTR folderName, LPCTSTR archiveName,
                           std::vector<CString>& names, SkinImageCache& cache, CString* error,
                           std::optional<tagStoreFailure>* notWritten)
{
    const CString archive = programFolder + archiveName;
    const CString folder = programFolder + folderName;
    names.clear();
    CollectPictureNames(folder, names);
    // Packing again what is packed already is skipped (the skin is tens of
    // megabytes); any doubt that the archive is what packing would write
    // packs it afresh.
    if (IsArchiveCurrent(archive, folder) && HoldsTheListedPictures(archive, folder, names))
        return LoadPictureArchive(archive, cache, error);
    // An old archive that stays while the new one cannot be written could be
    // taken for the pictures' at the next start: said with that failure.
    std::string stale;
    if (PathFileExistsW(archive) && !DeleteFileW(archive))
        stale = "; the old archive could not be removed (error " + std::to_string(GetLastError()) + ")";
    std::string why;
    auto unwritten = std::make_shared<std::vector<BYTE>>();
    if (PackPictureFolder(archive, folder, names, &why, unwritten.get()))
        return LoadPictureArchive(archive, cache, error);
    // An archive that cannot be written (a full disk) is read from memory
    // this time: the windows still get their pictures, and the caller tells
    // the user why the file is missing.
    if (notWritten)
        *notWritten = StoreFailureOf(archive, kavo::ToWide(why + stale).c_str());
    CPackFile pack;
    if (!pack.OpenBytes(std::move(unwritten)))
        return false;
    return LoadOpenedArchive(pack, archive, cache, error);
}
