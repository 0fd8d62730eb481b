/*
 * Drives the player through its public calls with a frozen clock, so that playback moves only when
 * a test advances time. The fixture takes the module, creates a window and registers a surface
 * under its handle; a test then opens a port, starts play and reads the results from that surface
 * or from the port's counters. Decoding happens on the port's own thread, so results are waited
 * for with PumpUntil rather than read at once. The shared recording holds 40 frames in 20 seconds,
 * one every 500 ms, and the expected frame numbers follow from that.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

#include "platform/dorvan/detail/RecordingWriter.h"
#include "platform/kavomplayer/KavoMPlayer.h"
#include "platform/marlet/detail/FrameSink.h"
#include "platform/marlet/detail/PaneSurface.h"
#include "platform/marlet/detail/SurfaceRegistry.h"
#include "platform/testing/Pump.h"
#include "platform/win/Clock.h"
#include "platform/win/Wnd.h"

namespace fs = std::filesystem;
using kavo::test::PumpUntil;

namespace {


// Each test process its own folder: ctest runs the cases side by side.
fs::path TestFolder()
{
    const fs::path folder = fs::temp_directory_path() / ("kavomplayer_tests_" + std::to_string(getpid()));
    fs::create_directories(folder);
    return folder;
}

// The folder goes with the process.
struct tagFolderCleanup
{
    ~tagFolderCleanup()
    {
        std::error_code ec;
        // The path is built again here because TestFolder would create the folder. A failed
        // removal goes into ec instead of being thrown out of a destructor.
        fs::remove_all(fs::temp_directory_path() / ("kavomplayer_tests_" + std::to_string(getpid())), ec);
    }
} g_cleanup;

// One 20-second recording as the device service writes them, made once.
const std::string& RecordingFile()
{
    // The static's initialiser runs on the first call only, so later tests in the process reuse
    // the written file.
    static const std::string path = [] {
        const fs::path folder = TestFolder();
        fs::create_directories(folder);
        const std::string file = (folder / "gate_door.dav").string();
        tagRecordingOrder order;
        order.deviceName = "Gate";
        order.channelName = "Door";
        order.start = 1636117200;
        order.end = order.start + 20;
        order.makerTag = "xm";
        std::string error;
        // A fatal ASSERT needs a function returning void, so a failed write is recorded here and
        // the path is returned all the same.
        if (!WriteRecordingFile(order, file, &error))
            ADD_FAILURE() << error;
        return file;
    }();
    return path;
}

// Counts of the player's callbacks, atomic because a port works on its own thread while the test
// reads them.
struct tagCallbacks
{
    std::atomic<int> index{0};
    std::atomic<int> end{0};
    std::atomic<int> decoded{0};
};

void OnIndex(DWORD, void* user)
{
    ++static_cast<tagCallbacks*>(user)->index;
}

void OnEnd(DWORD, void* user)
{
    ++static_cast<tagCallbacks*>(user)->end;
}

// A new fixture is built for each test, so the callback counts start at zero every time.
class KavoMPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Frozen before any port exists, so no real time slips into a played position.
        kavo::CClock::Freeze();
        player = CKavoMPlayer::Instance(true);
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"pane", WS_POPUP, 0, 0, 352, 288, HWND(), HMENU()));
        kPane = host.GetSafeHwnd().Value();
        // The sink's post function does nothing: the tests look at the surface's picture directly
        // and need no repaint.
        surface = std::make_shared<CPaneSurface>(kPane, std::make_shared<CFrameSink>([] {}));
        surface->SetSize(352, 288);
        CSurfaceRegistry::Instance().Add(kPane, surface);
    }
    void TearDown() override
    {
        // The module is let go while the surface is still registered and the clock still frozen,
        // so a port still playing at the end of a test keeps both until then.
        CKavoMPlayer::unInstance();
        CSurfaceRegistry::Instance().Remove(kPane);
        kavo::CClock::Unfreeze();
    }

    int OpenRecording()
    {
        const int port = player->CreateKavoDChannel(KAVOPLAY_DEV_XM, nullptr, nullptr, 0);
        EXPECT_GE(port, 0);
        EXPECT_TRUE(player->OpenFile(port, RecordingFile().c_str(), &OnIndex, &calls, &OnEnd, &calls));
        return port;
    }

    // Waits for exactly this frame, not for this one or later. That works because the clock stands
    // still during the wait and the position cannot run past it.
    bool WaitFrame(int port, DWORD frame)
    {
        return PumpUntil([&] { return player->GetCurrentFrameNum(port) == frame; });
    }

    CWnd host;
    uint32_t kPane = 0;
    CKavoMPlayer* player = nullptr;
    std::shared_ptr<CPaneSurface> surface;
    tagCallbacks calls;
};

TEST_F(KavoMPlayerTest, PlaysIntoThePaneOnTheClockAndEndsOnce)
{
    const int port = OpenRecording();
    EXPECT_EQ(player->GetPortFamily(port), KAVOPLAY_DEV_XM);
    EXPECT_EQ(player->GetFileTime(port), 20u);
    EXPECT_EQ(player->GetFileTotalFrames(port), 40u);
    ASSERT_TRUE(player->StartPlay(port, HWND(kPane)));
    ASSERT_TRUE(PumpUntil([&] { return !surface->Frame().isNull(); }));
    EXPECT_TRUE(PumpUntil([&] { return calls.index == 1; }));
    // A deep copy, so that later drawing cannot change the picture compared against below.
    const QImage first = surface->Frame().copy();

    kavo::CClock::Advance(3000);
    // Frames count from 0 at 500 ms each, so 3000 ms is frame 6.
    ASSERT_TRUE(WaitFrame(port, 6));
    EXPECT_NE(surface->Frame(), first);
    EXPECT_EQ(player->GetPlayedTime(port), 3u);

    // Paused, the clock moves on but the picture does not.
    ASSERT_TRUE(player->Pause(port, 1));
    kavo::CClock::Advance(4000);
    EXPECT_EQ(player->GetPlayedTime(port), 3u);
    ASSERT_TRUE(player->Pause(port, 0));
    // Resuming goes on from 3 s, and 30 s more passes the 20 s end, which brings the end callback
    // and a position of 1.0.
    kavo::CClock::Advance(30000);
    ASSERT_TRUE(PumpUntil([&] { return calls.end == 1; }));
    EXPECT_FLOAT_EQ(player->GetPlayPos(port), 1.0f);
    // Pumps a little longer to give a wrongly repeated end callback the chance to show up.
    kavo::test::PumpFor(50);
    EXPECT_EQ(calls.end, 1);
}

TEST_F(KavoMPlayerTest, SpeedStatesStopAtTheirLimits)
{
    const int port = OpenRecording();
    ASSERT_TRUE(player->StartPlay(port, HWND(kPane)));
    int state = 0;
    for (int expected = 1; expected <= 4; ++expected) {
        EXPECT_TRUE(player->Fast(port, &state));
        EXPECT_EQ(state, expected);
    }
    // At the limit the call fails and still reports the unchanged state.
    EXPECT_FALSE(player->Fast(port, &state));
    EXPECT_EQ(state, 4);
    // At 16 times, one second of the clock plays 16.
    kavo::CClock::Advance(1000);
    EXPECT_EQ(player->GetPlayedTime(port), 16u);
    // Eight steps lead from 4 through 0 down to -4.
    for (int expected = 3; expected >= -4; --expected)
        EXPECT_TRUE(player->Slow(port, &state));
    EXPECT_EQ(state, -4);
    EXPECT_FALSE(player->Slow(port, &state));
    EXPECT_EQ(state, -4);
    // Playing again is normal speed.
    ASSERT_TRUE(player->StartPlay(port, HWND(kPane)));
    // One step up from normal gives 1; had the slow state survived, it would give -3.
    EXPECT_TRUE(player->Fast(port, &state));
    EXPECT_EQ(state, 1);
}

TEST_F(KavoMPlayerTest, SeeksAndStepsFramesBothWays)
{
    const int port = OpenRecording();
    ASSERT_TRUE(player->StartPlay(port, HWND(kPane)));
    // Paused, so that only seeks and steps change the frame.
    ASSERT_TRUE(player->Pause(port, 1));
    // Half of 20 s is 10 s, and 10000 / 500 gives frame 20.
    ASSERT_TRUE(player->SetPlayPos(port, 0.5f));
    EXPECT_FLOAT_EQ(player->GetPlayPos(port), 0.5f);
    EXPECT_EQ(player->GetPlayedTime(port), 10u);
    ASSERT_TRUE(WaitFrame(port, 20));
    ASSERT_TRUE(player->PlayOneByOne(port));
    ASSERT_TRUE(WaitFrame(port, 21));
    ASSERT_TRUE(player->PlayOneByOne(port));
    ASSERT_TRUE(WaitFrame(port, 22));
    ASSERT_TRUE(player->PlayOneByOneBack(port));
    ASSERT_TRUE(WaitFrame(port, 21));
    ASSERT_TRUE(player->SetPlayPos(port, 0.0f));
    EXPECT_TRUE(WaitFrame(port, 0));
    // A port number that was never created is refused.
    EXPECT_FALSE(player->SetPlayPos(port + 1, 0.5f));
}

TEST_F(KavoMPlayerTest, SnapshotIsABitmapOfTheShownPicture)
{
    const int port = OpenRecording();
    const std::string path = (TestFolder() / "snap.bmp").string();
    // A file left from before must not pass for the new snapshot.
    std::remove(path.c_str());
    // Nothing has been shown before play starts, so there is no picture to save.
    EXPECT_FALSE(player->CapturePicture(port, path.c_str(), 1));
    ASSERT_TRUE(player->StartPlay(port, HWND(kPane)));
    // Repeated until the port's thread has shown its first picture.
    ASSERT_TRUE(PumpUntil([&] { return player->CapturePicture(port, path.c_str(), 1) != FALSE; }));
    QImage picture(QString::fromStdString(path), "BMP");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(352, 288));
}

TEST_F(KavoMPlayerTest, ConversionWritesAnAviOfEveryFrame)
{
    const int port = OpenRecording();
    const std::string target = (TestFolder() / "converted.avi").string();
    std::remove(target.c_str());
    // Started before play so that the first frame is converted too.
    ASSERT_TRUE(player->StartAVIResizeConvert(port, target.c_str(), 176, 144));
    ASSERT_TRUE(player->StartPlay(port, HWND()));
    // The clock is never advanced here, so the end is reached only if conversion decodes without
    // waiting for it.
    ASSERT_TRUE(PumpUntil([&] { return calls.end == 1; }, 20000));
    ASSERT_TRUE(player->StopAVIResizeConvert(port));

    AVFormatContext* format = nullptr;
    ASSERT_EQ(avformat_open_input(&format, target.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(format, nullptr), 0);
    EXPECT_EQ(format->streams[0]->codecpar->width, 176);
    EXPECT_EQ(format->streams[0]->codecpar->height, 144);
    AVPacket* packet = av_packet_alloc();
    int frames = 0;
    // Each packet read back counts as one converted frame.
    while (av_read_frame(format, packet) >= 0) {
        ++frames;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    EXPECT_EQ(frames, 40);
}

TEST_F(KavoMPlayerTest, StreamFedInPiecesIsDecoded)
{
    std::ifstream in(RecordingFile(), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int port = player->CreateKavoDChannel(KAVOPLAY_DEV_DEFAULT, nullptr, nullptr, 0);
    ASSERT_TRUE(player->OpenStream(port, 0, 1 << 20));
    ASSERT_TRUE(player->StartPlay(port, HWND(kPane)));
    // Moves the clock far past the 20 s of the recording beforehand, so that decoding waits for
    // data and not for time.
    kavo::CClock::Advance(60000);
    constexpr size_t kPiece = 4096;
    for (size_t at = 0; at < bytes.size(); at += kPiece) {
        const DWORD n = static_cast<DWORD>(std::min(kPiece, bytes.size() - at));
        // A refused piece is offered again from the same offset, so no bytes are lost or
        // reordered. The last piece may be shorter than 4096.
        ASSERT_TRUE(PumpUntil([&] {
            return player->InputData(port, reinterpret_cast<const BYTE*>(bytes.data() + at), n) != FALSE;
        }));
    }
    // Closing tells the port that no more data follows, which lets the last frames come out.
    ASSERT_TRUE(player->CloseStream(port));
    EXPECT_TRUE(PumpUntil([&] { return player->GetDecodedFrames(port) == 40; }));
    EXPECT_TRUE(PumpUntil([&] { return !surface->Frame().isNull(); }));
}

TEST_F(KavoMPlayerTest, PortsAreReleasedAndUnknownPortsRefused)
{
    const int a = player->CreateKavoDChannel(KAVOPLAY_DEV_HIK, nullptr, nullptr, 0);
    const int b = player->CreateKavoDChannel(KAVOPLAY_DEV_DAHUA, nullptr, nullptr, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(player->DelKavoDChannel(a));
    EXPECT_FALSE(player->DelKavoDChannel(a));
    // The freed number is handed out again while b is still held.
    EXPECT_EQ(player->CreateKavoDChannel(KAVOPLAY_DEV_HIK, nullptr, nullptr, 0), a);
    EXPECT_FALSE(player->OpenFile(b, "/no/such/file.dav", nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(player->StartPlay(b, HWND(kPane)));
    EXPECT_EQ(player->GetFileTime(99), 0u);
}

// Every window that plays takes the module with create true and lets it go
// in its destructor; the first to go must not take it from the others.
TEST_F(KavoMPlayerTest, TheModuleLastsUntilItsLastUserLetsGo)
{
    // The second use; the fixture's SetUp took the first, so two releases are needed.
    CKavoMPlayer* second = CKavoMPlayer::Instance(true);
    ASSERT_EQ(second, player);
    EXPECT_EQ(CKavoMPlayer::Instance(false), player) << "looking takes no use";
    const int port = OpenRecording();
    CKavoMPlayer::unInstance();
    ASSERT_EQ(CKavoMPlayer::Instance(false), player) << "one user is left";
    EXPECT_GT(player->GetFileTime(port), 0u) << "its open port is kept";
    CKavoMPlayer::unInstance();
    EXPECT_EQ(CKavoMPlayer::Instance(false), nullptr) << "the last user released it";
    // A release with no module left must do no harm.
    CKavoMPlayer::unInstance();
    // Taken again so that TearDown has a use to release.
    player = CKavoMPlayer::Instance(true);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetFileTime(port), 0u) << "a new object starts without the old ports";
}

} // namespace

// The region of the picture shows in another window until the port's own
// window is named again: a new window (flag 1) and the same one again (flag
// 0) both show it.
TEST_F(KavoMPlayerTest, ARegionShowsEnlargedInAnotherWindowUntilItsOwnIsNamed)
{
    CWnd zoomHost;
    ASSERT_TRUE(zoomHost.CreateEx(0, nullptr, L"zoom", WS_POPUP, 0, 0, 200, 120, HWND(), HMENU()));
    const uint32_t zoomPane = zoomHost.GetSafeHwnd().Value();
    auto zoom = std::make_shared<CPaneSurface>(zoomPane, std::make_shared<CFrameSink>([] {}));
    zoom->SetSize(200, 120);
    // Registered by hand under its own handle, so it must also be removed at the end; TearDown
    // removes only the fixture's pane.
    CSurfaceRegistry::Instance().Add(zoomPane, zoom);

    const int port = OpenRecording();
    ASSERT_TRUE(player->StartPlay(port, HWND(kPane)));
    // The region is 100 x 60, which fills the 200 x 120 window at twice its size.
    const RECT region = {10, 20, 110, 80};
    ASSERT_TRUE(player->SetWndRect(port, HWND(zoomPane), &region, 1));
    kavo::CClock::Advance(1000);
    EXPECT_TRUE(PumpUntil([&] { return !zoom->Frame().isNull(); }));

    ASSERT_TRUE(player->SetWndRect(port, HWND(zoomPane), &region, 0));
    // Cleared so that only a newly drawn picture can satisfy the wait.
    zoom->Clear();
    kavo::CClock::Advance(1000);
    EXPECT_TRUE(PumpUntil([&] { return !zoom->Frame().isNull(); })) << "the same window again keeps showing it";

    ASSERT_TRUE(player->SetWndRect(port, HWND(kPane), &region, 0));
    zoom->Clear();
    kavo::CClock::Advance(1000);
    // An absence cannot be waited for, so a wrong drawing gets 50 ms to appear.
    kavo::test::PumpFor(50);
    EXPECT_TRUE(zoom->Frame().isNull()) << "the port's own window ends it";
    CSurfaceRegistry::Instance().Remove(zoomPane);
}
