// Probes of window recording from the live view: the record command's
// requests and file names, the list of recorded channels, the record menu
// item, the stop when a stream closes, and the recorder across midnight.

#include "liveview/MenuDlg.h"
#include "liveview/tests/ProbeLiveWorld.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/win/Clock.h"

#include <filesystem>
#include <fstream>

using namespace probe;

namespace {

// Milliseconds since 1970 for 08:05:09 UTC on 3 July 2013. The expected folder 20130703 and the
// suffix 080509 come from this value.
constexpr int64_t kJuly3At080509 = 1372838709LL * 1000;
// 57289 seconds after the time above, which is two seconds before midnight.
constexpr int64_t kJuly3At235958 = 1372895998LL * 1000;

} // namespace

// Fixes the time and the time zone, because both end up in the folder and file names that are
// compared as whole strings.
class ProbeLiveRecord : public ProbeLiveFixture
{
protected:
    void SetUp() override
    {
        // Set before the base set-up, so that whatever reads the clock while the panel is being
        // created already sees the fixed time.
        kavo::CClock::SetNowMs(kJuly3At080509);
        ProbeLiveFixture::SetUp();
        CreatePeers();
        CreatePanel();
    }
    void TearDown() override
    {
        // The recorders are stopped while the panel and the module are still whole, before the
        // base class takes them down.
        panel.StopAllRecorders();
        ProbeLiveFixture::TearDown();
    }
    // Builds the expected path: the record folder, the user's folder "op", the day and then the
    // file name.
    std::string RecordFile(const char* day, const char* name)
    {
        return Narrow(app.recordPath) + "/op/" + day + "/" + name;
    }
    // The command acts on the selected window, hence the selection first. On a window that is
    // already recording the same call stops it.
    void Record(int window)
    {
        panel.SelectWnd(window);
        panel.SendMessage(WM_COMMAND, 32807);
    }

    // Members are built before SetUp and destroyed after TearDown, so the zone and the clock hold
    // for the whole life of the panel.
    ScopedTimeZone m_zone{"UTC"};
    kavo::CFrozenClock m_clock;
};

// Request 206 carries the channel at 8, the minutes at 40, the device at 48 and the path at 304.
// The day appears only in the folder and the time only in the file name. The folder has to exist
// on disk once the request has been sent.
TEST_F(ProbeLiveRecord, RecordStartsWithTheFileOfTheChannelInTheDayFolder)
{
    app.recordMinutes = L"45";
    Play(1, "7701", 3);
    Record(1);
    std::vector<tagLogicMsg> starts = module.OfCode(206);
    ASSERT_EQ(starts.size(), 1u);
    const tagLogicMsg& start = starts[0];
    EXPECT_EQ(start.GetInt(8), 3);
    EXPECT_EQ(start.GetInt64(32), 0);
    EXPECT_EQ(start.GetInt64(40), 45);
    EXPECT_EQ(start.GetText(48, 256), "7701");
    EXPECT_EQ(start.GetText(304, 1024), RecordFile("20130703", "North(12)_Gate(7701)_Door(3)_080509.dav"));
    EXPECT_TRUE(std::filesystem::is_directory(Narrow(app.recordPath) + "/op/20130703"));
    ASSERT_EQ(panel.GetRecordList().size(), 1u);
    EXPECT_STREQ(panel.GetRecordList()[0].deviceId, "7701");
    EXPECT_EQ(panel.GetRecordList()[0].channel, 3);
}

// The name of an IPC camera fills both the device and the channel part of the file name, so "Cam"
// appears twice, once with the id and once with channel 0.
TEST_F(ProbeLiveRecord, IpcCameraRecordsAsChannelZeroNamedAfterItself)
{
    Play(2, "7702", 0);
    Record(2);
    std::vector<tagLogicMsg> starts = module.OfCode(206);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].GetInt(8), 0);
    EXPECT_EQ(starts[0].GetText(304, 1024), RecordFile("20130703", "North(12)_Cam(7702)_Cam(0)_080509.dav"));
}

// The stop request has to name the same device, channel and file as the start did. The minutes are
// 30 here because this test does not set recordMinutes.
TEST_F(ProbeLiveRecord, RecordAgainStopsWithTheSameFieldsAndEmptiesTheList)
{
    Play(1, "7701", 3);
    Record(1);
    Record(1);
    std::vector<tagLogicMsg> starts = module.OfCode(206);
    std::vector<tagLogicMsg> stops = module.OfCode(207);
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].GetInt(8), 3);
    EXPECT_EQ(stops[0].GetInt64(40), 30);
    EXPECT_EQ(stops[0].GetText(48, 256), "7701");
    EXPECT_EQ(stops[0].GetText(304, 1024), starts[0].GetText(304, 1024));
    EXPECT_TRUE(panel.GetRecordList().empty());
}

// Window 1 plays nothing, window 2 has an unknown device, window 3 an unknown channel, and window
// 4 an entry that is not live. None may send a request or enter the list.
TEST_F(ProbeLiveRecord, WindowWithoutALiveKnownChannelRecordsNothing)
{
    Play(2, "9999", 0);
    Play(3, "7701", 9);
    Play(4, "7701", 3, 0);
    for (int window : {1, 2, 3, 4})
        Record(window);
    EXPECT_TRUE(module.OfCode(206).empty());
    EXPECT_TRUE(panel.GetRecordList().empty());
}

