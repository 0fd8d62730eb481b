// The TV-wall tours on the world that ships with the program, as the default
// operator meets them in the tour configuration the right tool strip opens.
// The tour-plan file of a VMS is one for every user of the station: the
// admin's row of Window IPC 7 (5007, not the operator's) is neither shown to
// him nor sent by him, and stays in the file when he saves; he adds and
// drives only the VMS servers of his organisation; and his tours run only on
// the wall screens the platform gives him.

#include "shell/tests/OperatorWorldFixture.h"

#include "core/context/ModulePath.h"
#include "core/context/RequestDoor.h"
#include "core/language/InitLanguage.h"
#include "core/roles/WindowSlots.h"
#include "liveview/RightToolDlg.h"
#include "platform/testing/TestDisk.h"
#include "platform/testing/WinTest.h"
#include "platform/tolbex/TolbexTest.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/CodePage.h"
#include "platform/win/ComboBox.h"
#include "platform/win/FileApi.h"
#include "platform/win/IPAddressCtrl.h"
#include "platform/win/ListCtrl.h"
#include "res/resource.h"
#include "tvwall/ConfigTvWallDlg.h"
#include "tvwall/VmsSchemeStore.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace kavo::test;

namespace {

constexpr char kControlRoom[] = "192.168.1.3";   // VMS 9001: his
constexpr char kOffice[] = "192.168.4.3";        // VMS 9002: not his
constexpr int kVmsPort = 9100;
constexpr int kDeviceColumn = 2;
const wchar_t kNotStopped[] =
    L"A VMS did not stop what you may no longer show on its wall; it may show it until the VMS answers again.";

tagVmsEntry Vms(const char* ip)
{
    tagVmsEntry vms;
    std::snprintf(vms.ip, sizeof vms.ip, "%s", ip);
    vms.port = kVmsPort;
    vms.screenCount = 4;
    return vms;
}

// A row of plan 1 on screen 1 (or of a plan of the screen's own number on
// another), window 1, all day: an IP camera of the world.
std::unique_ptr<tagVmsLinkChannel> Row(int deviceId, int screen = 1)
{
    auto row = std::make_unique<tagVmsLinkChannel>();
    row->taskId = screen;
    row->screenId = screen;
    row->windowCount = 1;
    std::strcpy(row->startTime, "00:00:00");
    std::strcpy(row->endTime, "23:59:59");
    row->deviceId = deviceId;
    row->channel = 1;
    row->dwellTime = 20;
    return row;
}

class TourGrantsEndToEnd : public OperatorWorldFixture
{
protected:
    // The event window under the main window, as the program makes it: a
    // tour's file written off the interface thread is told through it.
    void SetUp() override
    {
        OperatorWorldFixture::SetUp();
        m_context->CreateMsgWnd(&m_host);
        ASSERT_TRUE(m_context->m_msgWnd.GetSafeHwnd());
    }

    void TearDown() override
    {
        OperatorWorldFixture::TearDown();
        for (const char* ip : {kControlRoom, kOffice}) {
            std::error_code ignored;
            std::filesystem::remove(PlanFile(ip), ignored);
        }
        std::lock_guard<std::mutex> hold(theApp.m_csVmsList);
        theApp.m_VmsList.clear();
        theApp.m_VmsTourMap.clear();
        theApp.m_VmsScreenTasks.clear();
        theApp.m_bVmsLoaded = 0;
    }

    // Tour-plan files lie in the program folder, as the tour configuration keeps them.
    static CString PlanPath(const char* ip)
    {
        return CVmsSchemeStore::VmsPlanPath(CString(GetModulePathInfo(HINSTANCE()).folder), ip);
    }
    static std::filesystem::path PlanFile(const char* ip) { return kavo::NativePath(PlanPath(ip)); }

    // The tour plan of the VMS as the program writes it when its rows are
    // saved: each device on screen 1, or on the screen paired with it.
    static void LeavePlan(const char* ip, std::vector<int> devices, std::vector<int> screens = {})
    {
        CVmsSchemeStore writer;
        for (size_t i = 0; i < devices.size(); ++i)
            writer.m_VmsTourMap[ip].push_back(Row(devices[i], i < screens.size() ? screens[i] : 1));
        ASSERT_TRUE(kavo::CAtomicFile::Write(PlanFile(ip), "<MonitorScheme>\r\n</MonitorScheme>"));
        ASSERT_TRUE(writer.SaveVmsPlan(Vms(ip), PlanPath(ip), kVmsPort, 4));
    }

