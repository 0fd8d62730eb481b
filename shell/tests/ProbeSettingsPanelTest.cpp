// Blind probes of the settings panel (its buttons, their places in the two
// forms, their rights, the page position and the recording-plan flag) and of
// the configuration export and import with their marker file.

#include "shell/ConfigDlg.h"
#include "shell/ConfigRules.h"
#include "shell/ConfigTransfer.h"
#include "shell/KavoVideoMonitorApp.h"
#include "shell/LoginDlg.h"
#include "shell/UserRights.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/pelmar/Pelmar.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/testing/WinTest.h"
#include "platform/win/UiHook.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// Builds a record with just the listed bytes set. The numbers index the array directly, so they
// must lie within 0 to 27.
tagUserRights Rights(std::initializer_list<int> granted)
{
    tagUserRights rights{};
    for (int byte : granted)
        rights.bytes[byte] = 1;
    return rights;
}

} // namespace

// ---- Rights of the buttons ----

TEST(ProbeSettingsPanelRights, SystemWithoutAllRightsAndByte25ClearMayNotImportExportOrChangeThePassword)
{
    // Everything the settings group covers is granted, but byte 25 is not, so being "system" is
    // not enough for import and export.
    const tagUserRights rights = Rights({0, 21, 22, 23, 24});
    const tagConfigButtonRights r = ConfigButtonRights(false, 1, L"system", rights.bytes);
    EXPECT_FALSE(r.importExport);
    EXPECT_FALSE(r.modifyPassword);
    EXPECT_FALSE(r.licensedTo);
    EXPECT_TRUE(r.localSetting);
    EXPECT_TRUE(r.log);
    EXPECT_TRUE(r.pages);
}

TEST(ProbeSettingsPanelRights, TheRightsTableOfThePanel)
{
    // The two extremes separate the sources of a right: with no bytes set a grant must come from
    // the flag, type or name, and with all set a refusal must.
    const tagUserRights none = Rights({});
    const tagUserRights all = Rights({0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                      14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27});

    // All-rights flag set.
    tagConfigButtonRights r = ConfigButtonRights(true, 0, L"admin", none.bytes);
    EXPECT_TRUE(r.localSetting);
    EXPECT_TRUE(r.log);
    EXPECT_TRUE(r.pages);
    // Needs the all-rights flag and a user type other than 0; the same call with type 1 below
    // grants it.
    EXPECT_FALSE(r.licensedTo) << "user type 0";
    EXPECT_TRUE(r.modifyPassword) << "user type 0, not system";
    EXPECT_FALSE(r.importExport);

    r = ConfigButtonRights(true, 1, L"admin", none.bytes);
    EXPECT_TRUE(r.licensedTo);
    EXPECT_TRUE(r.modifyPassword);
    EXPECT_FALSE(r.importExport);

    r = ConfigButtonRights(true, 0, L"system", none.bytes);
    // With the flag set, the name alone decides import and export: "admin" was refused above,
    // "system" is let through.
    EXPECT_TRUE(r.importExport);
    EXPECT_FALSE(r.modifyPassword) << "user type 0 and system";

    // All-rights flag clear: by the bytes.
    r = ConfigButtonRights(false, 1, L"op", none.bytes);
    EXPECT_FALSE(r.localSetting);
    EXPECT_FALSE(r.log);
    EXPECT_FALSE(r.pages);
    EXPECT_FALSE(r.licensedTo);
    EXPECT_TRUE(r.modifyPassword);
    EXPECT_FALSE(r.importExport);

    // One byte at a time ties each button to its own byte: 23 to the local setting, 22 to the log,
    // 24 to the pages.
    r = ConfigButtonRights(false, 1, L"op", Rights({23}).bytes);
    EXPECT_TRUE(r.localSetting);
    EXPECT_FALSE(r.log);
    r = ConfigButtonRights(false, 1, L"op", Rights({22}).bytes);
    EXPECT_TRUE(r.log);
    EXPECT_FALSE(r.pages);
    r = ConfigButtonRights(false, 1, L"op", Rights({24}).bytes);
    EXPECT_TRUE(r.pages);

    r = ConfigButtonRights(false, 1, L"op", all.bytes);
    // Even a full record doesn't replace the all-rights flag for this button.
    EXPECT_FALSE(r.licensedTo);
    EXPECT_FALSE(r.importExport) << "only the user system";

    r = ConfigButtonRights(false, 1, L"system", all.bytes);
    EXPECT_TRUE(r.importExport);
    EXPECT_FALSE(r.modifyPassword);

    // The comparison is exact.
    r = ConfigButtonRights(false, 1, L"System", all.bytes);
    // A capital S makes this an ordinary user, who loses import and export but may change the
    // password.
    EXPECT_FALSE(r.importExport);
    EXPECT_TRUE(r.modifyPassword);
}

