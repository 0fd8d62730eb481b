// The alarm record search page read input by input: the kind and state
// combos, the span's ends, and the source picked in the tree, each changed
// alone, with the records or the alarm centre's lookups it must give.

#include "alarm/engine/SearchAlarmDlg.h"

#include "core/base/SafeFileName.h"
#include "core/roles/AlarmRecordSource.h"
#include "core/roles/WindowSlots.h"
#include "core/events/RoutingMessages.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/TreeNodes.h"
#include "platform/win/CodePage.h"

#include "alarm/engine/tests/AlarmContextSteps.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace kavo::test;

namespace {

// Parent window for the page in all three tests: a popup with an empty control table, and no
// WS_VISIBLE in its style. It is made with CreateIndirect from this entry, so no dialog resource
// is loaded for it.
const kavo::res::DialogEntry kProbeHost = {
    1, WS_POPUP, 0, 0, 0, 700, 500, L"", 0, L"", 0, 0, 0, 0, L"", nullptr, 0};

// The page with no login, a hand-made device D001 in its tree and a day file.
class ProbeL12SearchFiles : public testing::Test
{
protected:
    // The context is built before any window, so it already exists when the page is created. The
    // tree node carries the address of m_device, not a copy, so the member has to outlive the
    // tree; TearDown destroys the page while the fixture is still whole. If an ASSERT fails here,
    // gtest skips the test body but still runs TearDown.
    void SetUp() override
    {
        m_context = CTestContextBuilder().Build();
        ASSERT_TRUE(m_host.CreateIndirect(&kProbeHost, nullptr));
        ASSERT_TRUE(m_page.Create(CSearchAlarmDlg::IDD, &m_host));
        m_page.SetRecordRoot(m_folder.Path().string());
        std::strcpy(m_device.deviceId, "D001");
        std::strcpy(m_device.deviceName, "Cam1");
        const HTREEITEM item = m_page.Tree().InsertItem(L"Cam1");
        m_page.Tree().SetItemData(item, DataOfNode(&m_device));
        m_page.Tree().SelectItem(item);
    }
    void TearDown() override
    {
        // Child before parent, and the context last, so that both windows go while the context
        // they were created under still exists.
        m_page.DestroyWindow();
        m_host.DestroyWindow();
        m_context.reset();
    }
    // Writes <root>/<part>/<part>_<part>_2020-01-01.txt. With no login the user and the server are
    // both the empty name, so one SafeFileName result serves as the folder and as both halves of
    // the file name. A second call replaces the file's text.
    void WriteDay(const std::string& text)
    {
        const CString none;
        const std::string part = kavo::ToNarrow(SafeFileName(none).GetString(), CP_UTF8);
        const auto user = m_folder.Path() / part;
        std::filesystem::create_directories(user);
        // Binary mode keeps each "\r\n" as given; text mode on Windows would write an extra '\r'.
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before a search starts.
        std::ofstream(user / (part + "_" + part + "_2020-01-01.txt"), std::ios::binary) << text;
    }
    // Searches 2020-01-01 from 09:00:00 to 11:00:00 and waits for the list.
    void Search(int kindIndex, int stateIndex)
    {
        // Zeroed first, so minutes, seconds and milliseconds are 0 and the ends fall exactly on
        // 09:00:00 and 11:00:00.
        SYSTEMTIME day{};
        day.wYear = 2020;
        day.wMonth = 1;
        day.wDay = 1;
        SYSTEMTIME begin = day;
        begin.wHour = 9;
        SYSTEMTIME end = day;
        end.wHour = 11;
        m_page.SetSpan(day, begin, end);
        m_page.SelectCombos(kindIndex, stateIndex);
        // Span and combos must be set before this click. SendMessage returns once the handler has
        // run, but the search may still be going on, hence the wait below.
        m_page.SendMessage(WM_COMMAND, MAKEWPARAM(CSearchAlarmDlg::IDC_SA_SEARCH, BN_CLICKED), 0);
        // A failed ASSERT leaves only Search, not the calling test, whose own checks then run
        // against whatever the page holds. The further PumpEvents handles messages still queued
        // when the run has ended.
        ASSERT_TRUE(PumpUntil([this] { return !m_page.SearchRun().Running(); }));
        PumpEvents();
    }
    // The appear-time column of every listed row.
    std::vector<CString> Listed()
    {
        std::vector<CString> times;
        for (int row = 0; row < m_page.ResultList().GetItemCount(); ++row)
            times.push_back(m_page.ResultList().GetItemText(row, 4));
        return times;
    }