    // The devices of the rows the file holds, in order.
    static std::vector<int> SavedRows(const char* ip)
    {
        CVmsSchemeStore reader;
        reader.LoadVmsPlan(PlanPath(ip), ip);
        std::vector<int> devices;
        for (const auto& row : reader.m_VmsTourMap[ip])
            devices.push_back(row->deviceId);
        return devices;
    }

    // His VMS list as the program keeps it, read as after his login.
    void ListVms(const char* ip)
    {
        theApp.LoadVmsSchemes();
        auto entry = std::make_unique<tagVmsEntry>(Vms(ip));
        ASSERT_EQ(theApp.AddVmsScheme(theApp.GetVmsListPath(), entry), VMS_ADD_OK);
        m_panel.SendMessage(WM_TIMER, CManageDlg::kTimerVmsRelogin);
        Settle();
    }

    // Screen 4 of the control room's wall is switched off on the platform,
    // which withholds it from every user.
    static void WithholdScreenFour()
    {
        tagSimServer vms = *DorvanWorld()->FindServer("9001");
        vms.tvWalls.at(0).screens.at(3).enabled = false;
        DorvanWorld()->SetServer(vms);
    }

    static int LoginHandle(const char* ip)
    {
        std::lock_guard<std::mutex> hold(theApp.m_csVmsList);
        for (const auto& entry : theApp.m_VmsList)
            if (std::strcmp(entry->ip, ip) == 0)
                return entry->loginHandle;
        return 0;
    }

    CConfigTvWallDlg* Tour() { return dynamic_cast<CConfigTvWallDlg*>(m_context->GetWindow(SLOT_CONFIG_TV_WALL)); }
    HWND TourItem(int id) { return FindChildById(Tour()->GetSafeHwnd(), id); }

    void OpenTour()
    {
        m_panel.GetRightToolDlg()->SendMessage(WM_COMMAND, ID_RIGHT_TV_WALL_CONFIG);
        ASSERT_NE(Tour(), nullptr);
        ASSERT_TRUE(Tour()->IsWindowVisible());
    }

    std::vector<CString> ShownDevices()
    {
        std::vector<CString> devices;
        for (int row = 0; row < Tour()->Channels().GetItemCount(); ++row)
            devices.push_back(Tour()->Channels().GetItemText(row, kDeviceColumn));
        return devices;
    }

    void AddVms(BYTE a, BYTE b, BYTE c, BYTE d)
    {
        static_cast<CIPAddressCtrl*>(Tour()->GetDlgItem(IDC_TVC_IP))->SetAddress(a, b, c, d);
        Tour()->SetDlgItemText(IDC_TVC_PORT, L"9100");
        Click(TourItem(IDC_TVC_VMS_ADD));
    }

    // What the screen (from 1) shows once it shows what is awaited, or the
    // hang guard passed: a tour handed over again waits for its file.
    static std::vector<std::string> ScreenComesTo(int screen, const std::vector<std::string>& awaited)
    {
        kavo::test::PumpUntil([&] {
            TolbexRunTours();
            return TolbexScreenContent("9001", screen) == awaited;
        });
        return TolbexScreenContent("9001", screen);
    }

    // The copy of his tour the tour window handed the VMS, in the test's own
    // temporary folder.
    static std::filesystem::path HandedFile()
    {
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::filesystem::temp_directory_path()))
            if (entry.path().filename() == "__" + std::string(kControlRoom) + "_vmsplan.kVms")
                return entry.path();
        return {};
    }

    std::vector<CString> ListedVms()
    {
        auto* list = static_cast<CComboBox*>(Tour()->GetDlgItem(IDC_TVC_VMS));
        std::vector<CString> listed;
        for (int item = 0; item < list->GetCount(); ++item) {
            CString text;
            list->GetLBText(item, text);
            listed.push_back(text);
        }
        return listed;
    }
};

} // namespace

