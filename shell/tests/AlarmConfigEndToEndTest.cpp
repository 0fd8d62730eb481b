// The alarm configuration across two runs of the client: the operator logs
// in, the engine loads (and so creates) the user's alarm folder, a task is
// handed to the engine and saved, the client ends and starts again, and the
// next login finds the task.

#include "shell/tests/LoginFixture.h"

#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/tests/SteppedAlarmEngine.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "core/events/WorkerReports.h"
#include "platform/testing/WinTest.h"
#include "platform/win/CodePage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace kavo::test;

namespace {

// The engine stepped by the test instead of its worker; its files go to the
// test's program folder.
class AlarmConfigEndToEnd : public LoginFixture
{
protected:
    tagContextParts ContextParts() override
    {
        tagContextParts parts = LoginFixture::ContextParts();
        parts.createAlarmEngine = [this](CCommonData&) -> std::unique_ptr<IAlarmEngineService> {
            return std::make_unique<CSteppedAlarmEngine>((m_folder.Path() / "Alarm").wstring() + L"/");
        };
        return parts;
    }

    void SetUp() override
    {
        LoginFixture::SetUp();
        WriteSkin();
    }

    CAlarmEngine& Engine() { return dynamic_cast<CAlarmEngine&>(*m_context->GetAlarmEngine()); }

    void LogIn()
    {
        ASSERT_EQ(LogInThroughTheDialog(L"operator", L"operator", &m_strServer), IDOK);
        Answer();
        while (Engine().RunCycle()) {
        }
    }

    // The client ends (the engine saves on its way out) and starts again.
    void Restart()
    {
        Kavo_Config_Close(m_context->m_configHandle);
        CCommonData::DeleteInstance();
        DorvanUseWorld(SmallWorld());
        tagDorvanSettings settings;
        settings.answerDelayMs = 0;
        settings.manualSteps = true;
        DorvanSetSettings(settings);
        CCommonData::SetParts(ContextParts());
        m_context = CCommonData::GetInstance();
        m_context->m_programFolder = m_folder.Folder();
        Kavo_Config_Open(&m_context->m_configHandle);
        WriteSkin();
    }

    CString m_strServer;
};

} // namespace

TEST_F(AlarmConfigEndToEnd, ATaskSavedInOneRunIsLoadedAtTheNextLogin)
{
    LogIn();
    const std::filesystem::path alarm = m_folder.Path() / "Alarm";
    EXPECT_TRUE(std::filesystem::is_directory(alarm)) << "the login's load makes the user's alarm folder";

    tagAlarmTask task;
    task.id = 4;
    std::wcscpy(task.name, L"Night");
    tagAlarmParam source;
    source.id = 1;
    std::strcpy(source.devid, "D1");
    task.channels.push_back(source);
    Engine().SetTaskList({{4, task}});
    Engine().PostCommand(kCmdSaveDocument, kSaveTasks, 0);
    while (Engine().RunCycle()) {
    }
    const std::string key = kavo::ToNarrow((m_strServer + L"-operator").GetString(), CP_UTF8);
    EXPECT_TRUE(std::filesystem::exists(alarm / (key + ".kalarm")));

    Restart();
    AlarmTaskMap before;
    Engine().GetTaskList(before);
    EXPECT_TRUE(before.empty()) << "nothing is loaded before the login";

    LogIn();
    AlarmTaskMap tasks;
    Engine().GetTaskList(tasks);
    ASSERT_EQ(tasks.count(4), 1u);
    EXPECT_STREQ(tasks.at(4).name, L"Night");
    ASSERT_EQ(tasks.at(4).channels.size(), 1u);
    EXPECT_STREQ(tasks.at(4).channels[0].devid, "D1");
}
