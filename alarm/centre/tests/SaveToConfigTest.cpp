// Saving the armed sources of the alarm centre's grid as a new alarm task:
// the new task's id and name, the sources by row type, the engine's newer
// copy kept, a vanished row ending the save, and the dialog from the grid's
// command.

#include "alarm/centre/SaveToConfig.h"
#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "core/language/InitLanguage.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/testing/Pump.h"

#include <functional>

namespace alarmcentretest {
namespace {

using namespace kavo::test;

// Sets the id and name and leaves the other fields as the type initialises them. The name is
// copied without a length check, so it must fit task.name with its terminator.
tagAlarmTask NamedTask(int id, const wchar_t* name)
{
    tagAlarmTask task;
    task.id = id;
    std::wcscpy(task.name, name);
    return task;
}

TEST(SaveToConfigRules, FreeTaskIdAndName)
{
    // Ids 0, 1, 3 and 4 are taken, so the gap at 2 is the lowest free id.
    AlarmTaskMap tasks{{0, NamedTask(0, L"a")}, {1, NamedTask(1, L"b")}, {3, NamedTask(3, L"c")},
                       {4, NamedTask(4, L"d")}};
    EXPECT_EQ(FindFreeTaskId(tasks), 2);
    // The number in the name starts at the id plus one: id 2 gives Subzone3. Once a task bears
    // that name, the search moves on to Subzone4.
    EXPECT_EQ(NextTaskName(tasks, 2, L"Subzone"), CString(L"Subzone3"));
    tasks[3] = NamedTask(3, L"Subzone3");
    EXPECT_EQ(NextTaskName(tasks, 2, L"Subzone"), CString(L"Subzone4"));
    // Id 2 is still free here, yet a single id out of range is enough for the result to be -1.
    tasks[300] = NamedTask(300, L"e");
    EXPECT_EQ(FindFreeTaskId(tasks), -1) << "an id above 255";
    // The other way to -1: ids 0 to 255 are all in use.
    AlarmTaskMap full;
    for (int id = 0; id < 256; ++id)
        full[id] = NamedTask(id, L"x");
    EXPECT_EQ(FindFreeTaskId(full), -1);
}

// Most tests go the way a user does: Open() sends the grid's command, SaveAs() fills in the name
// and presses Save, and the outcome is read from the engine's tasks and commands, the message
// boxes and the posted log requests. Two tests call SaveArmedSourcesAsTask() directly.
class SaveToConfigTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        // Granted before ResetView(), so that the view is rebuilt with the right in force.
        m_app.allRights = true;
        m_dlg.ResetView();
    }

    // Gives a reference to the dialog that m_dlg holds, so it is good only while m_dlg keeps that
    // object.
    CSaveToConfig& Open()
    {
        m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kSaveToConfigCommand, 0);
        PumpEvents();
        EXPECT_TRUE(m_dlg.m_saveToConfig);
        return *m_dlg.m_saveToConfig;
    }

    // The save runs inside SendMessage(); the pump afterwards delivers whatever it posted.
    void SaveAs(CSaveToConfig& dialog, const CString& name)
    {
        dialog.SetDlgItemText(CSaveToConfig::kNameEditId, name);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CSaveToConfig::kSaveId, BN_CLICKED), 0);
        PumpEvents();
    }

    // Counts the log requests, code 1013, among everything posted since the last
    // DorvanClearPostedRequests(), so a test clears the list before the step it measures.
    int LogRequestCount()
    {
        int count = 0;
        for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
            count += request.code == 1013 ? 1 : 0;
        return count;
    }


    CTreeTestApp m_app;
};

