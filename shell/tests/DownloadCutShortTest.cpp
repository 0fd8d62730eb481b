// A download killed part way, by the device service or as the local copy of
// a centre file, leaves nothing under the name of the record it was fetching:
// only "<name>.part". The next start of the program removes the part and
// tells the user which downloads were cut short. The download is a real
// process, killed as a user or the system kills one.

#include "shell/StartupChecks.h"
#include "shell/tests/ChildProgram.h"
#include "shell/tests/TempFolder.h"

#include "platform/win/CodePage.h"
#include "platform/win/UiHook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct tagCutCase
{
    const char* name;
    const char* mode;
    const char* extension;   // of the finished file
};

TEST(DownloadCutShort, LeavesOnlyItsPartWhichTheNextStartRemovesAndTells)
{
    const tagCutCase cases[] = {
        {"by the device service", "device", ".dad"},
        {"as the local copy of a centre file", "copy", ".hik"},
    };
    for (const tagCutCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTempFolder program;
        CTempFolder centre;
        const fs::path downloads = program.Path() / "Download";
        const fs::path day = downloads / "admin" / "20260301";
        fs::create_directories(day);
        const std::string base = "North(1)_Gate(D1)_Lane(0)_20260301000000-20260301010000";
        const fs::path source = centre.Path() / "centre.ts";
        std::ofstream(source, std::ios::binary) << std::string(5 * 1024 * 1024, 'c');
        std::vector<std::string> args = {KAVO_DOWNLOAD_CUT_SHORT, c.mode, (day / (base + ".dad")).string()};
        if (std::string(c.mode) == "copy")
            args.push_back(source.string());

        CChildProgram download(args);
        ASSERT_TRUE(download.Started());
        ASSERT_EQ(download.ReadLine(), "growing");
        download.Kill();

        const fs::path finished = day / (base + c.extension);
        const fs::path part = day / (base + c.extension + ".part");
        EXPECT_FALSE(fs::exists(finished)) << "no cut file under the record's name";
        ASSERT_TRUE(fs::exists(part));
        EXPECT_GT(fs::file_size(part), 0u);

        // The next start.
        kavo::CRecordingResponder responder;
        kavo::CScopedUiResponder scoped(responder);
        TellUnfinishedDownloads(RemoveUnfinishedDownloads(CString(kavo::ToWide(downloads.string()).c_str())), HWND());
        EXPECT_TRUE(fs::is_empty(day));
        ASSERT_EQ(responder.MessageBoxes().size(), 1u);
        EXPECT_EQ(responder.MessageBoxes()[0].text,
                  CString(L"Downloads cut short when the program last ended were removed:\n") +
                      CString(kavo::ToWide(part.filename().string()).c_str()));
    }
}

} // namespace
