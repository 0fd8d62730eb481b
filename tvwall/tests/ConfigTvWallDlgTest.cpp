/*
 * Drives the tour configuration dialog over a simulated organisation and a temporary folder.
 * Before each test the fixture logs the admin in, loads the directory, stores two VMS and then
 * opens the dialog, in that order. The tests act through window messages or direct handler calls
 * and read the result from the controls, the recorded message boxes, the shared store and the
 * files on disk. Because the store lives outside the dialog, a test can change it and open another
 * dialog over the same data. Login handles come from a callback, where 0 means that a VMS has no
 * login.
 */
#include "tvwall/ConfigTvWallDlg.h"

#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/World.h"
#include "platform/testing/Pump.h"
#include "platform/testing/TestDisk.h"
#include "platform/testing/WinTest.h"
#include "platform/tolbex/Tolbex.h"
#include "platform/tolbex/TolbexTest.h"
#include "platform/win/CodePage.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/Dc.h"
#include "platform/win/IPAddressCtrl.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/TabCtrl.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/UiHook.h"
#include "platform/win/detail/FileSyncer.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"
#include "toolkit/ColumnFit.h"
#include "toolkit/xSkinButton.h"
#include "tvwall/VmsSchemeStore.h"
#include "tvwall/tests/TvWallTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

// The admin's organisation: the VMS servers the tests list and add, and the
// cameras 3 and 42 their tours show.
std::shared_ptr<CSimWorld> AdminWorld()
{
    auto world = std::make_shared<CSimWorld>();
    std::string error;
    // EXPECT is used because the function returns a value, and GoogleTest's ASSERT macros need a
    // void function. The parser's message is printed on failure.
    EXPECT_TRUE(world->LoadText(R"(<World><Users><User Name="admin" Password="admin" Admin="1"/></Users>
      <Department Id="1" Name="HQ">
        <Device Id="3" Name="Door cam" Type="IPC" Maker="dahua" Model="IPC-1" Ip="10.1.1.3" Port="8000">
          <Channel Number="0" Id="3" Name="Door" Type="2"/>
        </Device>
        <Device Id="42" Name="Hall cam" Type="IPC" Maker="dahua" Model="IPC-1" Ip="1.2.3.4" Port="1">
          <Channel Number="0" Id="42" Name="Hall" Type="2"/>
        </Device>
        <Server Id="9001" Name="One" Type="VMS" Ip="10.0.0.1" Port="9100"/>
        <Server Id="9002" Name="Two" Type="VMS" Ip="10.0.0.2" Port="9100"/>
        <Server Id="9003" Name="Three" Type="VMS" Ip="10.0.0.3" Port="9100"/>
        <Server Id="9004" Name="Three high" Type="VMS" Ip="10.0.0.3" Port="25535"/>
      </Department></World>)",
                                "tour admin", &error))
        << error;
    return world;
}

class ConfigTvWallDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder().World(AdminWorld()).Directory().Build();
        SendAdminLogin(*m_context);
        // Lets the queued login work finish before the directory is reloaded, since the reload is
        // meant to see the logged-in admin's organisation.
        DorvanRunPending(StandIn(*m_context));
        GetOrgDirectory(m_context.get())->Reload();
        m_context->m_programFolder = ProgramFolder();
        // Nothing in this fixture has written a list yet, and loading must still succeed: an
        // absent list is an empty one.
        ASSERT_TRUE(m_store.LoadVmsSchemes(ListPath()));
        // This editor exists just to put the two servers into the store and the list file. The
        // dialog opened afterwards brings its own editor over the same store.
        CTourPlanEditor editor(m_store, ProgramFolder(), ListPath(), AdminTourAccess());
        ASSERT_EQ(editor.AddVms("10.0.0.1", 9100), VmsAddStatus::Added);
        ASSERT_EQ(editor.AddVms("10.0.0.2", 9100), VmsAddStatus::Added);
        Open();
    }
    // Builds a new dialog over the current store and refreshes it. The new dialog is constructed
    // before the assignment destroys the old one, so a test that must not have both at once resets
    // m_dialog first.
    void Open()
    {
        auto handleOf = [](const char* ip, int) { return std::strcmp(ip, "10.0.0.1") == 0 ? 7 : 0; };
        m_dialog = std::make_unique<CConfigTvWallDlg>(m_store, ProgramFolder(), ListPath(), handleOf);
        ASSERT_TRUE(m_dialog->Create(CConfigTvWallDlg::IDD, nullptr));
        m_dialog->RefreshVmsList();
    }
    // Sends the notice a pressed button sends to its parent. SendMessage returns after the handler
    // has run, so the results can be checked on the next line.
    void Click(int id)
    {
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(m_dialog->GetDlgItem(id)->GetSafeHwnd()));
    }
    // Reads the time out of the picker with its seconds, which the tests need to tell a stored
    // time from one rounded to whole minutes.
    std::string PickerTime(int id)
    {
        SYSTEMTIME time{};
        static_cast<CDateTimeCtrl*>(m_dialog->GetDlgItem(id))->GetTime(&time);
        char text[sizeof "65535:65535:65535"];  // room for any WORD, so nothing odd is ever cut off
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.wHour, time.wMinute, time.wSecond);
        return text;
    }
    CString ProgramFolder() const { return CString((m_folder.Path().string() + "/").c_str()); }
    CString ListPath() const { return CString((m_folder.Path() / "server_admin.kVms").string().c_str()); }
    CString State() const
    {
        CString text;
        m_dialog->GetDlgItemText(IDC_TVC_VMS_STATE, text);
        return text;
    }
    CComboBox* Combo(int id) const { return static_cast<CComboBox*>(m_dialog->GetDlgItem(id)); }
    // Returns the texts of all boxes since the test began, not just the new ones. Tests that
    // repeat an action therefore note the size before it and compare the difference.
    std::vector<CString> Messages() const
    {
        std::vector<CString> texts;
        for (const kavo::CMessageBoxRequest& box : m_answers.MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    // Members are destroyed in reverse order, and the declaration order relies on it: the
    // responder scope ends before the recorder it uses, the dialog goes before the store it was
    // built over, and the folder goes last.
    CTestFolder m_folder{"kavo_tourconfig"};
    CTestContext m_context;
    CVmsSchemeStore m_store;
    std::unique_ptr<CConfigTvWallDlg> m_dialog;
    kavo::CRecordingResponder m_answers;
    kavo::CScopedUiResponder m_scope{m_answers};
};

TEST_F(ConfigTvWallDlgTest, EachVmsShowsWhetherTheLiveViewIsLoggedInToIt)
{
    ASSERT_EQ(Combo(IDC_TVC_VMS)->GetCount(), 2);
    EXPECT_EQ(Combo(IDC_TVC_VMS)->GetCurSel(), 0);
    EXPECT_EQ(State(), CString(L"vms is online"));
    EXPECT_EQ(Combo(IDC_TVC_SCREEN)->GetCount(), 1);
    // SetCurSel called from code sends no notice, so the handler is called directly afterwards.
    // Without that call the state text would still describe the first VMS.
    Combo(IDC_TVC_VMS)->SetCurSel(1);
    m_dialog->OnVmsSelChange();
    EXPECT_EQ(State(), CString(L"vms is offline"));
}

// "Send" hands the chosen VMS's saved tour-plan file to the VMS client module
// only while the live view is logged in to that VMS: the logged-in server
// takes the file; for the VMS without a login nothing is sent.
TEST_F(ConfigTvWallDlgTest, SendHandsTheTourFileOnlyToALoggedInVms)
{
    auto world = std::make_shared<CSimWorld>();
    std::string error;
    ASSERT_TRUE(world->LoadText(R"(<?xml version="1.0" encoding="UTF-8"?>
<World>
  <Users><User Name="admin" Password="admin" Admin="1"/></Users>
  <Department Id="1" Name="HQ">
    <Server Id="9001" Name="One" Type="VMS" Ip="10.0.0.1" Port="9100"/>
    <Server Id="9002" Name="Two" Type="VMS" Ip="10.0.0.2" Port="9100"/>
  </Department>
</World>)",
                                "tour send", &error))
        << error;
    // The client is logged in to the platform: its VMS logins are that user's.
    world->SetSessionUser("admin");
    DorvanUseWorld(world);
    // Undoes the global changes on every way out, including a failed ASSERT, which returns from
    // the test early. The module is closed first, while the world it works with is still in place.
    struct CModuleGuard
    {
        ~CModuleGuard()
        {
            TOLBEX_CleanUp();
            DorvanUseWorld(nullptr);
        }
    } guard;
    ASSERT_EQ(TOLBEX_Init(), 0);
    int value = 0;
    const int handle = TOLBEX_Login("10.0.0.1", 9100, &value);
    // The handle must be greater than 0, because 0 is what the callback below returns for a VMS
    // without a login.
    ASSERT_GT(handle, 0);
    const std::string tour = R"(<?xml version="1.0" encoding="UTF-8"?>
<MonitorScheme><VMS ip="%s" port="9100" screenNum="1" interval="5"><Tasks count="1">
<Task id="1" startTime="00:00:00" endTime="23:59:59" windowNum="1" screenId="1"><Window id="1">
<linkChannel devId="3" ip="10.1.1.3" port="8000" user="admin" password="x" manul="x" channel="1" elapseTime="20"/>
</Window></Task></Tasks></VMS></MonitorScheme>)";
    // Both servers get a tour file, the template filled with their own address. When nothing
    // arrives at the second one, the reason is then the missing login and not a missing file.
    for (const char* ip : {"10.0.0.1", "10.0.0.2"}) {
        char text[1024];
        std::snprintf(text, sizeof text, tour.c_str(), ip);
        std::ofstream(kavo::ToNarrow(CVmsSchemeStore::VmsPlanPath(ProgramFolder(), ip).GetString()),
                      std::ios::binary)
            << text;
    }
    // A dialog of its own is needed here, because the fixture's callback gives a made-up handle,
    // while this one passes on the real login.
    auto dialog = std::make_unique<CConfigTvWallDlg>(m_store, ProgramFolder(), ListPath(),
                                                     [handle](const char* ip, int) {
                                                         return std::strcmp(ip, "10.0.0.1") == 0 ? handle : 0;
                                                     });
    ASSERT_TRUE(dialog->Create(CConfigTvWallDlg::IDD, nullptr));
    dialog->RefreshVmsList();
    auto* vms = static_cast<CComboBox*>(dialog->GetDlgItem(IDC_TVC_VMS));
    // Chooses a VMS, announces the choice and presses "Send", so the dialog works with the new VMS
    // and not the one chosen before.
    const auto sendWith = [&](int item) {
        vms->SetCurSel(item);
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVC_VMS, CBN_SELCHANGE), LPARAM(vms->GetSafeHwnd()));
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVC_SEND, BN_CLICKED),
                            LPARAM(dialog->GetDlgItem(IDC_TVC_SEND)->GetSafeHwnd()));
    };
    sendWith(1);
    // An empty text means that the server has received no tour.
    EXPECT_EQ(TolbexLastTour("9002"), "") << "not logged in: nothing is sent";
    sendWith(0);
    // The address is searched for in what server 9001 received, which shows that it got its own
    // file.
    EXPECT_NE(TolbexLastTour("9001").find("ip=\"10.0.0.1\""), std::string::npos);
    dialog.reset();
}