// Plan 1 of his control room's wall holds his Gate IPC 1 and the admin's
// Window IPC 7. He sees and sends his row only; when he deletes the plan and
// saves, the admin's row is still in the file.
TEST_F(TourGrantsEndToEnd, HeSeesAndSendsOnlyHisRowsAndSavingKeepsTheRowsOfOthers)
{
    ASSERT_NO_FATAL_FAILURE(LogInAsTheOperator());
    ASSERT_NO_FATAL_FAILURE(LeavePlan(kControlRoom, {2001, 5007}));
    ASSERT_NO_FATAL_FAILURE(ListVms(kControlRoom));
    ASSERT_NO_FATAL_FAILURE(OpenTour());
    const size_t boxes = Boxes().size();

    EXPECT_EQ(ShownDevices(), std::vector<CString>{L"Gate IPC 1"});
    Click(TourItem(IDC_TVC_SEND));
    EXPECT_EQ(Boxes(boxes), std::vector<CString>{LangText(L"The tour is sent!")});
    const size_t sent = Boxes().size();
    const std::string tour = TolbexLastTour("9001");
    EXPECT_NE(tour.find("devId=\"2001\""), std::string::npos) << tour;
    EXPECT_EQ(tour.find("5007"), std::string::npos) << tour;
    TolbexRunTours();
    EXPECT_EQ(TolbexScreenContent("9001", 1), std::vector<std::string>{"2001:0"});
    EXPECT_EQ(SavedRows(kControlRoom), (std::vector<int>{2001, 5007})) << "sending changes no file";

    Click(TourItem(IDC_TVC_PLAN_DELETE));
    Click(TourItem(IDC_TVC_SAVE));
    EXPECT_EQ(SavedRows(kControlRoom), std::vector<int>{5007}) << "the admin's row stays as it was";
    EXPECT_TRUE(Boxes(sent).empty());
}

// His list still holds the office VMS of another organisation: he cannot send
// it a tour, nor add another such address; his control room's VMS he adds.
TEST_F(TourGrantsEndToEnd, HeSendsToAndAddsOnlyTheVmsServersOfHisOrganisation)
{
    ASSERT_NO_FATAL_FAILURE(LogInAsTheOperator());
    ASSERT_NO_FATAL_FAILURE(LeavePlan(kOffice, {2001}));
    ASSERT_NO_FATAL_FAILURE(ListVms(kOffice));
    ASSERT_NO_FATAL_FAILURE(OpenTour());
    const CString notHis = LangText(L"This vms is not in your organization!");
    const size_t boxes = Boxes().size();

    Click(TourItem(IDC_TVC_SEND));
    EXPECT_EQ(Boxes(boxes), std::vector<CString>{notHis});
    EXPECT_TRUE(TolbexLastTour("9002").empty()) << "no tour reaches the office wall";

    AddVms(10, 20, 30, 40);
    EXPECT_EQ(Boxes(boxes), (std::vector<CString>{notHis, notHis}));
    AddVms(192, 168, 1, 3);
    EXPECT_EQ(Boxes(boxes).size(), 2u) << "his own VMS is added without a word";
    EXPECT_EQ(ListedVms(), (std::vector<CString>{L"192.168.4.3", L"192.168.1.3"}));
}

// His plan of screen 1 runs Gate IPC 1; his plan of screen 4, a screen the
// platform withholds from him, is not sent and the screen stays dark.
TEST_F(TourGrantsEndToEnd, HisTourRunsOnlyOnTheWallScreensHeMayUse)
{
    WithholdScreenFour();
    ASSERT_NO_FATAL_FAILURE(LogInAsTheOperator());
    ASSERT_NO_FATAL_FAILURE(LeavePlan(kControlRoom, {2001, 2002}, {1, 4}));
    ASSERT_NO_FATAL_FAILURE(ListVms(kControlRoom));
    ASSERT_NO_FATAL_FAILURE(OpenTour());

    Click(TourItem(IDC_TVC_SEND));
    const std::string tour = TolbexLastTour("9001");
    EXPECT_NE(tour.find("screenId=\"1\""), std::string::npos) << tour;
    EXPECT_EQ(tour.find("screenId=\"4\""), std::string::npos) << tour;
    TolbexRunTours();
    EXPECT_EQ(TolbexScreenContent("9001", 1), std::vector<std::string>{"2001:0"});
    EXPECT_TRUE(TolbexScreenContent("9001", 4).empty());
    EXPECT_EQ(SavedRows(kControlRoom), (std::vector<int>{2001, 2002})) << "sending changes no file";
}

