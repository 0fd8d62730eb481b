// The application's plan scheme of the login: loaded from the login's
// ".kplan" file, a damaged file left on disk as it was, a failed save
// reported to its caller, and a task entry of the history panel started only
// after the plan file has been loaded.

#include "shell/KavoVideoMonitorApp.h"
#include "shell/LoginDlg.h"

#include "core/context/CommonData.h"
#include "core/roles/FavoriteTargets.h"
#include "organisation/favourites/UserHistoryDlg.h"
#include "organisation/favourites/XMLFavorite.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/World.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/CodePage.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/UiHook.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace kavo::test;

namespace {

namespace fs = std::filesystem;

// One of the four windows holds a channel, and the plan "Night" points to the task by its id 7.
// The lines end in CR LF, and the file must still match these bytes after a load.
constexpr char kPlanFile[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<MonitorScheme>\r\n"
    "    <Tasks idCreator=\"0\">\r\n"
    "        <Task id=\"7\" name=\"Patrol\" windows=\"4\">\r\n"
    "            <Window wndNO=\"1\">\r\n"
    "                <Channel id=\"1001\" subStream=\"0\" timeSpan=\"10\" presetPos=\"0\" devType=\"3\" />\r\n"
    "            </Window>\r\n"
    "        </Task>\r\n"
    "    </Tasks>\r\n"
    "    <Projects idCreator=\"0\">\r\n"
    "        <Project id=\"4\" name=\"Night\">\r\n"
    "            <ITask id=\"7\" beginTime=\"0\" endTime=\"0\" />\r\n"
    "        </Project>\r\n"
    "    </Projects>\r\n"
    "</MonitorScheme>\r\n";

// The bottom bar as the history panel sees it: what it is asked to start, and
// whether the plan scheme held the task at that moment.
class CBottomBarDouble : public CWnd, public IBottomToolFavoriteTarget
{
public:
    // Looks the task up during the call, because a look at the end of the test could not show that
    // loading came before the start. Task 7 named Patrol with plan 0 is noted as "Patrol/7/0".
    void StartTaskOrPlan(int id, const CString& name, int plan) override
    {
        started.push_back(kavo::ToNarrow(name.GetString()) + "/" + std::to_string(id) + "/" + std::to_string(plan));
        taskLoaded.push_back(theApp.m_PlanScheme.FindTaskById(id) != nullptr);
    }
    std::vector<std::string> started;
    std::vector<bool> taskLoaded;
};

class PlanScheme : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the server name keeps test processes that run at the same time from
        // using the same plan file name.
        m_login.m_strServerIP = CString(("plantest" + std::to_string(::getpid())).c_str());
        m_login.m_strUserName = L"operator";
        theApp.m_pLoginDlg = &m_login;
        // theApp outlives the single test, so its loaded flag, tasks and plans are reset here and
        // again in TearDown.
        theApp.m_bPlanLoaded = 0;
        theApp.m_PlanScheme.ClearTasks();
        theApp.m_PlanScheme.ClearPlans();
        // The plan and state files (and a damaged one kept aside) go to the
        // test's own folder, not beside the test program.
        CCommonData::SetParts({});
        m_context = CCommonData::GetInstance();
        m_context->m_programFolder = m_folder.Folder() + L"/";
        // Expected place of the plan file: program folder, then server and user joined by an
        // underscore. If the application used another name, ReadFile would not see what it wrote.
        m_path = m_folder.Path() / (kavo::ToNarrow(m_login.m_strServerIP.GetString()) + "_operator.kplan");
    }

    void TearDown() override
    {
        // m_login is a member of the fixture, so this pointer would dangle once the fixture is
        // destroyed.
        theApp.m_pLoginDlg = nullptr;
        theApp.m_bPlanLoaded = 0;
        theApp.m_PlanScheme.ClearTasks();
        theApp.m_PlanScheme.ClearPlans();
        CCommonData::DeleteInstance();
    }

    void WriteFile(const std::string& bytes) const { std::ofstream(m_path, std::ios::binary) << bytes; }