// "Send" after a row was added and not saved: the VMS takes its tour file as
// last saved, so the operator is asked to save first. Declined, nothing is
// sent; agreed, the VMS runs the tour the rows show and he is told it was
// sent. Without changes it is sent at once; a VMS without a login is told as
// offline.
TEST_F(ConfigTvWallDlgTest, SendWithUnsavedRowsAsksToSaveThenSendsWhatIsShownAndTellsIt)
{
    // This test stays in the fixture's world, so that the devices in the tree and the VMS belong
    // to the same organisation. Setting the session user makes the login below possible.
    DorvanWorld()->SetSessionUser("admin");
    ASSERT_EQ(TOLBEX_Init(), 0);
    struct CModuleGuard
    {
        ~CModuleGuard() { TOLBEX_CleanUp(); }
    } guard;
    int value = 0;
    const int handle = TOLBEX_Login("10.0.0.1", 9100, &value);
    ASSERT_GT(handle, 0);
    // Replaces the fixture's dialog with one whose callback hands out the real login handle. The
    // store and the folder stay the same.
    m_dialog = std::make_unique<CConfigTvWallDlg>(m_store, ProgramFolder(), ListPath(),
                                                  [handle](const char* ip, int) {
                                                      return std::strcmp(ip, "10.0.0.1") == 0 ? handle : 0;
                                                  });
    ASSERT_TRUE(m_dialog->Create(CConfigTvWallDlg::IDD, nullptr));
    m_dialog->RefreshVmsList();
    Click(IDC_TVC_PLAN_ADD);
    CMyTreeCtrl& tree = m_dialog->Tree();
    // Searches depth first: it goes through the siblings at one level and looks into each one's
    // children before moving on. The function has to call itself, which is why it is a
    // std::function and not a plain lambda. It returns null when no item has that text.
    const std::function<HTREEITEM(HTREEITEM)> find = [&](HTREEITEM item) -> HTREEITEM {
        for (; item; item = tree.GetNextSiblingItem(item)) {
            if (tree.GetItemText(item) == CString(L"Door cam"))
                return item;
            if (HTREEITEM found = find(tree.GetChildItem(item)))
                return found;
        }
        return nullptr;
    };
    const HTREEITEM door = find(tree.GetRootItem());
    ASSERT_TRUE(door);
    tree.SelectItem(door);
    Click(IDC_TVC_ADD);
    ASSERT_EQ(m_dialog->Channels().GetItemCount(), 1);
    // Counts the boxes shown so far, so the checks below do not depend on what the preparation
    // showed.
    const size_t before = Messages().size();

    // The question appears while the click is being handled, so its answer has to be queued first.
    m_answers.QueueMessageBoxAnswer(IDNO);
    Click(IDC_TVC_SEND);
    EXPECT_EQ(TolbexLastTour("9001"), "") << "declined: nothing is sent";
    ASSERT_EQ(Messages().size(), before + 1);
    EXPECT_EQ(Messages().back(), CString(L"The tour has unsaved changes. Save it and send it?"));

    m_answers.QueueMessageBoxAnswer(IDYES);
    Click(IDC_TVC_SEND);
    EXPECT_NE(TolbexLastTour("9001").find("devId=\"3\""), std::string::npos) << "the row shown";
    // One box came from the declined attempt. Agreeing adds two, the question and the notice that
    // the tour was sent, which makes three.
    ASSERT_EQ(Messages().size(), before + 3);
    EXPECT_EQ(Messages().back(), CString(L"The tour is sent!"));

    Click(IDC_TVC_SEND);
    // The agreed save left nothing unsaved, so this click adds one box, the notice alone, and the
    // count goes from three to four.
    ASSERT_EQ(Messages().size(), before + 4) << "saved: no question";
    EXPECT_EQ(Messages().back(), CString(L"The tour is sent!"));

    // The second VMS gets no handle from the callback, so its "Send" ends in the offline message.
    Combo(IDC_TVC_VMS)->SetCurSel(1);
    m_dialog->OnVmsSelChange();
    Click(IDC_TVC_SEND);
    EXPECT_EQ(Messages().back(), CString(L"The tour is not sent: the VMS is offline!"));
}

// Tries the port check at both ends. 0 and 25536 lie just outside the accepted range, and 70000
// does not even fit into 16 bits. Each refusal must show one message and leave the list at two
// entries.
TEST_F(ConfigTvWallDlgTest, APortOutsideTheRangeIsRefusedWithAMessage)
{
    auto* address = static_cast<CIPAddressCtrl*>(m_dialog->GetDlgItem(IDC_TVC_IP));
    address->SetAddress(10, 0, 0, 3);
    for (const wchar_t* port : {L"70000", L"25536", L"0"}) {
        // Taken anew for each port, so that exactly one new message is required per attempt and a
        // missing one cannot hide behind an earlier one.
        const size_t before = Messages().size();
        m_dialog->SetDlgItemText(IDC_TVC_PORT, port);
        m_dialog->OnAddVms();
        ASSERT_EQ(Messages().size(), before + 1) << CStringA(port).GetString();
        EXPECT_EQ(Messages().back(), CString(L"Port is invalid!")) << CStringA(port).GetString();
        EXPECT_EQ(Combo(IDC_TVC_VMS)->GetCount(), 2) << CStringA(port).GetString();
    }

    m_dialog->SetDlgItemText(IDC_TVC_PORT, L"25535");
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVC_VMS_ADD, BN_CLICKED),
                          LPARAM(m_dialog->GetDlgItem(IDC_TVC_VMS_ADD)->GetSafeHwnd()));
    ASSERT_EQ(Combo(IDC_TVC_VMS)->GetCount(), 3) << "25535 is the highest port a VMS is added with";
    // The new entry is appended at index 2 and chosen at once, so the checks that follow describe
    // the new VMS: one screen, no plans, one window and ready state 0.
    EXPECT_EQ(Combo(IDC_TVC_VMS)->GetCurSel(), 2);
    ASSERT_EQ(Combo(IDC_TVC_SCREEN)->GetCount(), 1);
    CString screen;
    Combo(IDC_TVC_SCREEN)->GetLBText(0, screen);
    EXPECT_EQ(screen, CString(L"1"));
    EXPECT_EQ(Combo(IDC_TVC_PLAN)->GetCount(), 0);
    EXPECT_EQ(m_dialog->WindowCount(), 1);
    EXPECT_EQ(m_dialog->ReadyState(), 0);
    EXPECT_EQ(m_store.m_VmsList.size(), 3u);
    // The address fields still hold the VMS just added, so a second press meets an existing entry
    // and has to be refused.
    m_dialog->OnAddVms();
    EXPECT_EQ(Messages().back(), CString(L"This vms exists!"));
}