// A tour-plan file handed to the door by any road is asked for its screens
// as a direct send is: one on screen 4 is refused and never reaches the
// VMS; the same tour on screen 1 runs.
TEST_F(TourGrantsEndToEnd, TheDoorSendsATourOnlyWhenEveryScreenOfItIsHis)
{
    WithholdScreenFour();
    ASSERT_NO_FATAL_FAILURE(LogInAsTheOperator());
    ASSERT_NO_FATAL_FAILURE(ListVms(kControlRoom));
    const int handle = LoginHandle(kControlRoom);
    ASSERT_GT(handle, 0);
    for (const int screen : {4, 1}) {
        SCOPED_TRACE("screen " + std::to_string(screen));
        ASSERT_NO_FATAL_FAILURE(LeavePlan(kControlRoom, {2001}, {screen}));
        const std::string path = kavo::ToNarrow(PlanPath(kControlRoom).GetString());
        const int result = m_context->GetRequestDoor().VmsSendTour("9001", handle, path.c_str());
        TolbexRunTours();
        EXPECT_EQ(result, screen == 4 ? TOLBEX_E_NO_RIGHT : 0);
        EXPECT_EQ(TolbexScreenContent("9001", screen),
                  screen == 4 ? std::vector<std::string>{} : std::vector<std::string>{"2001:0"});
    }
}

// His tour runs on the control room's first screen with Gate IPC 1 and
// Barrier IPC 2; when the platform takes 2001 away the server runs the tour
// without it, and the plan file the station's users share is left as it was.
TEST_F(TourGrantsEndToEnd, HisTourRunningOnTheVmsShowsACameraNoMoreWhenItsGrantGoes)
{
    ASSERT_NO_FATAL_FAILURE(LogInAsTheOperator());
    ASSERT_NO_FATAL_FAILURE(LeavePlan(kControlRoom, {2001, 2002}));
    ASSERT_NO_FATAL_FAILURE(ListVms(kControlRoom));
    ASSERT_NO_FATAL_FAILURE(OpenTour());
    Click(TourItem(IDC_TVC_SEND));
    TolbexRunTours();
    ASSERT_EQ(TolbexScreenContent("9001", 1), (std::vector<std::string>{"2001:0", "2002:0"}));

    TakeGrantAway("2003");
    TolbexRunTours();
    EXPECT_EQ(TolbexScreenContent("9001", 1), (std::vector<std::string>{"2001:0", "2002:0"}));

    TakeGrantAway("2001");
    EXPECT_EQ(ScreenComesTo(1, {"2002:0"}), std::vector<std::string>{"2002:0"});
    EXPECT_EQ(TolbexLastTour("9001").find("devId=\"2001\""), std::string::npos);
    EXPECT_EQ(SavedRows(kControlRoom), (std::vector<int>{2001, 2002}));
}

namespace {

class HisTourWhenGrantsGo : public TourGrantsEndToEnd
{
protected:
    // He sends his tour of Gate IPC 1 and Barrier IPC 2 (or the cameras
    // given) on screen 1 from the tour configuration, and the VMS runs it.
    void SendHisTour(const std::vector<int>& devices = {2001, 2002})
    {
        ASSERT_NO_FATAL_FAILURE(LogInAsTheOperator());
        ASSERT_NO_FATAL_FAILURE(LeavePlan(kControlRoom, devices));
        ASSERT_NO_FATAL_FAILURE(ListVms(kControlRoom));
        ASSERT_NO_FATAL_FAILURE(OpenTour());
        Click(TourItem(IDC_TVC_SEND));
        TolbexRunTours();
        std::vector<std::string> shown;
        for (int device : devices)
            shown.push_back(std::to_string(device) + ":0");
        ASSERT_EQ(TolbexScreenContent("9001", 1), shown);
    }

    std::vector<std::string> Shown(int screen)
    {
        TolbexRunTours();
        return TolbexScreenContent("9001", screen);
    }
};

} // namespace

// Another login to the same VMS sent a newer tour (Gate IPC 1 and Guard Room
// IPC 3) after his: the VMS no longer runs his, so taking 2001 from him
// leaves the other login's tour as it runs; his copy is not handed over.
TEST_F(HisTourWhenGrantsGo, AnotherLoginsNewerTourIsLeftAsItRuns)
{
    ASSERT_NO_FATAL_FAILURE(SendHisTour());
    int value = 0;
    const int other = TOLBEX_Login(kControlRoom, kVmsPort, &value);
    ASSERT_GT(other, 0);
    std::string newer = TolbexLastTour("9001");
    const size_t barrier = newer.find("devId=\"2002\"");
    ASSERT_NE(barrier, std::string::npos) << newer;
    newer.replace(barrier, 12, "devId=\"2003\"");
    const std::filesystem::path path = m_folder.Path() / "other.kVms";
    ASSERT_TRUE(kavo::CAtomicFile::Write(path, newer));
    ASSERT_EQ(TOLBEX_SendTourXML(other, path.string().c_str()), 0);
    ASSERT_EQ(Shown(1), (std::vector<std::string>{"2001:0", "2003:0"}));

    TakeGrantAway("2001");
    EXPECT_EQ(Shown(1), (std::vector<std::string>{"2001:0", "2003:0"}));
    EXPECT_EQ(TolbexLastTour("9001"), newer);
}

