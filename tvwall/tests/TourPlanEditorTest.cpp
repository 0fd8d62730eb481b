/*
 * Exercises CTourPlanEditor on a real folder, from adding a VMS through plans, entries, saving and
 * reloading to sending and deleting. The editor works on the scheme store the fixture shares with
 * it, so tests change or read the store's maps directly and compare them with what the editor
 * reports. Entries live in memory until Save writes them to the VMS's tour file, and ReloadPlans
 * replaces them with the file's rows. The last test sends a saved plan to a simulated world and
 * looks at the wall screen itself.
 */
#include "tvwall/TourPlanEditor.h"
#include "tvwall/tests/TempFolder.h"
#include "tvwall/tests/TvWallTestHelpers.h"

#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/World.h"
#include "platform/tolbex/Tolbex.h"
#include "platform/tolbex/TolbexTest.h"
#include "platform/win/Clock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>

namespace {

// The members depend on their order of declaration: the folder gives the list path, and the editor
// is built from the store, the folder and that path.
class TourPlanEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Nothing has written the list file yet, so loading has to succeed without one. A failure
        // here keeps the test body from running.
        ASSERT_TRUE(store.LoadVmsSchemes(listPath));
    }
    // Builds an entry for one window that runs all day on the device's first channel. The caller
    // owns it until AddEntry takes it over; tests change single fields before that.
    std::unique_ptr<tagVmsLinkChannel> Link(int plan, int screen, int window, int device)
    {
        auto link = std::make_unique<tagVmsLinkChannel>();
        link->taskId = plan;
        link->screenId = screen;
        link->windowNumber = window;
        link->windowCount = 1;
        link->deviceId = device;
        link->channel = 1;
        link->dwellTime = 20;
        std::strcpy(link->startTime, "00:00:00");
        std::strcpy(link->endTime, "23:59:59");
        std::strcpy(link->password, "secret");
        return link;
    }
    // The pointer is borrowed from the store's list and ends with the entry, so it must not be
    // kept across DeleteVms. An address that is not listed gives null.
    tagVmsEntry* Listed(const char* ip)
    {
        for (const auto& entry : store.m_VmsList)
            if (std::strcmp(entry->ip, ip) == 0)
                return entry.get();
        return nullptr;
    }
    CTempFolder m_folder;
    CString listPath{(m_folder.Path() / "server_admin.kVms").string().c_str()};
    CVmsSchemeStore store;
    CTourPlanEditor editor{store, m_folder.Folder(), listPath, AdminTourAccess()};
};

TEST_F(TourPlanEditorTest, AddingAVmsChecksAddressPortAndTheListItself)
{
    const struct
    {
        const char* ip;
        int port;
        VmsAddStatus status;
    } cases[] = {
        {"", 9100, VmsAddStatus::NoAddress},
        {"0.0.0.0", 9100, VmsAddStatus::NoAddress},
        {"10.0.0.1", 0, VmsAddStatus::BadPort},
        {"10.0.0.1", 65536, VmsAddStatus::BadPort},
        {"10.0.0.1", 25536, VmsAddStatus::BadPort},  // a VMS listens on 1..25535
        {"10.0.0.1", 25535, VmsAddStatus::Added},
        {"10.0.0.1", 25535, VmsAddStatus::Listed},
        {"10.0.0.1", 9100, VmsAddStatus::Listed},    // same address, other port: its tours are keyed by address
        {"10.0.0.2", 1, VmsAddStatus::Added},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ip) + ":" + std::to_string(c.port));
        EXPECT_EQ(editor.AddVms(c.ip, c.port), c.status);
    }
    // Two of the nine cases add something; a refused one must leave no entry behind.
    EXPECT_EQ(store.m_VmsList.size(), 2u);
    const tagVmsEntry* added = Listed("10.0.0.2");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->screenCount, 1);
    EXPECT_STREQ(CTourPlanEditor::StatusText(*added), "vms is offline");
}

