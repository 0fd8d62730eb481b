/*
 * Runs the local file player on doubles of the video port, the two audio players and the view,
 * with small files whose 36-byte trailer selects how they are played. The video and audio doubles
 * write into one shared log, so a test can compare the order of calls across all three, while the
 * view double keeps just the last values it was given. A test opens a file, drives the player
 * through its controls or Tick, then compares log, play state and view. Nothing is decoded:
 * progress and audio state are set by hand.
 */
#include "playback/LocalFilePlayer.h"

#include "platform/qrautioplayer/QRAutioPlayer.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Log = std::vector<std::string>;

// Logs calls under its name, so players A and B can be told apart in the shared log. GetState
// returns the field the test sets, which the player takes as a position with 100 as the end.
class CAudioDouble : public IQRAutioPlayer
{
public:
    CAudioDouble(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    // Only the extension is logged, since the full path depends on the test folder.
    bool Open(const char* path) override { m_log.push_back(m_name + ".Open " + fs::path(path).extension().string()); return true; }
    bool Play(int percent) override { m_log.push_back(m_name + ".Play " + std::to_string(percent)); return true; }
    bool Pause() override { m_log.push_back(m_name + ".Pause"); return true; }
    bool Stop() override { m_log.push_back(m_name + ".Stop"); return true; }
    bool SetVolume(int volume) override { m_log.push_back(m_name + ".Volume " + std::to_string(volume)); return true; }
    int GetVolume() override { return 0; }
    int GetState() override { return state; }
    int GetDecoderType() const override { return 0; }

    int state = 0;

private:
    Log& m_log;
    std::string m_name;
};

// Steps its own speed between -4 and 4 and takes the results of channel creation and file opening
// from fields, so a test can stage a failure at either point.
class CVideoDouble : public ILocalVideoPort
{
public:
    explicit CVideoDouble(Log& log) : m_log(log) {}
    int CreateChannel(int decoderType) override
    {
        m_log.push_back("Create " + std::to_string(decoderType));
        // A new channel starts at normal speed, so a test can open several files in turn without
        // carrying a speed over.
        m_speed = 0;
        return createResult;
    }
    void DeleteChannel(int port) override { m_log.push_back("Delete " + std::to_string(port)); }
    bool OpenFile(int, const char*) override { m_log.push_back("OpenFile"); return openResult; }
    void CloseFile(int) override { m_log.push_back("CloseFile"); }
    bool StartPlay(int, HWND) override { m_log.push_back("StartPlay"); return true; }
    void StopPlay(int) override { m_log.push_back("StopPlay"); }
    void Pause(int, bool pause) override { m_log.push_back(pause ? "Pause 1" : "Pause 0"); }
    bool Fast(int, int* speed) override
    {
        m_log.push_back("Fast");
        // The call is logged before the limit is checked, and a refusal leaves *speed unwritten. A
        // fifth Fast from 0 therefore adds a log entry while the speed stays 4.
        if (m_speed == 4)
            return false;
        *speed = ++m_speed;
        return true;
    }
    bool Slow(int, int* speed) override
    {
        m_log.push_back("Slow");
        if (m_speed == -4)
            return false;
        *speed = --m_speed;
        return true;
    }
    tagLocalProgress Progress(int) override { return progress; }
    void OneByOne(int) override { m_log.push_back("OneByOne"); }
    void OneByOneBack(int) override { m_log.push_back("OneByOneBack"); }
    // to_string writes six decimals; the first four characters turn 0.500000 into 0.50.
    void SetPlayPos(int, float position) override { m_log.push_back("SetPlayPos " + std::to_string(position).substr(0, 4)); }
    void PlaySound(int) override { m_log.push_back("PlaySound"); }
    void StopSound(int) override { m_log.push_back("StopSound"); }
    void SetVolume(int, WORD volume) override { m_log.push_back("SetVolume " + std::to_string(volume)); }

    int createResult = 5;
    tagLocalProgress progress;
    int m_speed = 0;
    bool openResult = true;

private:
    Log& m_log;
};

// Both status calls write the same field, so a test sees whichever came last. View calls are not
// logged, so their order against the video and audio calls is not checked.
class CViewDouble : public ILocalPlayerView
{
public:
    HWND PaneHandle() override { return HWND::FromValue(77); }
    void SetStateIcon(HWND, bool shown) override { icon = shown; }
    void SetBackground(COLORREF colour) override { background = colour; }
    void ClearBackgroundText() override {}
    void ShowPicture(const CString& path) override { picture = path; }
    void SetStatus(LPCWSTR text) override { status = text; }
    void SetStatusLine(const CString& line) override { status = line; }
    void SetControlState(int value) override { state = value; }
    void SetZoomSelect(int) override {}