// The VMS dropped his login and the live view's relogin timer renewed it:
// his tour is handed over again through the renewed login, and runs without
// the camera whose grant went.
TEST_F(HisTourWhenGrantsGo, HisTourIsHandedOverAgainThroughTheRenewedLogin)
{
    ASSERT_NO_FATAL_FAILURE(SendHisTour());
    ASSERT_NO_FATAL_FAILURE(RenewVmsLogin(kControlRoom));

    TakeGrantAway("2003");
    EXPECT_EQ(Shown(1), (std::vector<std::string>{"2001:0", "2002:0"})) << "a grant he had no use of changes nothing";
    TakeGrantAway("2001");
    EXPECT_EQ(ScreenComesTo(1, {"2002:0"}), std::vector<std::string>{"2002:0"});
    EXPECT_EQ(TolbexLastTour("9001").find("devId=\"2001\""), std::string::npos);
}

// The VMS is down when 2001 goes: the hand-over is refused (no login), and
// tried again at the relogin tick once the VMS is back.
TEST_F(HisTourWhenGrantsGo, AHandOverRefusedWhileTheVmsIsDownIsTriedAgainAfterTheRelogin)
{
    ASSERT_NO_FATAL_FAILURE(SendHisTour());
    ASSERT_TRUE(DorvanWorld()->SetServerOnline("9001", false));
    ASSERT_TRUE(WaitForVmsLoginLost(kControlRoom));
    const size_t boxes = Boxes().size();

    TakeGrantAway("2001");
    EXPECT_EQ(Shown(1), (std::vector<std::string>{"2001:0", "2002:0"}));
    ASSERT_TRUE(DorvanWorld()->SetServerOnline("9001", true));
    ReloginTick();
    EXPECT_EQ(ScreenComesTo(1, {"2002:0"}), std::vector<std::string>{"2002:0"});
    EXPECT_TRUE(Boxes(boxes).empty());
}

// The VMS stays down past the tries when 2001 goes: the hand-over is refused
// at the change and at each relogin tick, and after the third refusal he is
// told once, on the message bar and in the program's log, with no box. It
// stays owed: once the VMS is back and the relogin logs in again, his tour
// runs without 2001, and another station's play on screen 2 runs on.
TEST_F(HisTourWhenGrantsGo, AHandOverTheVmsKeepsRefusingIsToldOnceAndHoldsOnceTheVmsIsBack)
{
    ASSERT_NO_FATAL_FAILURE(SendHisTour());
    ASSERT_TRUE(DorvanWorld()->SetServerOnline("9001", false));
    ASSERT_TRUE(WaitForVmsLoginLost(kControlRoom));
    const size_t boxes = Boxes().size();
    TakeLoggedLines();

    TakeGrantAway("2001");
    for (int tick = 0; tick < 3; ++tick)
        ReloginTick();
    EXPECT_TRUE(Boxes(boxes).empty());
    EXPECT_TRUE(BarTells(LangText(kNotStopped)));
    EXPECT_EQ(CountLogged(TakeLoggedLines(), LangText(kNotStopped)), 1);
    EXPECT_EQ(Shown(1), (std::vector<std::string>{"2001:0", "2002:0"}));

    ASSERT_TRUE(DorvanWorld()->SetServerOnline("9001", true));
    ASSERT_NO_FATAL_FAILURE(PlayThroughAnotherLogin(kControlRoom, kVmsPort, "2003", 1));
    ReloginTick();
    EXPECT_EQ(ScreenComesTo(1, {"2002:0"}), std::vector<std::string>{"2002:0"});
    EXPECT_EQ(Shown(2), std::vector<std::string>{"2003:0"});
    EXPECT_EQ(CountLogged(TakeLoggedLines(), LangText(kNotStopped)), 0);
    EXPECT_TRUE(Boxes(boxes).empty());
}

