/*
 * Checks the alarm search page, from its plain rules up to whole searches. The fixtures create the
 * page in a host window, point it at a temporary record folder, pick a tree node, set span and
 * combos and press Search. The search runs apart from the page, so the tests wait until it has
 * stopped and pump the remaining events before they read the list. Records come from day files or
 * from a double of the alarm centre that logs its lookups. Further tests measure texts against the
 * shipped skin and languages, found through KAVO_BIN_DIR.
 */
#include "alarm/engine/AlarmSearchPageRules.h"
#include "alarm/engine/SearchAlarmDlg.h"

#include "core/base/SafeFileName.h"
#include "core/roles/WindowSlots.h"
#include "core/roles/BottomToolTargets.h"
#include "platform/win/WinApp.h"
#include "schemes/MonitorScheme.h"
#include "core/roles/AlarmRecordSource.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/World.h"
#include "organisation/model/TreeNodes.h"
#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"
#include "platform/win/ResourceTable.h"
#include "platform/win/UiHook.h"
#include "toolkit/LoadBmp.h"
#include "toolkit/StaticEx.h"

#include "alarm/engine/tests/AlarmContextSteps.h"
#include "core/events/RoutingMessages.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "testsupport/ShippedLanguage.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"
#include "toolkit/ColumnFit.h"
#include "toolkit/ProcessListLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <set>
#include <functional>
#include <cstdio>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace kavo::test;

