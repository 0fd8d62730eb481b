/*
 * Drives recordings on a simulated device with request messages and checks them through the
 * answers, the reported status, the log and the files on disk. The fixture starts the module
 * itself, with its own settings and a private record folder, and logs in before each test.
 * Requests go through Ask, which returns the events they caused, and Status then reads the state
 * that the module holds for one device and channel.
 */
#include "platform/dorvan/RecordRequests.h"
#include "platform/dorvan/tests/DorvanFixture.h"
#include "platform/win/Clock.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

class DorvanPlanRecording : public DorvanFixture
{
protected:
    void SetUp() override
    {
        // A folder left by an earlier process with the same id would otherwise leak files into the
        // existence checks.
        std::filesystem::remove_all(m_folder);
        tagDorvanSettings settings;
        settings.answerDelayMs = 0;
        settings.manualSteps = true;
        settings.recordFolder = m_folder.string();
        // Settings and world are both in place before InitDorvan runs; the base SetUp is not
        // called, so this body does the whole start.
        DorvanSetSettings(settings);
        m_world = SmallWorld();
        DorvanUseWorld(m_world);
        ASSERT_EQ(InitDorvan(), 0);
        m_dorvan = CreateDorvan();
        m_dorvan->SetMsgCallback(&DorvanFixture::OnEvent, this);
        SetLogCallbackFunc(&DorvanFixture::OnLog, this);
        m_blocksBefore = DorvanBlockCounts();
        // The recording service records for the logged-in user.
        Login();
    }
    void TearDown() override
    {
        // The folder goes last, so anything the base teardown still writes there is removed as
        // well.
        DorvanFixture::TearDown();
        std::filesystem::remove_all(m_folder);
    }

    static tagLogicMsg Request(int code, const std::string& device, int channel, int kind, int64_t minutes,
                               const std::string& file)
    {
        tagLogicMsg r = MakeLogicMsg(code);
        r.SetInt(RecordField::kChannel, channel);
        r.SetInt(RecordField::kKind, kind);
        r.SetInt64(RecordField::kMinutes, minutes);
        r.SetDeviceId(device);
        r.SetPathText(file);
        r.SetText(tagLogicMsg::kLongTextOffset, RecordField::kTimeWidth, "2026-03-03 08:30:00");
        return r;
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; the status
    // starts zeroed in case the call fails.
    tagRecordStatus Status(const char* device, int channel)
    {
        tagRecordStatus status{};
        EXPECT_EQ(m_dorvan->GetRecordStatus(device, channel, 1, &status), 0);
        return status;
    }

    std::filesystem::path m_folder =
        std::filesystem::temp_directory_path() / ("kavo-dorvan-record-" + std::to_string(getpid()));
};

TEST_F(DorvanPlanRecording, StartAndStopByTheServicesRequestsWithAStandInFile)
{
    kavo::CFrozenClock frozen;
    // Milliseconds here, seconds in the status: 1772526600000 / 1000 = 1772526600, which is
    // 2026-03-03 08:30:00 UTC, the time in the file name and in the request.
    kavo::CClock::SetNowMs(1772526600000LL);
    const std::string file = "manual/D1/1/2026_03_03_08_30_00.dav";
    const std::vector<tagLogicMsg> started =
        Ask(Request(DORVAN_START_SERVICE_RECORDING, "D1", 1, kRecordKindPlan, 15, file));
    ASSERT_EQ(started.size(), 1u) << "the start is answered: the client learns that the recording runs";
    EXPECT_EQ(started[0].code, DORVAN_START_SERVICE_RECORDING);
    EXPECT_EQ(started[0].arg1, 0);
    EXPECT_EQ(started[0].arg2, 1);
    EXPECT_EQ(started[0].GetDeviceId(), "D1");
    EXPECT_EQ(started[0].GetPathText(), file);
    tagRecordStatus status = Status("D1", 1);
    EXPECT_EQ(status.recording, 1);
    EXPECT_EQ(status.kind, kRecordKindPlan);
    EXPECT_EQ(status.fileStart, 1772526600);
    // The 15 minutes in the request set no limit start, unlike the test switch further down, which
    // reports 1000.
    EXPECT_EQ(status.limitStart, 0);
    EXPECT_EQ(m_dorvan->GetRecordState("D1", 1, 1), kRecordStateByService) << "not a window's recording";
    EXPECT_TRUE(std::filesystem::exists(m_folder / file));
    EXPECT_LT(std::filesystem::file_size(m_folder / file), 100u);

    const std::vector<tagLogicMsg> stopped =
        Ask(Request(DORVAN_STOP_SERVICE_RECORDING, "D1", 1, kRecordKindPlan, 15, file));
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0].code, DORVAN_STOP_SERVICE_RECORDING);
    EXPECT_EQ(stopped[0].arg1, 0);
    EXPECT_EQ(Status("D1", 1).recording, 0);
    EXPECT_EQ(m_dorvan->GetRecordState("D1", 1, 1), kRecordStateNone);
    const std::vector<std::string> lines = Lines();
    // Stops the test before size() - 2 could wrap around on a shorter log. The last two lines must
    // be the start and then the stop.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[lines.size() - 2].find("Op=RealPlay_StartRecord"), std::string::npos);
    EXPECT_NE(lines.back().find("Op=RealPlay_StopRecord"), std::string::npos);
}