    std::string ReadFile() const
    {
        // A missing file reads as an empty string, so a comparison fails instead of stopping the
        // test.
        std::ifstream in(m_path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    CTestFolder m_folder{"plan_scheme"};
    CCommonData* m_context = nullptr;
    CLoginDlg m_login;
    fs::path m_path;
    kavo::CRecordingResponder m_ui;
    // Declared after m_ui and therefore destroyed before it, so the scope ends while the responder
    // it was given still exists.
    kavo::CScopedUiResponder m_uiScope{m_ui};
};

// wndNO counts from 1 and m_Windows from 0, so window 1 is found at index 0. The task keeps its id
// 7 from the file, but the plan written with id 4 comes out with id 1; its item still refers to
// task 7.
TEST_F(PlanScheme, LoginsPlanFileFillsThePlanScheme)
{
    WriteFile(kPlanFile);
    IFavoriteApp& app = theApp;
    EXPECT_FALSE(app.IsPlanLoaded());
    app.LoadPlanFile();
    EXPECT_TRUE(app.IsPlanLoaded());
    CSchemeTask* task = theApp.m_PlanScheme.FindTask("Patrol");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->id, 7);
    ASSERT_NE(task->m_Windows[0], nullptr);
    EXPECT_EQ(task->m_Windows[0]->GetFirstChannel()->devType, 3);
    CSchemePlan* plan = theApp.m_PlanScheme.FindPlan("Night");
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->id, 1);
    EXPECT_EQ(plan->GetFirstItem()->taskId, 7);
    EXPECT_EQ(ReadFile(), kPlanFile);
}

TEST_F(PlanScheme, DamagedPlanFileIsLeftOnDiskAndTheSchemeEmptied)
{
    // A partial read (a task without its window count) counts as damaged.
    const std::string damaged = "<MonitorScheme><Tasks idCreator=\"0\"><Task id=\"1\" name=\"a\" windows=\"1\"/>"
                                "<Task id=\"2\" name=\"b\"/></Tasks></MonitorScheme>";
    WriteFile(damaged);
    // The stale task has to go, and so does task "a", which is complete in the file: damage leaves
    // an empty scheme, not the part read before it. The plan counts as loaded all the same.
    theApp.m_PlanScheme.AddTask("stale", 1);
    theApp.LoadPlanFile();
    EXPECT_EQ(theApp.m_PlanScheme.GetFirstTask(), nullptr);
    EXPECT_TRUE(theApp.IsPlanLoaded());
    EXPECT_EQ(ReadFile(), damaged);
}

