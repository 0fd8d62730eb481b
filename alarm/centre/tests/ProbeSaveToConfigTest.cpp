// Blind probes of the save-to-task dialog of the alarm centre: its refusals
// with their texts, the name bounds, the operation-log record's bytes and
// the kinds kept for an armed camera and channel.

#include "alarm/centre/SaveToConfig.h"
#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "core/language/InitLanguage.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/win/CodePage.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/testing/Pump.h"

#include <cstring>
#include <string>

namespace alarmcentretest {
namespace {

using namespace kavo::test;

// Each test plants its state first (armed sources, stored tasks), opens the dialog through the
// alarm window with Open, and saves with SaveAs. The outcome is then read from three places: the
// recorded message boxes, the engine's counters and commands, and the requests posted to the
// Dorvan side. A refusal has to leave the engine and the log untouched.
class ProbeSaveToConfig : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_app.allRights = true;
        m_dlg.ResetView();
    }

    // Goes through the alarm window's own command instead of building the dialog directly, so the
    // tests use the object that m_dlg holds. The returned reference belongs to m_dlg and must not
    // be deleted by a test.
    CSaveToConfig& Open()
    {
        m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kSaveToConfigCommand, 0);
        PumpEvents();
        EXPECT_TRUE(m_dlg.m_saveToConfig);
        return *m_dlg.m_saveToConfig;
    }

    // SendMessage returns only after the click handler has run, and the pump then delivers
    // whatever the handler posted. Nothing is returned, because a refusal and a success differ
    // only in the boxes, the engine and the dialog's visibility.
    void SaveAs(CSaveToConfig& dialog, const CString& name)
    {
        dialog.SetDlgItemText(CSaveToConfig::kNameEditId, name);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CSaveToConfig::kSaveId, BN_CLICKED), 0);
        PumpEvents();
    }

    // Arms one source on the Dorvan context, not in the dialog. The record starts zeroed, so
    // fields not named here stay zero, and the id must fit deviceId with its terminator.
    void Arm(const char* id, int channel, int code, int deviceClass)
    {
        TreeArmRecord record{};
        std::strcpy(record.deviceId, id);
        record.channel = channel;
        record.alarmCode = code;
        record.deviceClass = deviceClass;
        record.on = true;
        m_context->m_dorvan->SetArming(&record, 1);
    }

    // Gives copies of the requests, so a test may keep pointers into them as long as it keeps the
    // returned vector. Requests pile up until they are cleared, so tests that count them clear the
    // list just before the save.
    std::vector<tagLogicMsg> LogRequests()
    {
        std::vector<tagLogicMsg> found;
        // The code is taken from the first four bytes of the record and not from a member, which
        // also pins where the code lies in the layout.
        for (const tagLogicMsg& request : DorvanPostedRequests(m_context->m_dorvan))
            if (*reinterpret_cast<const int32_t*>(&request) == 1013)
                found.push_back(request);
        return found;
    }

    // Device, type and channel must all match, and the first match wins. Null means the task has
    // no such source, which one test expects on purpose. The pointer leads into task.channels and
    // is good only while that list is unchanged.
    const tagAlarmParam* Source(const tagAlarmTask& task, const char* device, int devtype, int channel)
    {
        for (const tagAlarmParam& param : task.channels)
            if (std::string(param.devid) == device && param.devtype == devtype && param.chlindex == channel)
                return &param;
        return nullptr;
    }

    CTreeTestApp m_app;
};

TEST_F(ProbeSaveToConfig, ATakenNameIsRefusedWithItsTextAndTheDialogStaysOpen)
{
    // Indexing creates task 0 if the engine has none. The name is planted before the dialog opens,
    // so it is already taken when the operator types it.
    m_engine->tasks[0].id = 0;
    std::wcscpy(m_engine->tasks[0].name, L"Night");
    CSaveToConfig& dialog = Open();
    // Cleared after opening, so that only requests caused by the save itself can show up in
    // LogRequests.
    DorvanClearPostedRequests(m_context->m_dorvan);
    SaveAs(dialog, L"Night");

    const auto boxes = m_boxes.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LangText(L"Config name cann't same!"));
    EXPECT_EQ(boxes[0].caption, LangText(L"System Prompt"));
    // The mask 0xF0 keeps the icon bits of the box type and drops the button bits, so 0x31 and
    // 0x30 would both compare as the exclamation icon, 0x30.
    EXPECT_EQ(boxes[0].type & 0xF0u, MB_ICONEXCLAMATION);
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_EQ(m_engine->taskListsSet, 0);
    EXPECT_TRUE(LogRequests().empty());
    EXPECT_TRUE(m_engine->commands.empty());
}