TEST_F(ConfigTvWallDlgTest, PlansAreNumberedAndAChannelNeedsATreeItem)
{
    m_dialog->OnAddPlan();
    m_dialog->OnAddPlan();
    ASSERT_EQ(Combo(IDC_TVC_PLAN)->GetCount(), 2);
    // The plan's number is kept as the item's data. The second plan added is number 2, and later
    // tests identify plans by this value.
    EXPECT_EQ(Combo(IDC_TVC_PLAN)->GetItemData(1), 2u);
    // Adding a plan writes the plan file without a press on "Save".
    EXPECT_TRUE(std::filesystem::exists(m_dialog->Editor().PlanFile("10.0.0.1")));
    m_dialog->AddTreeItem(nullptr, true);
    // Compares the whole list of messages, which also shows that adding the two plans displayed
    // nothing.
    EXPECT_EQ(Messages(), std::vector<CString>{CString(L"Please select one device to the list!")});
    m_dialog->OnRemoveRows();
    EXPECT_EQ(Messages().back(), CString(L"please select one channel to remove!"));

    m_dialog->OnDeletePlan();
    EXPECT_EQ(Combo(IDC_TVC_PLAN)->GetCount(), 1);
}

// Plans of one VMS as the plan list shows them.
std::vector<DWORD_PTR> PlanIds(CComboBox* plans)
{
    std::vector<DWORD_PTR> ids;
    for (int item = 0; item < plans->GetCount(); ++item)
        ids.push_back(plans->GetItemData(item));
    return ids;
}

// Adding or deleting a VMS rebuilds the list, and this must not throw away plans that were not
// saved yet. The first VMS gets one plan and the second gets two, so a mix-up between them would
// show in the numbers.
TEST_F(ConfigTvWallDlgTest, UnsavedPlansOfTwoVmsSurviveAddingAndDeletingAThird)
{
    m_dialog->OnAddPlan();
    Combo(IDC_TVC_VMS)->SetCurSel(1);
    m_dialog->OnVmsSelChange();
    m_dialog->OnAddPlan();
    m_dialog->OnAddPlan();

    static_cast<CIPAddressCtrl*>(m_dialog->GetDlgItem(IDC_TVC_IP))->SetAddress(10, 0, 0, 3);
    m_dialog->SetDlgItemText(IDC_TVC_PORT, L"9100");
    m_dialog->OnAddVms();
    ASSERT_EQ(Combo(IDC_TVC_VMS)->GetCount(), 3);
    EXPECT_EQ(Combo(IDC_TVC_VMS)->GetCurSel(), 2) << "the new VMS is chosen";
    EXPECT_EQ(Combo(IDC_TVC_PLAN)->GetCount(), 0);
    m_dialog->OnDeleteVms();
    ASSERT_EQ(Combo(IDC_TVC_VMS)->GetCount(), 2);

    // After the deletion the first VMS is chosen, and its plan list must be filled again with plan
    // 1 and not left as empty as that of the deleted entry.
    EXPECT_EQ(Combo(IDC_TVC_VMS)->GetCurSel(), 0);
    EXPECT_EQ(PlanIds(Combo(IDC_TVC_PLAN)), (std::vector<DWORD_PTR>{1}));
    Combo(IDC_TVC_VMS)->SetCurSel(1);
    m_dialog->OnVmsSelChange();
    EXPECT_EQ(PlanIds(Combo(IDC_TVC_PLAN)), (std::vector<DWORD_PTR>{1, 2}));
    // The plans are not merely listed again. They still count as unsaved, so closing the window
    // would still ask about them.
    EXPECT_TRUE(m_dialog->Editor().HasUnsavedPlans("10.0.0.1"));
    EXPECT_TRUE(m_dialog->Editor().HasUnsavedPlans("10.0.0.2"));
}

TEST_F(ConfigTvWallDlgTest, ASecondEntryOnAnAddressIsRefusedAndTheFirstKeepsItsTours)
{
    const HWND window = m_dialog->GetSafeHwnd();
    // Creates a plan and saves it, so that there is a real file which the later steps could
    // damage.
    kavo::test::Click(kavo::test::FindChildById(window, IDC_TVC_PLAN_ADD));
    kavo::test::Click(kavo::test::FindChildById(window, IDC_TVC_SAVE));
    const std::string tours = m_dialog->Editor().PlanFile("10.0.0.1");
    ASSERT_TRUE(std::filesystem::exists(tours));

    static_cast<CIPAddressCtrl*>(m_dialog->GetDlgItem(IDC_TVC_IP))->SetAddress(10, 0, 0, 1);
    m_dialog->SetDlgItemText(IDC_TVC_PORT, L"9200");
    kavo::test::Click(kavo::test::FindChildById(window, IDC_TVC_VMS_ADD));
    EXPECT_EQ(Messages(), std::vector<CString>{CString(L"This vms exists!")});
    EXPECT_EQ(Combo(IDC_TVC_VMS)->GetCount(), 2);
    EXPECT_EQ(m_store.m_VmsList.size(), 2u);

    // Adds and deletes a third VMS at a free address, to show that a deletion takes away just its
    // own tours and leaves the first VMS's file and plan alone.
    m_dialog->SetDlgItemText(IDC_TVC_PORT, L"9100");
    static_cast<CIPAddressCtrl*>(m_dialog->GetDlgItem(IDC_TVC_IP))->SetAddress(10, 0, 0, 3);
    kavo::test::Click(kavo::test::FindChildById(window, IDC_TVC_VMS_ADD));
    ASSERT_EQ(Combo(IDC_TVC_VMS)->GetCount(), 3);
    kavo::test::Click(kavo::test::FindChildById(window, IDC_TVC_VMS_DELETE));
    EXPECT_EQ(Combo(IDC_TVC_VMS)->GetCount(), 2);
    EXPECT_TRUE(std::filesystem::exists(tours));
    EXPECT_EQ(PlanIds(Combo(IDC_TVC_PLAN)), (std::vector<DWORD_PTR>{1})) << "the first VMS keeps its plan";
}

