// A setting the interface thread wrote in its loop whose flush the disk
// refused after the write returned: the main frame tells the user, naming
// the file and the cause in the user's language, and the program's exit
// tells it as lost when the disk still refuses it.

#include "shell/AboutDlg.h"
#include "shell/KavoVideoMonitorApp.h"
#include "shell/MainFrm.h"
#include "shell/tests/LoginFixture.h"
#include "shell/tests/TempFolder.h"

#include "core/language/InitLanguage.h"
#include "platform/testing/Pump.h"
#include "platform/win/FileApi.h"
#include "platform/win/Profile.h"
#include "platform/win/UiHook.h"
#include "platform/testing/TestDisk.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Makes the flush of every regular file fail with EIO while a test runs, so that a write can
// return success and its data still be refused by the disk afterwards.
class UnsavedFileNotice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only regular files are refused; other descriptors, such as folders, are really flushed
        // and report their own errno.
        kavo::test::SetFlush([](int fd) {
            struct stat st{};
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
                return EIO;
            return ::fsync(fd) == 0 ? 0 : errno;
        });
    }
    void TearDown() override
    {
        // The replaced flush and the language singleton outlive the fixture object, so both are
        // reset here or they would reach later tests.
        kavo::test::SetFlush(nullptr);
        CInitLanguage::DeleteInstance();
    }

    // KAVO_BIN_DIR must be set in the environment, as a std::string cannot be built from a null
    // pointer.
    static void UseLanguage(int language)
    {
        CInitLanguage* texts = CInitLanguage::GetInstance();
        texts->SetSectionName(L"Interface");
        texts->Init(CString((std::string(std::getenv("KAVO_BIN_DIR")) + "/").c_str()));
        texts->SetLanguage(language);
    }

    // Runs work in a handler of a modal loop, as the program writes its settings.
    static void InALoop(const std::function<void(CDialog&)>& work)
    {
        CAboutDlg dialog;
        CScriptRunner runner;
        // Queued before DoModal, which blocks until the script calls EndDialog. Capturing work and
        // dialog by reference holds because DoModal returns before either goes out of scope.
        runner.RunNext([&] {
            work(dialog);
            dialog.EndDialog(IDOK);
        });
        dialog.DoModal();
    }

    // The expected message parts for one language: notSaved is the first line while the program
    // runs, lost the first line at its exit, and cause the last line in both.
    struct tagLanguage
    {
        int language;
        const wchar_t* notSaved;
        const wchar_t* lost;
        const wchar_t* cause;
    };
    // The cause texts belong to the EIO that SetUp returns; another error code there would need
    // other texts here.
    static constexpr tagLanguage kLanguages[] = {
        {2, L"A file could not be saved; the changes are kept only until the program ends:",
         L"A file could not be saved before the program ended; its changes are lost:",
         L"the disk could not store the data (input/output error)"},
        {1, L"文件无法保存，所做的更改仅保留到程序退出：", L"程序退出前文件未能保存，所做的更改已丢失：",
         L"磁盘无法存储数据（输入/输出错误）"},
    };
};

TEST_F(UnsavedFileNotice, AFlushRefusedAfterTheWriteReturnedIsToldOnTheFrameInTheUsersLanguage)
{
    for (const tagLanguage& c : kLanguages) {
        UseLanguage(c.language);
        // Records message boxes for the test to read. Declared before the hook that refers to it,
        // so it is destroyed after the hook.
        kavo::CRecordingResponder boxes;
        kavo::CScopedUiResponder hook{boxes};
        CTempFolder folder;
        const CString ini = folder.Folder() + L"KSoft_Config.ini";
        // The frame must exist before the write, since it is what tells the user of the refusal.
        auto* frame = new CMainFrame;
        ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP));

        BOOL written = FALSE;
        bool told = false;
        // The refusal comes only after the write has returned TRUE, so the handler keeps pumping
        // messages until a box is recorded; ending the dialog at once could miss it.
        InALoop([&](CDialog&) {
            written = WritePrivateProfileStringW(L"Ex", L"Rect", L"1&2&3&4", ini);
            told = kavo::test::PumpUntil([&] { return !boxes.MessageBoxes().empty(); });
        });
        // The write still owed goes with its file.
        DeleteFileW(ini);
        // Done before the checks, because a failing ASSERT leaves the test at once and would skip
        // it.
        frame->DestroyWindow();

        EXPECT_TRUE(written) << c.language;
        ASSERT_TRUE(told) << c.language;
        // Exactly one box: a refused file is told once, and the index below needs an entry.
        ASSERT_EQ(boxes.MessageBoxes().size(), 1u) << c.language;
        EXPECT_EQ(boxes.MessageBoxes()[0].text, CString(c.notSaved) + L"\n" + ini + L"\n" + c.cause);
    }
}

TEST_F(UnsavedFileNotice, AFileTheDiskStillRefusesAtTheExitIsToldAsLost)
{
    for (const tagLanguage& c : kLanguages) {
        UseLanguage(c.language);
        kavo::CRecordingResponder boxes;
        kavo::CScopedUiResponder hook{boxes};
        CTempFolder folder;
        const CString ini = folder.Folder() + L"KSoft_Config.ini";
        BOOL written = FALSE;
        // Unlike the test above, there is no frame and no wait for the refusal, and the file is
        // not deleted, so its write is still owed when the program exits.
        InALoop([&](CDialog&) { written = WritePrivateProfileStringW(L"Ex", L"Rect", L"1&2&3&4", ini); });

        // Called directly, so the exit's last attempt and its message happen while the recorder is
        // still hooked.
        theApp.ExitInstance();
        EXPECT_TRUE(written) << c.language;
        ASSERT_EQ(boxes.MessageBoxes().size(), 1u) << c.language;
        EXPECT_EQ(boxes.MessageBoxes()[0].text, CString(c.lost) + L"\n" + ini + L"\n" + c.cause);
    }
}

} // namespace