    bool icon = false;
    COLORREF background = 0;
    CString picture;
    CString status;
    int state = 0;
};

// Writes body filler bytes and then the trailer: magic at offset 0 and tag at offset 8, both
// lowest byte first on any host, the rest zero. Magic 0x00005A53 is stored as 53 5A 00 00.
void WriteFile(const fs::path& path, size_t body, uint32_t magic, int32_t tag)
{
    std::string bytes(body, 'v');
    std::string trailer(36, '\0');
    for (int i = 0; i < 4; ++i)
    {
        trailer[static_cast<size_t>(i)] = static_cast<char>((magic >> (8 * i)) & 0xFF);
        trailer[static_cast<size_t>(8 + i)] = static_cast<char>((static_cast<uint32_t>(tag) >> (8 * i)) & 0xFF);
    }
    std::ofstream(path, std::ios::binary) << bytes << trailer;
}

class LocalFilePlayerTest : public ::testing::Test
{
protected:
    LocalFilePlayerTest()
        : m_folder("localplayer"), m_video(m_log), m_a(m_log, "A"), m_b(m_log, "B"),
          m_player(m_video, m_a, m_b, m_view)
    {
    }
    CString Path(const std::string& name) const { return kavo::WidePath(m_folder.Path() / name); }
    // Opens and forgets the calls of the opening.
    void Opened(const CString& path)
    {
        m_player.Open(path);
        m_log.clear();
    }

    // The order of these members matters: the doubles take a reference to m_log, and the player is
    // built from the doubles, so it comes last and is destroyed first.
    CTestFolder m_folder;
    Log m_log;
    CVideoDouble m_video;
    CAudioDouble m_a;
    CAudioDouble m_b;
    CViewDouble m_view;
    CLocalFilePlayer m_player;
};

} // namespace