namespace {

// Takes the translator's place and gives back the key itself, so the rule tests compare with keys
// and need no language loaded.
std::wstring Key(const wchar_t* key)
{
    return key;
}

TEST(AlarmSearchPageRules, KindIndexFiveAndSixSearchDisconnectionAndHostAlarms)
{
    // The combo's positions run without a gap but the kinds do not: 5 and 6 are left out, so index
    // 5 gives kind 7 and index 6 gives kind 8.
    const int expected[] = {0, 1, 2, 3, 4, 7, 8};
    for (int index = 0; index < 7; ++index)
        EXPECT_EQ(KindFilterOfIndex(index), expected[index]) << index;
}

TEST(AlarmSearchPageRules, EventAndStateTextsByKindAndConfirmation)
{
    AlarmRecordEntry record;
    std::strcpy(record.deviceName, "Cam");
    std::strcpy(record.channelName, "Ch1");
    record.alarmType = 1;
    EXPECT_EQ(AlarmEventText(record, Key), L"Alarm(VideoLose)! Device: Cam, Channel: Ch1");
    // Kind 7 concerns the device as a whole, so its text leaves the channel out even though
    // channelName is still set. Kind 0 below gives the bare word without any source.
    record.alarmType = 7;
    EXPECT_EQ(AlarmEventText(record, Key), L"Alarm(Discon)! Device: Cam");
    record.alarmType = 0;
    EXPECT_EQ(AlarmEventText(record, Key), L"Alarm");
    EXPECT_EQ(AlarmStateText(1, Key), L"NoConfirm(Exit)");
    EXPECT_EQ(AlarmStateText(0, Key), L"NoConfirm");
    // 0 and 1 both read as unconfirmed and differ only in the suffix. 99 is a value that is
    // neither, and it reads as confirmed.
    EXPECT_EQ(AlarmStateText(99, Key), L"AlarmConfirm");
    EXPECT_EQ(AlarmTimeText(1, 1), L"");
}

TEST(AlarmSearchPageRules, DepartmentCollectsItsSubDepartmentsDevices)
{
    CFLDepartment root;
    auto* sub = new CFLDepartment;
    auto* device = new CFLDevice;
    std::strcpy(device->deviceId, "D9");
    device->rights.listed = 1;
    sub->AddDevice(0, device);
    root.AddDepartment(0, sub);
    tagAlarmSearchConditions c;
    // The second argument chooses what is gathered: 0 the devices, 1 the alarm hosts. D9 hangs one
    // level below the root, so finding it shows that the walk goes down into sub-departments.
    ASSERT_TRUE(SetSearchScope(&root, 0, c));
    EXPECT_EQ(c.scope, 0);
    EXPECT_EQ(c.deptDevices, (std::set<std::string>{"D9"}));
}

// "Headquarters" of the shipped world as the platform gives it to each user:
// the default operator's scope holds his devices and host alone.
TEST(AlarmSearchPageRules, TheDepartmentScopeHoldsOnlyTheUsersSources)
{
    struct Case
    {
        const char* user;
        size_t devices;
        std::set<std::string> hosts;
    };
    const Case cases[] = {{"operator", 10, {"H-2"}}, {"admin", 20, {"H-1", "H-2"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // Each user gets a new world and context, so nothing the operator's login loaded can be
        // counted for the admin.
        auto world = std::make_shared<CSimWorld>();
        std::string error;
        // KAVO_BIN_DIR must be set in the environment, as the path is built from it directly.
        ASSERT_TRUE(world->Load(std::string(std::getenv("KAVO_BIN_DIR")) + "/sim/world.xml", &error)) << error;
        CTestContext context = CTestContextBuilder().World(world).Directory().Build();
        SendLogin(*context, c.user, c.user);
        DorvanRunPending(StandIn(*context));
        COrganizationDirectory* directory = GetOrgDirectory(context.get());
        // Runs after the login has been handled, so that the directory is filled with what this
        // user is given.
        directory->Reload();
        CFLDepartment* headquarters = directory->FindDepartment(1);
        ASSERT_NE(headquarters, nullptr);
        tagAlarmSearchConditions devices;
        ASSERT_TRUE(SetSearchScope(headquarters, 0, devices));
        EXPECT_EQ(devices.deptDevices.size(), c.devices);
        // The counts alone could match with the wrong devices. 5007 must be in the scope of 20 and
        // missing from the scope of 10.
        EXPECT_EQ(devices.deptDevices.count("5007"), c.devices == 20 ? 1u : 0u) << "Window IPC 7";
        tagAlarmSearchConditions hosts;
        ASSERT_TRUE(SetSearchScope(headquarters, 1, hosts));
        EXPECT_EQ(hosts.deptHosts, c.hosts);
    }
}

// The application as the page reads the login and the all-rights flag.
class CSearchUserApp : public CWinApp, public IBottomToolApp
{
public:
    const BYTE* GetUserRights() const override { return rights; }
    bool HasAllRights() const override { return allRights; }
    int GetMaxScreenCount() const override { return 16; }
    bool IsBoardOn() const override { return false; }
    bool IsScreenLocked() const override { return false; }
    CMonitorScheme& GetPlanScheme() override { return scheme; }
    CMonitorScheme& GetStateScheme() override { return scheme; }
    bool IsPlanLoaded() const override { return true; }
    void LoadPlanFile() override {}
    void MarkPlanNotLoaded() override {}
    int SavePlanScheme() override { return 0; }
    int SaveStateScheme(int) override { return 0; }
    void LoadStateScheme(int) override {}
    CString GetAutoTaskName() const override { return CString(); }
    int GetAutoTaskId() const override { return 0; }
    // Comes first in the name of a day file, before the user and the date.
    CString GetLoginServer() const override { return L"10.0.0.1"; }
    CString GetLoginUser() const override { return L"admin"; }
    int GetLoginStateOption() const override { return 0; }
    int GetWindowMonitor(int) const override { return 0; }
    bool GetMonitorRect(int, RECT*) const override { return false; }
    std::vector<int> GetCpuHistory() const override { return {}; }

    BYTE rights[28] = {};
    bool allRights = false;
    CMonitorScheme scheme;
};

// A bare popup without controls of its own; the fixtures use it only as the parent of the page.
const kavo::res::DialogEntry kHost = {
    1, WS_POPUP, 0, 0, 0, 700, 500, L"", 0, L"", 0, 0, 0, 0, L"", nullptr, 0};

class SearchAlarmPageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder().Build();
        ASSERT_TRUE(m_host.CreateIndirect(&kHost, nullptr));
        ASSERT_TRUE(m_page.Create(CSearchAlarmDlg::IDD, &m_host));
        // The file search looks below this folder, so it finds the day files a test writes there
        // and no others.
        m_page.SetRecordRoot(m_folder.Path().string());
        std::strcpy(m_device.deviceId, "D001");
        std::strcpy(m_device.deviceName, "Cam1");
    }
    void TearDown() override
    {
        // The page is a child of the host window and goes first. The context is released last,
        // when no window is left that could still ask it for something.
        m_page.DestroyWindow();
        m_host.DestroyWindow();
        m_context.reset();
    }

    void WriteDay(const std::string& text)
    {
        // These tests run without a login unless they bring their own application, so the server
        // and the user in the path are both what SafeFileName makes of an empty name. The path is
        // user/server_user_date.txt.
        const CString none;
        const auto user = m_folder.Path() / kavo::ToNarrow(SafeFileName(none).GetString(), CP_UTF8);
        std::filesystem::create_directories(user);
        const std::string prefix = kavo::ToNarrow(SafeFileName(none).GetString(), CP_UTF8) + "_" +
                                   kavo::ToNarrow(SafeFileName(none).GetString(), CP_UTF8);
        // Opened without append, so a second call in one test replaces the day's records. Binary
        // mode keeps the \r\n of the lines as written.
        std::ofstream(user / (prefix + "_2020-01-01.txt"), std::ios::binary) << text;
    }

    void SelectDevice()
    {
        const HTREEITEM item = m_page.Tree().InsertItem(L"Cam1");
        // The page learns which node is picked from the item's data, which is made from the
        // device's address. m_device therefore has to live as long as the item; TearDown destroys
        // the page while the fixture still holds it.
        m_page.Tree().SetItemData(item, DataOfNode(&m_device));
        m_page.Tree().SelectItem(item);
    }

    void SearchDay(int fromHour, int toHour, int kindIndex, int stateIndex)
    {
        // Minutes and seconds of both ends stay 0, so 9 and 11 mean 09:00:00 to 11:00:00. The call
        // returns once Search has been pressed, and the search may then still be running.
        SYSTEMTIME day{};
        day.wYear = 2020;
        day.wMonth = 1;
        day.wDay = 1;
        SYSTEMTIME begin = day;
        begin.wHour = static_cast<WORD>(fromHour);
        SYSTEMTIME end = day;
        end.wHour = static_cast<WORD>(toHour);
        m_page.SetSpan(day, begin, end);
        m_page.SelectCombos(kindIndex, stateIndex);
        Press(CSearchAlarmDlg::IDC_SA_SEARCH);
    }

    void Press(int id) { m_page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    // Searches 09:00 to 11:00 and waits until the list is filled.
    void SearchAll(int kindIndex, int stateIndex)
    {
        SearchDay(9, 11, kindIndex, stateIndex);
        // A failed ASSERT leaves only this helper and not the calling test, which then goes on to
        // its own checks.
        ASSERT_TRUE(PumpUntil([this] { return !m_page.SearchRun().Running(); }));
        // The run can be over before its messages to the page have been handled. Without this the
        // list could still be short when it is read.
        PumpEvents();
    }

    CString Finished(int count)
    {
        CString text;
        text.Format(LangText(L"Search is finished!Total num %d result"), count);
        return text;
    }

    CString Cell(int row, int column) { return m_page.ResultList().GetItemText(row, column); }
    // The appear-time column of every listed row.
    std::vector<CString> ListedTimes()
    {
        std::vector<CString> times;
        for (int row = 0; row < m_page.ResultList().GetItemCount(); ++row)
            times.push_back(m_page.ResultList().GetItemText(row, 4));
        return times;
    }

    CTestFolder m_folder{"SearchAlarmPage"};
    CTestContext m_context;
    CDialog m_host{1, nullptr};
    CSearchAlarmDlg m_page;
    // Without a type it is searched with scope 1. A test that sets deviceType to "IPC" gets scope
    // 2.
    CFLDevice m_device;
};

TEST_F(SearchAlarmPageTest, EqualBeginAndEndIsRefused)
{
    SelectDevice();
    // 10:00:00 to 10:00:00 is an empty span. It is refused with the text for a begin after the
    // end, and no search is started.
    SearchDay(10, 10, 0, 0);
    EXPECT_EQ(m_page.GetStatusText(), LangText(L"Begin Date greater than End Date!"));
    EXPECT_FALSE(m_page.SearchRun().Running());
}

TEST_F(SearchAlarmPageTest, NoSelectionAsksForATreeItem)
{
    // The span is valid here, so the refusal can only come from the missing selection.
    SearchDay(9, 11, 0, 0);
    EXPECT_EQ(m_page.GetStatusText(), LangText(L"Please select tree item first!"));
}

TEST_F(SearchAlarmPageTest, FoundRecordsAreListedAndTheirLinksShown)
{
    // Fields are parted by the two characters / and t, not by a tab. Counted from 0, field 3 is
    // the kind, 4 the start, 5 the end, 6 the confirmation and 7 the linked resources. Of the
    // three lines only the first is listed: the second has a confirm time and the search asks for
    // unconfirmed records, the third belongs to D002.
    WriteDay("Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:00:00/t/t/tA(D001)&Ch1(1)&c&d&/t/t/t/t\r\n"
             "Cam1(D001)/tCh1(1)/tx/tMotion Detect/t2020-01-01 10:30:00/t/t2020-01-01 10:31:00/t/t/t/t/t\r\n"
             "Cam2(D002)/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:40:00/t/t/t/t/t/t/t\r\n");
    SelectDevice();
    SearchDay(9, 11, 0, 0);
    ASSERT_TRUE(PumpUntil([this] { return !m_page.SearchRun().Running() && m_page.ResultList().GetItemCount() > 0; }));
    PumpEvents();
    EXPECT_EQ(m_page.Conditions().scope, 1);
    EXPECT_EQ(m_page.Conditions().statusFilter, 0);
    ASSERT_EQ(m_page.ResultList().GetItemCount(), 1);
    EXPECT_EQ(m_page.ResultList().GetItemText(0, 2), LangText(L"NoConfirm") + L"(" + LangText(L"Exit") + L")");
    EXPECT_EQ(m_page.ResultList().GetItemText(0, 4), CString(L"2020-01-01 10:00:00"));
    EXPECT_EQ(m_page.ResultList().GetItemText(0, 6), CString(L""));
    {
        CListCtrl& list = m_page.ResultList();
        CClientDC dc(&list);
        // A device context starts with a default font, so the list's own font is selected first;
        // otherwise the widths would be measured for other letters than the list draws.
        if (list.GetFont())
            dc.SelectObject(list.GetFont());
        // Columns 5 and 6 can be empty in this record but take times of the same form, so the
        // appear time in column 4 serves as the measure for all three.
        for (const int column : {4, 5, 6})
            EXPECT_GE(list.GetColumnWidth(column), dc.GetTextExtent(list.GetItemText(0, 4)).cx + kColumnTextMargin)
                << "a time is cut in column " << column;
    }

    // Row 0, column 3 is the Link cell. The resource "A(D001)&Ch1(1)" is taken apart for the
    // dialog: the names go to columns 1 and 2 of its first row, without the parts in brackets.
    m_page.SendMessage(WM_PLIST_LABELBUTTON, MAKEWPARAM(0, 3), 0);
    EXPECT_TRUE(m_page.LinkDialog().IsWindowVisible());
    EXPECT_EQ(m_page.LinkDialog().RowText(0, 1), CString(L"A"));
    EXPECT_EQ(m_page.LinkDialog().RowText(0, 2), CString(L"Ch1"));
    EXPECT_EQ(m_page.LinkDialog().RowText(1, 1), CString(L""));
}

// The state column holds its longest state whole in either language.
TEST_F(SearchAlarmPageTest, TheStateColumnHoldsItsTextsWholeInBothLanguages)
{
    for (const int language : {2, 1}) {
        // The page is created after the switch, so its columns are set up in the language under
        // test. DeleteInstance at the end of the pass drops that language again.
        UseShippedLanguage(language);
        CSearchAlarmDlg page;
        ASSERT_TRUE(page.Create(CSearchAlarmDlg::IDD, &m_host));
        CListCtrl& list = page.ResultList();
        CClientDC dc(&list);
        if (list.GetFont())
            dc.SelectObject(list.GetFont());
        // The states are composed here from the same keys as in the list. The longest one differs
        // between languages, so all three are measured.
        for (const CString& state : {LangText(L"NoConfirm") + L"(" + LangText(L"Exit") + L")",
                                     LangText(L"NoConfirm"), LangText(L"AlarmConfirm")})
            EXPECT_GE(list.GetColumnWidth(2), dc.GetTextExtent(state).cx + kColumnTextMargin)
                << language << ": \"" << kavo::ToNarrow(state.GetString()) << "\" is cut";
        page.DestroyWindow();
        CInitLanguage::DeleteInstance();
    }
}

TEST_F(SearchAlarmPageTest, AConfirmedRecordIsListedOnlyUnderAlarmOkWithItsTimes)
{
    // The kind is written as the current language words it, because the search recognises a
    // record's kind by its text. Disappear and confirm times are both filled, two and five minutes
    // after the start.
    WriteDay("Cam1(D001)/tCh1(1)/tx/t" + kavo::ToNarrow(LangText(L"Motion Detect").GetString()) +
             "/t2020-01-01 10:00:00/t2020-01-01 10:02:00/t2020-01-01 10:05:00/t/t/t/t/t\r\n");
    SelectDevice();
    // State index 0 asks for unconfirmed records, so this one is dropped. The status line still
    // reports a finished search, with the count 0.
    SearchAll(0, 0);
    EXPECT_EQ(m_page.ResultList().GetItemCount(), 0);
    EXPECT_EQ(m_page.GetStatusText(), Finished(0));

    // Kind index 3 is motion and state index 1 confirmed, the pair that fits the record.
    SearchAll(3, 1);
    ASSERT_EQ(m_page.ResultList().GetItemCount(), 1);
    EXPECT_EQ(Cell(0, 1), LangText(L"Alarm") + L"(" + LangText(L"Motion Detect") + L")! " + LangText(L"Device") +
                              L": Cam1, " + LangText(L"Channel") + L": Ch1");
    EXPECT_EQ(Cell(0, 2), LangText(L"AlarmConfirm"));
    EXPECT_EQ(Cell(0, 5), CString(L"2020-01-01 10:02:00"));
    EXPECT_EQ(Cell(0, 6), CString(L"2020-01-01 10:05:00"));
    // A row without a button may have no cell controls at all or have none in column 3, so both
    // are accepted.
    const tagCellControls* cells = m_page.ResultList().FindCells(0);
    EXPECT_TRUE(cells == nullptr || cells->type[3] == kCellNone) << "no Link button without linked resources";
    EXPECT_EQ(Cell(0, 3), CString(L"0")) << "a record without linked resources counts 0";
}

TEST_F(SearchAlarmPageTest, ThePageLaysOutItsControlsAndFillsItsCombos)
{
    // x, y, width, height in the page.
    const auto place = [this](int id) {
        CRect rect;
        // The window's rectangle comes in screen coordinates and is turned into the page's, so the
        // expected numbers do not depend on where the host window stands.
        m_page.GetDlgItem(id)->GetWindowRect(&rect);
        m_page.ScreenToClient(&rect);
        return std::vector<int>{rect.left, rect.top, rect.Width(), rect.Height()};
    };
    EXPECT_EQ(place(CSearchAlarmDlg::IDC_SA_TREE), (std::vector<int>{24, 50, 255, 657}));
    EXPECT_EQ(place(CSearchAlarmDlg::IDC_SA_LIST), (std::vector<int>{305, 77, 698, 638}));
    // 99, not 96: at 96 the drop button hides the last digit of the day.
    EXPECT_EQ(place(CSearchAlarmDlg::IDC_SA_DATE), (std::vector<int>{355, 18, 99, 21}));
    EXPECT_EQ(place(CSearchAlarmDlg::IDC_SA_BEGIN), (std::vector<int>{520, 18, 85, 21}));
    EXPECT_EQ(place(CSearchAlarmDlg::IDC_SA_END), (std::vector<int>{685, 18, 85, 21}));

    const auto items = [this](int id) {
        auto* combo = static_cast<CComboBox*>(m_page.GetDlgItem(id));
        std::vector<CString> texts;
        for (int i = 0; i < combo->GetCount(); ++i) {
            CString text;
            combo->GetLBText(i, text);
            texts.push_back(text);
        }
        // The first entry is the preset one in both combos, so a page left untouched searches for
        // unconfirmed alarms of all kinds.
        EXPECT_EQ(combo->GetCurSel(), 0) << id;
        return texts;
    };
    // The order matters, not just the texts: the position is what KindFilterOfIndex turns into a
    // kind. "Discon" at position 5 must give 7 and "HostAlarm" at position 6 must give 8.
    EXPECT_EQ(items(CSearchAlarmDlg::IDC_SA_KIND),
              (std::vector<CString>{LangText(L"AllInfo"), LangText(L"Video Lose"), LangText(L"OutAlarm"),
                                    LangText(L"Dynamic Detect"), LangText(L"Video Cover"), LangText(L"Discon"),
                                    LangText(L"HostAlarm")}));
    EXPECT_EQ(items(CSearchAlarmDlg::IDC_SA_STATE),
              (std::vector<CString>{LangText(L"NoConfirm"), LangText(L"AlarmOK")}));

    CHeaderCtrl* header = m_page.ResultList().GetHeaderCtrl();
    ASSERT_EQ(header->GetItemCount(), 7);
    // These tests address columns by bare number, 3 for the link button and 4 to 6 for the times,
    // so a column that moves here has to move in them as well.
    const wchar_t* titles[7] = {L"SerialNum", L"EventDescribe", L"State", L"Link", L"AppearTime", L"DisappearTime",
                                L"ConfirmTime"};
    for (int column = 0; column < 7; ++column) {
        wchar_t text[128] = {};
        LVCOLUMN info{};
        info.mask = LVCF_TEXT;
        info.pszText = text;
        info.cchTextMax = 128;
        ASSERT_TRUE(m_page.ResultList().GetColumn(column, &info));
        EXPECT_EQ(CString(text), LangText(titles[column])) << column;
    }

    SYSTEMTIME begin{};
    SYSTEMTIME end{};
    static_cast<CDateTimeCtrl*>(m_page.GetDlgItem(CSearchAlarmDlg::IDC_SA_BEGIN))->GetTime(&begin);
    static_cast<CDateTimeCtrl*>(m_page.GetDlgItem(CSearchAlarmDlg::IDC_SA_END))->GetTime(&end);
    // Since both ends of a span are included, 00:00:00 to 23:59:59 covers the day to its last
    // second.
    EXPECT_EQ(std::vector<int>({begin.wHour, begin.wMinute, begin.wSecond}), std::vector<int>({0, 0, 0}));
    EXPECT_EQ(std::vector<int>({end.wHour, end.wMinute, end.wSecond}), std::vector<int>({23, 59, 59}));
}

// The user list: the logged-in user alone without all rights; with them also
// every other visible user folder of the program's "log" folder (a name in
// another case is another user). Searching a listed user reads that user's
// day files, named with the login's server.
TEST_F(SearchAlarmPageTest, TheUserListOffersOtherUsersFoldersOnlyWithAllRights)
{
    // While this object lives the page finds its login here, so user and server are no longer
    // empty as in the other tests of this fixture.
    CSearchUserApp app;
    const std::filesystem::path program = m_folder.Path() / "program";
    std::filesystem::create_directories(program);
    m_context->m_programFolder = CString((program.string() + "/").c_str());
    const auto users = [this] {
        // Filled anew on every call, because the test changes the folders and the rights in
        // between.
        m_page.FillUserCombo();
        auto* combo = static_cast<CComboBox*>(m_page.GetDlgItem(CSearchAlarmDlg::IDC_SA_USER));
        std::vector<CString> texts;
        for (int i = 0; i < combo->GetCount(); ++i) {
            CString text;
            combo->GetLBText(i, text);
            texts.push_back(text);
        }
        EXPECT_EQ(combo->GetCurSel(), 0);
        return texts;
    };
    app.allRights = true;
    EXPECT_EQ(users(), (std::vector<CString>{L"admin"}));
    EXPECT_TRUE(std::filesystem::is_directory(program / "log")) << "the log folder is made when missing";
    // "admin" is the login's own folder and must not show up a second time, and ".hidden" is
    // skipped. "admin" and "Admin" can both exist only on a file system that tells upper and lower
    // case apart.
    for (const char* folder : {"bob", "admin", "Admin", ".hidden"})
        std::filesystem::create_directories(program / "log" / folder);
    // A plain file among the user folders; it must not be offered as a user.
    std::ofstream(program / "log" / "error.txt") << "x";

    app.allRights = false;
    EXPECT_EQ(users(), (std::vector<CString>{L"admin"}));
    app.allRights = true;
    std::vector<CString> listed = users();
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front(), CString(L"admin"));
    // A directory is listed in no fixed order, so everything behind the first entry is sorted
    // before the comparison. The first entry stays in place because the logged-in user has to
    // lead.
    std::sort(listed.begin() + 1, listed.end());
    EXPECT_EQ(listed, (std::vector<CString>{L"admin", L"Admin", L"bob"}));

    // The user list is read from the program's "log" folder, the day files from the record root.
    // These are two places here, so bob needs a folder in each.
    std::filesystem::create_directories(m_folder.Path() / "bob");
    std::ofstream(m_folder.Path() / "bob" / "10.0.0.1_bob_2020-01-01.txt", std::ios::binary)
        << "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:00:00/t/t/t/t/t/t/t\r\n";
    auto* combo = static_cast<CComboBox*>(m_page.GetDlgItem(CSearchAlarmDlg::IDC_SA_USER));
    combo->SetCurSel(combo->FindStringExact(-1, L"bob"));
    SelectDevice();
    SearchAll(0, 0);
    EXPECT_EQ(m_page.ResultList().GetItemCount(), 1) << "bob's record of the day";
    // Device, day and span stay as they were and only the user changes, so the empty result shows
    // that the chosen user decides which file is read.
    combo->SetCurSel(0);
    SearchAll(0, 0);
    EXPECT_EQ(m_page.ResultList().GetItemCount(), 0) << "admin has no day file";
}

TEST_F(SearchAlarmPageTest, FailedThreadStartShowsTheFailureAndClearsTheSearch)
{
    // Reports failure without ever running the body, as when no thread can be created.
    m_page.SearchRun().SetStartFn([](std::function<void()>) { return false; });
    SelectDevice();
    SearchDay(9, 11, 0, 0);
    EXPECT_EQ(m_page.GetStatusText(), LangText(L"Failed to start the search!"));
    EXPECT_FALSE(m_page.SearchRun().Running());
    // FALSE lets the window close. Had the failed start left the search marked as running, the
    // page would ask and stay open.
    EXPECT_EQ(m_page.CheckCloseWhileSearching(), FALSE);
}

TEST_F(SearchAlarmPageTest, KindTextsOfEveryLanguageFileAreRecognised)
{
    CTestFolder languages("SearchAlarmLanguages");
    // A # in a language file stands for a blank: "Perte#video" is expected back as "Perte video".
    // The real blank in "Alarme hote" is kept as it is.
    std::ofstream(languages.Path() / "Other.ini", std::ios::binary)
        << "[String]\r\nVideo Lose=Perte#video\r\nHostAlarm=Alarme hote\r\n";
    m_page.SetLanguageFolder(languages.Path().string());
    const auto texts = m_page.RecordKindTexts();
    const auto has = [&texts](const char* text, int kind) {
        return std::find(texts.begin(), texts.end(), std::make_pair(std::string(text), kind)) != texts.end();
    };
    EXPECT_TRUE(has("Video Lose", 1));
    EXPECT_TRUE(has("Perte video", 1));
    EXPECT_TRUE(has("Alarme hote", 8));

    WriteDay("Cam1(D001)/tCh1(1)/tx/tPerte video/t2020-01-01 10:00:00/t/t/t/t/t/t/t\r\n");
    SelectDevice();
    // Kind index 1 asks for kind 1 alone, so the line is found only if "Perte video" is recognised
    // as video loss, although the page itself does not run in that language.
    SearchDay(9, 11, 1, 0);
    ASSERT_TRUE(PumpUntil([this] { return !m_page.SearchRun().Running() && m_page.ResultList().GetItemCount() > 0; }));
    EXPECT_EQ(m_page.Results().begin()->second.alarmType, 1);
}

// How far a label of the status line, on the page and of this size, writes
// a text: the right edge of its ink in a label wide enough for all of it.
int InkWidth(CWnd& page, int height, const CString& text)
{
    CStaticEx label;
    label.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, height), &page, 0xFFFF);
    // The text has to differ in colour from what lies behind it, or the comparison below would see
    // no ink.
    label.m_clrStaticText = RGB(255, 255, 255);
    const CGrabbedImage empty = Grab(label.GetSafeHwnd());
    label.SetText(text);
    const CGrabbedImage written = Grab(label.GetSafeHwnd());
    // Compares the label before and after writing. A differing pixel at x ends at x + 1, so ink
    // whose last pixel is at 120 gives 121; a text that leaves no mark gives 0.
    int right = 0;
    for (int y = 0; y < written.height; ++y)
        for (int x = 0; x < written.width; ++x)
            if (written.Pixel(x, y) != empty.Pixel(x, y))
                right = std::max(right, x + 1);
    // Taken off the page again, so that the label of the next measurement does not lie over this
    // one.
    label.DestroyWindow();
    return right;
}