// A list written before such entries were refused: deleting one of two
// entries on an address leaves the tours to the other.
TEST_F(ConfigTvWallDlgTest, DeletingOneOfTwoEntriesOnAnAddressKeepsTheirTours)
{
    const HWND window = m_dialog->GetSafeHwnd();
    CTourPlanEditor& editor = m_dialog->Editor();
    // AddPlan returns the new plan's number, which the entry and the save below must both use.
    const int plan = editor.AddPlan("10.0.0.1", 1);
    auto link = std::make_unique<tagVmsLinkChannel>();
    link->taskId = plan;
    link->screenId = 1;
    link->windowCount = 1;
    link->deviceId = 3;
    link->channel = 1;
    link->dwellTime = 20;
    // The editor takes the entry over. After the move the test must not use link any more.
    editor.AddEntry("10.0.0.1", std::move(link));
    ASSERT_TRUE(editor.Save(*editor.FindVms("10.0.0.1", 9100), 1, plan, "00:00:00", "23:59:59"));
    // The second entry is put straight into the store, because the dialog itself refuses an
    // address that is already listed.
    auto twin = std::make_unique<tagVmsEntry>();
    std::snprintf(twin->ip, sizeof twin->ip, "10.0.0.1");
    twin->port = 9200;
    twin->screenCount = 1;
    m_store.AddVmsScheme(ListPath(), twin);
    m_dialog->RefreshVmsList();
    ASSERT_EQ(Combo(IDC_TVC_VMS)->GetCount(), 3);
    // The entry added last stands at index 2. It is chosen with its notice, so the delete button
    // acts on it and not on the first VMS.
    Combo(IDC_TVC_VMS)->SetCurSel(2);
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVC_VMS, CBN_SELCHANGE), LPARAM(Combo(IDC_TVC_VMS)->GetSafeHwnd()));
    kavo::test::Click(kavo::test::FindChildById(window, IDC_TVC_VMS_DELETE));
    // The remaining entry still reads its tours from this file, so the deletion may remove it only
    // when no other entry has the address.
    EXPECT_TRUE(std::filesystem::exists(m_dialog->Editor().PlanFile("10.0.0.1")));
    EXPECT_EQ(PlanIds(Combo(IDC_TVC_PLAN)), (std::vector<DWORD_PTR>{1}));
}

// The operator deletes a VMS while its tour file is still on its way to the
// disk (the disk stalls its rename): the file goes once it has landed, and
// the address added again comes back without the deleted plans.
TEST_F(ConfigTvWallDlgTest, AVmsDeletedWhileItsToursAreOnTheirWayTakesThemAlong)
{
    CTourPlanEditor& editor = m_dialog->Editor();
    const std::string tours = editor.PlanFile("10.0.0.1");
    kavo::test::CTestDisk disk;
    // The stall is set before anything is written, so that the first write of the tour file
    // already gets stuck at its rename.
    disk.StallRenameTo(tours);
    // The steps run inside the message loop, so the clicks are handled as they are in the running
    // program, while the write is still held up.
    kavo::test::InTheLoop([&] {
        Click(IDC_TVC_PLAN_ADD);
        // Waits until the rename is really held. Without this the save and the deletion could run
        // before the write had started, and the case would not be tested.
        ASSERT_TRUE(kavo::test::PumpUntil([&] { return disk.Stalled(); }));
        auto link = std::make_unique<tagVmsLinkChannel>();
        link->taskId = 1;
        link->screenId = 1;
        link->windowCount = 1;
        link->deviceId = 3;
        link->channel = 1;
        link->dwellTime = 20;
        ASSERT_NE(editor.AddEntry("10.0.0.1", std::move(link)), nullptr);
        // Saving and deleting follow each other while the earlier write is still stuck, so the
        // deletion has to cover writes that have not reached the disk yet.
        Click(IDC_TVC_SAVE);
        Click(IDC_TVC_VMS_DELETE);
    });
    // The operator notices nothing of the slow disk: no message appears, and the VMS has left the
    // list although its file is still on the way.
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Combo(IDC_TVC_VMS)->GetCount(), 1);

    // The disk is released first and then all writes are awaited. Checking for the file any
    // earlier could find it missing merely because it had not landed yet.
    disk.LetGo();
    kavo::win::detail::WaitAllLanded();
    EXPECT_FALSE(std::filesystem::exists(tours)) << "the tours landed after their VMS was deleted";
    static_cast<CIPAddressCtrl*>(m_dialog->GetDlgItem(IDC_TVC_IP))->SetAddress(10, 0, 0, 1);
    m_dialog->SetDlgItemText(IDC_TVC_PORT, L"9100");
    Click(IDC_TVC_VMS_ADD);
    m_dialog->RefreshVmsList();
    ASSERT_EQ(Combo(IDC_TVC_VMS)->GetCount(), 2);
    // The address added again is appended behind the remaining VMS, so it now stands at index 1
    // and not at its old place.
    Combo(IDC_TVC_VMS)->SetCurSel(1);
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVC_VMS, CBN_SELCHANGE), LPARAM(Combo(IDC_TVC_VMS)->GetSafeHwnd()));
    EXPECT_EQ(m_dialog->Editor().PlanHead("10.0.0.1", 1).plans, std::vector<int>{});
    EXPECT_EQ(Combo(IDC_TVC_PLAN)->GetCount(), 0) << "the deleted plans came back with the address";
}