TEST(ProbeSettingsPanelPosition, CentredFor1024By768OnTheScreenOr974By718OnThePanel)
{
    // Full screen centres 1024 by 768 on the first rectangle: (1920 - 1024) / 2 = 448 and (1080 -
    // 768) / 2 = 156.
    const POINT full = ConfigPagePosition(true, RECT{0, 0, 1920, 1080}, RECT{0, 0, 1024, 768});
    EXPECT_EQ(full.x, 448);
    EXPECT_EQ(full.y, 156);
    // The screen's own left edge is added, so the page stays on a second monitor that starts at x
    // = 1920.
    const POINT second = ConfigPagePosition(true, RECT{1920, 0, 3840, 1080}, RECT{0, 0, 1024, 768});
    EXPECT_EQ(second.x, 1920 + 448);
    // Docked, the second rectangle counts and the page is 974 by 718: 100 + (1024 - 974) / 2 = 125
    // and 40 + (768 - 718) / 2 = 65.
    const POINT docked = ConfigPagePosition(false, RECT{0, 0, 1920, 1080}, RECT{100, 40, 1124, 808});
    EXPECT_EQ(docked.x, 125);
    EXPECT_EQ(docked.y, 65);
    // Division toward zero on a smaller screen.
    const POINT small = ConfigPagePosition(true, RECT{0, 0, 801, 601}, RECT{});
    // -223 / 2 gives -111 in C++, while a right shift would give -112. The height likewise gives
    // -83, not -84.
    EXPECT_EQ(small.x, (801 - 1024) / 2);
    EXPECT_EQ(small.y, (601 - 768) / 2);
}

// ---- The panel as a window ----

namespace {

class ProbeSettingsPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseSteppedDorvan();
        m_context = CCommonData::GetInstance();
        // The program folder and the configuration handle are put in the shared context before the
        // panel is created, so its start-up code finds them there.
        m_context->m_programFolder = m_folder.Folder() + L"/";
        Kavo_Config_Open(&m_context->m_configHandle);
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"panel parent", WS_POPUP | WS_VISIBLE,
                                      CRect(0, 0, 1024, 768), nullptr, 0));
        ASSERT_TRUE(m_panel.Create(CConfigDlg::IDD, &m_parent));
        m_panel.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The order matters: theApp must stop pointing at m_login before the fixture goes, the
        // panel goes before its parent, and the handle is closed while the context that holds it
        // still exists.
        TearDownLogin();
        m_panel.DestroyWindow();
        m_parent.DestroyWindow();
        Kavo_Config_Close(m_context->m_configHandle);
        CCommonData::DeleteInstance();
        DorvanSetSettings(tagDorvanSettings());
    }
    HWND Button(int id) { return kavo::test::FindChildById(m_panel.GetSafeHwnd(), id); }
    CRect Place(int id)
    {
        CRect rect;
        ::GetWindowRect(Button(id), &rect);
        // Turns screen coordinates into the panel's client coordinates, so the expected places
        // don't depend on where the window stands.
        m_panel.ScreenToClient(&rect);
        return rect;
    }
    CString Caption(int id)
    {
        // FromHandle gives back the skinned object only if one is attached to the window.
        // Otherwise the cast yields null, and the substitute text makes the comparison fail
        // readably.
        auto* button = dynamic_cast<CxSkinButton*>(CWnd::FromHandle(Button(id)));
        return button ? button->m_strCaption : CString(L"<not a skinned button>");
    }
    // Sends the command straight to the panel, so it also works for ids without a button and
    // doesn't depend on a button being enabled or visible.
    void Command(int id) { m_panel.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // The user "system" logged in: the login dialog in its slot holds the user.
    void LogInAsSystem()
    {
        m_login.m_strUserName = L"system";
        m_context->SetWindow(SLOT_LOGIN, &m_login);
        // The old pointer and flag are kept because theApp outlives the fixture; TearDownLogin
        // puts them back.
        m_loginDlg = theApp.m_pLoginDlg;
        theApp.m_pLoginDlg = &m_login;
        m_allRights = theApp.m_bAllRights;
        theApp.m_bAllRights = 1;
        m_restoreRights = true;
    }
    void TearDownLogin()
    {
        // Without a login nothing was saved, and restoring would overwrite theApp with the null
        // pointer and 0 from the member initialisers.
        if (m_restoreRights) {
            theApp.m_bAllRights = m_allRights;
            theApp.m_pLoginDlg = m_loginDlg;
        }
    }

    CTestFolder m_folder{"probe_panel"};
    CCommonData* m_context = nullptr;
    CWnd m_parent;
    CConfigDlg m_panel;
    CLoginDlg m_login;
    int m_allRights = 0;
    CLoginDlg* m_loginDlg = nullptr;
    bool m_restoreRights = false;
    // Must be declared before m_uiScope, which takes a reference to it: members are built in this
    // order and destroyed in reverse.
    kavo::CRecordingResponder m_ui;
    kavo::CScopedUiResponder m_uiScope{m_ui};
};

