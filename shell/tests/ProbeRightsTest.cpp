// Blind probes of the rights record, the rights file of a user on a server
// and the rights editor: its 27 items, the propagation of a click on a check
// box, "SelectAll" and the saved record.

#include "shell/LicensedToDlg.h"
#include "shell/UserRights.h"
#include "shell/tests/LoginFixture.h"

#include "core/language/InitLanguage.h"
#include "platform/testing/WinTest.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Cursor.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

// These are the keys that the tree test passes through LangText, so each must stay spelled as the
// editor spells it. The index is the item number; items 4 and 24 share one key and differ only by
// parent.
const LPCTSTR kItemTexts[27] = {
    L"MainMonitor",    L"MonitorProject", L"Task",           L"Plan",        L"Imput&Output", L"query",
    L"PlaybackType",   L"Reocrd download", L"LocalFileSearch", L"SearchAlarm", L"AlarmWindow", L"RelateConfig",
    L"AlarmGlobal",    L"AlarmRelate",    L"AlarmConfig",    L"AlarmTask",   L"AlarmPlan",    L"AlarmInputOutput",
    L"AlarmOnOff",     L"TaskAlarmOnOff", L"Emap",           L"Settings",    L"LogSearch",    L"LocalSetting",
    L"Imput&Output",   L"User",           L"Exit",
};
// Index of each item's parent, -1 for the root. Item 15, for example, climbs 14, 10, 0. A parent
// comes before its children in the table.
const int kParents[27] = {-1, 0, 1, 1, 1, 0, 5, 5, 5, 5, 0, 10, 11, 11, 10, 14, 14, 10, 10, 10, 0, 0, 21, 21, 21, 0, 0};

// A file that can't be opened gives an empty vector, so callers assert the size of 28 before they
// index the result.
std::vector<BYTE> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::vector<BYTE>& bytes)
{
    // The load tests write the file before any save could have made the "Right" folder.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class ProbeRightsFile : public ::testing::Test
{
protected:
    CString Program() const { return m_folder.Folder() + L"/"; }
    // Built without RightsFilePath, so a save to a wrong place shows up here as a missing file.
    fs::path File() const { return m_folder.Path() / "Right" / "10.0.0.1_op.pw"; }

    CTestFolder m_folder{"probe_rights"};
};

} // namespace

TEST_F(ProbeRightsFile, TheFileOfUserUOnServerSIsS_U_pwInTheRightFolder)
{
    EXPECT_EQ(RightsFilePath(Program(), L"10.0.0.1", L"op"), Program() + L"Right/10.0.0.1_op.pw");
    tagUserRights rights{};
    SetDefaultRights(rights);
    // Byte 6 is not among the defaults, so the file can only match if the record passed in was
    // written, not a default one.
    rights.bytes[6] = 1;
    ASSERT_TRUE(SaveUserRights(rights, Program(), L"10.0.0.1", L"op"));
    const std::vector<BYTE> bytes = ReadBytes(File());
    ASSERT_EQ(bytes.size(), 28u);
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(bytes[i], (i == 0 || i == 6 || i == 21) ? 1 : 0) << "byte " << i;
}

TEST_F(ProbeRightsFile, AUserOfTypeZeroIsGrantedEverythingWithoutReadingHisFile)
{
    // The file on disk denies everything. Had it been read, the bytes below would be 0 instead of
    // 1.
    WriteBytes(File(), std::vector<BYTE>(28, 0));
    tagUserRights rights{};
    SetDefaultRights(rights);
    int allRights = 0;
    LoadUserRights(rights, allRights, 0, Program(), L"10.0.0.1", L"op");
    EXPECT_EQ(allRights, 1);
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(rights.bytes[i], 1) << "byte " << i;
}

TEST_F(ProbeRightsFile, AnOrdinaryUserGetsHisFileOrKeepsTheRecordWithoutOne)
{
    tagUserRights rights{};
    SetDefaultRights(rights);
    int allRights = 0;
    // No file exists yet, so type 1 must leave the flag at 0 and the record at its defaults, bytes
    // 0 and 21.
    LoadUserRights(rights, allRights, 1, Program(), L"10.0.0.1", L"op");
    EXPECT_EQ(allRights, 0);
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(rights.bytes[i], (i == 0 || i == 21) ? 1 : 0) << "byte " << i;

    // Differs from the defaults both ways: byte 21 goes from 1 to 0, bytes 25 and 26 from 0 to 1.
    // A load that merged the file into the record would fail.
    std::vector<BYTE> file(28, 0);
    file[0] = file[25] = file[26] = 1;
    WriteBytes(File(), file);
    EXPECT_TRUE(LoadUserRights(rights, allRights, 1, Program(), L"10.0.0.1", L"op"));
    EXPECT_EQ(allRights, 0);
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(rights.bytes[i], file[i]) << "byte " << i;
}