// Here the taken name comes from a real save and not from a planted task. The count of list
// updates stays at 1 after the second try, and the single box shows that the first save raised
// none.
TEST_F(ProbeSaveToConfig, SavingTwiceUnderOneNameRefusesTheSecond)
{
    SaveAs(Open(), L"Twice");
    ASSERT_EQ(m_engine->taskListsSet, 1);
    CSaveToConfig& again = Open();
    SaveAs(again, L"Twice");
    const auto boxes = m_boxes.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LangText(L"Config name cann't same!"));
    EXPECT_EQ(m_engine->taskListsSet, 1);
    EXPECT_TRUE(again.IsWindowVisible());
}

// Both bounds are tried in one open dialog: 32 characters are refused and leave it open for
// another try, then 31 are accepted and close it.
TEST_F(ProbeSaveToConfig, ThirtyOneCharactersPassAndThirtyTwoAreTooLong)
{
    CSaveToConfig& dialog = Open();
    SaveAs(dialog, CString(L'n', 32));
    auto boxes = m_boxes.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LangText(L"Config name is too long!"));
    EXPECT_EQ(boxes[0].caption, LangText(L"System Prompt"));
    EXPECT_EQ(boxes[0].type & 0xF0u, MB_ICONEXCLAMATION);
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_EQ(m_engine->taskListsSet, 0);

    SaveAs(dialog, CString(L'n', 31));
    // The box list keeps growing through a test, so a size still at 1 means the second save raised
    // no new box.
    EXPECT_EQ(m_boxes.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_engine->taskListsSet, 1);
    EXPECT_FALSE(dialog.IsWindowVisible());
    // The id is read back from the dialog after the save. The at call throws for an unknown id, so
    // a task that was not stored fails the test instead of being created empty.
    const tagAlarmTask& task = m_engine->tasks.at(dialog.m_task.id);
    EXPECT_EQ(CString(task.name), CString(L'n', 31));
}

TEST_F(ProbeSaveToConfig, WithNothingArmedTheTaskIsSavedEmptyAndTheLogRecordCarriesTheName)
{
    CSaveToConfig& dialog = Open();
    DorvanClearPostedRequests(m_context->m_dorvan);
    SaveAs(dialog, L"Quiet hours");

    const tagAlarmTask& task = m_engine->tasks.at(dialog.m_task.id);
    EXPECT_TRUE(task.channels.empty());
    // The order counts as well as the content: the 200 command comes first and the 34 command
    // last. Cancelling sends the 34 command alone, as the cancel test shows.
    const std::vector<std::array<int, 3>> commands = {{200, 1, 0}, {34, 0, 0}};
    EXPECT_EQ(m_engine->commands, commands);

    const auto logs = LogRequests();
    ASSERT_EQ(logs.size(), 1u);
    // The texts are read at fixed offsets from the start of the record: 48, 304 and 1072. Moving a
    // field in the record breaks these checks even if the dialog is unchanged.
    const char* bytes = reinterpret_cast<const char*>(&logs[0]);
    EXPECT_STREQ(bytes + 48, "Quiet hours");
    EXPECT_STREQ(bytes + 304, "Quiet hours");
    // The expected text is built from the language table and then turned into UTF-8, so it follows
    // the loaded language instead of fixing one wording.
    EXPECT_EQ(std::string(bytes + 1072),
              kavo::ToNarrow((LangText(L"New config") + L":Quiet hours").GetString(), CP_UTF8));
}