// The order is the order on the panel, since the layout tests compute each button's place from its
// index here.
const struct
{
    int id;
    LPCTSTR caption;
} kRows[] = {
    {5046, L"Log"},          {5044, L"LocalSetting"},   {5674, L"CImport"},          {5675, L"CExport"},
    {5045, L"Modify Password"}, {5051, L"LicensedToUser"}, {5680, L"Device Config"},  {5681, L"User Config"},
    {5682, L"EMap Config"},  {5683, L"System Config"},  {5684, L"RecPlan Config"},   {5689, L"AlarmRecPlan Config"},
};

} // namespace

TEST_F(ProbeSettingsPanel, TwelveRowsInTheDockedFormWithoutTitleOrCloseButton)
{
    m_panel.SetFullScreenMode(0);
    m_panel.Relayout(0);
    for (int row = 0; row < 12; ++row) {
        SCOPED_TRACE(testing::Message() << "row " << row + 1);
        const HWND button = Button(kRows[row].id);
        ASSERT_NE(button, HWND());
        EXPECT_EQ(Caption(kRows[row].id), LangText(kRows[row].caption));
        // Rows are 36 apart and 28 high, leaving a gap of 8. Row index 0 starts at y = 7, index 11
        // at 7 + 396 = 403.
        EXPECT_EQ(Place(kRows[row].id), CRect(12, 7 + 36 * row, 12 + 140, 7 + 36 * row + 28));
    }
    EXPECT_FALSE(kavo::test::IsVisible(Button(5052)));
    const HWND title = Button(0xFFFF);
    ASSERT_NE(title, HWND());
    EXPECT_FALSE(kavo::test::IsVisible(title));
}

TEST_F(ProbeSettingsPanel, ThePopUpFormStartsAt18And30WithTitleAndCloseButton)
{
    m_panel.SetFullScreenMode(1);
    m_panel.Relayout(0);
    // Same size and spacing as in the docked form, only the origin moves: the last row starts at
    // 30 + 396 = 426.
    for (int row = 0; row < 12; ++row)
        EXPECT_EQ(Place(kRows[row].id), CRect(18, 30 + 36 * row, 18 + 140, 30 + 36 * row + 28)) << "row " << row + 1;
    EXPECT_TRUE(kavo::test::IsVisible(Button(5052)));
    EXPECT_EQ(Place(5052), CRect(162, 4, 175, 17));
    const HWND title = Button(0xFFFF);
    ASSERT_NE(title, HWND());
    EXPECT_TRUE(kavo::test::IsVisible(title));
    auto* titleText = dynamic_cast<CStaticEx*>(CWnd::FromHandle(title));
    ASSERT_NE(titleText, nullptr);
    EXPECT_EQ(titleText->GetText(), LangText(L"Setting"));
    CRect titleRect;
    ::GetWindowRect(title, &titleRect);
    m_panel.ScreenToClient(&titleRect);
    EXPECT_EQ(titleRect, CRect(7, 7, 59, 20));

    Command(5052);
    // Closing only has to hide the panel here; TearDown destroys the window later.
    EXPECT_FALSE(m_panel.IsWindowVisible());
}