// The status line of the skin holds every text the page writes there, in the
// shipped languages: the count of a finished search and the refusals.
TEST_F(SearchAlarmPageTest, TheStatusLineHoldsItsTextsInTheShippedLanguages)
{
    const std::string bin = std::getenv("KAVO_BIN_DIR");
    const CRect line = CLoadBmp::ReadControlRect(L"Result", L"StaticText",
                                                 CString((bin + "/Interface/SearchAlarm_config.ini").c_str()));
    ASSERT_FALSE(line.IsRectEmpty());
    // Three records inside the span, so that the finished text carries the 3 looked for below.
    WriteDay("Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:00:00/t/t/t/t/t/t/t\r\n"
             "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:10:00/t/t/t/t/t/t/t\r\n"
             "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:20:00/t/t/t/t/t/t/t\r\n");
    SelectDevice();
    for (int code : {2, 1}) {
        SCOPED_TRACE(code == 2 ? "English" : "Chinese");
        UseShippedLanguage(code);
        SearchDay(9, 11, 0, 0);
        ASSERT_TRUE(PumpUntil([this] { return !m_page.SearchRun().Running() && m_page.ResultList().GetItemCount() == 3; }));
        PumpEvents();
        // The finished text is taken from the page after a real search. The other texts are
        // fetched by their keys, which spares the test from bringing about each refusal.
        std::vector<CString> texts = {m_page.GetStatusText()};
        for (const wchar_t* key : {L"Faied to exit Searching Thread!Waiting...", L"Searching is doing!",
                                   L"Searching had been stopped!", L"Begin Date greater than End Date!",
                                   L"Please select tree item first!", L"Search is doing...",
                                   L"Failed to start the search!"})
            texts.push_back(LangText(key));
        // Dropped only after all texts have been gathered; the measuring below works on these
        // copies.
        CInitLanguage::DeleteInstance();
        EXPECT_NE(texts[0].Find(L"3"), -1) << "the count of the finished search";
        for (const CString& text : texts)
            EXPECT_LE(InkWidth(m_page, line.Height(), text), line.Width())
                << kavo::ToNarrow(std::wstring_view(text.GetString(), static_cast<std::size_t>(text.GetLength())), CP_UTF8);
    }
}