TEST_F(TourPlanEditorTest, PlansAreNumberedPerVmsAndShowTheirOwnHead)
{
    ASSERT_EQ(editor.AddVms("10.0.0.1", 9100), VmsAddStatus::Added);
    // Ids run across all screens of a VMS: screen 1 gets plan 1 and screen 2 gets plan 2. With 7
    // put on screen 2 by hand, the next id is 8, one above the highest, and the gap from 3 to 6
    // stays unused.
    EXPECT_EQ(editor.AddPlan("10.0.0.1", 1), 1);
    EXPECT_EQ(editor.AddPlan("10.0.0.1", 2), 2);
    store.m_VmsScreenTasks["10.0.0.1"][2].push_back(7);
    EXPECT_EQ(editor.AddPlan("10.0.0.1", 1), 8);
    // Save has not run, so the tour file must exist before any entry is saved.
    EXPECT_TRUE(std::filesystem::exists(editor.PlanFile("10.0.0.1")));

    auto link = Link(2, 2, 0, 3);
    link->windowCount = 4;
    std::strcpy(link->startTime, "08:30:15");
    std::strcpy(link->endTime, "18:00:00");
    ASSERT_NE(editor.AddEntry("10.0.0.1", std::move(link)), nullptr);
    // The window count and times come from the entry of plan 2, the only one on screen 2; plan 7
    // has no entries but is still listed.
    const tagTourPlanHead head = editor.PlanHead("10.0.0.1", 2);
    EXPECT_EQ(head.plans, (std::vector<int>{2, 7}));
    EXPECT_EQ(head.windowCount, 4);
    EXPECT_EQ(head.start, "08:30:15");
    EXPECT_EQ(head.end, "18:00:00");
    EXPECT_EQ(editor.PlanHead("10.0.0.1", 1).plans, (std::vector<int>{1, 8}));
    EXPECT_EQ(editor.PlanHead("10.0.0.1", 1).windowCount, 1) << "a plan without entries";

    // DeletePlan takes the screen before the plan, while WindowEntries takes the plan before the
    // screen. Both are 2 here, so the difference does not show.
    editor.DeletePlan("10.0.0.1", 2, 2);
    EXPECT_EQ(editor.PlanHead("10.0.0.1", 2).plans, std::vector<int>{7});
    EXPECT_TRUE(editor.WindowEntries("10.0.0.1", 2, 2, 0).empty());
}

TEST_F(TourPlanEditorTest, AnEntryWithoutAPlanIsRefused)
{
    // A plan id of -1 marks an entry that belongs to no plan. It is refused with null, as a null
    // entry is, and neither may leave a row in the store.
    EXPECT_EQ(editor.AddEntry("10.0.0.1", Link(-1, 1, 0, 3)), nullptr);
    EXPECT_EQ(editor.AddEntry("10.0.0.1", nullptr), nullptr);
    EXPECT_TRUE(store.m_VmsTourMap["10.0.0.1"].empty());
}

TEST_F(TourPlanEditorTest, MovedRowsAreSavedInTheirNewOrderAndReadBack)
{
    ASSERT_EQ(editor.AddVms("10.0.0.1", 9100), VmsAddStatus::Added);
    const int plan = editor.AddPlan("10.0.0.1", 1);
    // AddEntry returns a borrowed pointer to the row now held by the store, which SetDwell and
    // SwapEntries then work on.
    tagVmsLinkChannel* first = editor.AddEntry("10.0.0.1", Link(plan, 1, 0, 3));
    tagVmsLinkChannel* second = editor.AddEntry("10.0.0.1", Link(plan, 1, 0, 4));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(CTourPlanEditor::SetDwell(second, "45"));
    EXPECT_TRUE(editor.SwapEntries("10.0.0.1", second, first));
    // Save gives the plan's rows the times passed here: both were made with 00:00:00 to 23:59:59
    // and read back as 08:00:00 to 18:00:00.
    ASSERT_TRUE(editor.Save(*Listed("10.0.0.1"), 1, plan, "08:00:00", "18:00:00"));

    // The reload reads the rows anew, so first and second must not be used after it; the rows are
    // fetched again instead.
    editor.ReloadPlans();
    const auto rows = editor.WindowEntries("10.0.0.1", plan, 1, 0);
    ASSERT_EQ(rows.size(), 2u);
    // Device 4 was added second and swapped to the front, and its dwell time of 45 moved with it.
    EXPECT_EQ(rows[0]->deviceId, 4);
    EXPECT_EQ(rows[0]->dwellTime, 45);
    EXPECT_EQ(rows[1]->deviceId, 3);
    EXPECT_STREQ(rows[1]->startTime, "08:00:00");
    EXPECT_STREQ(rows[1]->endTime, "18:00:00");
    EXPECT_STREQ(rows[1]->password, "secret");
}

TEST_F(TourPlanEditorTest, UnsavedChangesAreDroppedByAReload)
{
    ASSERT_EQ(editor.AddVms("10.0.0.1", 9100), VmsAddStatus::Added);
    const int plan = editor.AddPlan("10.0.0.1", 1);
    editor.AddEntry("10.0.0.1", Link(plan, 1, 0, 3));
    ASSERT_TRUE(editor.Save(*Listed("10.0.0.1"), 1, plan, "00:00:00", "23:59:59"));
    // This row exists in memory only, so the reload leaves the single saved one.
    editor.AddEntry("10.0.0.1", Link(plan, 1, 0, 4));
    editor.ReloadPlans();
    EXPECT_EQ(editor.WindowEntries("10.0.0.1", plan, 1, 0).size(), 1u);
}