TEST(ProbeRightsRecord, DefaultAndAllGrantedRecords)
{
    tagUserRights rights{};
    GrantAllRights(rights);
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(rights.bytes[i], 1);
    // Starts from a record full of ones, so this also proves that the defaults clear the other 26
    // bytes and don't just set 0 and 21.
    SetDefaultRights(rights);
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(rights.bytes[i], (i == 0 || i == 21) ? 1 : 0);
}

namespace {

class ProbeRightsEditor : public ::testing::Test
{
protected:
    void SetUp() override { SetDefaultRights(m_rights); }

    CString Program() const { return m_folder.Folder() + L"/"; }
    fs::path File() const { return m_folder.Path() / "Right" / "10.0.0.1_op.pw"; }

    // Runs a script against the open dialog and returns the DoModal result. The script has to be
    // queued first, because DoModal doesn't return until the dialog ends.
    INT_PTR Run(const std::function<void(CLicensedToDlg&)>& script)
    {
        CLicensedToDlg dlg(m_rights, Program(), L"10.0.0.1", L"op");
        m_runner.RunNext([&] {
            script(dlg);
            // Queued after the script, this ends a dialog that the script left open; otherwise
            // DoModal would keep the test waiting. After OK or Cancel the window may be gone,
            // hence the handle check. 77 differs from both IDOK and IDCANCEL.
            m_runner.RunNext([&] {
                if (dlg.GetSafeHwnd())
                    dlg.EndDialog(77);
            });
        });
        return dlg.DoModal();
    }
    static bool Checked(CLicensedToDlg& dlg, int item) { return dlg.Tree().GetCheck(dlg.Item(item)) != FALSE; }
    // A click on the item's check box, where the tree's hit test finds it.
    static void ClickCheckBox(CLicensedToDlg& dlg, int item)
    {
        CTreeCtrl& tree = dlg.Tree();
        // Expands the parents and scrolls as needed, since GetItemRect fails for an item that is
        // not visible.
        tree.EnsureVisible(dlg.Item(item));
        CRect rect;
        // TRUE asks for the rectangle of the text alone. The check box lies to its left, so the
        // search starts at the text's left edge.
        ASSERT_TRUE(tree.GetItemRect(dlg.Item(item), &rect, TRUE));
        const int y = rect.CenterPoint().y;
        // Steps left one pixel at a time until the hit test reports the state icon of this very
        // item, which avoids assuming any indent or icon width.
        for (int x = rect.left; x >= 0; --x) {
            UINT flags = 0;
            if (tree.HitTest(CPoint(x, y), &flags) == dlg.Item(item) && (flags & TVHT_ONITEMSTATEICON)) {
                // The mouse is where the operator clicks.
                CPoint screen(x, y);
                // Places the real cursor on the same point, so a handler that asks for the cursor
                // position agrees with one that reads the message.
                tree.ClientToScreen(&screen);
                SetCursorPos(screen.x, screen.y);
                kavo::test::Click(tree.GetSafeHwnd(), CPoint(x, y));
                return;
            }
        }
        // FAIL and the ASSERT above leave only this helper; the calling script goes on with its
        // next line.
        FAIL() << "no check box found for item " << item;
    }
    static void Press(CLicensedToDlg& dlg, int id)
    {
        CWnd* button = dlg.GetDlgItem(id);
        // SendMessage returns after the handler has run, so a script can check the result on its
        // next line.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), HandleToLParam(button->GetSafeHwnd()));
    }
    static CString ButtonText(CLicensedToDlg& dlg, int id)
    {
        CString text;
        dlg.GetDlgItemText(id, text);
        return text;
    }

    CTestFolder m_folder{"probe_editor"};
    tagUserRights m_rights{};
    CScriptRunner m_runner;
};

} // namespace

TEST_F(ProbeRightsEditor, TwentySevenItemsInTheirTreeCheckedFromTheRecord)
{
    Run([&](CLicensedToDlg& dlg) {
        CTreeCtrl& tree = dlg.Tree();
        EXPECT_EQ(tree.GetCount(), 27u);
        for (int i = 0; i < 27; ++i) {
            SCOPED_TRACE(testing::Message() << "item " << i);
            const HTREEITEM item = dlg.Item(i);
            ASSERT_TRUE(item);
            EXPECT_EQ(tree.GetItemText(item), LangText(kItemTexts[i]));
            // The item data is one-based: item 0 carries 1 and item 26 carries 27.
            EXPECT_EQ(static_cast<int>(tree.GetItemData(item)), i + 1);
            const HTREEITEM parent = tree.GetParentItem(item);
            if (kParents[i] < 0)
                EXPECT_FALSE(parent);
            else
                EXPECT_EQ(parent, dlg.Item(kParents[i]));
            EXPECT_EQ(Checked(dlg, i), i == 0 || i == 21);
        }
        // Siblings in the table's order: the children of "AlarmWindow".
        HTREEITEM child = tree.GetChildItem(dlg.Item(10));
        // These are the items whose entry in kParents is 10. The walk checks their order, which
        // the parent checks above can't see.
        for (int expected : {11, 14, 17, 18, 19}) {
            EXPECT_EQ(child, dlg.Item(expected));
            child = tree.GetNextSiblingItem(child);
        }
        // The items that occur as a parent in kParents; each must start expanded.
        for (int group : {0, 1, 5, 10, 11, 14, 21})
            EXPECT_NE(tree.GetItemState(dlg.Item(group), TVIS_EXPANDED) & TVIS_EXPANDED, 0u) << "group " << group;
    });
}