TEST_F(DorvanPlanRecording, RefusesPathsOutsideItsFolderAndOfflineDevices)
{
    for (const char* path : {"../escape.dav", "/tmp/abs.dav"}) {
        const std::vector<tagLogicMsg> refused =
            Ask(Request(DORVAN_START_SERVICE_RECORDING, "D1", 0, kRecordKindPlan, 15, path));
        ASSERT_EQ(refused.size(), 1u) << path;
        EXPECT_NE(refused[0].arg1, 0) << path;
    }
    EXPECT_EQ(Status("D1", 0).recording, 0);
    // "../escape.dav" joined to the record folder would land in its parent, so that is where to
    // look.
    EXPECT_FALSE(std::filesystem::exists(m_folder.parent_path() / "escape.dav"));

    tagSimDevice d1 = *m_world->FindDevice("D1");
    d1.online = false;
    m_world->SetDevice(d1);
    // The path is an acceptable relative one, so being offline is what has to keep this recording
    // from running.
    Ask(Request(DORVAN_START_SERVICE_RECORDING, "D1", 0, kRecordKindPlan, 15, "manual/D1/0/a.dav"));
    EXPECT_EQ(Status("D1", 0).recording, 0);
    tagRecordStatus none{};
    // Called directly because Status expects a return of 0, while an unknown device must give a
    // negative one.
    EXPECT_LT(m_dorvan->GetRecordStatus("nope", 0, 1, &none), 0);
}

TEST_F(DorvanPlanRecording, TestSwitchReportsALimitedRecordingAndStorageLowIsLogged)
{
    // Kind 3, 5 minutes and start 1000 come back as kind, limitMinutes and limitStart; fileStart
    // takes the same 1000.
    DorvanSetRecording(m_dorvan, "D1", 1, 3, 5, 1000);
    const tagRecordStatus status = Status("D1", 1);
    EXPECT_EQ(status.recording, 1);
    EXPECT_EQ(status.kind, 3);
    EXPECT_EQ(status.limitMinutes, 5);
    EXPECT_EQ(status.limitStart, 1000);
    EXPECT_EQ(status.fileStart, 1000);

    Ask(MakeLogicMsg(DORVAN_STORAGE_LOW));
    EXPECT_NE(Lines().back().find("Op=RealPlay_RecordError"), std::string::npos);
}

TEST_F(DorvanPlanRecording, WindowRecordingIsReportedAsNoPlanRecording)
{
    tagLogicMsg record = MakeLogicMsg(DORVAN_START_RECORDING);
    record.arg1 = 0;
    record.SetDeviceId("D1");
    // An absolute path is used here, although a service request with one is refused.
    record.SetPathText((m_folder / "x.dav").string());
    Ask(record);
    const tagRecordStatus status = Status("D1", 0);
    EXPECT_EQ(status.recording, 1);
    // The recording counts as running, but kind 0 keeps it distinct from a plan recording.
    EXPECT_EQ(status.kind, 0);
}

} // namespace
