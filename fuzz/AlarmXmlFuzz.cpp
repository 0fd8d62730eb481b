// The per-user alarm document ".kalarm": a document that loads saves, and
// what was saved loads back and saves to the same bytes.

#include "fuzz/support/FuzzFolder.h"

#include "alarm/engine/AlarmXmlFile.h"

#include <cstdint>

// Input the loader refuses ends the run quietly; anything else goes through two load-and-save
// passes, and the two written files are compared with each other, never with the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = kavo::fuzz::Write("input.kalarm", data, size).string();
    CAlarmXmlFile loaded;
    if (loaded.LoadFile(input.c_str()) != kAlarmXmlOk)
        return 0;
    const std::string first = (kavo::fuzz::Folder() / "first.kalarm").string();
    const int32_t saved = loaded.SaveFile(first.c_str());
    // Loading does not promise that the save fits, so this one result is tolerated.
    if (saved == kAlarmXmlTooLarge)
        return 0;
    if (saved != kAlarmXmlOk)
        kavo::fuzz::Lost("a loaded alarm document does not save", loaded.m_szError);
    // A separate object, so the second pass sees what the file holds and nothing left in the
    // first.
    CAlarmXmlFile again;
    if (again.LoadFile(first.c_str()) != kAlarmXmlOk)
        kavo::fuzz::Lost("a saved alarm document does not load", again.m_szError);
    const std::string second = (kavo::fuzz::Folder() / "second.kalarm").string();
    // Too large counts as a failure here, since this content already fitted once.
    if (again.SaveFile(second.c_str()) != kAlarmXmlOk)
        kavo::fuzz::Lost("a reloaded alarm document does not save", again.m_szError);
    if (kavo::fuzz::Read(first) != kavo::fuzz::Read(second))
        kavo::fuzz::Lost("an alarm document saved, loaded and saved again differs");
    return 0;
}
