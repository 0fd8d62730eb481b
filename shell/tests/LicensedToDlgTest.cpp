#include "shell/LicensedToDlg.h"
#include "shell/UserRights.h"
#include "shell/tests/LoginFixture.h"
#include "shell/tests/TempFolder.h"

#include "platform/testing/WinTest.h"
#include "platform/win/UiHook.h"
#include "platform/win/Cursor.h"
#include "platform/testing/Pump.h"
#include "platform/testing/TestDisk.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/detail/FileSyncer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

using namespace kavo::test;

namespace {

class LicensedToDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDefaultRights(m_rights);
        ASSERT_TRUE(m_dlg.Create(CLicensedToDlg::IDD, nullptr));
    }

    void TearDown() override
    {
        if (m_dlg.GetSafeHwnd())
            m_dlg.DestroyWindow();
    }

    bool Checked(int index) { return m_dlg.Tree().GetCheck(m_dlg.Item(index)) != 0; }

    // A click on the item's check box, as the operator makes it.
    void ClickBox(int index)
    {
        CRect label;
        ASSERT_TRUE(m_dlg.Tree().GetItemRect(m_dlg.Item(index), &label, TRUE));
        // The box lies left of the label (the item has no icon); the cursor is where the click is.
        const CPoint at(label.left - 8, label.CenterPoint().y);
        CPoint screen = at;
        m_dlg.Tree().ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        Click(m_dlg.Tree().GetSafeHwnd(), at);
    }

    CTempFolder m_folder;
    tagUserRights m_rights{};
    CLicensedToDlg m_dlg{m_rights, m_folder.Folder(), L"10.0.0.1", L"operator"};
};

} // namespace

TEST_F(LicensedToDlgTest, OpensWithTheRecordsChecksAndEveryGroupOpen)
{
    for (int i = 0; i < CRightsEditModel::kItemCount; ++i)
        EXPECT_EQ(Checked(i), i == RIGHT_MAIN_MONITOR || i == RIGHT_SETTINGS) << "item " << i;
    EXPECT_EQ(m_dlg.Tree().GetItemData(m_dlg.Item(5)), 6u);
    EXPECT_TRUE(m_dlg.Tree().GetItemState(m_dlg.Item(1), TVIS_EXPANDED) & TVIS_EXPANDED);
}

TEST_F(LicensedToDlgTest, ClicksSpreadDownAndUpAndTheRootStays)
{
    ClickBox(2); // "Task": its group and the root are checked with it
    EXPECT_TRUE(Checked(2));
    EXPECT_TRUE(Checked(1));
    EXPECT_TRUE(Checked(0));
    EXPECT_FALSE(Checked(3));

    ClickBox(1); // the group is cleared with everything below it
    EXPECT_FALSE(Checked(1));
    EXPECT_FALSE(Checked(2));
    EXPECT_TRUE(Checked(0));

    ClickBox(0);
    EXPECT_TRUE(Checked(0)) << "the root cannot be cleared";
}

TEST_F(LicensedToDlgTest, OkStoresTheRecordAndTheUsersFile)
{
    ClickBox(5); // "query" with its four items
    Click(m_dlg.GetDlgItem(IDOK)->GetSafeHwnd());

    for (int i : {0, 5, 6, 7, 8, 9, 21})
        EXPECT_EQ(m_rights.bytes[i], 1) << "byte " << i;
    EXPECT_EQ(m_rights.bytes[1], 0);
    EXPECT_EQ(m_rights.bytes[27], 0);
    std::ifstream file(m_folder.Path() / "Right" / "10.0.0.1_operator.pw", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), tagUserRights::kSize);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        EXPECT_EQ(static_cast<BYTE>(bytes[i]), m_rights.bytes[i]) << "byte " << i;
}