TEST(LocalFileTrailerTest, TailsGiveResultAndDecoder)
{
    CTestFolder folder("trailer");
    struct Case
    {
        const char* name;
        int body;           // -1: no file
        uint32_t magic;
        int tag;
        int result;
        int decoder;        // of the kind the page then plays with
    };
    // The tag read from the trailer is turned into a decoder, and the two numbers can differ: 9
    // gives 11, 11 gives 15. Where the result is not video, the test passes kind 8, which gives 3.
    // The case with body 0 shows that a file consisting of the trailer alone is enough.
    const Case cases[] = {
        {"tag1.dh", 100, 0x00524344, 1, LOCAL_TRAILER_VIDEO, 1},
        {"tag2.hik", 0, 0x00524344, 2, LOCAL_TRAILER_VIDEO, 2},
        {"tag9.dav", 10, 0x00524344, 9, LOCAL_TRAILER_VIDEO, 11},
        {"tag10.dav", 10, 0x00524344, 10, LOCAL_TRAILER_VIDEO, 12},
        {"tag11.dav", 10, 0x00524344, 11, LOCAL_TRAILER_VIDEO, 15},
        {"tag12.tvt", 10, 0x00524344, 12, LOCAL_TRAILER_VIDEO, 17},
        {"tag5.dad", 10, 0x00524344, 5, LOCAL_TRAILER_VIDEO, 0},
        {"a.src", 10, 0x00005A53, 0, LOCAL_TRAILER_TRACK_A, 3},
        {"b.des", 10, 0x00005A44, 0, LOCAL_TRAILER_TRACK_B, 3},
        {"other.dav", 10, 0x12345678, 0, LOCAL_TRAILER_OTHER, 3},
        {"missing.dav", -1, 0, 0, LOCAL_TRAILER_UNREADABLE, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path path = folder.Path() / c.name;
        if (c.body >= 0)
            WriteFile(path, static_cast<size_t>(c.body), c.magic, c.tag);
        int tag = 8;
        EXPECT_EQ(ReadFileTrailer(kavo::WidePath(path), tag), c.result);
        EXPECT_EQ(LocalDecoderType(c.result == LOCAL_TRAILER_VIDEO ? tag : 8), c.decoder);
    }
    const fs::path shortFile = folder.Path() / "short.dav";
    // One byte less than a trailer, which is reported as short and not as unreadable.
    std::ofstream(shortFile, std::ios::binary) << std::string(35, 'x');
    int tag = 0;
    EXPECT_EQ(ReadFileTrailer(kavo::WidePath(shortFile), tag), LOCAL_TRAILER_SHORT);
}

TEST_F(LocalFilePlayerTest, VoiceTalkRecordingPlaysVideoAndBothTracksInStep)
{
    WriteFile(m_folder.Path() / "talk.dat", 100, 0x00524344, 1);
    WriteFile(m_folder.Path() / "talk.src", 100, 0x00005A53, 0);
    WriteFile(m_folder.Path() / "talk.des", 100, 0x00005A44, 0);
    m_player.Open(Path("talk.dat"));
    // Opening first stops and closes what was there, even when nothing was, which is why Delete
    // gets port -1. Tag 1 then selects decoder 1, the .des track goes to B and the .src track to
    // A, and the volume is set once all of them have started.
    EXPECT_EQ(m_log, (Log{"StopPlay", "CloseFile", "Delete -1", "B.Stop", "A.Stop", "Create 1", "OpenFile",
                          "StartPlay", "B.Open .des", "B.Play 0", "A.Open .src", "A.Play 0", "PlaySound",
                          "SetVolume 65535", "A.Volume 65535", "B.Volume 65535"}));
    EXPECT_EQ(m_player.PlayState(), LOCAL_PLAY_PLAYING);
    EXPECT_TRUE(m_view.icon);
    EXPECT_EQ(m_view.state, 2);

    struct Step
    {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture and get the player as an
        // argument.
        void (*run)(CLocalFilePlayer&);
        Log calls;
        int playState;
        int speed;
    };
    // Each step starts from the state the one before it left, so the order cannot be changed
    // freely. The tracks run only at normal speed: leaving speed 0 pauses both, and returning to
    // it plays them again from the given percent. Resume at a changed speed calls StartPlay and
    // goes back to 0, while after a pause it just lifts the pause. Seeking to 0x10000 makes no
    // call at all.
    const Step steps[] = {
        {"pause", [](CLocalFilePlayer& p) { p.Pause(); }, {"Pause 1", "B.Pause", "A.Pause"}, LOCAL_PLAY_PAUSED, 0},
        {"resume", [](CLocalFilePlayer& p) { p.Resume(30); }, {"Pause 0", "A.Play 30", "B.Play 30"}, LOCAL_PLAY_PLAYING, 0},
        {"fast", [](CLocalFilePlayer& p) { p.Fast(30); }, {"Fast", "B.Pause", "A.Pause"}, LOCAL_PLAY_PLAYING, 1},
        {"slow back to normal", [](CLocalFilePlayer& p) { p.Slow(40); }, {"Slow", "A.Play 40", "B.Play 40"}, LOCAL_PLAY_PLAYING, 0},
        {"slow", [](CLocalFilePlayer& p) { p.Slow(40); }, {"Slow", "B.Pause", "A.Pause"}, LOCAL_PLAY_PLAYING, -1},
        {"play at changed speed", [](CLocalFilePlayer& p) { p.Resume(45); }, {"StartPlay", "A.Play 45", "B.Play 45"}, LOCAL_PLAY_PLAYING, 0},
        {"seek 50", [](CLocalFilePlayer& p) { p.Seek(50); }, {"B.Pause", "A.Pause", "SetPlayPos 0.50", "B.Play 50", "A.Play 50"}, LOCAL_PLAY_PLAYING, 0},
        {"drag left the slider", [](CLocalFilePlayer& p) { p.Seek(0x10000); }, {}, LOCAL_PLAY_PLAYING, 0},
        {"frame back", [](CLocalFilePlayer& p) { p.FrameBackward(); }, {"OneByOneBack", "A.Pause", "B.Pause"}, LOCAL_PLAY_PLAYING, 0},
        {"frame forward", [](CLocalFilePlayer& p) { p.FrameForward(); }, {"OneByOne", "B.Pause", "A.Pause"}, LOCAL_PLAY_PLAYING, 0},
        {"mute", [](CLocalFilePlayer& p) { p.SetMute(true); }, {"StopSound", "B.Volume 0", "A.Volume 0"}, LOCAL_PLAY_PLAYING, 0},
        {"stop", [](CLocalFilePlayer& p) { p.Stop(); }, {"StopPlay", "CloseFile", "Delete 5", "B.Stop", "A.Stop"}, LOCAL_PLAY_STOPPED, 0},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        m_log.clear();
        step.run(m_player);
        EXPECT_EQ(m_log, step.calls);
        EXPECT_EQ(m_player.PlayState(), step.playState);
        EXPECT_EQ(m_player.SpeedState(), step.speed);
    }
    // Stop deleted port 5, the one the double had handed out, and the player no longer holds it.
    EXPECT_EQ(m_player.Port(), -1);
    EXPECT_EQ(m_view.state, 3);
    EXPECT_EQ(m_view.status, CString(L"Stop"));
    EXPECT_EQ(m_view.background, COLORREF(0x1B1B1B));
}

TEST_F(LocalFilePlayerTest, TrackFileAloneActsOnItsAudioPlayerOnly)
{
    // The trailer's magic names the track: "SZ" the ".src" track on player A
    // (kind 3), "DZ" the ".des" track on player B (kind 4).
    const struct
    {
        const char* name;
        uint32_t magic;
        int kind;
        Log calls;
    } cases[] = {
        {"talk.src", 0x00005A53, 3, {"A.Pause", "A.Play 20", "A.Pause", "A.Play 50"}},
        {"talk.des", 0x00005A44, 4, {"B.Pause", "B.Play 20", "B.Pause", "B.Play 50"}},
    };
    // One player serves both cases, so opening the second file also stops the first. Clearing the
    // log after Open leaves just the three controls to compare, and Seek shows as a pause and a
    // new play without SetPlayPos.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(m_folder.Path() / c.name, 100, c.magic, 0);
        m_player.Open(Path(c.name));
        EXPECT_EQ(m_view.status, CString(L"Play file as voice talk!"));
        EXPECT_EQ(m_view.state, 5);
        EXPECT_EQ(m_player.FileKind(), c.kind);
        // A track alone is played without a video channel.
        EXPECT_EQ(m_player.Port(), -1);
        m_log.clear();
        m_player.Pause();
        m_player.Resume(20);
        m_player.Seek(50);
        EXPECT_EQ(m_log, c.calls);
    }
}