// The labels of the search rows, as the skin places them and the page writes
// them in the shipped languages, keep a few pixels from the control before
// them and from the control they name: the pickers where the page puts them,
// the combos and the Search button where the skin does.
TEST_F(SearchAlarmPageTest, TheSearchRowsLabelsKeepClearOfTheirControls)
{
    // The least distance accepted, in pixels.
    constexpr int kGap = 4;
    const std::string bin = std::getenv("KAVO_BIN_DIR");
    const CString ini((bin + "/Interface/SearchAlarm_config.ini").c_str());
    std::vector<CRect> controls;
    for (int id : {CSearchAlarmDlg::IDC_SA_DATE, CSearchAlarmDlg::IDC_SA_BEGIN, CSearchAlarmDlg::IDC_SA_END}) {
        CRect rect;
        m_page.GetDlgItem(id)->GetWindowRect(&rect);
        m_page.ScreenToClient(&rect);
        controls.push_back(rect);
    }
    for (const wchar_t* combo : {L"UserList", L"AlarmType", L"AlarmStatus"})
        controls.push_back(CLoadBmp::ReadControlRect(combo, L"Combo", ini));
    controls.push_back(CLoadBmp::ReadControlRect(L"Search", L"MainButtons", ini));
    const struct
    {
        // The entry in the skin's file; key is the text's key in the language file. They can
        // differ: the label "AlarmStatus" is written with "Status".
        const wchar_t* name;
        const wchar_t* key;
    } labels[] = {{L"Date", L"Date"},           {L"StartTime", L"StartTime"}, {L"EndTime", L"EndTime"},
                  {L"AlarmType", L"Alarm Type"}, {L"AlarmStatus", L"Status"},  {L"UserList", L"UserList"}};
    for (int code : {2, 1}) {
        UseShippedLanguage(code);
        for (const auto& label : labels) {
            const CRect rect = CLoadBmp::ReadControlRect(label.name, L"StaticText", ini);
            ASSERT_FALSE(rect.IsRectEmpty());
            // Where the written text ends, not where the label's rectangle ends. The rectangle may
            // reach further right than its ink.
            const int inkRight = rect.left + InkWidth(m_page, rect.Height(), LangText(label.key));
            for (const CRect& control : controls) {
                // Only controls level with the label matter. One that ends at or above the label's
                // top, or starts at or below its bottom, belongs to another row.
                if (control.bottom <= rect.top || control.top >= rect.bottom)
                    continue;
                const std::string where = (code == 2 ? "English " : "Chinese ") + kavo::ToNarrow(label.name, CP_UTF8);
                // A control that starts at or right of the label's left edge must keep its
                // distance from the ink: with the date picker at 355, ink ending at 351 just
                // passes and at 352 fails. A control that starts further left must end at least 4
                // before the label begins.
                if (control.left >= rect.left)
                    EXPECT_GE(control.left - inkRight, kGap) << where << " before the control at " << control.left;
                else
                    EXPECT_GE(rect.left - control.right, kGap) << where << " after the control ending at " << control.right;
            }
        }
        CInitLanguage::DeleteInstance();
    }
}

