// The four binary files of the alarm configuration (tasks, plans, global
// settings, linkage rules), each reader given the same bytes: a file that
// loads saves, and what was saved loads back and saves to the same bytes.

#include "fuzz/support/FuzzFolder.h"

#include "alarm/engine/AlarmFileInOut.h"
#include "alarm/engine/AlarmGlobalFileInOut.h"
#include "alarm/engine/AlarmPlanFileInOut.h"
#include "alarm/engine/AlarmRelateFileInOut.h"

#include <cstdint>
#include <string>

namespace {

template <class File, class Container>
bool LoadFrom(const std::filesystem::path& path, Container& data)
{
    File file;
    file.m_nMode = kFileModeRead;
    if (!file.Open(path.wstring().c_str(), L"rb+"))
        return false;
    const bool loaded = file.Load();
    if (loaded)
        file.CommitTo(data);
    file.Close();
    return loaded;
}

template <class File, class Container>
bool SaveTo(const std::filesystem::path& path, const Container& data)
{
    File file;
    file.m_nMode = kFileModeWrite;
    if (!file.Open(path.wstring().c_str(), L"wb+"))
        return false;
    file.StageFrom(data);
    const bool saved = file.Save();
    file.Close();
    return saved && !file.CommitFailed();
}

template <class File, class Container>
void RoundTrip(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path input = kavo::fuzz::Write("input.kavoa", data, size);
    Container loaded;
    if (!LoadFrom<File>(input, loaded))
        return;
    const std::filesystem::path first = kavo::fuzz::Folder() / "first.kavoa";
    if (!SaveTo<File>(first, loaded))
        return; // nothing the save keeps (no item with a slot): told by its result
    Container again;
    if (!LoadFrom<File>(first, again))
        kavo::fuzz::Lost("a saved alarm file does not load");
    const std::filesystem::path second = kavo::fuzz::Folder() / "second.kavoa";
    if (!SaveTo<File>(second, again))
        kavo::fuzz::Lost("a loaded alarm file does not save again");
    if (kavo::fuzz::Read(first) != kavo::fuzz::Read(second))
        kavo::fuzz::Lost("an alarm file saved, loaded and saved again differs");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    RoundTrip<CAlarmFileInOut, AlarmTaskMap>(data, size);
    RoundTrip<CAlarmPlanFileInOut, AlarmPlanMap>(data, size);
    RoundTrip<CAlarmGlobalFileInOut, AlarmGlobalList>(data, size);
    RoundTrip<CAlarmRelateFileInOut, AlarmRelateList>(data, size);
    return 0;
}