TEST_F(LocalFilePlayerTest, FailedOpensAreToldAndLeaveNothingPlaying)
{
    struct Case
    {
        const char* name;
        bool write;
        int create;
        bool open;
    };
    // The cases fail at successive stages: no file to read, no channel, and a channel that cannot
    // open the file. In the last one a channel was created, so port -1 shows that the player gave
    // it up again.
    const Case cases[] = {
        {"missing.dav", false, 5, true},
        {"nochannel.dav", true, -1, true},
        {"unreadable.dav", true, 5, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.write)
            WriteFile(m_folder.Path() / c.name, 10, 0, 0);
        m_video.createResult = c.create;
        m_video.openResult = c.open;
        m_player.Open(Path(c.name));
        EXPECT_EQ(m_view.status, CString(L"Open file failed!"));
        EXPECT_EQ(m_player.PlayState(), LOCAL_PLAY_NONE);
        EXPECT_EQ(m_player.Port(), -1);
    }
}

TEST_F(LocalFilePlayerTest, PictureStopsPlayingAndIsShownAndANameWithoutDotIsVideo)
{
    WriteFile(m_folder.Path() / "clip", 10, 0, 0);
    m_player.Open(Path("clip"));
    EXPECT_EQ(m_player.PlayState(), LOCAL_PLAY_PLAYING);
    // Entry 5 is the first one after the five stopping calls. A trailer with magic 0 names no
    // kind, so the file is played as kind 8, whose decoder is 3.
    EXPECT_EQ(m_log[5], "Create 3");
    EXPECT_EQ(m_player.FileKind(), 8);
    EXPECT_EQ(m_view.background, COLORREF(0x1A1B1B));
    WriteFile(m_folder.Path() / "snap.bmp", 10, 0, 0);
    m_player.Open(Path("snap.bmp"));
    EXPECT_EQ(m_player.PlayState(), LOCAL_PLAY_STOPPED);
    EXPECT_EQ(m_view.picture, Path("snap.bmp"));
    EXPECT_EQ(m_view.state, 6);
}