// The alarm centre as the search meets it: its window in the centre's slot
// answers each lookup with the records it keeps for that source, number and kind.
class CKeptRecordsCentre : public CWnd, public IAlarmRecordSource
{
public:
    void FindRecordLinks(const char* deviceId, int channel, int alarmType, std::vector<AlarmRecordEntry>& out) override
    {
        // Noted before the search for matches, so lookups that find nothing are on record too. The
        // matches are appended to out and chosen by device, number and kind alone; span and
        // confirmation are left to the caller.
        asked.emplace_back(deviceId, channel, alarmType);
        for (const AlarmRecordEntry& record : kept)
            if (std::string(record.deviceId) == deviceId && record.channel == channel && record.alarmType == alarmType)
                out.push_back(record);
    }
    std::vector<std::tuple<std::string, int, int>> asked;
    std::vector<AlarmRecordEntry> kept;
};

AlarmRecordEntry KeptRecord(int kind, int hour, int minute, bool confirmed)
{
    // tm_year counts from 1900, so 120 is 2020, and the month left at 0 is January. With tm_isdst
    // at -1 mktime itself works out whether summer time applies to this local time.
    std::tm day{};
    day.tm_year = 120;
    day.tm_mday = 1;
    day.tm_hour = hour;
    day.tm_min = minute;
    day.tm_isdst = -1;
    AlarmRecordEntry record;
    std::strcpy(record.deviceId, "D001");
    record.alarmType = kind;
    // Disconnection concerns the whole device and is kept under number -1, which is also the
    // number the search asks with.
    record.channel = kind == 7 ? -1 : 0;
    record.start = std::mktime(&day);
    // 0 means not confirmed; a confirmed record gets a time one minute after its start.
    record.confirm = confirmed ? record.start + 60 : 0;
    return record;
}

// A network camera searched for unconfirmed alarms of every kind: the alarm
// centre is asked kinds 0 to 4 and 8 on channel 0 and disconnection on -1,
// and of what it keeps only the unconfirmed record inside the span is listed.
TEST_F(SearchAlarmPageTest, ACameraSearchAsksTheAlarmCentreKindByKindAndListsWhatPasses)
{
    CKeptRecordsCentre centre;
    // Only the first record passes. The second is inside the span but confirmed, and the third, at
    // 12:00, lies behind the end at 11:00.
    centre.kept = {KeptRecord(1, 10, 0, false), KeptRecord(3, 10, 5, true), KeptRecord(7, 12, 0, false)};
    m_context->SetWindow(SLOT_ALARM, &centre);
    std::strcpy(m_device.deviceType, "IPC");
    SelectDevice();
    SearchDay(9, 11, 0, 0);
    ASSERT_TRUE(PumpUntil([this] { return !m_page.SearchRun().Running(); }));
    PumpEvents();
    // The centre is a local of this test, so its slot is emptied before it is destroyed.
    m_context->SetWindow(SLOT_ALARM, nullptr);

    EXPECT_EQ(m_page.Conditions().scope, 2);
    const std::vector<std::tuple<std::string, int, int>> expected = {
        {"D001", 0, 0}, {"D001", 0, 1}, {"D001", 0, 2}, {"D001", 0, 3}, {"D001", 0, 4}, {"D001", -1, 7}, {"D001", 0, 8}};
    EXPECT_EQ(centre.asked, expected);
    // No day file is written here, so the listed record can only have come from the alarm centre.
    ASSERT_EQ(m_page.ResultList().GetItemCount(), 1);
    EXPECT_EQ(m_page.ResultList().GetItemText(0, 4), CString(L"2020-01-01 10:00:00"));
}

TEST_F(SearchAlarmPageTest, LinkOfARecordWithoutLinksDoesNothing)
{
    WriteDay("Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:00:00/t/t/t/t/t/t/t\r\n");
    SelectDevice();
    SearchDay(9, 11, 0, 0);
    ASSERT_TRUE(PumpUntil([this] { return m_page.ResultList().GetItemCount() > 0; }));
    // Sent straight to the page as if a button had been pressed, although this row has none, so
    // the page itself has to turn down a record without links.
    m_page.SendMessage(WM_PLIST_LABELBUTTON, MAKEWPARAM(0, 3), 0);
    EXPECT_FALSE(m_page.LinkDialog().IsWindowVisible());
}