TEST_F(SaveToConfigTest, SaveKeepsTheEnginesNewerTasks)
{
    tagAlarmTask task = NamedTask(2, L"Subzone3");
    // An editor changed the engine's copy after the window took its own.
    m_engine->tasks[0] = NamedTask(0, L"Edited meanwhile");
    ASSERT_TRUE(m_dlg.m_deviceRows);
    // A copy of the rows, handed over as the list to save without opening the dialog.
    const GridRowList rows = m_dlg.m_deviceRows->rows;
    COrganizationDirectory* directory = GetOrgDirectory(m_context.get());
    EXPECT_EQ(SaveArmedSourcesAsTask(*m_engine, task, L"Subzone3", rows, *directory, m_context->m_dorvan),
              SaveTaskResult::Saved);
    ASSERT_EQ(m_engine->taskListsSet, 1);
    EXPECT_EQ(CString(m_engine->tasks[0].name), CString(L"Edited meanwhile"));
    // Checked before the lookup by [2], which would itself add an empty task 2 to the map.
    ASSERT_EQ(m_engine->tasks.count(2), 1u);
    EXPECT_EQ(CString(m_engine->tasks[2].name), CString(L"Subzone3"));
    // A save sends these two commands in this order; cancelling the dialog sends only the second.
    const std::vector<std::array<int, 3>> commands = {{200, 1, 0}, {34, 0, 0}};
    EXPECT_EQ(m_engine->commands, commands);
}

TEST_F(SaveToConfigTest, NamesTooLongOrTakenAreRefusedAndNothingIsSaved)
{
    COrganizationDirectory* directory = GetOrgDirectory(m_context.get());
    m_engine->tasks[0] = NamedTask(0, L"Night");
    tagAlarmTask task = NamedTask(1, L"");
    const GridRowList rows;
    // The limit lies between 31 and 32 characters: 32 are refused here and 31 are accepted at the
    // end of the test.
    EXPECT_EQ(SaveArmedSourcesAsTask(*m_engine, task, CString(L'x', 32), rows, *directory, nullptr),
              SaveTaskResult::NameTooLong);
    EXPECT_EQ(SaveArmedSourcesAsTask(*m_engine, task, L"Night", rows, *directory, nullptr), SaveTaskResult::NameTaken);
    // Must come before the last call, which succeeds and hands the engine a task list.
    EXPECT_EQ(m_engine->taskListsSet, 0);
    // An empty row list and a null last argument do not keep the task from being saved.
    EXPECT_EQ(SaveArmedSourcesAsTask(*m_engine, task, CString(L'x', 31), rows, *directory, nullptr),
              SaveTaskResult::Saved);
}

TEST_F(SaveToConfigTest, RefusedSavesSaveNothingAndKeepTheDialogOpen)
{
    struct tagCase
    {
        const char* what;
        CString name;
        // Run after the dialog has opened and before Save is pressed, so the obstacle arises while
        // the dialog is already up.
        std::function<void()> prepare;
        const wchar_t* text;  // nullptr: refused without a message
    };
    const tagCase cases[] = {
        {"32 characters", CString(L'n', 32), [] {}, L"Config name is too long!"},
        {"a taken name", L"Night", [this] { m_engine->tasks[0] = NamedTask(0, L"Night"); },
         L"Config name cann't same!"},
        {"no source id left", L"Full",
         [this] {
             // A source is armed so that the save has to number one; with the counter at 10000
             // there is no number left to give.
             Arm("D1", 0, 3, 1);
             m_engine->nextSourceId = 10000;
         },
         L"Config Total can not more than 10000!"},
        // The grid still lists a device the organisation no longer holds.
        {"a vanished device", L"Ghost",
         [this] {
             // Copies the last row and renames its device to one the directory cannot find. No box
             // is expected for this refusal.
             tagDeviceInfoList ghost = m_dlg.m_deviceRows->rows.back();
             std::strcpy(ghost.deviceId, "GONE");
             m_dlg.m_deviceRows->rows.push_back(ghost);
         },
         nullptr},
    };
    for (const tagCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_engine->taskListsSet = 0;
        // Needed in each round, because the Cancel that ends the previous round sends a command of
        // its own.
        m_engine->commands.clear();
        // The list of boxes grows over the whole test, so the earlier ones are counted here and
        // cut off after the save.
        const size_t boxesBefore = m_boxes.MessageBoxes().size();
        CSaveToConfig& dialog = Open();
        ASSERT_TRUE(m_dlg.m_deviceRows);
        c.prepare();
        // Cleared after prepare(), which leaves only what the save itself posts.
        DorvanClearPostedRequests(StandIn(*m_context));
        SaveAs(dialog, c.name);
        auto boxes = m_boxes.MessageBoxes();
        boxes.erase(boxes.begin(), boxes.begin() + static_cast<std::ptrdiff_t>(boxesBefore));
        if (c.text) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, LangText(c.text));
            EXPECT_EQ(boxes[0].caption, LangText(L"System Prompt"));
            // 0xF0 masks the icon bits of a message box type, so the buttons chosen do not matter.
            EXPECT_EQ(boxes[0].type & 0xF0u, MB_ICONEXCLAMATION);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(m_engine->taskListsSet, 0);
        EXPECT_TRUE(m_engine->commands.empty());
        EXPECT_EQ(LogRequestCount(), 0);
        EXPECT_TRUE(dialog.IsWindowVisible());
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CSaveToConfig::kCancelId, BN_CLICKED), 0);
        // Put back for the next round, which would otherwise run into the same limit.
        m_engine->nextSourceId = 1;
    }
}