TEST_F(ProbeSettingsPanel, RecordingPlanPagesSetTheSharedFlagAndOtherPagesDoNot)
{
    m_context->m_bRecordPlanPaused = 0;
    Command(5683);
    Command(32875);
    // Neither of these two pages is a recording plan, so the flag must still be 0 after both
    // commands.
    EXPECT_EQ(m_context->m_bRecordPlanPaused.load(), 0);
    Command(5684);
    EXPECT_EQ(m_context->m_bRecordPlanPaused.load(), 1);
    // Reset before each further command; otherwise the 1 left by the previous page would let the
    // next check pass on its own.
    m_context->m_bRecordPlanPaused = 0;
    Command(5689);
    EXPECT_EQ(m_context->m_bRecordPlanPaused.load(), 1);
    m_context->m_bRecordPlanPaused = 0;
    Command(32879);
    EXPECT_EQ(m_context->m_bRecordPlanPaused.load(), 1);
}

// ---- Export and import ----

namespace {

void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file can be read right after.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A missing file reads as an empty string, which differs from every text the tests expect.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A database file of the storage module with one local-configuration record.
void MakeDatabase(const fs::path& path, BYTE mark)
{
    fs::create_directories(path.parent_path());
    HANDLE db{};
    ASSERT_GE(kavo_SQLite_Initialize(), 0);
    ASSERT_GE(kavo_SQLite_Connect(path.string().c_str(), &db), 0);
    kavo_SQLite_CreateTab(db);
    // The size matches the buffer in RecordMark. Only the first byte carries the mark, which is
    // enough to tell one database from another.
    BYTE record[2788] = {};
    record[0] = mark;
    kavo_SQLite_AddLocalConfigData(db, record);
    kavo_SQLite_DisConnect(db);
    kavo_SQLite_UnInitialize();
}

BYTE RecordMark(const fs::path& path)
{
    HANDLE db{};
    kavo_SQLite_Initialize();
    if (kavo_SQLite_Connect(path.string().c_str(), &db) < 0)
        return 0xEE;
    // Starts as zeros, so a select that fills nothing in returns 0. Like 0xEE for a failed
    // connection, that is no mark the tests use.
    BYTE record[2788] = {};
    kavo_SQLite_SelectLocalConfigData(db, record);
    kavo_SQLite_DisConnect(db);
    kavo_SQLite_UnInitialize();
    return record[0];
}

class ProbeConfigTransfer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The two databases get different marks, so a mix-up between them would show. The files in
        // "deep" and "sub" are there to prove that sub-folders are left out.
        WriteText(m_program / "KSoft_Config.ini", "[Ex]\nDefend=1\n");
        MakeDatabase(m_program / "VLX480.db", 1);
        MakeDatabase(m_program / "KSoft_Sqlite.db", 2);
        WriteText(m_program / "admin" / "xml" / "system.xml", "<System/>");
        WriteText(m_program / "admin" / "xml" / "deep" / "inner.xml", "<Inner/>");
        WriteText(m_program / "admin" / "Pic" / "map.bmp", "BM");
        WriteText(m_program / "admin" / "Pic" / "sub" / "inner.bmp", "BM2");
        fs::create_directories(m_target);
    }

    CTestFolder m_root{"probe_transfer"};
    // Initialised from m_root, which therefore has to be declared first.
    fs::path m_program = m_root.Path() / "program";
    fs::path m_target = m_root.Path() / "target";
};

} // namespace