// The Link cell offers its button only on a record with linked resources:
// clicked there, it opens them; a record without any counts 0 and offers
// nothing to click, so a click on its cell opens nothing.
TEST_F(SearchAlarmPageTest, OnlyARecordWithLinkedResourcesOffersItsLinkButton)
{
    WriteDay("Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:00:00/t/t/tA(D001)&Ch1(1)&c&d&/t/t/t/t\r\n"
             "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:20:00/t/t/t/t/t/t/t\r\n");
    SelectDevice();
    SearchDay(9, 11, 0, 0);
    CProcessListCtrl& list = m_page.ResultList();
    ASSERT_TRUE(PumpUntil([&] { return !m_page.SearchRun().Running() && list.GetItemCount() == 2; }));
    PumpEvents();
    for (int row = 0; row < 2; ++row) {
        // The row with the link is told by its start time, so the test does not depend on the
        // order of the rows.
        const bool linked = Cell(row, 4) == CString(L"2020-01-01 10:00:00");
        SCOPED_TRACE(linked ? "with linked resources" : "without");
        const tagCellControls* cells = list.FindCells(row);
        EXPECT_EQ(cells != nullptr && cells->type[3] == kCellButton, linked);
        if (!linked)
            EXPECT_EQ(Cell(row, 3), CString(L"0"));
        CRect cell;
        ASSERT_TRUE(list.GetSubItemRect(row, 3, LVIR_BOUNDS, cell));
        // The click goes to the middle of the area that counts as the label, not to a corner of
        // the cell. It is sent to the list's window, so the list must decide whether a button was
        // hit before the page hears of it.
        const CPoint at = processlist::LabelClickRect(list.m_nListKind, cell).CenterPoint();
        Click(list.GetSafeHwnd(), POINT{at.x, at.y});
        PumpEvents();
        EXPECT_EQ(m_page.LinkDialog().IsWindowVisible() != FALSE, linked);
        // Hidden again for the next row; a dialog still open from the linked row would pass for
        // one opened by the unlinked row.
        m_page.LinkDialog().ShowWindow(SW_HIDE);
    }
}

// A search whose thread waits for the test before it reads anything.
class CHeldSearch
{
public:
    CAlarmSearchRun::StartFn StartFn()
    {
        // A real thread is started and success reported, but the body waits for Release, so the
        // search counts as running for as long as the test needs. The function keeps a pointer to
        // this object, which must therefore outlive the search.
        return [this](std::function<void()> body) {
            m_thread = std::thread([this, body = std::move(body)] {
                std::unique_lock lock(m_mutex);
                // The flag is checked along with the signal. A Release that comes before the
                // thread starts to wait is not lost, and a wake-up without a Release does not let
                // the search go.
                m_released.wait(lock, [this] { return m_release; });
                // The body runs without the mutex, so a later Release, such as the destructor's,
                // does not have to wait for the search to end.
                lock.unlock();
                body();
            });
            return true;
        };
    }
    void Release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_release = true;
        }
        m_released.notify_all();
    }
    ~CHeldSearch()
    {
        // Joining a thread that still waits would never return, so it is let go first. A second
        // Release changes nothing, and without a started search there is no thread to join.
        Release();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_release = false;
    std::thread m_thread;
};

TEST_F(SearchAlarmPageTest, StopAndCloseWhileASearchRunsAskAndWait)
{
    kavo::CRecordingResponder ui;
    // Message boxes are recorded and answered from the queue while this object lives, so no box
    // waits for a user.
    kavo::CScopedUiResponder scope{ui};
    CHeldSearch held;
    m_page.SearchRun().SetStartFn(held.StartFn());
    SelectDevice();
    SearchDay(9, 11, 0, 0);
    ASSERT_TRUE(m_page.SearchRun().Running());
    EXPECT_EQ(m_page.GetStatusText(), LangText(L"Search is doing..."));

    // Search pressed again asks the thread to stop; it is held, so the page says it still runs.
    Press(CSearchAlarmDlg::IDC_SA_SEARCH);
    EXPECT_EQ(m_page.GetStatusText(), LangText(L"Searching is doing!"));
    // Closing asks; No keeps the window and the search, Yes that cannot end it keeps the window too.
    ui.QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(m_page.CheckCloseWhileSearching(), TRUE);
    // One box so far, the one from closing. Pressing Search a second time asked nothing.
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, LangText(L"Are you sure to exit while Recode is searching?"));
    ui.QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(m_page.CheckCloseWhileSearching(), TRUE);
    EXPECT_EQ(m_page.GetStatusText(), LangText(L"Faied to exit Searching Thread!Waiting..."));

    // Only now can the thread reach the search itself. A stop was asked for while it was held, so
    // it ends without listing anything.
    held.Release();
    ASSERT_TRUE(m_page.SearchRun().WaitFor(10000));
    PumpEvents();
    EXPECT_EQ(m_page.ResultList().GetItemCount(), 0) << "a search stopped for closing leaves the list alone";
    // With the search over, the page lets the window close without a question, which is why the
    // count of boxes below stays at 2.
    EXPECT_EQ(m_page.CheckCloseWhileSearching(), FALSE);
    EXPECT_EQ(ui.MessageBoxes().size(), 2u);
}

// A recorder D1 (channels 0 and 1, alarm input 0), a camera C9 and an alarm
// host H1 (zones 0 and 1) in one department.
std::shared_ptr<CSimWorld> ScopeWorld()
{
    auto world = AdminWorld();
    // The channels' ids, 101 and 102, differ from their numbers, 0 and 1. The lookups and day
    // lines below go by the numbers, so a mix-up would show.
    world->SetDevice({.id = "D1", .name = "Yard DVR", .type = "DVR", .departmentId = 1,
                      .channels = {{0, "Gate", 101, "1"}, {1, "Back", 102, "1"}}, .alarmInputs = {{0, "Door"}}});
    world->SetDevice({.id = "C9", .name = "Lobby cam", .type = "IPC", .departmentId = 1,
                      .channels = {{0, "Lobby", 901, "1"}}});
    world->SetAlarmHost({.id = "H1", .name = "Vault host", .departmentId = 1, .zones = {{0, "Zone 1"}, {1, "Zone 2"}}});
    return world;
}

// The page over that world, the admin logged in and the organisation's tree
// filled.
class SearchAlarmPageScopes : public testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder().World(ScopeWorld()).Directory().Build();
        LogInAsAdmin(*m_context);
        ASSERT_TRUE(m_parent.CreateIndirect(&kHost, nullptr));
        ASSERT_TRUE(m_page.Create(CSearchAlarmDlg::IDD, &m_parent));
        m_page.SetRecordRoot(m_folder.Path().string());
        // This message makes the page fill its tree from the directory. It comes after the login,
        // so the nodes of the world can then be found by their ids.
        m_page.SendMessage(WM_KAVO_ORG_RELOADED, 0, 0);
    }
    void TearDown() override
    {
        m_page.DestroyWindow();
        m_parent.DestroyWindow();
    }

    // A search of the whole of `day` from a tree item, waited until done.
    void SearchWholeDay(HTREEITEM item, const SYSTEMTIME& day, int kindIndex)
    {
        EXPECT_NE(item, nullptr);
        m_page.Tree().SelectItem(item);
        // Only the time of day is replaced, so a day taken from the clock can be handed in as it
        // is.
        SYSTEMTIME begin = day;
        begin.wHour = 0;
        begin.wMinute = 0;
        begin.wSecond = 0;
        SYSTEMTIME end = day;
        end.wHour = 23;
        end.wMinute = 59;
        end.wSecond = 59;
        m_page.SetSpan(day, begin, end);
        // State index 0 limits every search made through here to unconfirmed records.
        m_page.SelectCombos(kindIndex, 0);
        m_page.SendMessage(WM_COMMAND, MAKEWPARAM(CSearchAlarmDlg::IDC_SA_SEARCH, BN_CLICKED), 0);
        EXPECT_TRUE(PumpUntil([this] { return !m_page.SearchRun().Running(); }));
        PumpEvents();
    }

    CTestContext m_context;
    CTestFolder m_folder{"SearchScopes"};
    CDialog m_parent{1, nullptr};
    CSearchAlarmDlg m_page;
};