TEST_F(SaveToConfigTest, TheGridCommandOpensTheDialogWithTheNextSubzoneName)
{
    m_engine->tasks[0] = NamedTask(0, L"Gate");
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kSaveToConfigCommand, 0);
    PumpEvents();
    ASSERT_TRUE(m_dlg.m_saveToConfig);
    // Task 0 is taken, so the new task gets id 1 and, one higher, the name Subzone2.
    EXPECT_EQ(m_dlg.m_saveToConfig->m_task.id, 1);
    CString name;
    m_dlg.m_saveToConfig->GetDlgItem(CSaveToConfig::kNameEditId)->GetWindowText(name);
    EXPECT_EQ(name, CString(L"Subzone2"));
    // The id alone is enough as the parameter, since the notification code BN_CLICKED is 0.
    m_dlg.m_saveToConfig->SendMessage(WM_COMMAND, CSaveToConfig::kSaveId, 0);
    PumpEvents();
    ASSERT_EQ(m_engine->tasks.count(1), 1u);
    EXPECT_EQ(CString(m_engine->tasks[1].name), CString(L"Subzone2"));
    EXPECT_FALSE(m_dlg.m_saveToConfig->IsWindowVisible());
}

// Without a free id below 256 the command says so and opens no dialog.
TEST_F(SaveToConfigTest, TheGridCommandRefusesBeyondTheIdTable)
{
    std::vector<int> all(256);
    for (int id = 0; id < 256; ++id)
        all[id] = id;
    // The first set has plenty of free ids but one beyond the table, 256; the second uses up all
    // of 0 to 255. Both must be refused alike.
    for (const std::vector<int>& ids : {std::vector<int>{0, 256}, all}) {
        m_engine->tasks.clear();
        for (int id : ids)
            m_engine->tasks[id] = NamedTask(id, L"T");
        const size_t before = m_boxes.MessageBoxes().size();
        m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kSaveToConfigCommand, 0);
        PumpEvents();
        const auto boxes = m_boxes.MessageBoxes();
        ASSERT_EQ(boxes.size(), before + 1) << ids.size() << " tasks";
        EXPECT_EQ(boxes.back().text, CString(L"Config Number can not more than 256!"));
        EXPECT_EQ(boxes.back().caption, CString(L"System Prompt"));
        EXPECT_EQ(boxes.back().type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
        // Allows for both outcomes: a dialog that was never created and one that exists but is
        // hidden.
        EXPECT_FALSE(m_dlg.m_saveToConfig && m_dlg.m_saveToConfig->IsWindowVisible());
    }
}