    CTestFolder m_folder{"ProbeL12Search"};
    CTestContext m_context;
    CDialog m_host{1, nullptr};
    CSearchAlarmDlg m_page;
    // Its address is the item data of the tree's only hand-made node.
    CFLDevice m_device;
};

// Kind combo index i asks kind 0, 1, 2, 3, 4, 7, 8; a kind text that matches
// no key gives kind 0, found only with "AllInfo".
TEST_F(ProbeL12SearchFiles, KindComboIndexPicksTheRecordsOfItsKind)
{
    // One line for each kind, a minute apart, all inside the span and without a confirm time, so
    // only the kind combo can tell them apart. Fields are parted by the two characters '/' and
    // 't', not by a tab: field 0 is the source, 1 the channel, 3 the kind text, 4 the appear time.
    // "Something" is the text that matches no key.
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
        // A multiset ignores the order of the results but still counts duplicates, so a record
        // found twice fails the case.
        std::multiset<int> kinds;
    } cases[] = {{0, {0, 1, 2, 3, 4, 7, 8}}, {1, {1}}, {2, {2}}, {3, {3}}, {4, {4}}, {5, {7}}, {6, {8}}};
    for (const auto& c : cases) {
        Search(c.index, 0);
        std::multiset<int> found;
        for (const auto& [key, record] : m_page.Results())
            found.insert(record.alarmType);
        EXPECT_EQ(found, c.kinds) << "kind index " << c.index;
        // The list is checked apart from the results: after the seven rows of index 0, index 1
        // must leave just one, which fails if old rows stay.
        EXPECT_EQ(static_cast<int>(c.kinds.size()), m_page.ResultList().GetItemCount()) << "kind index " << c.index;
    }
}

// Both ends of the span are included; the state combo splits unconfirmed
// (no confirm time, or 0) from confirmed records.
TEST_F(ProbeL12SearchFiles, SpanEndsAndStateComboDecideWhatIsListed)
{
    // Two lines lie one second outside the span, two exactly on its ends, and one inside carries a
    // confirm time in field 6. State 0 must therefore give 09:00:00 and 11:00:00, dropping
    // 10:00:00 because it is confirmed; state 1 gives only 10:00:00. Listed() returns a vector, so
    // row order is checked too.
    WriteDay("Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 08:59:59/t/t/t/t/t/t/t\r\n"
             "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 09:00:00/t/t/t/t/t/t/t\r\n"
             "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:00:00/t/t2020-01-01 10:05:00/t/t/t/t/t\r\n"
             "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 11:00:00/t/t/t/t/t/t/t\r\n"
             "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 11:00:01/t/t/t/t/t/t/t\r\n");
    Search(0, 0);
    EXPECT_EQ(Listed(), (std::vector<CString>{L"2020-01-01 09:00:00", L"2020-01-01 11:00:00"}));
    Search(0, 1);
    EXPECT_EQ(Listed(), (std::vector<CString>{L"2020-01-01 10:00:00"}));
    EXPECT_EQ(m_page.ResultList().GetItemText(0, 6), CString(L"2020-01-01 10:05:00"));
}

// The alarm centre as the search asks it for the records it keeps.
class CProbeKeptCentre : public CWnd, public IAlarmRecordSource
{
public:
    void FindRecordLinks(const char* deviceId, int channel, int alarmType, std::vector<AlarmRecordEntry>&) override
    {
        asked.emplace_back(deviceId, channel, alarmType);
    }
    std::vector<std::tuple<std::string, int, int>> asked;
};

using Lookups = std::vector<std::tuple<std::string, int, int>>;