// The tree lists of the page over the same world.
class SearchAlarmPageTrees : public SearchAlarmPageScopes
{
};

TEST_F(SearchAlarmPageTrees, TheListButtonsSwitchTheTreeOnlyToTheOtherList)
{
    CSearchAlarmDlg& page = m_page;
    const auto press = [&page](int id) { page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
    const auto lists = [&page](int kind, const char* id) { return page.Tree().FindItemById(kind, id) != nullptr; };
    ASSERT_TRUE(lists(FL_NODE_DEVICE, "D1"));
    EXPECT_TRUE(page.Skin().m_btnDeviceList.m_bChecked);

    // The list shown already: nothing refilled (a marker item stays).
    page.Tree().InsertItem(L"marker");
    const UINT withMarker = page.Tree().GetCount();
    press(CSearchAlarmDlg::IDC_SA_DEVICE_LIST);
    EXPECT_EQ(page.Tree().GetCount(), withMarker);
    // A real switch replaces the content: the host appears, the recorder is gone, and the checked
    // mark moves from one button to the other.
    press(CSearchAlarmDlg::IDC_SA_HOST_LIST);
    EXPECT_TRUE(lists(FL_NODE_ALARM_HOST, "H1"));
    EXPECT_FALSE(lists(FL_NODE_DEVICE, "D1"));
    EXPECT_TRUE(page.Skin().m_btnHostList.m_bChecked);
    EXPECT_FALSE(page.Skin().m_btnDeviceList.m_bChecked);
    press(CSearchAlarmDlg::IDC_SA_DEVICE_LIST);
    EXPECT_TRUE(lists(FL_NODE_DEVICE, "D1"));
    EXPECT_FALSE(lists(FL_NODE_ALARM_HOST, "H1"));
}

// Kind combo index i asks kind 0, 1, 2, 3, 4, 7, 8; a kind text that matches
// no key gives kind 0, found only with "AllInfo".
TEST_F(SearchAlarmPageTest, KindComboIndexPicksTheRecordsOfItsKind)
{
    SelectDevice();
    // One line per kind, a minute apart and without a confirm time, so the state filter lets them
    // all pass and only the kind decides.
    WriteDay("Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:00:00/t/t/t/t/t/t/t\r\n"
             "Cam1(D001)/tCh1(1)/tx/tOuterAlarm/t2020-01-01 10:01:00/t/t/t/t/t/t/t\r\n"
             "Cam1(D001)/tCh1(1)/tx/tMotion Detect/t2020-01-01 10:02:00/t/t/t/t/t/t/t\r\n"
             "Cam1(D001)/tCh1(1)/tx/tVideoCover/t2020-01-01 10:03:00/t/t/t/t/t/t/t\r\n"
             "Cam1(D001)/tCh1(1)/tx/tDisconAlarm/t2020-01-01 10:04:00/t/t/t/t/t/t/t\r\n"
             "Cam1(D001)/tCh1(1)/tx/tHostAlarm/t2020-01-01 10:05:00/t/t/t/t/t/t/t\r\n"
             "Cam1(D001)/tCh1(1)/tx/tSomething/t2020-01-01 10:06:00/t/t/t/t/t/t/t\r\n");
    const struct
    {
        int index;
        // A multiset, so that a record found twice would make the comparison fail. Index 0 expects
        // all seven lines, the unknown text with kind 0 among them.
        std::multiset<int> kinds;
    } cases[] = {{0, {0, 1, 2, 3, 4, 7, 8}}, {1, {1}}, {2, {2}}, {3, {3}}, {4, {4}}, {5, {7}}, {6, {8}}};
    for (const auto& c : cases) {
        SearchAll(c.index, 0);
        std::multiset<int> found;
        for (const auto& [key, record] : m_page.Results())
            found.insert(record.alarmType);
        EXPECT_EQ(found, c.kinds) << "kind index " << c.index;
        EXPECT_EQ(static_cast<int>(c.kinds.size()), m_page.ResultList().GetItemCount()) << "kind index " << c.index;
    }
}

// Both ends of the span are included; the state combo splits unconfirmed
// (no confirm time, or 0) from confirmed records.
TEST_F(SearchAlarmPageTest, SpanEndsAndStateComboDecideWhatIsListed)
{
    SelectDevice();
    // The lines at 08:59:59 and 11:00:01 miss the span by one second and are never listed.
    // 09:00:00 and 11:00:00 lie on its ends and are found by the first search; 10:00:00 is
    // confirmed and appears only in the second.
    WriteDay("Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 08:59:59/t/t/t/t/t/t/t\r\n"
             "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 09:00:00/t/t/t/t/t/t/t\r\n"
             "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:00:00/t/t2020-01-01 10:05:00/t/t/t/t/t\r\n"
             "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 11:00:00/t/t/t/t/t/t/t\r\n"
             "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 11:00:01/t/t/t/t/t/t/t\r\n");
    SearchAll(0, 0);
    EXPECT_EQ(ListedTimes(), (std::vector<CString>{L"2020-01-01 09:00:00", L"2020-01-01 11:00:00"}));
    SearchAll(0, 1);
    EXPECT_EQ(ListedTimes(), (std::vector<CString>{L"2020-01-01 10:00:00"}));
    EXPECT_EQ(m_page.ResultList().GetItemText(0, 6), CString(L"2020-01-01 10:05:00"));
}

using Lookups = std::vector<std::tuple<std::string, int, int>>;

// The node picked in the tree (its type gives the scope, its number the
// source number) and the kind combo decide which lookups of kept records the
// alarm centre is asked, in order.
TEST_F(SearchAlarmPageScopes, TheTreeNodeAndKindGiveTheAlarmCentresLookups)
{
    CTestContext& context = m_context;
    CSearchAlarmDlg& page = m_page;
    CKeptRecordsCentre centre;
    context->SetWindow(SLOT_ALARM, &centre);
    COrganizationDirectory* directory = GetOrgDirectory(context.get());
    CFLDevice* recorder = directory->FindDevice("D1");
    CFLAlarmHost* alarmHost = directory->FindAlarmHost("H1");
    ASSERT_NE(recorder, nullptr);
    ASSERT_NE(alarmHost, nullptr);

    const auto lookups = [&](HTREEITEM item, int kindIndex) {
        // The centre adds up its lookups over all searches, so the log is emptied before each one.
        centre.asked.clear();
        SYSTEMTIME day{};
        // The date has no bearing on the result here: the centre keeps no records, and only the
        // questions put to it are compared.
        GetLocalTime(&day);
        SearchWholeDay(item, day, kindIndex);
        return centre.asked;
    };
    const auto press = [&page](int id) { page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };

    struct Case
    {
        const char* what;
        // A function, so that the tree is asked when the case runs and not when the table is
        // built.
        std::function<HTREEITEM()> item;
        int kindIndex;
        int scope;
        Lookups expected;
    };
    // The recorder is asked kind by kind, and within a kind number by number: channels 0 and 1 for
    // kinds 0, 1, 3 and 4, its single alarm input for kind 2, and -1 once for kind 7. A channel is
    // asked kind 8 but not 7. An alarm input is asked kind 2 even if the combo says video loss.
    // The department's devices come in the order of the set that holds their ids, so C9 precedes
    // D1.
    const std::vector<Case> deviceList = {
        {"recorder, all kinds", [&] { return page.Tree().FindItemById(FL_NODE_DEVICE, "D1"); }, 0, 1,
         {{"D1", 0, 0}, {"D1", 1, 0}, {"D1", 0, 1}, {"D1", 1, 1}, {"D1", 0, 2}, {"D1", 0, 3}, {"D1", 1, 3},
          {"D1", 0, 4}, {"D1", 1, 4}, {"D1", -1, 7}}},
        {"recorder, motion", [&] { return page.Tree().FindItemById(FL_NODE_DEVICE, "D1"); }, 3, 1,
         {{"D1", 0, 3}, {"D1", 1, 3}}},
        {"recorder, external", [&] { return page.Tree().FindItemById(FL_NODE_DEVICE, "D1"); }, 2, 1, {{"D1", 0, 2}}},
        {"recorder, disconnection", [&] { return page.Tree().FindItemById(FL_NODE_DEVICE, "D1"); }, 5, 1,
         {{"D1", -1, 7}}},
        {"channel 1, all kinds", [&] { return page.Tree().FindDeviceSubItem(1, recorder, FL_NODE_CHANNEL); }, 0, 3,
         {{"D1", 1, 0}, {"D1", 1, 1}, {"D1", 1, 2}, {"D1", 1, 3}, {"D1", 1, 4}, {"D1", 1, 8}}},
        {"channel 1, video loss", [&] { return page.Tree().FindDeviceSubItem(1, recorder, FL_NODE_CHANNEL); }, 1,
         3, {{"D1", 1, 1}}},
        {"alarm input 0, video loss", [&] { return page.Tree().FindDeviceSubItem(0, recorder, FL_NODE_ALARM); },
         1, 6, {{"D1", 0, 2}}},
        {"camera, host alarm", [&] { return page.Tree().FindItemById(FL_NODE_DEVICE, "C9"); }, 6, 2,
         {{"C9", 0, 8}}},
        {"department, motion", [&] { return page.Tree().GetRootItem(); }, 3, 0,
         {{"C9", 0, 3}, {"D1", 0, 3}, {"D1", 1, 3}}},
    };
    for (const Case& c : deviceList) {
        EXPECT_EQ(lookups(c.item(), c.kindIndex), c.expected) << c.what;
        EXPECT_EQ(page.Conditions().scope, c.scope) << c.what;
    }

    press(CSearchAlarmDlg::IDC_SA_HOST_LIST);
    // A host knows only disconnection, asked once with -1, and kind 8 for each of its zones, so
    // video loss leads to no lookup at all. A zone is asked kind 8 even with the combo on motion.
    // The department now stands for its hosts, as the tree shows the host list.
    const std::vector<Case> hostList = {
        {"host, all kinds", [&] { return page.Tree().FindItemById(FL_NODE_ALARM_HOST, "H1"); }, 0, 4,
         {{"H1", -1, 7}, {"H1", 0, 8}, {"H1", 1, 8}}},
        {"host, video loss", [&] { return page.Tree().FindItemById(FL_NODE_ALARM_HOST, "H1"); }, 1, 4, {}},
        {"host, disconnection", [&] { return page.Tree().FindItemById(FL_NODE_ALARM_HOST, "H1"); }, 5, 4,
         {{"H1", -1, 7}}},
        {"zone 1, motion", [&] { return page.Tree().FindHostChannelItem(alarmHost, 1); }, 3, 5, {{"H1", 1, 8}}},
        {"department of hosts", [&] { return page.Tree().GetRootItem(); }, 0, 0,
         {{"H1", -1, 7}, {"H1", 0, 8}, {"H1", 1, 8}}},
    };
    for (const Case& c : hostList) {
        EXPECT_EQ(lookups(c.item(), c.kindIndex), c.expected) << c.what;
        EXPECT_EQ(page.Conditions().scope, c.scope) << c.what;
    }
    context->SetWindow(SLOT_ALARM, nullptr);
}

// The node picked in the tree decides which lines of the day file are
// read: the source id (the device, the host, or a department's devices or
// hosts by the tree's list) and, for a channel, an alarm input or a zone,
// the number in field 1.
TEST_F(SearchAlarmPageScopes, TheTreeNodeDecidesWhichLinesOfTheDayFileAreFound)
{
    CTestContext& context = m_context;
    CTestFolder& folder = m_folder;
    CSearchAlarmDlg& page = m_page;
    page.FillUserCombo();

    SYSTEMTIME day{};
    GetLocalTime(&day);
    char date[24];
    std::snprintf(date, sizeof(date), "%04d-%02d-%02d", day.wYear, day.wMonth, day.wDay);
    // The test holds no login dialog: the login's server and user are empty.
    const std::string user = kavo::ToNarrow(SafeFileName(CString()).GetString(), CP_UTF8);
    const std::string server = user;
    std::filesystem::create_directories(folder.Path() / user);
    {
        // The inner block closes the file before the first search. Left open, lines still in the
        // buffer could be missing from it.
        std::ofstream out(folder.Path() / user / (server + "_" + user + "_" + date + ".txt"), std::ios::binary);
        // The minute marks the line: the one at 10:03 is the host's first zone. The results can
        // then be told apart by their start minute alone.
        const auto line = [&out, &date](const char* source, const char* number, const char* kind, int minute) {
            char text[256];
            std::snprintf(text, sizeof(text), "%s/t%s/tx/t%s/t%s 10:%02d:00/t/t/t/t/t/t/t\r\n", source, number, kind,
                          date, minute);
            out << text;
        };
        line("Yard DVR(D1)", "Gate(0)", "Video Lose", 0);
        line("Yard DVR(D1)", "Back(1)", "Video Lose", 1);
        line("Lobby cam(C9)", "Lobby(0)", "Video Lose", 2);
        line("Vault host(H1)", "Zone 1(0)", "HostAlarm", 3);
        line("Vault host(H1)", "Zone 2(1)", "HostAlarm", 4);
    }
    COrganizationDirectory* directory = GetOrgDirectory(context.get());
    CFLDevice* recorder = directory->FindDevice("D1");
    CFLAlarmHost* alarmHost = directory->FindAlarmHost("H1");
    ASSERT_NE(recorder, nullptr);
    ASSERT_NE(alarmHost, nullptr);

    const auto minutes = [&](HTREEITEM item) {
        SearchWholeDay(item, day, 0);
        std::vector<int> found;
        for (const auto& [key, record] : page.Results()) {
            std::tm local{};
            const time_t at = static_cast<time_t>(record.start);
            // The day file holds local time, so the start is turned back into local time to get
            // the minute that was written.
            localtime_r(&at, &local);
            found.push_back(local.tm_min);
        }
        return found;
    };
    struct Case
    {
        const char* what;
        std::function<HTREEITEM()> item;
        std::vector<int> minutes;
    };
    const std::vector<Case> devices = {
        {"recorder", [&] { return page.Tree().FindItemById(FL_NODE_DEVICE, "D1"); }, {0, 1}},
        {"channel 1", [&] { return page.Tree().FindDeviceSubItem(1, recorder, FL_NODE_CHANNEL); }, {1}},
        {"alarm input 0", [&] { return page.Tree().FindDeviceSubItem(0, recorder, FL_NODE_ALARM); }, {0}},
        {"camera", [&] { return page.Tree().FindItemById(FL_NODE_DEVICE, "C9"); }, {2}},
        {"department of devices", [&] { return page.Tree().GetRootItem(); }, {0, 1, 2}},
    };
    for (const Case& c : devices)
        EXPECT_EQ(minutes(c.item()), c.minutes) << c.what;
    page.SendMessage(WM_COMMAND, MAKEWPARAM(CSearchAlarmDlg::IDC_SA_HOST_LIST, BN_CLICKED), 0);
    // After the switch the same root item stands for the hosts and gives 3 and 4 in place of 0 to
    // 2. Zone 1 is the line with number 1, whose name reads "Zone 2".
    const std::vector<Case> hosts = {
        {"host", [&] { return page.Tree().FindItemById(FL_NODE_ALARM_HOST, "H1"); }, {3, 4}},
        {"zone 1", [&] { return page.Tree().FindHostChannelItem(alarmHost, 1); }, {4}},
        {"department of hosts", [&] { return page.Tree().GetRootItem(); }, {3, 4}},
    };
    for (const Case& c : hosts)
        EXPECT_EQ(minutes(c.item()), c.minutes) << c.what;
}


} // namespace