TEST_F(SaveToConfigTest, SaveThroughTheDialogKeepsTheArmedKindsOfEveryRowAndLogsTheTask)
{
    // The third argument is the alarm kind, which the saved source turns into bits of alarmtype:
    // kind 3 on the camera gives 0x4, and kinds 1 and 4 on channel 1 of D1 together give 0x1 and
    // 0x2. Kind 2 goes to a separate source for the alarm input of the same number, with 0x10000.
    Arm("C9", 0, 3, 1);
    Arm("D1", 1, 1, 1);
    Arm("D1", 1, 4, 1);
    Arm("D1", 1, 2, 1);
    DorvanClearPostedRequests(StandIn(*m_context));
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kSaveToConfigCommand, 0);
    PumpEvents();
    ASSERT_TRUE(m_dlg.m_saveToConfig);
    CSaveToConfig& dialog = *m_dlg.m_saveToConfig;
    const auto press = [&dialog](UINT id) { dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
    dialog.SetDlgItemText(CSaveToConfig::kNameEditId, L"Armed now");
    press(CSaveToConfig::kSaveId);
    EXPECT_FALSE(dialog.IsWindowVisible());

    const int id = dialog.m_task.id;
    ASSERT_EQ(m_engine->tasks.count(id), 1u);
    const tagAlarmTask& task = m_engine->tasks.at(id);
    EXPECT_EQ(CString(task.name), CString(L"Armed now"));
    // Finds a source by device, type and channel together, because D1 with channel 1 occurs twice:
    // as type 3 for Gate 2 and as type 4 for Door. The result points into the task's list, or is
    // null if there is no such source.
    const auto source = [&task](const char* device, int devtype, int channel) -> const tagAlarmParam* {
        for (const tagAlarmParam& param : task.channels)
            if (std::string(param.devid) == device && param.devtype == devtype && param.chlindex == channel)
                return &param;
        return nullptr;
    };
    const tagAlarmParam* camera = source("C9", 2, 0);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->alarmtype, 0x4);
    // valid holds the kinds a source can be armed for, alarmtype those that are armed. 0x7 is 0x1,
    // 0x2 and 0x4 together, without the external 0x10000.
    EXPECT_EQ(camera->valid, 0x7) << "a camera without inputs offers no external alarm";
    const tagAlarmParam* gate = source("D1", 3, 1);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->alarmtype, 0x1 | 0x2);
    EXPECT_EQ(gate->valid, 0x7);
    EXPECT_STREQ(gate->chlname, "Gate 2");
    EXPECT_EQ(source("D1", 3, 0), nullptr) << "nothing armed on Gate 1";
    const tagAlarmParam* door = source("D1", 4, 1);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->alarmtype, 0x10000);
    EXPECT_STREQ(door->chlname, "Door");
    // The camera, Gate 2 and Door; this rules out an entry for a source with nothing armed.
    EXPECT_EQ(task.channels.size(), 3u);

    std::vector<tagLogicMsg> logs;
    for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
        if (request.code == 1013)
            logs.push_back(request);
    ASSERT_EQ(logs.size(), 1u);
    // The texts are read at fixed byte offsets from the start of the request, so a change to its
    // layout must be followed here.
    const char* bytes = reinterpret_cast<const char*>(&logs[0]);
    EXPECT_STREQ(bytes + 48, "Armed now");
    EXPECT_STREQ(bytes + 304, "Armed now");
    EXPECT_STREQ(bytes + 1072, "New config:Armed now");

    // The same name again is refused with a message; Cancel gives the ids back.
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kSaveToConfigCommand, 0);
    PumpEvents();
    // The reference taken at the first opening is used again, which relies on the command showing
    // the same dialog object once more.
    dialog.SetDlgItemText(CSaveToConfig::kNameEditId, L"Armed now");
    // Cleared after the dialog has opened, so the refused save must send nothing and Cancel
    // accounts for the one command found at the end.
    m_engine->commands.clear();
    press(CSaveToConfig::kSaveId);
    ASSERT_FALSE(m_boxes.MessageBoxes().empty());
    EXPECT_EQ(m_boxes.MessageBoxes().back().text, CString(L"Config name cann't same!"));
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_TRUE(m_engine->commands.empty());
    press(CSaveToConfig::kCancelId);
    EXPECT_FALSE(dialog.IsWindowVisible());
    const std::vector<std::array<int, 3>> rebuild = {{34, 0, 0}};
    EXPECT_EQ(m_engine->commands, rebuild);
}