// Both sources are armed with the same code 3 and class 1, yet the camera is stored with device
// type 2 and the recorder's channel with type 3. The code comes out as alarmtype 0x4 for both,
// while valid holds the wider mask 0x7.
TEST_F(ProbeSaveToConfig, AnIpcWithoutInputsAndAMotionOnlyChannelKeepTheirKinds)
{
    Arm("C9", 0, 3, 1);
    Arm("D1", 0, 3, 1);
    CSaveToConfig& dialog = Open();
    SaveAs(dialog, L"Motion");
    const tagAlarmTask& task = m_engine->tasks.at(dialog.m_task.id);

    const tagAlarmParam* camera = Source(task, "C9", 2, 0);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->alarmtype, 0x4);
    EXPECT_EQ(camera->valid, 0x7);
    EXPECT_EQ(std::string(camera->devname), "Lobby cam");
    EXPECT_EQ(std::string(camera->chlname), "Lobby cam");

    const tagAlarmParam* channel = Source(task, "D1", 3, 0);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->alarmtype, 0x4);
    EXPECT_EQ(channel->valid, 0x7);
    EXPECT_EQ(std::string(channel->devname), "Yard DVR");
    EXPECT_EQ(std::string(channel->chlname), "Gate 1");
    EXPECT_EQ(Source(task, "D1", 3, 1), nullptr) << "an unarmed channel gives no source";
}

TEST_F(ProbeSaveToConfig, NoFreeSourceIdRefusesTheSaveWithItsText)
{
    Arm("D1", 0, 3, 1);
    CSaveToConfig& dialog = Open();
    // Set after opening, so the save and not the opening meets the exhausted counter. One source
    // is armed so that there is something to number.
    m_engine->nextSourceId = 10000;
    DorvanClearPostedRequests(m_context->m_dorvan);
    SaveAs(dialog, L"Full");
    const auto boxes = m_boxes.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, LangText(L"Config Total can not more than 10000!"));
    EXPECT_EQ(boxes[0].caption, LangText(L"System Prompt"));
    EXPECT_EQ(boxes[0].type & 0xF0u, MB_ICONEXCLAMATION);
    EXPECT_EQ(m_engine->taskListsSet, 0);
    EXPECT_TRUE(m_engine->commands.empty());
    EXPECT_TRUE(LogRequests().empty());
    EXPECT_TRUE(dialog.IsWindowVisible());
}

// The extra row is a copy of a real one with only the id changed, so the unknown device is the
// only thing that sets it apart. The valid D1 row before it does not lead to a partial save:
// nothing reaches the engine or the log.
TEST_F(ProbeSaveToConfig, AGridRowWhoseDeviceVanishedEndsTheSaveSilently)
{
    Arm("D1", 0, 3, 1);
    CSaveToConfig& dialog = Open();
    ASSERT_TRUE(m_dlg.m_deviceRows);
    tagDeviceInfoList ghost = m_dlg.m_deviceRows->rows.back();
    std::strcpy(ghost.deviceId, "GONE");
    m_dlg.m_deviceRows->rows.push_back(ghost);
    DorvanClearPostedRequests(m_context->m_dorvan);
    SaveAs(dialog, L"Ghost");
    EXPECT_TRUE(m_boxes.MessageBoxes().empty());
    EXPECT_EQ(m_engine->taskListsSet, 0);
    EXPECT_TRUE(m_engine->commands.empty());
    EXPECT_TRUE(LogRequests().empty());
    EXPECT_TRUE(dialog.IsWindowVisible());
}

// The exact comparison also shows that opening the dialog sends no engine command of its own,
// since the list is not cleared before the cancel.
TEST_F(ProbeSaveToConfig, CancelHandsBackTheSourceIdsAndSavesNothing)
{
    CSaveToConfig& dialog = Open();
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CSaveToConfig::kCancelId, BN_CLICKED), 0);
    PumpEvents();
    const std::vector<std::array<int, 3>> commands = {{34, 0, 0}};
    EXPECT_EQ(m_engine->commands, commands);
    EXPECT_EQ(m_engine->taskListsSet, 0);
    EXPECT_FALSE(dialog.IsWindowVisible());
}

} // namespace
} // namespace alarmcentretest
