// File dialogs and the folder browser through the UI hook.

#include "platform/win/CommonDialogs.h"
#include "platform/win/UiHook.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Replaces the user with a responder that hands out queued answers and records what was asked.
// m_scope takes m_ui by reference to install it, so m_ui must be declared first: it is then built
// before the scope and destroyed after it.
class CommonDialogTest : public ::testing::Test
{
protected:
    kavo::CRecordingResponder m_ui;
    kavo::CScopedUiResponder m_scope{m_ui};
};

TEST_F(CommonDialogTest, SaveDialogAsksAndSplitsTheChosenPath)
{
    CFileDialog dlg(FALSE, L"csv", nullptr, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                    L"Log Files (*.csv) | *.csv|All Files(*.*)|*.*|");
    dlg.m_ofn.lpstrInitialDir = L"/opt/kavo";
    kavo::CFileDialogAnswer answer;
    answer.ok = true;
    answer.paths = {L"/opt/kavo/logs/day.one.csv"};
    answer.filterIndex = 2;
    // One queued answer serves one DoModal, so the second call below finds the queue empty.
    m_ui.QueueFileDialogAnswer(answer);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.GetPathName(), CString(L"/opt/kavo/logs/day.one.csv"));
    EXPECT_EQ(dlg.GetFileName(), CString(L"day.one.csv"));
    // The name is split at its last dot: "day.one.csv" gives the extension "csv" and the title
    // "day.one".
    EXPECT_EQ(dlg.GetFileExt(), CString(L"csv"));
    EXPECT_EQ(dlg.GetFileTitle(), CString(L"day.one"));
    EXPECT_EQ(dlg.GetFolderPath(), CString(L"/opt/kavo/logs"));
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, 2u);
    const auto asked = m_ui.FileDialogs();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].open);
    EXPECT_EQ(asked[0].defaultExt, CString(L"csv"));
    EXPECT_EQ(asked[0].initialDir, CString(L"/opt/kavo"));
    EXPECT_EQ(asked[0].flags, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST);

    EXPECT_EQ(dlg.DoModal(), IDCANCEL); // nothing queued: cancelled
    // A cancelled run also clears the path left by the successful one.
    EXPECT_TRUE(dlg.GetPathName().IsEmpty());
}

TEST_F(CommonDialogTest, FolderBrowserGivesThePathOfTheChosenFolder)
{
    m_ui.QueueFolderAnswer(L"/data/records");
    wchar_t name[MAX_PATH] = {};
    BROWSEINFO info;
    info.pszDisplayName = name;
    info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    LPITEMIDLIST chosen = SHBrowseForFolder(&info);
    ASSERT_NE(chosen, nullptr);
    wchar_t path[MAX_PATH] = {};
    EXPECT_TRUE(SHGetPathFromIDList(chosen, path));
    EXPECT_EQ(std::wstring(path), L"/data/records");
    EXPECT_EQ(std::wstring(name), L"records");
    // The returned list belongs to the caller and must be freed, including when its path turns out
    // not to fit.
    CoTaskMemFree(chosen);
    EXPECT_EQ(m_ui.FolderDialogs().at(0).flags, BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE);

    EXPECT_EQ(SHBrowseForFolder(&info), nullptr); // cancelled

    // A path that does not fit the caller's buffer is refused, not cut.
    m_ui.QueueFolderAnswer(CString(std::wstring(MAX_PATH + 5, L'x').c_str()));
    LPITEMIDLIST longOne = SHBrowseForFolder(&info);
    ASSERT_NE(longOne, nullptr);
    EXPECT_FALSE(SHGetPathFromIDList(longOne, path));
    // The buffer still held "/data/records" from before, so this shows that a refusal empties it.
    EXPECT_EQ(path[0], L'\0');
    CoTaskMemFree(longOne);
}

} // namespace

TEST_F(CommonDialogTest, ColourDialogStartsOnTheGivenColourAndGivesTheChosenOne)
{
    CHOOSECOLOR choose;
    // rgbResult carries the colour both ways: the starting colour going in and the chosen one
    // coming out. A cancel must leave it as it was.
    choose.rgbResult = RGB(10, 20, 30);
    choose.Flags = CC_FULLOPEN | CC_RGBINIT;
    EXPECT_FALSE(ChooseColor(&choose)) << "an unanswered dialog is cancelled";
    EXPECT_EQ(choose.rgbResult, RGB(10, 20, 30));

    m_ui.QueueColorAnswer(RGB(1, 2, 3));
    ASSERT_TRUE(ChooseColor(&choose));
    EXPECT_EQ(choose.rgbResult, RGB(1, 2, 3));
    const auto requests = m_ui.ColorDialogs();
    // The cancelled request is recorded too, so the answered one is at index 1. Its initial colour
    // is still the one set at the top.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].initial, RGB(10, 20, 30));
    EXPECT_TRUE(requests[1].flags & CC_FULLOPEN);
}