TEST_F(ProbeRightsEditor, CheckingAnItemChecksItsAncestorsAndClearingOneClearsItsDescendants)
{
    Run([&](CLicensedToDlg& dlg) {
        ClickCheckBox(dlg, 15); // AlarmTask
        EXPECT_TRUE(Checked(dlg, 15));
        EXPECT_TRUE(Checked(dlg, 14));
        EXPECT_TRUE(Checked(dlg, 10));
        EXPECT_TRUE(Checked(dlg, 0));
        // Checking goes upward only: the sibling 16 and the neighbouring group 11 stay clear.
        EXPECT_FALSE(Checked(dlg, 16));
        EXPECT_FALSE(Checked(dlg, 11));

        ClickCheckBox(dlg, 11); // RelateConfig: checked with everything below it
        EXPECT_TRUE(Checked(dlg, 12));
        EXPECT_TRUE(Checked(dlg, 13));

        ClickCheckBox(dlg, 10); // AlarmWindow cleared: all nine below it
        for (int i = 10; i <= 19; ++i)
            EXPECT_FALSE(Checked(dlg, i)) << "item " << i;
        // Clearing goes downward only, so the root above item 10 and the unrelated item 21 keep
        // their checks.
        EXPECT_TRUE(Checked(dlg, 0));
        EXPECT_TRUE(Checked(dlg, 21));
    });
}

TEST_F(ProbeRightsEditor, TheRootCannotBeToggled)
{
    Run([&](CLicensedToDlg& dlg) {
        ClickCheckBox(dlg, 0);
        // The click neither clears the root nor spreads to its children: 21 stays checked and 1
        // stays clear.
        EXPECT_TRUE(Checked(dlg, 0));
        EXPECT_TRUE(Checked(dlg, 21));
        EXPECT_FALSE(Checked(dlg, 1));
    });
}

TEST_F(ProbeRightsEditor, SelectAllTwice)
{
    Run([&](CLicensedToDlg& dlg) {
        EXPECT_EQ(ButtonText(dlg, 145), LangText(L"SelectAll"));
        Press(dlg, 145);
        for (int i = 0; i < 27; ++i)
            EXPECT_TRUE(Checked(dlg, i)) << "item " << i;
        EXPECT_EQ(ButtonText(dlg, 145), LangText(L"NotSelectAll"));
        // The second press clears item 21 too, although the defaults grant it; only the root stays
        // checked.
        Press(dlg, 145);
        for (int i = 0; i < 27; ++i)
            EXPECT_EQ(Checked(dlg, i), i == 0) << "item " << i;
        EXPECT_EQ(ButtonText(dlg, 145), LangText(L"SelectAll"));
    });
}

TEST_F(ProbeRightsEditor, OkStoresTheRecordAndTheFileWithByte27Zero)
{
    // The items cover bytes 0 to 26, so no check box stands for byte 27. Presetting it to 1 shows
    // that OK itself writes the 0.
    m_rights.bytes[27] = 1;
    const INT_PTR result = Run([&](CLicensedToDlg& dlg) {
        Press(dlg, 145); // everything
        Press(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(m_rights.bytes[i], 1) << "byte " << i;
    EXPECT_EQ(m_rights.bytes[27], 0);
    const std::vector<BYTE> bytes = ReadBytes(File());
    ASSERT_EQ(bytes.size(), 28u);
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(bytes[i], 1) << "byte " << i;
    EXPECT_EQ(bytes[27], 0);
}

TEST_F(ProbeRightsEditor, CancelChangesNeitherTheRecordNorTheFile)
{
    const INT_PTR result = Run([&](CLicensedToDlg& dlg) {
        // Every box is changed before the cancel, so an unchanged record proves that the edits
        // were dropped.
        Press(dlg, 145);
        Press(dlg, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(m_rights.bytes[i], (i == 0 || i == 21) ? 1 : 0) << "byte " << i;
    EXPECT_FALSE(fs::exists(File()));
}