TEST_F(TourPlanEditorTest, DwellTimesOutsideTheEditorsRangeAreRefused)
{
    tagVmsLinkChannel link;
    link.dwellTime = 20;
    // 3601 is one above the highest allowed value and 9 is below the range. With "12a" a leading
    // number is not enough: the whole text must be one. Each refusal leaves the entry's 20 as it
    // was.
    for (const char* text : {"", "9", "3601", "12a", "-20"})
        EXPECT_FALSE(CTourPlanEditor::SetDwell(&link, text)) << text;
    EXPECT_EQ(link.dwellTime, 20);
    EXPECT_TRUE(CTourPlanEditor::SetDwell(&link, "3600"));
    EXPECT_EQ(link.dwellTime, 3600);
}

// The server gets a copy of his rows, never the plan file all users share.
TEST_F(TourPlanEditorTest, SendHandsHisOwnCopyOnlyWhileLoggedIn)
{
    ASSERT_EQ(editor.AddVms("10.0.0.1", 9100), VmsAddStatus::Added);
    tagVmsEntry* vms = Listed("10.0.0.1");
    std::vector<std::pair<int, std::string>> sent;
    // Stands in for the library's send call, noting handle and path and answering 0 for success.
    auto send = [&](int handle, const char* path) {
        sent.emplace_back(handle, path);
        return 0;
    };
    // Without a login the result is 1 and the sender is not called. That holds for a freshly added
    // VMS and for a negative handle such as -3 alike.
    EXPECT_EQ(editor.Send(*vms, send), 1);
    vms->loginHandle = -3;
    EXPECT_EQ(editor.Send(*vms, send), 1);
    EXPECT_TRUE(sent.empty());
    vms->loginHandle = 5;
    EXPECT_EQ(editor.Send(*vms, send), 0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, 5);
    EXPECT_EQ(sent[0].second, editor.OwnPlanFile("10.0.0.1"));
    EXPECT_STREQ(CTourPlanEditor::StatusText(*vms), "vms is online");
}

TEST_F(TourPlanEditorTest, DeletingAVmsDeletesItsTourFileAndPlans)
{
    ASSERT_EQ(editor.AddVms("10.0.0.1", 9100), VmsAddStatus::Added);
    const int plan = editor.AddPlan("10.0.0.1", 1);
    editor.AddEntry("10.0.0.1", Link(plan, 1, 0, 3));
    ASSERT_TRUE(editor.Save(*Listed("10.0.0.1"), 1, plan, "00:00:00", "23:59:59"));
    // The entry is looked up just before the call, which removes it from the list; the pointer is
    // of no use afterwards.
    editor.DeleteVms(Listed("10.0.0.1"));
    EXPECT_FALSE(std::filesystem::exists(editor.PlanFile("10.0.0.1")));
    EXPECT_TRUE(store.m_VmsList.empty());
    EXPECT_TRUE(editor.PlanHead("10.0.0.1", 1).plans.empty());
}

// The tour file is shared by the station's users: the rows of camera 7 are
// another user's. He sees only his row; deleting his plan and then his VMS
// takes only his rows away, the plan's id staying taken while theirs hold it.
TEST_F(TourPlanEditorTest, RowsOfOthersStayInTheFileThroughHisDeletions)
{
    // A second editor over the same store and folder, whose first access function hides the rows
    // of device 7. It replaces the fixture's administrator access, which sees all rows.
    CTourPlanEditor his{store, m_folder.Folder(), listPath,
                        {[](const tagVmsLinkChannel& row) { return row.deviceId != 7; },
                         [](const char*, int) { return true; }}};
    ASSERT_EQ(his.AddVms("10.0.0.1", 9100), VmsAddStatus::Added);
    const int plan = his.AddPlan("10.0.0.1", 1);
    his.AddEntry("10.0.0.1", Link(plan, 1, 0, 3));
    // AddEntry takes this row although his access hides it, so one editor can set up both his row
    // and the other user's.
    his.AddEntry("10.0.0.1", Link(plan, 1, 0, 7));
    ASSERT_TRUE(his.Save(*Listed("10.0.0.1"), 1, plan, "08:00:00", "18:00:00"));
    const std::vector<tagVmsLinkChannel*> rows = his.WindowEntries("10.0.0.1", plan, 1, 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->deviceId, 3);

    his.DeletePlan("10.0.0.1", 1, plan);
    EXPECT_TRUE(his.PlanHead("10.0.0.1", 1).plans.empty()) << "a plan of others' rows only is theirs";
    // The hidden row still carries the id of the deleted plan. With plan 1 that makes the new one
    // 2; using 1 again would mix his entries with the other user's.
    EXPECT_EQ(his.AddPlan("10.0.0.1", 1), plan + 1) << "his new plan does not join theirs";
    his.DeleteVms(Listed("10.0.0.1"));
    EXPECT_TRUE(store.m_VmsList.empty());
    // A fresh store reads the file from disk, so the result does not depend on what the shared
    // store still has in memory.
    CVmsSchemeStore file;
    file.LoadVmsPlan(his.PlanPath("10.0.0.1"), "10.0.0.1");
    ASSERT_EQ(file.m_VmsTourMap["10.0.0.1"].size(), 1u) << "the file stays with their row";
    EXPECT_EQ(file.m_VmsTourMap["10.0.0.1"][0]->deviceId, 7);
    // The times belong to the plan, so his Save changed them in the hidden row too: it was made
    // with 00:00:00.
    EXPECT_STREQ(file.m_VmsTourMap["10.0.0.1"][0]->startTime, "08:00:00");
}