// The editor as the program runs it (modal), the disk refusing the rights
// file's bytes as they are flushed: OK says so, naming the file and the
// cause, and the editor stays with no file at the name; once the disk takes
// them, OK stores the file and closes the editor.
TEST_F(LicensedToDlgTest, OkWithTheFlushRefusedShowsTheFailureAndStays)
{
    kavo::CRecordingResponder boxes;
    kavo::CScopedUiResponder hook{boxes};
    const auto refusing = std::make_shared<std::atomic<bool>>(true);
    kavo::test::SetFlush([refusing](int fd) {
        struct stat st{};
        if (*refusing && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
            return EIO;
        return ::fsync(fd) == 0 ? 0 : errno;
    });
    const std::filesystem::path file = m_folder.Path() / "Right" / "10.0.0.1_operator.pw";
    CLicensedToDlg editor(m_rights, m_folder.Folder(), L"10.0.0.1", L"operator");
    CScriptRunner runner;
    std::vector<CString> told;
    bool stayed = false;
    bool noFile = false;
    runner.RunNext([&] {
        Click(editor.GetDlgItem(IDOK)->GetSafeHwnd());
        for (const kavo::CMessageBoxRequest& box : boxes.MessageBoxes())
            told.push_back(box.text);
        stayed = editor.IsWindowVisible() != FALSE;
        noFile = !std::filesystem::exists(file);
        *refusing = false;
        Click(editor.GetDlgItem(IDOK)->GetSafeHwnd());
    });
    EXPECT_EQ(editor.DoModal(), IDOK);
    kavo::test::SetFlush(nullptr);
    EXPECT_EQ(told, std::vector<CString>{L"Failed to save the file!\n" +
                                         RightsFilePath(m_folder.Folder(), L"10.0.0.1", L"operator") +
                                         L"\nthe disk could not store the data (input/output error)"});
    EXPECT_TRUE(stayed) << "the editor stays for another try";
    EXPECT_TRUE(noFile);
    EXPECT_EQ(boxes.MessageBoxes().size(), 1u) << "the second OK stores";
    std::error_code missing;
    EXPECT_EQ(std::filesystem::file_size(file, missing), tagUserRights::kSize);
}

// The program is asked to end (WM_QUIT) while OK waits for the rights file
// to reach the disk: the save is not called done before it landed (the
// editor does not end with OK, and says the file is not saved yet); the
// write stays owed and lands.
TEST_F(LicensedToDlgTest, AQuitWhileOkWaitsDoesNotCallTheSaveDone)
{
    kavo::CRecordingResponder boxes;
    kavo::CScopedUiResponder hook{boxes};
    const std::filesystem::path file = m_folder.Path() / "Right" / "10.0.0.1_operator.pw";
    CTestDisk disk;
    disk.HoldFlushOf(file);
    CLicensedToDlg editor(m_rights, m_folder.Folder(), L"10.0.0.1", L"operator");
    CScriptRunner runner;
    runner.RunNext([&] { Click(editor.GetDlgItem(IDOK)->GetSafeHwnd()); });
    // Delivered while OK waits: the flush is under way, then the quit comes.
    runner.RunNext([&] {
        PumpUntil([&] { return disk.Holding(); });
        PostQuitMessage(0);
    });
    const INT_PTR ended = editor.DoModal();
    const bool stillHeld = disk.Holding();
    EXPECT_NE(ended, IDOK) << "the save was called done before it landed";
    EXPECT_TRUE(stillHeld);
    ASSERT_EQ(boxes.MessageBoxes().size(), 1u);
    EXPECT_EQ(boxes.MessageBoxes()[0].text.Left(24), CString(L"Failed to save the file!"));
    disk.LetGo();
    kavo::win::detail::WaitAllLanded();
    std::error_code missing;
    EXPECT_EQ(std::filesystem::file_size(file, missing), tagUserRights::kSize) << "still owed, and landed";
}

TEST_F(LicensedToDlgTest, SelectAllSwitchesAndKeepsTheRootWhenClearing)
{
    HWND selectAll = m_dlg.GetDlgItem(IDC_RIGHTS_SELECT_ALL)->GetSafeHwnd();
    Click(selectAll);
    for (int i = 0; i < CRightsEditModel::kItemCount; ++i)
        EXPECT_TRUE(Checked(i)) << "item " << i;
    Click(selectAll);
    for (int i = 0; i < CRightsEditModel::kItemCount; ++i)
        EXPECT_EQ(Checked(i), i == 0) << "item " << i;
}


// The tree's scroll bar shows where the view is: opened at the top, its
// thumb (the darker band of the track) lies at the top; scrolled to the end,
// at the bottom. (Before, the bar drew its thumb lighter than the track, and
// the track left below the thumb read as a thumb at the bottom.)
TEST_F(LicensedToDlgTest, TheTreesScrollBarThumbStandsWhereTheViewIs)
{
    m_dlg.ShowWindow(SW_SHOW);
    CRect tree;
    m_dlg.Tree().GetWindowRect(&tree);
    m_dlg.ScreenToClient(&tree);
    // Shorter than its rows, as the dialog is with the program's font.
    m_dlg.Tree().MoveWindow(tree.left, tree.top, tree.Width(), 160);
    const HWND treeWnd = m_dlg.Tree().GetSafeHwnd();
    // How much darker the track's upper half is than its lower half, along
    // the bar's middle, arrows left out: the thumb is the darker part.
    const auto UpperDarker = [](const CGrabbedImage& picture) {
        const int x = picture.width / 2;
        const int from = picture.width;
        const int to = picture.height - picture.width;
        const int middle = (from + to) / 2;
        const auto grey = [&](int y) {
            const COLORREF c = picture.Pixel(x, y);
            return (GetRValue(c) * 11 + GetGValue(c) * 16 + GetBValue(c) * 5) / 32;
        };
        long upper = 0;
        long lower = 0;
        for (int y = from; y < middle; ++y)
            upper += grey(y);
        for (int y = middle; y < to; ++y)
            lower += grey(y);
        return static_cast<double>(lower) / std::max(1, to - middle) - static_cast<double>(upper) / std::max(1, middle - from);
    };
    kavo::test::PumpEvents();
    std::optional<CScrollBarView> bar = VerticalScrollBar(treeWnd);
    ASSERT_TRUE(bar) << "the rows do not fit";
    ASSERT_GT(bar->maximum, 0);
    EXPECT_GT(UpperDarker(bar->picture), 10) << "opened at the top";
    m_dlg.Tree().EnsureVisible(m_dlg.Item(CRightsEditModel::kItemCount - 1));
    bar = VerticalScrollBar(treeWnd);
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->value, bar->maximum);
    EXPECT_LT(UpperDarker(bar->picture), -10) << "scrolled to the end";
}