TEST_F(PlanScheme, MissingPlanFileIsCreatedEmpty)
{
    theApp.LoadPlanFile();
    // The new file holds the declaration and an empty root element, with no line end after the
    // closing tag.
    EXPECT_EQ(ReadFile(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MonitorScheme>\r\n</MonitorScheme>");
    EXPECT_TRUE(theApp.IsPlanLoaded());
}

TEST_F(PlanScheme, SaveAnswersItsResultAndShowsTheFailure)
{
    theApp.m_PlanScheme.AddTask("Gate", 1);
    EXPECT_EQ(theApp.SavePlanFile(theApp.m_PlanScheme), 0);
    // A save leaves the loaded flag as it was: 0 stays 0 after the success here, and 1 stays 1
    // after the failure below.
    EXPECT_EQ(theApp.m_bPlanLoaded, 0);
    EXPECT_NE(ReadFile().find("name=\"Gate\""), std::string::npos);
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
    // A folder where the file should be: the save fails and says so.
    fs::remove_all(m_path);
    // The inner folder keeps the obstacle from being empty, so a plain remove cannot clear it out
    // of the way.
    fs::create_directories(m_path / "blocked");
    theApp.m_bPlanLoaded = 1;
    EXPECT_EQ(theApp.SavePlanFile(theApp.m_PlanScheme), -102);
    EXPECT_EQ(theApp.m_bPlanLoaded, 1);
    ASSERT_EQ(m_ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_ui.MessageBoxes()[0].text, CString(L"failed to save xml!"));
}

TEST_F(PlanScheme, MonitorStateOfTheUserRoundTripsAndADamagedOneIsKept)
{
    const fs::path state = m_path.parent_path() / "MonitorState" /
                           (kavo::ToNarrow(m_login.m_strServerIP.GetString()) + "_operator.kavoMonitor");
    theApp.m_StateScheme.ClearConfigs();
    CSchemeConfig* config = theApp.m_StateScheme.AddConfig("state", 64, 0, 1, 2, 3);
    config->SetWindowCount(64);
    // Index 63 is the last of the 64 windows, so the round trip covers the upper end of the range.
    config->m_Windows[63]->AddChannel(1001, 0, 10, -1, 3)->SetDeviceId("D1");
    EXPECT_EQ(theApp.SaveMonitorState(theApp.m_StateScheme, 0), 0);
    // Cleared so that the configuration found afterwards must have come from the file.
    theApp.m_StateScheme.ClearConfigs();
    theApp.LoadMonitorState(theApp.m_StateScheme, 1);
    CSchemeConfig* back = theApp.m_StateScheme.GetFirstConfig();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->windows, 64);
    ASSERT_NE(back->m_Windows[63], nullptr);
    EXPECT_STREQ(back->m_Windows[63]->GetFirstChannel()->deviceId, "D1");

    // The XML breaks off after two opening tags. Loading it has to empty the scheme, which still
    // holds the configuration read above, and must not write over the file.
    std::ofstream(state, std::ios::binary | std::ios::trunc) << "<MonitorScheme><Configs>";
    theApp.LoadMonitorState(theApp.m_StateScheme, 1);
    EXPECT_EQ(theApp.m_StateScheme.GetFirstConfig(), nullptr);
    std::ifstream in(state, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              "<MonitorScheme><Configs>");
}

// The per-server flag of the save and the choice of the load pick the file:
// flag 0 and choice 1 the user's, any other value the server's.
TEST_F(PlanScheme, MonitorStateFileFollowsTheChoiceAndThePerServerFlag)
{
    const fs::path folder = m_path.parent_path() / "MonitorState";
    const std::string server = kavo::ToNarrow(m_login.m_strServerIP.GetString());
    // Saves one configuration whose window count serves as a mark, so that a later load shows
    // which save it has read.
    const auto SaveWithWindows = [&](int windows, int perServer) {
        theApp.m_StateScheme.ClearConfigs();
        theApp.m_StateScheme.AddConfig("state", windows, 0, 1, 2, 3)->SetWindowCount(windows);
        return theApp.SaveMonitorState(theApp.m_StateScheme, perServer);
    };
    ASSERT_EQ(SaveWithWindows(4, 0), 0);
    ASSERT_EQ(SaveWithWindows(9, 1), 0);
    ASSERT_EQ(SaveWithWindows(16, 7), 0);
    EXPECT_TRUE(fs::exists(folder / (server + "_operator.kavoMonitor")));
    EXPECT_TRUE(fs::exists(folder / (server + ".kavoMonitor")));
    // The user's file is marked with 4. The server's file is written twice, with 9 under flag 1
    // and then 16 under flag 7, so reading 16 shows that both flags lead to one file and that
    // choices 0, 2 and -1 read it.
    for (const auto& [choice, windows] : std::vector<std::pair<int, int>>{{1, 4}, {0, 16}, {2, 16}, {-1, 16}}) {
        theApp.m_StateScheme.ClearConfigs();
        theApp.LoadMonitorState(theApp.m_StateScheme, choice);
        CSchemeConfig* loaded = theApp.m_StateScheme.GetFirstConfig();
        ASSERT_NE(loaded, nullptr) << choice;
        EXPECT_EQ(loaded->windows, windows) << "choice " << choice;
    }
    theApp.m_StateScheme.ClearConfigs();
}

// The plan file is written but not loaded, and SetUp cleared the loaded flag, so the double-click
// itself has to bring about the load before the start reaches the bar.
TEST_F(PlanScheme, HistoryTaskEntryStartsAfterThePlanFileIsLoaded)
{
    WriteFile(kPlanFile);
    DorvanUseWorld(std::make_shared<CSimWorld>());
    CCommonData* context = m_context;
    InitCommonControls();
    CBottomBarDouble bar;
    context->SetWindow(SLOT_BOTTOM_TOOL, &bar);
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"panel", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 500),
                                nullptr, 0));
    {
        CUserHistoryDlg history;
        ASSERT_TRUE(history.Create(CUserHistoryDlg::IDD, &parent));
        history.ShowWindow(SW_SHOW);
        history.LoadHistory(m_login.m_strServerIP, L"operator");
        ASSERT_EQ(history.AddTaskHistory(L"Patrol", FAV_TASK, 7), 0);
        CTreeCtrl& tree = history.GetTree();
        // The entry lies two levels below the root: the first child of the root's first child.
        HTREEITEM entry = tree.GetChildItem(tree.GetChildItem(history.GetRootItem()));
        ASSERT_TRUE(entry);
        EXPECT_EQ(tree.GetItemText(entry), CString(L"Patrol"));
        // Selecting an entry opens a collapsed parent. That matters for the next step, since a
        // tree gives a rectangle just for an entry that is visible.
        tree.SelectItem(entry);
        CRect row;
        // TRUE asks for the rectangle of the label alone, so its centre is a point on the text and
        // the double-click hits the entry.
        ASSERT_TRUE(tree.GetItemRect(entry, &row, TRUE));
        DoubleClick(tree.GetSafeHwnd(), row.CenterPoint());
        PumpEvents();
        // The dialog was created inside parent, so it is destroyed first, while that window still
        // exists.
        history.DestroyWindow();
    }
    parent.DestroyWindow();
    // bar is a local object, so its slot is emptied before it goes out of scope.
    context->SetWindow(SLOT_BOTTOM_TOOL, nullptr);
    EXPECT_EQ(bar.started, std::vector<std::string>{"Patrol/7/0"});
    EXPECT_EQ(bar.taskLoaded, std::vector<bool>{true});
    EXPECT_TRUE(theApp.IsPlanLoaded());
}

} // namespace