TEST_F(LocalFilePlayerTest, TimerShowsTheLineAndTellsTheEnd)
{
    WriteFile(m_folder.Path() / "clip.dav", 10, 0, 0);
    Opened(Path("clip.dav"));
    m_player.FrameBackward();
    // These values give the line expected below: 90000 seconds are 25 hours and show as 01:00:00
    // because hours wrap at 24, 3725 seconds are 01:02:05, and frame 9 shows as 10 of 20 because
    // it is counted from one.
    m_video.progress = {0.5f, 90000, 3725, 9, 20};
    // Handing the text back unchanged lets the test compare the untranslated strings.
    const LocalTranslate same = [](LPCWSTR text) { return CString(text); };
    CLocalFilePlayer::tagTick tick = m_player.Tick(same);
    EXPECT_EQ(tick.position, 50);
    EXPECT_FALSE(tick.ended);
    EXPECT_EQ(m_view.status, CString(L"FrameBackward     10/20     01:00:00/01:02:05"));
    m_video.progress.position = 1.0f;
    tick = m_player.Tick(same);
    EXPECT_TRUE(tick.ended);
    EXPECT_EQ(m_view.status, CString(L"File is end!"));
    EXPECT_EQ(m_player.PlayState(), LOCAL_PLAY_STOPPED);
    EXPECT_EQ(m_view.state, 3);
    EXPECT_EQ(m_view.background, COLORREF(0x1B1B1B));
    EXPECT_NE(m_player.Port(), -1) << "the port stays open at the end of a file";
    // Once the end has been told, a further Tick reports position 0.
    EXPECT_EQ(m_player.Tick(same).position, 0);

    Opened(Path("clip.dav"));
    // The position is still 1.0 from the first file and would end this one at its first Tick.
    m_video.progress.position = 0.5f;
    m_player.Tick(same);
    EXPECT_EQ(m_view.status.Left(12), CString(L"Normal speed")) << "another file ends the frame-backward text";
}

TEST_F(LocalFilePlayerTest, TrackFileEndsWhenItsPlayerReportsTheMaximum)
{
    WriteFile(m_folder.Path() / "talk.src", 100, 0x00005A53, 0);
    m_player.Open(Path("talk.src"));
    const LocalTranslate same = [](LPCWSTR text) { return CString(text); };
    // For a track file the position comes from the audio player's state and not from the video
    // progress: 60 is passed on as 60, and 100 ends the file.
    m_a.state = 60;
    CLocalFilePlayer::tagTick tick = m_player.Tick(same);
    EXPECT_EQ(m_view.status, CString(L"Play Audio file"));
    EXPECT_EQ(tick.position, 60);
    EXPECT_FALSE(tick.ended);
    m_log.clear();
    m_a.state = 100;
    tick = m_player.Tick(same);
    EXPECT_TRUE(tick.ended);
    EXPECT_EQ(m_view.status, CString(L"File is end!"));
    EXPECT_EQ(m_player.PlayState(), LOCAL_PLAY_STOPPED);
    EXPECT_EQ(m_view.state, 3);
    // Just the track's own player is stopped; the video port is not called, unlike when a .dat
    // recording is stopped.
    EXPECT_EQ(m_log, (Log{"A.Stop"}));
}

TEST_F(LocalFilePlayerTest, PlayAllRestoresASlowerSpeedThroughSlowInBoundedSteps)
{
    WriteFile(m_folder.Path() / "clip.dav", 10, 0, 0);
    struct Case
    {
        int target;
        int reached;
        size_t calls;
    };
    // Starting from 0, target -2 takes two Slow calls, 3 takes three Fast calls and 0 takes none.
    // Target 9 cannot be reached: four Fast calls lead to 4, the fifth is refused, and the player
    // gives up there instead of trying on, which makes five calls.
    const Case cases[] = {{-2, -2, 2}, {3, 3, 3}, {0, 0, 0}, {9, 4, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        Opened(Path("clip.dav"));
        m_player.RestoreSpeed(c.target);
        EXPECT_EQ(m_player.SpeedState(), c.reached);
        EXPECT_EQ(m_log.size(), c.calls);
    }
}