TEST_F(ProbeLiveRecord, RecordFolderThatCannotBeMadeShowsThePathMessage)
{
    std::string blocker = m_folder.Path().string() + "/blocker";
    // An ordinary file where a folder is needed makes creating the path below it fail. The
    // temporary stream closes at the end of the statement, so the file is on disk before the
    // command runs.
    std::ofstream(blocker) << "x";
    app.recordPath = kavo::ToWide(blocker + "/Record", CP_UTF8).c_str();
    kavo::CRecordingResponder responder;
    // In place before the command, so that the message box is answered and recorded instead of
    // waiting for a user.
    kavo::CScopedUiResponder scope(responder);
    Play(1, "7701", 3);
    Record(1);
    EXPECT_TRUE(module.OfCode(206).empty());
    EXPECT_TRUE(panel.GetRecordList().empty());
    std::vector<kavo::CMessageBoxRequest> boxes = responder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"The path is wrong!"));
    EXPECT_EQ(boxes[0].caption, CString(L"System Prompt"));
    // 0x30 is MB_ICONWARNING with the plain OK button. The whole type is compared here, so another
    // button set would fail as well.
    EXPECT_EQ(boxes[0].type, 0x30u);
}

// State 1 still offers the start, although the same state is enough to show the recording icon in
// a window. Exactly one of items 4953 and 4954 is shown, and the text changes together with them.
TEST_F(ProbeLiveRecord, RecordItemReadsEndRecordOnlyAboveStateOne)
{
    Play(1, "7701", 3);
    panel.SelectWnd(1);
    struct Case
    {
        int state;
        const wchar_t* text;
        bool selectedShown;
    } cases[] = {{0, L"Start Record", false}, {1, L"Start Record", false}, {2, L"End Record", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        module.recordState = c.state;
        // Raises the control's event directly, which builds the window's menu again for the state
        // just set.
        panel.OnVideoCtrlEvent(1, {CMarletArg::I4(1), CMarletArg::I4(200), CMarletArg::I4(200)});
        EXPECT_STREQ(panel.GetRecordMenuText(), c.text);
        CMenuDlg* menu = panel.GetWndMenu();
        ASSERT_TRUE(menu && menu->GetSafeHwnd());
        EXPECT_EQ(menu->IsItemShown(4954), c.selectedShown);
        EXPECT_EQ(menu->IsItemShown(4953), !c.selectedShown);
    }
}

// Event 202 ends the recording without a user command. The stop names the device and the channel
// but leaves the path empty, unlike the stop from the record command.
TEST_F(ProbeLiveRecord, StreamClosedByTheModuleStopsTheRecordingWithoutAPath)
{
    Play(1, "7701", 3);
    Record(1);
    ASSERT_EQ(panel.GetRecordList().size(), 1u);
    // The module has to report a recording when the event arrives; with 0 no stop is sent, as the
    // next test shows.
    module.recordState = 1;
    module.ClearRequests();
    Route(Event(202, 0, Pane(1), "7701", 3));
    std::vector<tagLogicMsg> stops = module.OfCode(207);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].GetInt(8), 3);
    EXPECT_EQ(stops[0].GetInt64(32), 0);
    EXPECT_EQ(stops[0].GetText(48, 256), "7701");
    EXPECT_EQ(stops[0].GetText(304, 1024), "");
    EXPECT_TRUE(panel.GetRecordList().empty());
}

// The panel's own list still holds the channel here, yet the module's state decides and no 207
// goes out.
TEST_F(ProbeLiveRecord, StreamClosedWhileTheModuleRecordsNothingSendsNoStop)
{
    Play(1, "7701", 3);
    Record(1);
    module.recordState = 0;
    module.ClearRequests();
    Route(Event(202, 0, Pane(1), "7701", 3));
    EXPECT_TRUE(module.OfCode(207).empty());
}

// The recorder has to notice the new day by itself: the test sends no second command, it just
// moves the clock and lets events run. The old file is stopped before the new one is started.
TEST_F(ProbeLiveRecord, RecordingOverMidnightMovesToANewFileInTheNewDayFolder)
{
    // Replaces the time from SetUp before the recording starts, so that the first file is stamped
    // 235958.
    kavo::CClock::SetNowMs(kJuly3At235958);
    Play(1, "7701", 3);
    Record(1);
    ASSERT_EQ(module.OfCode(206).size(), 1u);
    EXPECT_EQ(module.OfCode(206)[0].GetText(304, 1024),
              RecordFile("20130703", "North(12)_Gate(7701)_Door(3)_235958.dav"));
    kavo::CClock::Advance(3000);  // 00:00:01 on 4 July
    ASSERT_TRUE(kavo::test::PumpUntil([&] { return module.OfCode(206).size() >= 2; }, 5000));
    // Other requests may lie in between, so the codes are reduced to 206 and 207 before their
    // order is checked: start, stop, start.
    std::vector<int> codes;
    for (int code : module.Codes())
        if (code == 206 || code == 207)
            codes.push_back(code);
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[1], 207);
    EXPECT_EQ(codes[2], 206);
    tagLogicMsg next = module.OfCode(206)[1];
    EXPECT_EQ(next.GetInt(8), 3);
    EXPECT_EQ(next.GetInt64(40), 30);
    EXPECT_EQ(next.GetText(48, 256), "7701");
    std::string path = next.GetText(304, 1024);
    // A prefix test: rfind from position 0 can match only at the start. The name ends in "0000"
    // plus two open digits, so any second of the first minute after midnight passes.
    EXPECT_EQ(path.rfind(Narrow(app.recordPath) + "/op/20130704/North(12)_Gate(7701)_Door(3)_0000", 0), 0u) << path;
    EXPECT_TRUE(std::filesystem::is_directory(Narrow(app.recordPath) + "/op/20130704"));
}