// A tour file that cannot be removed (a folder stands at its name): the VMS
// stays, in the window and in the list file, and the operator is told.
TEST_F(ConfigTvWallDlgTest, AVmsWhoseToursCannotBeRemovedStaysAndSaysSo)
{
    std::filesystem::create_directories(m_dialog->Editor().PlanFile("10.0.0.1"));
    Click(IDC_TVC_VMS_DELETE);
    EXPECT_EQ(Messages(), std::vector<CString>{CString(L"Fail to save plan!")});
    EXPECT_EQ(Combo(IDC_TVC_VMS)->GetCount(), 2);
    // A new store reads the list from the disk, because the dialog's own store could still hold
    // both entries while the file had already lost one.
    CVmsSchemeStore reread;
    ASSERT_TRUE(reread.LoadVmsSchemes(ListPath()));
    EXPECT_EQ(reread.m_VmsList.size(), 2u);
}

// Closes the window three times: with no plan, with an unsaved plan and after saving it. Only the
// second attempt asks, and the answer no keeps the window.
TEST_F(ConfigTvWallDlgTest, ClosingAsksOnlyWhileAPlanIsUnsaved)
{
    m_dialog->ShowWindow(SW_SHOW);
    m_dialog->SendMessage(WM_CLOSE);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(m_dialog->IsWindowVisible());

    // Closing just hides the window, so the same dialog can be shown again for the next step.
    m_dialog->ShowWindow(SW_SHOW);
    m_dialog->OnAddPlan();
    m_answers.QueueMessageBoxAnswer(IDNO);
    m_dialog->SendMessage(WM_CLOSE);
    EXPECT_EQ(Messages(), std::vector<CString>{CString(L"Are you sure to exit the window?")});
    EXPECT_TRUE(m_dialog->IsWindowVisible()) << "the operator kept the window";

    CTourPlanEditor& editor = m_dialog->Editor();
    tagVmsEntry* first = editor.FindVms("10.0.0.1", 9100);
    ASSERT_NE(first, nullptr);
    // Stores plan 1 of screen 1 through the editor, which clears the unsaved mark that caused the
    // question.
    ASSERT_TRUE(editor.Save(*first, 1, 1, "00:00:00", "23:59:59"));
    m_dialog->SendMessage(WM_CLOSE);
    // The list of boxes still holds the one from the attempt before, so a size of 1 means that no
    // new question was asked.
    EXPECT_EQ(Messages().size(), 1u) << "nothing left unsaved: no question";
    EXPECT_FALSE(m_dialog->IsWindowVisible());
}

// The VMS list drops down as wide as its longest address, a scroll bar and a
// "0" (the box is narrowed so that the list's own floor does not hide it).
TEST_F(ConfigTvWallDlgTest, TheVmsListDropsDownAsWideAsItsLongestAddress)
{
    CComboBox* box = Combo(IDC_TVC_VMS);
    CRect place;
    box->GetWindowRect(&place);
    m_dialog->ScreenToClient(&place);
    box->MoveWindow(place.left, place.top, 4, place.Height());
    // The text is measured in the box's own font, since a width measured in another font would not
    // match. The old font is put back before the device context is released.
    CClientDC dc(box);
    CFont* old = dc.SelectObject(box->GetFont());
    const int expected = dc.GetTextExtent(CString(L"10.0.0.1")).cx + GetSystemMetrics(SM_CXVSCROLL) +
                         dc.GetTextExtent(CString(L"0")).cx;
    dc.SelectObject(old);
    // The list is opened before its width is read, because the width is fitted to the entries when
    // the list drops down.
    box->ShowDropDown(TRUE);
    EXPECT_EQ(box->GetDroppedWidth(), expected);
    box->ShowDropDown(FALSE);
}

} // namespace