// An alarm host row (type 0) armed for its host alarm gives a source of
// type 5 numbered as the host node is; a network camera with alarm inputs
// has its external alarm asked on channel 0 and offers bit 0x10000.
TEST_F(SaveToConfigTest, SavedRowsOfAHostAndOfACameraWithInputs)
{
    m_world->SetDevice(BellCamera());
    // The directory must read the added camera before ResetView() can list it, and the host is
    // looked up after the reload so that the pointer belongs to the current tree.
    GetOrgDirectory(m_context.get())->Reload();
    CFLAlarmHost* vaultHost = GetOrgDirectory(m_context.get())->FindAlarmHost("H1");
    ASSERT_NE(vaultHost, nullptr);
    // An easily recognised number, expected again below as the chlindex of the saved host source.
    vaultHost->auxValue2 = 7;
    m_dlg.ResetView();
    Arm("C7", 0, 2, 1);
    Arm("H1", -1, 2, 2);

    // Saves under the given name and returns the engine's task with the dialog's id, or null if
    // none was stored.
    const auto save = [this](const wchar_t* name) -> const tagAlarmTask* {
        CSaveToConfig& dialog = Open();
        SaveAs(dialog, name);
        const auto task = m_engine->tasks.find(dialog.m_task.id);
        return task == m_engine->tasks.end() ? nullptr : &task->second;
    };
    const tagAlarmTask* devices = save(L"Devices");
    ASSERT_NE(devices, nullptr);
    const tagAlarmParam* bell = nullptr;
    for (const tagAlarmParam& param : devices->channels)
        if (std::string(param.devid) == "C7")
            bell = &param;
    ASSERT_NE(bell, nullptr);
    EXPECT_EQ(bell->devtype, 2);
    EXPECT_EQ(bell->chlindex, 0);
    EXPECT_EQ(bell->alarmtype, 0x10000);
    // 0x10007 is the 0x7 of a plain camera with the external bit 0x10000 added, which the alarm
    // inputs bring.
    EXPECT_EQ(bell->valid, 0x10007);

    // Switches the grid to the hosts. A save takes the rows of the present grid, so the task holds
    // one source although C7 is still armed.
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton, 0);
    PumpEvents();
    const tagAlarmTask* hosts = save(L"Hosts");
    ASSERT_NE(hosts, nullptr);
    ASSERT_EQ(hosts->channels.size(), 1u);
    const tagAlarmParam& vault = hosts->channels[0];
    EXPECT_STREQ(vault.devid, "H1");
    EXPECT_EQ(vault.devtype, 5);
    EXPECT_EQ(vault.chlindex, 7) << "the host node's number";
    EXPECT_EQ(vault.alarmtype, 0x10000);
    EXPECT_EQ(vault.valid, 0x10000);
    EXPECT_STREQ(vault.devname, "Vault host");
    EXPECT_STREQ(vault.chlname, "Vault host");
}

// An iDms channel row saved as a task: armed sub-alarm 205 alone sets byte
// 14 of `idmsalarm`; `alarmtype` and `valid` are 0x10000.
TEST_F(SaveToConfigTest, ASavedIdmsChannelMarksItsArmedSubAlarmOnly)
{
    tagSimIDms unit;
    unit.id = "I1";
    unit.name = "Bank unit";
    unit.departmentId = 1;
    unit.channels = {{0, "Teller", "I1-0"}};
    m_world->SetIDms(unit);
    GetOrgDirectory(m_context.get())->Reload();
    // The iDms rows must be showing before the save, which works on the grid as it stands.
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kIdmsButton, 0);
    PumpEvents();
    // Sub-alarm 205 is the only one armed, so one byte of idmsalarm may differ from zero.
    Arm("I1", 0, 205, 3);
    CSaveToConfig& dialog = Open();
    SaveAs(dialog, L"Bank");
    const auto task = m_engine->tasks.find(dialog.m_task.id);
    ASSERT_NE(task, m_engine->tasks.end());
    ASSERT_EQ(task->second.channels.size(), 1u);
    const tagAlarmParam& teller = task->second.channels[0];
    EXPECT_STREQ(teller.devid, "I1");
    EXPECT_EQ(teller.devtype, 7);
    EXPECT_EQ(teller.chlindex, 0);
    EXPECT_EQ(teller.alarmtype, 0x10000);
    EXPECT_EQ(teller.valid, 0x10000);
    EXPECT_STREQ(teller.devname, "Bank unit");
    EXPECT_STREQ(teller.chlname, "Teller");
    // Goes over the whole array, so a mark set on a neighbouring byte, or a second mark, fails the
    // test too.
    for (size_t byte = 0; byte < sizeof(teller.idmsalarm); ++byte)
        EXPECT_EQ(teller.idmsalarm[byte], byte == 14 ? 1 : 0) << "byte " << byte;
}

}  // namespace
}  // namespace alarmcentretest