TEST_F(ProbeConfigTransfer, ExportCopiesTheFilesAndMarksTheFolderTwiceOver)
{
    fs::create_directories(m_target);
    // The second round exports into a folder that is already filled. The changed text, Defend=2,
    // shows that existing files are replaced, not skipped.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        WriteText(m_program / "KSoft_Config.ini", round == 0 ? "[Ex]\nDefend=1\n" : "[Ex]\nDefend=2\n");
        const tagConfigTransferReport report = ExportConfig(m_program, m_target);
        EXPECT_EQ(report.result, ConfigTransferResult::Done);
        EXPECT_TRUE(fs::exists(m_target / "KavoSoft.ini"));
        EXPECT_EQ(fs::file_size(m_target / "KavoSoft.ini"), 0u);
        EXPECT_EQ(ReadText(m_target / "KSoft_Config.ini"), round == 0 ? "[Ex]\nDefend=1\n" : "[Ex]\nDefend=2\n");
        EXPECT_EQ(RecordMark(m_target / "VLX480.db"), 1);
        EXPECT_EQ(RecordMark(m_target / "KSoft_Sqlite.db"), 2);
        // The "admin" level is dropped on export: admin/xml/system.xml arrives as xml/system.xml.
        EXPECT_EQ(ReadText(m_target / "xml" / "system.xml"), "<System/>");
        EXPECT_EQ(ReadText(m_target / "Pic" / "map.bmp"), "BM");
        // Files in sub-folders are not copied.
        EXPECT_FALSE(fs::exists(m_target / "xml" / "deep"));
        EXPECT_FALSE(fs::exists(m_target / "Pic" / "sub"));
    }
}

TEST_F(ProbeConfigTransfer, ImportWithoutTheMarkerIsRefusedAndTouchesNothing)
{
    // The folder holds a usable configuration with a different value, 9, so only the absent
    // KavoSoft.ini can cause the refusal, and a stray copy would be noticed.
    WriteText(m_target / "KSoft_Config.ini", "[Ex]\nDefend=9\n");
    const tagConfigTransferReport report = ImportConfig(m_program, m_target);
    EXPECT_EQ(report.result, ConfigTransferResult::NoMarker);
    EXPECT_EQ(ReadText(m_program / "KSoft_Config.ini"), "[Ex]\nDefend=1\n");
}

