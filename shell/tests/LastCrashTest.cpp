// A program that crashes can show nothing: its crash handler writes the dump
// and leaves a notice beside the program. The next start tells the user once,
// naming the dump, and the notice goes. The crash is a real fatal signal in a
// process of its own, with the handler installed for a program in a folder
// of the test's, as the program installs it for itself.

#include "shell/StartupChecks.h"
#include "shell/tests/TempFolder.h"

#include "platform/crashdump/CrashHandler.h"
#include "platform/win/FileApi.h"
#include "platform/win/UiHook.h"
#include "testsupport/ShippedLanguage.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

TEST(LastCrash, TheNextStartTellsOfTheCrashAndItsDumpOnce)
{
    CTempFolder folder;
    const fs::path program = folder.Path() / "KavoVideoMonitor";
    const fs::path dump = CrashDumpPathFor(program.string());
    const fs::path notice = CrashNoticePathFor(program.string());
    EXPECT_EXIT(
        {
            if (!InstallCrashHandler(program.string()))
                std::_Exit(3);
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    ASSERT_TRUE(fs::exists(dump));
    ASSERT_TRUE(fs::exists(notice));

    // In the shipped English: the box reads as English, whatever its key.
    UseShippedLanguage(2);
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scoped(responder);
    TellLastCrash(kavo::WidePath(program));
    ASSERT_EQ(responder.MessageBoxes().size(), 1u);
    EXPECT_EQ(responder.MessageBoxes()[0].text,
              CString(L"The program ended abnormally last time.\nMemory dump: ") + kavo::WidePath(dump));
    EXPECT_EQ(responder.MessageBoxes()[0].caption, CString(L"System Prompt"));
    EXPECT_FALSE(fs::exists(notice)) << "told once";
    EXPECT_TRUE(fs::exists(dump)) << "the dump stays for whoever looks into the crash";

    TellLastCrash(kavo::WidePath(program));
    EXPECT_EQ(responder.MessageBoxes().size(), 1u) << "the start after that tells nothing";
    CInitLanguage::DeleteInstance();
}

// A notice that does not read as one tells nothing and ends nothing: a file
// is removed, anything else at its name is left as it stands.
TEST(LastCrash, ANoticeThatDoesNotReadAsOneShowsNothing)
{
    CTempFolder folder;
    const fs::path program = folder.Path() / "KavoVideoMonitor";
    const fs::path notice = CrashNoticePathFor(program.string());
    const struct
    {
        const char* name;
        std::function<void()> plant;
        bool left;
    } damages[] = {
        {"a file of other text", [&] { std::ofstream(notice) << "crash notice\nsignal eleven\n"; }, false},
        {"a folder", [&] { fs::create_directory(notice); }, true},
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(notice.c_str(), 0600), 0); }, true},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.name);
        d.plant();
        kavo::CRecordingResponder responder;
        kavo::CScopedUiResponder scoped(responder);
        TellLastCrash(kavo::WidePath(program));
        EXPECT_TRUE(responder.MessageBoxes().empty());
        EXPECT_EQ(fs::exists(fs::symlink_status(notice)), d.left);
        fs::remove_all(notice);
    }
}

} // namespace