// The tour without 2001 is written off the interface thread: while the disk
// holds its file the change is over and the VMS still runs his old tour,
// never handed a file not yet on the disk; once the disk lets the file go,
// the tour runs without 2001.
TEST_F(HisTourWhenGrantsGo, TheTourWithoutTheCameraIsHandedOverOnceItsFileIsOnTheDisk)
{
    ASSERT_NO_FATAL_FAILURE(SendHisTour());
    const std::filesystem::path handed = HandedFile();
    ASSERT_FALSE(handed.empty());
    kavo::test::CTestDisk disk;
    disk.HoldFlushOf(handed);

    TakeGrantAway("2001");
    ASSERT_TRUE(kavo::test::PumpUntil([&] { return disk.Holding(); })) << "the change went on meanwhile";
    EXPECT_EQ(Shown(1), (std::vector<std::string>{"2001:0", "2002:0"}));
    disk.LetGo();
    EXPECT_EQ(ScreenComesTo(1, {"2002:0"}), std::vector<std::string>{"2002:0"});
}

// His tour of Gate IPC 1, Barrier IPC 2 and Guard Room IPC 3 runs; 2001
// goes, and while the tour without it is on its way to the disk, 2002 goes
// in a second change, which finds the tour handing over. The file, cut
// before 2002 went, is cut again from the grants in force when it comes, and
// his tour runs on with Guard Room IPC 3 alone. A single change hands its
// file over as it was cut.
class HisTourWhenGrantsGoWhileItsFileIsWritten : public HisTourWhenGrantsGo,
                                                 public ::testing::WithParamInterface<bool>
{
};

TEST_P(HisTourWhenGrantsGoWhileItsFileIsWritten, TheTourRunsOnCutFromTheGrantsInForceWhenItIsHandedOver)
{
    const bool secondChange = GetParam();
    ASSERT_NO_FATAL_FAILURE(SendHisTour({2001, 2002, 2003}));
    const std::filesystem::path handed = HandedFile();
    ASSERT_FALSE(handed.empty());
    kavo::test::CTestDisk disk;
    disk.HoldFlushOf(handed);
    const size_t boxes = Boxes().size();

    TakeGrantAway("2001");
    ASSERT_TRUE(kavo::test::PumpUntil([&] { return disk.Holding(); }));
    if (secondChange)
        TakeGrantAway("2002");
    EXPECT_EQ(Shown(1), (std::vector<std::string>{"2001:0", "2002:0", "2003:0"}));
    disk.LetGo();

    const std::vector<std::string> runs =
        secondChange ? std::vector<std::string>{"2003:0"} : std::vector<std::string>{"2002:0", "2003:0"};
    EXPECT_EQ(ScreenComesTo(1, runs), runs);
    EXPECT_TRUE(Boxes(boxes).empty());
}

INSTANTIATE_TEST_SUITE_P(Changes, HisTourWhenGrantsGoWhileItsFileIsWritten, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("TwoInARow") : std::string("One");
                         });

// The tour without 2001 cannot go in its place (its file cannot be
// written): his old tour, still showing 2001, stops rather than running on.
TEST_F(HisTourWhenGrantsGo, ATourThatCannotBeHandedOverAgainStops)
{
    ASSERT_NO_FATAL_FAILURE(SendHisTour());
    const std::filesystem::path handed = HandedFile();
    ASSERT_FALSE(handed.empty());
    ASSERT_TRUE(std::filesystem::remove(handed));
    ASSERT_TRUE(std::filesystem::create_directories(handed / "kept"));

    TakeGrantAway("2001");
    EXPECT_EQ(ScreenComesTo(1, {}), std::vector<std::string>{});
}

// What he sent to a wall he may no longer use stops there: the control
// room's VMS (9001) taken from him alone, or with 2001 in the same change,
// stops his tour; another login's play on screen 2 runs on.
class HisTourWhenTheWallGoes : public HisTourWhenGrantsGo,
                               public ::testing::WithParamInterface<std::vector<std::string>>
{
};

TEST_P(HisTourWhenTheWallGoes, HisTourStopsAndAnotherLoginsPlayRunsOn)
{
    ASSERT_NO_FATAL_FAILURE(SendHisTour());
    ASSERT_NO_FATAL_FAILURE(PlayThroughAnotherLogin(kControlRoom, kVmsPort, "2003", 1));

    TakeGrantsAway(GetParam());
    EXPECT_TRUE(Shown(1).empty());
    EXPECT_EQ(Shown(2), std::vector<std::string>{"2003:0"});
}

INSTANTIATE_TEST_SUITE_P(Taken, HisTourWhenTheWallGoes,
                         ::testing::Values(std::vector<std::string>{"9001"},
                                           std::vector<std::string>{"9001", "2001"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& info) {
                             return info.param.size() == 1 ? std::string("WallAlone") : std::string("WallAndCamera");
                         });