// The node picked in the tree (its type gives the scope, its number the
// source number) and the kind combo decide which lookups of kept records the
// alarm centre is asked, in order.
// A recorder D1 (channels 0 and 1, alarm input 0), a camera C9 and an alarm
// host H1 (zones 0 and 1) in one department.
std::shared_ptr<CSimWorld> ProbeWorld()
{
    // Channel 0 and alarm input 0 of D1 share a number on purpose of the cases below: only the
    // node type or the kind tells them apart. Each call builds a new world, so the tests share no
    // state.
    auto world = AdminWorld();
    tagSimDevice dvr;
    dvr.id = "D1";
    dvr.name = "Yard DVR";
    dvr.type = "DVR";
    dvr.departmentId = 1;
    dvr.channels = {{0, "Gate", 101, "1"}, {1, "Back", 102, "1"}};
    dvr.alarmInputs = {{0, "Door"}};
    world->SetDevice(dvr);
    tagSimDevice camera;
    camera.id = "C9";
    camera.name = "Lobby cam";
    camera.type = "IPC";
    camera.departmentId = 1;
    camera.channels = {{0, "Lobby", 901, "1"}};
    world->SetDevice(camera);
    tagSimAlarmHost host;
    host.id = "H1";
    host.name = "Vault host";
    host.departmentId = 1;
    host.zones = {{0, "Zone 1"}, {1, "Zone 2"}};
    world->SetAlarmHost(host);
    return world;
}

TEST(ProbeL12SearchScopes, TheTreeNodeAndKindGiveTheAlarmCentresLookups)
{
    auto world = ProbeWorld();
    CTestContext context = CTestContextBuilder().World(world).Directory().Build();
    LogInAsAdmin(*context);
    CTestFolder folder("ProbeL12Scopes");
    CDialog parent{1, nullptr};
    ASSERT_TRUE(parent.CreateIndirect(&kProbeHost, nullptr));
    CSearchAlarmDlg page;
    ASSERT_TRUE(page.Create(CSearchAlarmDlg::IDD, &parent));
    page.SetRecordRoot(folder.Path().string());
    // Sent after the login and before the first tree lookup; the cases below need D1, C9 and H1 as
    // nodes.
    page.SendMessage(WM_KAVO_ORG_RELOADED, 0, 0);
    CProbeKeptCentre centre;
    // The slot refers to a local object that is destroyed before context, so it is set back to
    // nullptr at the end of the test.
    context->SetWindow(SLOT_ALARM, &centre);
    COrganizationDirectory* directory = GetOrgDirectory(context.get());
    CFLDevice* recorder = directory->FindDevice("D1");
    CFLAlarmHost* alarmHost = directory->FindAlarmHost("H1");
    // The cases pass these pointers to the tree to find channels, inputs and zones, so the test
    // stops here if either is missing.
    ASSERT_NE(recorder, nullptr);
    ASSERT_NE(alarmHost, nullptr);

    // Runs one search over the whole of today and returns the questions it caused. The log is
    // cleared first, so a case never sees those of the case before, and the return value is a copy
    // that the next clear cannot touch.
    const auto lookups = [&](HTREEITEM item, int kindIndex) {
        centre.asked.clear();
        SYSTEMTIME day{};
        GetLocalTime(&day);
        SYSTEMTIME begin = day;
        begin.wHour = 0;
        begin.wMinute = 0;
        begin.wSecond = 0;
        SYSTEMTIME end = day;
        end.wHour = 23;
        end.wMinute = 59;
        end.wSecond = 59;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns
        // the lookups.
        EXPECT_NE(item, nullptr);
        page.Tree().SelectItem(item);
        page.SetSpan(day, begin, end);
        page.SelectCombos(kindIndex, 0);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(CSearchAlarmDlg::IDC_SA_SEARCH, BN_CLICKED), 0);
        EXPECT_TRUE(PumpUntil([&page] { return !page.SearchRun().Running(); }));
        PumpEvents();
        return centre.asked;
    };
    const auto press = [&page](int id) { page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };

    struct Case
    {
        const char* what;
        // A function and not a handle, so the tree is searched when the case runs, against the
        // nodes it holds then.
        std::function<HTREEITEM()> item;
        int kindIndex;
        int scope;
        // Compared as a vector, so the order of the questions counts as well as their content.
        Lookups expected;
    };
    // A recorder is asked kind by kind: kinds 0, 1, 3 and 4 for both channels, kind 2 only for its
    // alarm input, and kind 7 once for the device with channel -1, which makes 4 x 2 + 1 + 1 = 10
    // lookups. A channel is asked every kind but 7 under its own number. An alarm input is asked
    // kind 2 even when the combo says video loss. The department asks C9 before D1, although
    // ProbeWorld adds D1 first.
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
        // Read after lookups(), since the conditions are those of the search that has just run.
        EXPECT_EQ(page.Conditions().scope, c.scope) << c.what;
    }

    // Switches the tree to alarm hosts, so it must come after the device cases and before any host
    // node is looked up.
    press(CSearchAlarmDlg::IDC_SA_HOST_LIST);
    // A host is asked kind 7 once with channel -1, then kind 8 for each zone; video loss gives no
    // lookup at all. A zone is asked kind 8 whatever the combo says, here motion. The department
    // holds a single host, so it gives the same three lookups as that host.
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
    page.DestroyWindow();
    parent.DestroyWindow();
}

