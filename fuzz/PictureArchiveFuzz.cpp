// The picture archives "Bmp.ini" and "LoginWait.ini": any bytes load or are
// refused, every picture of an archive that loads is looked up (and so
// decoded), and the entries read, packed again, read back the same.

#include "fuzz/support/FuzzFolder.h"

#include "shell/PackFile.h"
#include "shell/PictureArchive.h"
#include "toolkit/SkinImageCache.h"

#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct tagEntry
{
    std::string name;
    std::string data;
    bool operator==(const tagEntry&) const = default;
};

// The entries up to the first that does not fit.
std::vector<tagEntry> Entries(const CString& archive)
{
    std::vector<tagEntry> entries;
    CPackFile pack;
    if (!pack.Open(archive, CPackFile::modeRead))
        return entries;
    int nameLength = 0;
    int dataLength = 0;
    const char* name = nullptr;
    const BYTE* data = nullptr;
    while (pack.Next(nameLength, dataLength, name, data))
        entries.push_back({std::string(name, static_cast<std::size_t>(nameLength)),
                           std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(dataLength))});
    pack.Close();
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CString archive = kavo::WidePath(kavo::fuzz::Write("Bmp.ini", data, size));
    SkinImageCache cache;
    CString error;
    if (!LoadPictureArchive(archive, cache, &error))
        return 0;
    const std::vector<tagEntry> entries = Entries(archive);
    for (const tagEntry& entry : entries)
        if (!entry.name.empty() && entry.name.back() == '\0')
            cache.Find(CString(kavo::ToWide(entry.name.c_str()).c_str()));
    cache.Clear();

    const CString copy = kavo::WidePath(kavo::fuzz::Folder() / "copy.ini");
    CPackFile pack;
    if (!pack.Open(copy, CPackFile::modeWrite))
        return 0;
    for (const tagEntry& entry : entries)
        pack.Append(entry.name.data(), static_cast<int>(entry.name.size()),
                    reinterpret_cast<const BYTE*>(entry.data.data()), static_cast<int>(entry.data.size()));
    std::string why;
    if (!pack.Close(&why))
        kavo::fuzz::Lost("read entries do not pack again", why);
    if (Entries(copy) != entries)
        kavo::fuzz::Lost("an archive packed again reads back otherwise");
    return 0;
}