TEST_F(ConfigTvWallDlgTest, ControlsTakeTheirPlacesAfterARefresh)
{
    // Gives a control's rectangle in the dialog's client coordinates, so the expected numbers hold
    // wherever the window stands on the screen.
    auto place = [this](CWnd* control) {
        CRect rect;
        control->GetWindowRect(&rect);
        m_dialog->ScreenToClient(&rect);
        return rect;
    };
    const struct
    {
        int id;
        int x, y, width, height;
    } cases[] = {
        {IDC_TVC_TREE, 8, 33, 288, 696},         {IDC_TVC_WALL_GROUP, 348, 28, 653, 442},
        {IDC_TVC_VMS_GROUP, 358, 80, 400, 170},  {IDC_TVC_IP, 490, 105, 200, 20},
        {IDC_TVC_PORT, 490, 135, 200, 20},       {IDC_TVC_VMS_STATE, 380, 210, 300, 30},
        {IDC_TVC_PLAN_GROUP, 358, 270, 400, 135}, {IDC_TVC_START, 490, 335, 200, 20},
        {IDC_TVC_END, 490, 375, 200, 20},        {IDC_TVC_PLAN_ADD, 620, 295, 50, 20},
        {IDC_TVC_PLAN_DELETE, 680, 295, 50, 20}, {IDC_TVC_CHANNEL_GROUP, 348, 487, 653, 242},
    };
    for (const auto& c : cases) {
        const CRect rect = place(m_dialog->GetDlgItem(c.id));
        // The table holds widths and heights, while CRect takes the right and bottom edges: the
        // tree at x 8 with width 288 ends at 296.
        EXPECT_EQ(rect, CRect(c.x, c.y, c.x + c.width, c.y + c.height)) << c.id;
    }
    for (int id : {IDC_TVC_TREE_LABEL, IDC_TVC_INFO_LABEL}) {
        CWnd* caption = m_dialog->GetDlgItem(id);
        const CRect rect = place(caption);
        EXPECT_EQ(rect.Height(), 15) << id;
        CString words;
        caption->GetWindowText(words);
        CClientDC dc(caption);
        dc.SelectObject(caption->GetFont());
        // A caption that is too narrow would be cut off, so the words are measured in the
        // caption's own font and must fit into its width.
        EXPECT_LE(dc.GetTextExtent(words).cx, rect.Width()) << "the caption's words are whole: " << id;
    }
    EXPECT_EQ(place(m_dialog->GetDlgItem(IDC_TVC_TREE_LABEL)).TopLeft(), CPoint(7, 7));
    EXPECT_EQ(place(m_dialog->GetDlgItem(IDC_TVC_INFO_LABEL)).TopLeft(), CPoint(348, 7));
    // The four buttons have consecutive control ids, so adding k reaches each one. They stand 42
    // apart, at 540, 582, 624 and 666. Changing the order of the ids would break this loop.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(place(m_dialog->GetDlgItem(IDC_TVC_ADD + k)).TopLeft(), CPoint(303, 540 + 42 * k)) << k;
    EXPECT_EQ(place(m_dialog->GetDlgItem(IDC_TVC_SAVE)).TopLeft(), CPoint(688, 699));
    // Whole rectangles are compared, so "Send" must have the same size as "Save" and stand 75 to
    // its right, at 763.
    EXPECT_EQ(place(m_dialog->GetDlgItem(IDC_TVC_SEND)), place(m_dialog->GetDlgItem(IDC_TVC_SAVE)) + CPoint(75, 0));

    // The wall picture stands in the free column of the wall area, clear of the VMS and plan groups.
    const CRect wall = place(&m_dialog->WallPicture());
    // The VMS and plan groups end at 358 + 400 = 758, so a picture starting at 766 leaves a gap of
    // 8.
    EXPECT_EQ(wall, CRect(766, 112, 766 + 164, 112 + 350));
    CRect overlap;
    for (int group : {IDC_TVC_VMS_GROUP, IDC_TVC_PLAN_GROUP})
        EXPECT_FALSE(overlap.IntersectRect(&wall, place(m_dialog->GetDlgItem(group)))) << group;
    // Each split button is 30 wide and 26 high, and the next one starts 30 lower, which leaves 4
    // between them. The column starts at 938, 8 to the right of the picture's edge at 930.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(place(&m_dialog->SplitButton(k)), CRect(938, 232 + 30 * k, 968, 258 + 30 * k)) << k;
    const CRect tabs = place(&m_dialog->WindowTabs());
    EXPECT_EQ(tabs.TopLeft(), CPoint(358, 507));
    const CRect list = place(&m_dialog->Channels());
    EXPECT_EQ(list.left, 358);
    // The list ends at 991, which is 10 inside the channel group, whose right edge is 348 + 653 =
    // 1001.
    EXPECT_EQ(list.right, 358 + 633);
    EXPECT_EQ(list.bottom, 507 + 187);
    EXPECT_GT(list.top, tabs.top) << "the list stands below the tabs";
    for (int hidden : {IDC_TVC_SYN, IDC_TVC_REPLACE, IDC_TVC_ACCEDE, IDC_TVC_SEND_STATE, IDC_TVC_MODEL_LABEL,
                       IDC_TVC_MODEL, IDC_TVC_MODEL_DELETE})
        EXPECT_FALSE(m_dialog->GetDlgItem(hidden)->IsWindowVisible()) << hidden;
}

// A column has a fixed width as long as its heading fits. A longer heading, for instance in
// another font, widens it to the text plus kColumnTextMargin, so the larger of the two values is
// expected.
TEST_F(ConfigTvWallDlgTest, ChannelListColumnsKeepTheirWidthsUnlessTheHeadingNeedsMore)
{
    CListCtrl& list = m_dialog->Channels();
    const struct
    {
        const wchar_t* heading;
        int width;
    } columns[] = {{L"NO.", 50}, {L"Histology", 120}, {L"Device", 120}, {L"Channel", 120}, {L"StopTime(s)", 100},
                   {L"MaLiu", 50}};
    CClientDC dc(&list);
    dc.SelectObject(list.GetFont());
    for (int column = 0; column < 6; ++column) {
        wchar_t text[64] = {};
        LVCOLUMN info{};
        // With LVCF_TEXT the list copies the heading into the caller's buffer, so both the buffer
        // and its size must be set before the call.
        info.mask = LVCF_TEXT;
        info.pszText = text;
        info.cchTextMax = 64;
        ASSERT_TRUE(list.GetColumn(column, &info)) << column;
        EXPECT_EQ(CString(text), CString(columns[column].heading)) << column;
        const int needed = dc.GetTextExtent(CString(text)).cx + kColumnTextMargin;
        EXPECT_EQ(list.GetColumnWidth(column), std::max(columns[column].width, needed)) << column;
    }
}

// A plan of the VMS's tour file: task id, times, window count and screen.
std::string PlanTask(int id, const char* start, const char* end, int windows, int screen)
{
    // Each task holds one window with one channel, whatever its window number says. The tab counts
    // checked below therefore come from windowNum and not from the windows listed.
    return "<Task id=\"" + std::to_string(id) + "\" startTime=\"" + start + "\" endTime=\"" + end +
           "\" windowNum=\"" + std::to_string(windows) + "\" screenId=\"" + std::to_string(screen) +
           "\"><Window id=\"1\"><linkChannel devId=\"42\" ip=\"1.2.3.4\" port=\"1\" user=\"u\" password=\"p\" "
           "manul=\"MK\" channel=\"1\" elapseTime=\"20\"/></Window></Task>";
}