TEST_F(ProbeConfigTransfer, ImportWithAReadOnlyMarkerIsRefused)
{
    // A real export makes the folder complete, which leaves the marker's permissions as the only
    // ground for refusal.
    ASSERT_EQ(ExportConfig(m_program, m_target).result, ConfigTransferResult::Done);
    WriteText(m_target / "KSoft_Config.ini", "[Ex]\nDefend=9\n");
    fs::permissions(m_target / "KavoSoft.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // An account such as root can write the file in spite of its mode, and then the test could not
    // produce the case it is about.
    if (access((m_target / "KavoSoft.ini").c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with rights that write read-only files";
    const tagConfigTransferReport report = ImportConfig(m_program, m_target);
    // A marker that can't be written is reported just like one that is absent.
    EXPECT_EQ(report.result, ConfigTransferResult::NoMarker);
    EXPECT_EQ(ReadText(m_program / "KSoft_Config.ini"), "[Ex]\nDefend=1\n");
}

TEST_F(ProbeConfigTransfer, ImportBringsTheFilesBackAndFlatFilesOfXmlAndPicOnly)
{
    ASSERT_EQ(ExportConfig(m_program, m_target).result, ConfigTransferResult::Done);
    // The export is altered after it was made, so finding 7 in the program folder shows that the
    // data came from there.
    WriteText(m_target / "KSoft_Config.ini", "[Ex]\nDefend=7\n");
    WriteText(m_target / "xml" / "new.xml", "<New/>");
    WriteText(m_target / "xml" / "nested" / "skip.xml", "<Skip/>");
    WriteText(m_target / "Pic" / "new.bmp", "BMn");
    // With the whole tree gone, the import has to create admin/xml and admin/Pic itself.
    fs::remove_all(m_program / "admin");
    fs::remove(m_program / "VLX480.db");
    MakeDatabase(m_target / "VLX480.db", 5);

    const tagConfigTransferReport report = ImportConfig(m_program, m_target);
    EXPECT_EQ(report.result, ConfigTransferResult::Done);
    EXPECT_EQ(ReadText(m_program / "KSoft_Config.ini"), "[Ex]\nDefend=7\n");
    EXPECT_EQ(RecordMark(m_program / "VLX480.db"), 5);
    EXPECT_EQ(RecordMark(m_program / "KSoft_Sqlite.db"), 2);
    EXPECT_EQ(ReadText(m_program / "admin" / "xml" / "new.xml"), "<New/>");
    EXPECT_EQ(ReadText(m_program / "admin" / "xml" / "system.xml"), "<System/>");
    EXPECT_EQ(ReadText(m_program / "admin" / "Pic" / "new.bmp"), "BMn");
    EXPECT_FALSE(fs::exists(m_program / "admin" / "xml" / "nested"));
}

TEST_F(ProbeConfigTransfer, AnExportWithoutXmlOrPicImportsTheThreeFilesAndStillMakesAdminXml)
{
    fs::create_directories(m_target);
    // An empty file is enough as the marker, just as ExportConfig leaves it with 0 bytes.
    WriteText(m_target / "KavoSoft.ini", "");
    WriteText(m_target / "KSoft_Config.ini", "[Ex]\nDefend=3\n");
    MakeDatabase(m_target / "VLX480.db", 6);
    MakeDatabase(m_target / "KSoft_Sqlite.db", 7);
    fs::remove_all(m_program / "admin");

    const tagConfigTransferReport report = ImportConfig(m_program, m_target);
    EXPECT_EQ(report.result, ConfigTransferResult::Done);
    EXPECT_EQ(ReadText(m_program / "KSoft_Config.ini"), "[Ex]\nDefend=3\n");
    EXPECT_EQ(RecordMark(m_program / "VLX480.db"), 6);
    EXPECT_EQ(RecordMark(m_program / "KSoft_Sqlite.db"), 7);
    // The folder is made even though the source has no "xml" to copy.
    EXPECT_TRUE(fs::is_directory(m_program / "admin" / "xml"));
}

TEST_F(ProbeSettingsPanel, TheExportButtonTellsItsResult)
{
    // SetUp made this folder the program folder, so the button exports from here. It has no
    // "admin" folder, and the export must still succeed.
    const fs::path program = m_folder.Path();
    WriteText(program / "KSoft_Config.ini", "[Ex]\nDefend=1\n");
    MakeDatabase(program / "VLX480.db", 1);
    MakeDatabase(program / "KSoft_Sqlite.db", 2);
    const fs::path target = m_folder.Path() / "out";
    fs::create_directories(target);

    // Queued before the command, because Command returns only after the handler has asked for the
    // folder and finished.
    m_ui.QueueFolderAnswer(kavo::WidePath(target));
    // The user "system" with the all-rights flag has the import and export right, as the rights
    // table above shows.
    LogInAsSystem();
    Command(5675);
    auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LangText(L"Success to export config file!"));
    EXPECT_EQ(boxes[0].caption, LangText(L"System Prompt"));
    // The mask keeps just the icon bits of the type, so the choice of buttons doesn't affect the
    // check.
    EXPECT_EQ(boxes[0].type & 0xF0u, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_TRUE(fs::exists(target / "KavoSoft.ini"));

    // Cancelling the folder choice ends without a message.
    Command(5675);
    // Only one folder answer was queued, so the second press gets none. The count covers both
    // presses and must stay at 1.
    EXPECT_EQ(m_ui.MessageBoxes().size(), 1u);
}

TEST_F(ProbeSettingsPanel, TheImportButtonRefusesAFolderWithoutTheMarker)
{
    const fs::path source = m_folder.Path() / "in";
    // The values 9 in the source and 1 in the program folder differ, so the last check can tell
    // whether anything was copied.
    WriteText(source / "KSoft_Config.ini", "[Ex]\nDefend=9\n");
    WriteText(m_folder.Path() / "KSoft_Config.ini", "[Ex]\nDefend=1\n");
    m_ui.QueueFolderAnswer(kavo::WidePath(source));
    LogInAsSystem();
    Command(5674);
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The failure's text, then the file that failed on a line of its own.
    EXPECT_EQ(boxes[0].text.Left(boxes[0].text.Find(L'\n')), LangText(L"Failed to import config file!"));
    // The message has to name the marker, so the operator learns which file stopped the import.
    EXPECT_NE(boxes[0].text.Find(L"KavoSoft.ini"), -1);
    EXPECT_EQ(ReadText(m_folder.Path() / "KSoft_Config.ini"), "[Ex]\nDefend=1\n");
}
