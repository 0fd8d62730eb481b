// Probes of the snapshot of the selected window (command 32806) with its
// operation-log line, and of saving the windows as a task (command 32776).

#include "liveview/tests/ProbeLiveWorld.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/win/Clock.h"
#include "schemes/SaveToTaskDlg.h"

#include <filesystem>
#include <fstream>

using namespace probe;

namespace {

// 08:05:09 UTC on 3 July 2013 in milliseconds since 1970, the source of 20130703 and 080509 in the
// expected names.
constexpr int64_t kJuly3At080509 = 1372838709LL * 1000;

} // namespace

// Needs just the panel and no peers. The time and the zone are fixed because picture names contain
// both the day and the second.
class ProbeLiveSnapshot : public ProbeLiveFixture
{
protected:
    void SetUp() override
    {
        // Comes before the base set-up, so the panel never sees the real time.
        kavo::CClock::SetNowMs(kJuly3At080509);
        ProbeLiveFixture::SetUp();
        CreatePanel();
    }
    // Mirrors the layout of the record folder: the picture folder, "op", the day, then the file
    // name.
    std::string PictureFile(const char* name) { return Narrow(app.picturePath) + "/op/20130703/" + name; }

    ScopedTimeZone m_zone{"UTC"};
    kavo::CFrozenClock m_clock;
};

// One command leads to a capture of the selected window and one log record 1038. The record has
// the outcome at 8 (0 for success), the channel at 32, the device at 48 and the text with the full
// path at 1072.
TEST_F(ProbeLiveSnapshot, SnapshotFileAndLogLineOfARecorderChannel)
{
    Play(1, "7701", 3);
    panel.SelectWnd(1);
    panel.SendMessage(WM_COMMAND, 32806);
    ASSERT_EQ(module.captures.size(), 1u);
    std::string path = PictureFile("North(12)_Gate(7701)_Door(3)_080509.bmp");
    EXPECT_EQ(module.captures[0].path, path);
    // The capture has to go to the window that was selected, not merely to one that shows the same
    // channel.
    EXPECT_EQ(static_cast<PaneHandle>(module.captures[0].window), Pane(1));
    EXPECT_TRUE(std::filesystem::is_directory(Narrow(app.picturePath) + "/op/20130703"));
    std::vector<tagLogicMsg> logs = module.OfCode(1038);
    ASSERT_EQ(logs.size(), 1u);
    const tagLogicMsg& log = logs[0];
    EXPECT_EQ(log.GetInt(8), 0);
    EXPECT_EQ(log.GetInt(12), 1);
    EXPECT_EQ(log.GetInt64(32), 3);
    EXPECT_EQ(log.GetText(48, 256), "7701");
    EXPECT_EQ(log.GetText(1072, 768), "CatchPICSuccess Path:" + path);
}

// The file name follows the same rule as for recordings: the device name stands in for the channel
// name.
TEST_F(ProbeLiveSnapshot, SnapshotOfAnIpcCameraNamesTheDeviceTwice)
{
    Play(2, "7702", 0);
    panel.SelectWnd(2);
    panel.SendMessage(WM_COMMAND, 32806);
    ASSERT_EQ(module.captures.size(), 1u);
    EXPECT_EQ(module.captures[0].path, PictureFile("North(12)_Cam(7702)_Cam(0)_080509.bmp"));
}

// A failed capture is still logged, with the path that was tried. The module's -1 does not appear
// in the record, which holds 1 at offset 8.
TEST_F(ProbeLiveSnapshot, FailedCaptureIsLoggedAsFail)
{
    module.captureResult = -1;
    Play(1, "7701", 3);
    panel.SelectWnd(1);
    panel.SendMessage(WM_COMMAND, 32806);
    std::vector<tagLogicMsg> logs = module.OfCode(1038);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].GetInt(8), 1);
    EXPECT_EQ(logs[0].GetText(1072, 768),
              "CatchPICFail Path:" + PictureFile("North(12)_Gate(7701)_Door(3)_080509.bmp"));
}

// The name resolves to whole seconds and carries no counter, so two captures at 08:05:09 are sent
// to one and the same path.
TEST_F(ProbeLiveSnapshot, TwoSnapshotsInOneSecondGetTheSameName)
{
    Play(1, "7701", 3);
    panel.SelectWnd(1);
    panel.SendMessage(WM_COMMAND, 32806);
    panel.SendMessage(WM_COMMAND, 32806);
    ASSERT_EQ(module.captures.size(), 2u);
    EXPECT_EQ(module.captures[0].path, module.captures[1].path);
}

// Window 1 is included without any entry at all. A refused snapshot leaves no log record either,
// unlike one that fails in the capture.
TEST_F(ProbeLiveSnapshot, WindowWithoutAKnownLiveChannelTakesNoSnapshot)
{
    Play(2, "9999", 0);      // a device the directory does not hold
    Play(3, "7701", 9);      // a channel the directory does not hold
    Play(4, "7701", 3, 0);   // not live
    for (int window : {1, 2, 3, 4}) {
        panel.SelectWnd(window);
        panel.SendMessage(WM_COMMAND, 32806);
    }
    EXPECT_TRUE(module.captures.empty());
    EXPECT_TRUE(module.OfCode(1038).empty());
}

TEST_F(ProbeLiveSnapshot, PictureFolderThatCannotBeMadeShowsThePathMessage)
{
    std::string blocker = m_folder.Path().string() + "/blocker";
    // A plain file blocks the place of the parent folder, so the picture folder below it cannot be
    // created.
    std::ofstream(blocker) << "x";
    app.picturePath = kavo::ToWide(blocker + "/PIC", CP_UTF8).c_str();
    kavo::CRecordingResponder responder;
    // Has to be active before the command, since the box appears while the command is being
    // handled.
    kavo::CScopedUiResponder scope(responder);
    Play(1, "7701", 3);
    panel.SelectWnd(1);
    panel.SendMessage(WM_COMMAND, 32806);
    EXPECT_TRUE(module.captures.empty());
    EXPECT_TRUE(module.OfCode(1038).empty());
    std::vector<kavo::CMessageBoxRequest> boxes = responder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"The path is wrong!"));
    EXPECT_EQ(boxes[0].caption, CString(L"System Prompt"));
    // The mask keeps the icon bits only, so the buttons of the box are not checked.
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONWARNING);
}

// The limit is checked when the command arrives: 99 tasks still open the dialog, and the hundredth
// makes the same command show the message instead.
TEST_F(ProbeLiveSnapshot, SaveToTaskRefusesAtOneHundredTasks)
{
    for (int i = 1; i <= 99; ++i)
        app.plans.AddTask(("Task " + std::to_string(i)).c_str(), 4);
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scope(responder);
    panel.SendMessage(WM_COMMAND, 32776);
    EXPECT_TRUE(responder.MessageBoxes().empty());
    CSaveToTaskDlg* dialog = panel.GetSaveToTaskDlg();
    ASSERT_TRUE(dialog && dialog->GetSafeHwnd());
    EXPECT_TRUE(dialog->IsWindowVisible());
    // Hidden by hand, so that the last check can show that the refused command did not open it
    // again.
    dialog->ShowWindow(SW_HIDE);

    app.plans.AddTask("Task 100", 4);
    panel.SendMessage(WM_COMMAND, 32776);
    std::vector<kavo::CMessageBoxRequest> boxes = responder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, CString(L"Task number can't more than 100!"));
    EXPECT_EQ(boxes[0].caption, CString(L"System Prompt"));
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_FALSE(dialog->IsWindowVisible());
}