// A plan's times come up in two ways. Opening the dialog or choosing a screen shows them as
// stored, while choosing the VMS widens them to whole minutes.
TEST_F(ConfigTvWallDlgTest, APlanShowsItsSecondsOnOpeningAndWholeMinutesWhenItsVmsIsChosen)
{
    const CStringA plan(CVmsSchemeStore::VmsPlanPath(ProgramFolder(), "10.0.0.1"));
    // Writes plan 3 for screen 1 with four windows and plan 5 for screen 2 with nine, so each
    // screen can be recognised by its plan number, times and tabs.
    std::ofstream(plan.GetString(), std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<MonitorScheme><VMS ip=\"10.0.0.1\" port=\"9100\" "
           "screenNum=\"2\" interval=\"5\"><Tasks count=\"2\">"
        << PlanTask(3, "08:30:15", "17:45:30", 4, 1) << PlanTask(5, "10:11:12", "20:21:22", 9, 2)
        << "</Tasks></VMS></MonitorScheme>";
    // The first dialog is gone before the new one opens, and the store is told about a second
    // screen, so that the new dialog offers both screens of the file.
    m_dialog.reset();
    m_store.m_VmsList.front()->screenCount = 2;
    Open();
    EXPECT_EQ(PickerTime(IDC_TVC_START), "08:30:15");
    EXPECT_EQ(PickerTime(IDC_TVC_END), "17:45:30");
    Combo(IDC_TVC_VMS)->SetCurSel(0);
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVC_VMS, CBN_SELCHANGE),
                          LPARAM(Combo(IDC_TVC_VMS)->GetSafeHwnd()));
    // The start goes down to the beginning of its minute and the end up to its last second:
    // 08:30:15 becomes 08:30:00, and 17:45:30 becomes 17:45:59. The widened time thus still covers
    // the stored one.
    EXPECT_EQ(PickerTime(IDC_TVC_START), "08:30:00");
    EXPECT_EQ(PickerTime(IDC_TVC_END), "17:45:59");
    EXPECT_EQ(m_dialog->WindowTabs().GetItemCount(), 4);

    // Choosing a screen does not round: 10:11:12 and 20:21:22 appear with their seconds, and the
    // nine tabs of plan 5 replace the four of plan 3.
    Combo(IDC_TVC_SCREEN)->SetCurSel(1);
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVC_SCREEN, CBN_SELCHANGE),
                          LPARAM(Combo(IDC_TVC_SCREEN)->GetSafeHwnd()));
    EXPECT_EQ(PlanIds(Combo(IDC_TVC_PLAN)), std::vector<DWORD_PTR>{5});
    EXPECT_EQ(PickerTime(IDC_TVC_START), "10:11:12") << "screen 2's plan shows its own times";
    EXPECT_EQ(PickerTime(IDC_TVC_END), "20:21:22");
    EXPECT_EQ(m_dialog->WindowTabs().GetItemCount(), 9);
}

TEST_F(ConfigTvWallDlgTest, DeletingTheLastVmsEmptiesTheFormAndAddingAChannelSaysNoWall)
{
    // The first entry is deleted each time, so the list shrinks from two to one to none whichever
    // entry moves up.
    for (int left = 2; left > 0; --left) {
        Combo(IDC_TVC_VMS)->SetCurSel(0);
        Click(IDC_TVC_VMS_DELETE);
        ASSERT_EQ(Combo(IDC_TVC_VMS)->GetCount(), left - 1);
    }
    // The bytes start at 9, so an address that was never read would give a sum of 36 and not pass
    // as 0.0.0.0.
    BYTE a = 9, b = 9, c = 9, d = 9;
    static_cast<CIPAddressCtrl*>(m_dialog->GetDlgItem(IDC_TVC_IP))->GetAddress(a, b, c, d);
    EXPECT_EQ(a + b + c + d, 0) << "0.0.0.0";
    CString port;
    m_dialog->GetDlgItemText(IDC_TVC_PORT, port);
    EXPECT_EQ(port, CString(L"0"));
    EXPECT_EQ(State(), CString());
    EXPECT_EQ(Combo(IDC_TVC_SCREEN)->GetCount(), 0);
    EXPECT_EQ(Combo(IDC_TVC_PLAN)->GetCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(CStringA(CVmsSchemeStore::VmsPlanPath(ProgramFolder(), "10.0.0.1")).GetString()));
    Click(IDC_TVC_ADD);
    // The comparison covers all messages of the test, so it also shows that the two deletions
    // asked and reported nothing.
    EXPECT_EQ(Messages(), std::vector<CString>{CString(L"Not Select any TvWall!")});
}

namespace {

// The wall picture returns the VMS list to the VMS shown before when the
// chosen one's wall cannot be shown: a VMS without plans comes back with one
// window, its tabs with it.
TEST_F(ConfigTvWallDlgTest, AVmsWithoutPlansShownAgainHasOneWindowAndOneTab)
{
    // Button 4746 splits into nine windows first. Starting from one tab, the return to a single
    // tab would prove nothing.
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(4746, BN_CLICKED), LPARAM(m_dialog->GetDlgItem(4746)->GetSafeHwnd()));
    ASSERT_EQ(m_dialog->WindowTabs().GetItemCount(), 9);
    // Called through the interface by which the wall picture reaches the dialog. The window count
    // and the tabs must both fall back to one, or the tabs would offer windows the VMS does not
    // have.
    static_cast<IConfigTvWndOwner*>(m_dialog.get())->RestoreConfirmedVms();
    EXPECT_EQ(m_dialog->WindowCount(), 1);
    EXPECT_EQ(m_dialog->WindowTabs().GetItemCount(), 1);
}

} // namespace