// The node picked in the tree decides which lines of the day file are
// read: the source id (the device, the host, or a department's devices or
// hosts by the tree's list) and, for a channel, an alarm input or a zone,
// the number in field 1.
TEST(ProbeL12SearchScopes, TheTreeNodeDecidesWhichLinesOfTheDayFileAreFound)
{
    CTestContext context = CTestContextBuilder().World(ProbeWorld()).Directory().Build();
    LogInAsAdmin(*context);
    CTestFolder folder("ProbeL12ScopeLines");
    CDialog parent{1, nullptr};
    ASSERT_TRUE(parent.CreateIndirect(&kProbeHost, nullptr));
    CSearchAlarmDlg page;
    ASSERT_TRUE(page.Create(CSearchAlarmDlg::IDD, &parent));
    page.SetRecordRoot(folder.Path().string());
    page.SendMessage(WM_KAVO_ORG_RELOADED, 0, 0);
    page.FillUserCombo();

    // Read once and used for the file name, the record times and every span, so a run that passes
    // midnight still searches the date it wrote.
    SYSTEMTIME day{};
    GetLocalTime(&day);
    char date[16];
    std::snprintf(date, sizeof(date), "%04d-%02d-%02d", day.wYear, day.wMonth, day.wDay);
    // The test holds no login dialog: the login's server and user are empty.
    const std::string user = kavo::ToNarrow(SafeFileName(CString()).GetString(), CP_UTF8);
    const std::string server = user;
    std::filesystem::create_directories(folder.Path() / user);
    {
        // The inner block closes the stream at its end, so the whole file is written before the
        // first search.
        std::ofstream out(folder.Path() / user / (server + "_" + user + "_" + date + ".txt"), std::ios::binary);
        // The minute marks the line: all are at 10:MM on the same day, and the minutes found later
        // name the lines that were read.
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

    // Searches with kind index 0 and state index 0, which all five lines pass as they have no
    // confirm time, so only the picked node decides. Returns the minutes in the order of
    // Results(), and that order is compared too.
    const auto minutes = [&](HTREEITEM item) {
        EXPECT_NE(item, nullptr);
        page.Tree().SelectItem(item);
        SYSTEMTIME begin = day;
        begin.wHour = 0;
        begin.wMinute = 0;
        begin.wSecond = 0;
        SYSTEMTIME end = day;
        end.wHour = 23;
        end.wMinute = 59;
        end.wSecond = 59;
        page.SetSpan(day, begin, end);
        page.SelectCombos(0, 0);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(CSearchAlarmDlg::IDC_SA_SEARCH, BN_CLICKED), 0);
        EXPECT_TRUE(PumpUntil([&page] { return !page.SearchRun().Running(); }));
        PumpEvents();
        std::vector<int> found;
        for (const auto& [key, record] : page.Results()) {
            std::tm local{};
            const time_t at = static_cast<time_t>(record.start);
            // The start is in seconds since the epoch; local time gives back the minute as
            // written, so "10:03:00" becomes 3.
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
    // Channel 1 matches "Back(1)" and gives minute 1. Alarm input 0 gives minute 0, the line of
    // "Gate(0)", because the number in field 1 is compared and the line does not say whether it
    // means a channel or an input. The department gives 0, 1 and 2 but not the host lines, as the
    // tree still lists devices.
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
    // With the host list showing, the same root node now gives only the host lines, 3 and 4, and
    // zone 1 matches "Zone 2(1)", by number and not by name.
    const std::vector<Case> hosts = {
        {"host", [&] { return page.Tree().FindItemById(FL_NODE_ALARM_HOST, "H1"); }, {3, 4}},
        {"zone 1", [&] { return page.Tree().FindHostChannelItem(alarmHost, 1); }, {4}},
        {"department of hosts", [&] { return page.Tree().GetRootItem(); }, {3, 4}},
    };
    for (const Case& c : hosts)
        EXPECT_EQ(minutes(c.item()), c.minutes) << c.what;
    page.DestroyWindow();
    parent.DestroyWindow();
}

} // namespace