// When the start lies after the end, the time just changed is set to the other one: a start moved
// to 19:00:00 with the end at 18:00:00 becomes 18:00:00, whereas a moved end would become
// 19:00:00. Equal times are in order and stay.
TEST(KeepStartBeforeEnd, TheChangedPickerGivesWay)
{
    const struct
    {
        const char* start;
        const char* end;
        bool startChanged;
        const char* wantStart;
        const char* wantEnd;
    } cases[] = {
        {"19:00:00", "18:00:00", true, "18:00:00", "18:00:00"},
        {"19:00:00", "18:00:00", false, "19:00:00", "19:00:00"},
        {"08:00:00", "18:00:00", true, "08:00:00", "18:00:00"},
        {"18:00:00", "18:00:00", false, "18:00:00", "18:00:00"},
    };
    for (const auto& c : cases) {
        std::string start = c.start;
        std::string end = c.end;
        KeepStartBeforeEnd(&start, &end, c.startChanged);
        EXPECT_EQ(start, c.wantStart);
        EXPECT_EQ(end, c.wantEnd);
    }
}

// Add a VMS, make a plan of two channels, save it and send it: the world's
// wall screen runs the tour.
TEST_F(TourPlanEditorTest, ASavedAndSentTourRunsOnTheWallScreen)
{
    auto world = std::make_shared<CSimWorld>();
    std::string error;
    ASSERT_TRUE(world->LoadText(R"(<World><Users><User Name="admin" Password="admin" Admin="1"/></Users>
      <Department Id="1" Name="HQ"><Server Id="9001" Name="VMS" Type="VMS" Ip="10.0.0.9" Port="9100">
      <TvWall Id="1" Name="Main"><Screen Id="1" Name="Left"/></TvWall></Server></Department></World>)",
                                "wall", &error))
        << error;
    // The client is logged in to the platform: its VMS logins are that user's.
    world->SetSessionUser("admin");
    DorvanUseWorld(world);
    // The clock is held at nine in the morning local time, inside the plan's 08:00:00 to 18:00:00.
    // Otherwise the result would depend on the hour at which the test runs.
    kavo::CClock::Freeze();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = 9;
    local.tm_min = 0;
    kavo::CClock::SetNowMs(static_cast<std::int64_t>(std::mktime(&local)) * 1000);
    ASSERT_EQ(TOLBEX_Init(), 0);

    // Address and port are those of the world's Server element, so that the login below reaches
    // it.
    ASSERT_EQ(editor.AddVms("10.0.0.9", 9100), VmsAddStatus::Added);
    tagVmsEntry* vms = Listed("10.0.0.9");
    int value = 0;
    // Send goes by this handle: if the login failed, it would return 1 and nothing would reach the
    // wall.
    vms->loginHandle = TOLBEX_Login(vms->ip, vms->port, &value);
    const int plan = editor.AddPlan("10.0.0.9", 1);
    editor.AddEntry("10.0.0.9", Link(plan, 1, 0, 3));
    editor.AddEntry("10.0.0.9", Link(plan, 1, 0, 4));
    ASSERT_TRUE(editor.Save(*vms, 1, plan, "08:00:00", "18:00:00"));
    EXPECT_EQ(editor.Send(*vms, TOLBEX_SendTourXML), 0);
    // Entries name a device's first channel as 1; the screen as its number 0.
    EXPECT_EQ(TolbexScreenContent("9001", 1), (std::vector<std::string>{"3:0", "4:0"}));

    // World and clock are shared by the whole process, so they are put back for the tests that
    // follow.
    TOLBEX_CleanUp();
    DorvanUseWorld(nullptr);
    kavo::CClock::Unfreeze();
}

} // namespace
