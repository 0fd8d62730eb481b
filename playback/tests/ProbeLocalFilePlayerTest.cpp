/*
 * Runs a CLocalFilePlayer against probes that write their calls as short text lines into one
 * shared log, so a test can compare call order across the video port, two audio players and the
 * view. What the view was last told, such as status text and control state, is kept in fields
 * instead. A typical test writes a small file, opens it, clears the log, makes one player call and
 * compares the log exactly or as a subsequence. Answers the player depends on, such as channel
 * number, speed and progress, are fields to set before the call.
 */
#include "platform/qrautioplayer/QRAutioPlayer.h"
#include "playback/LocalFilePlayer.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// The local file player read from what it promises: trailer, decoder, the
// order of the player and track calls, seeking and sound.

namespace {

using Log = std::vector<std::string>;

class CProbeAudio : public IQRAutioPlayer
{
public:
    // Keeps a reference to the log, so the log must outlive the probe. The name tells the two
    // audio players apart in the shared lines, as in "A.Pause" and "B.Pause".
    CProbeAudio(const char* name, Log& log) : m_name(name), m_log(log) {}
    bool Open(const char* path) override { m_log.push_back(m_name + ".Open " + path); return true; }
    bool Play(int percent) override { m_log.push_back(m_name + ".Play " + std::to_string(percent)); return true; }
    bool Pause() override { m_log.push_back(m_name + ".Pause"); return true; }
    bool Stop() override { m_log.push_back(m_name + ".Stop"); return true; }
    bool SetVolume(int volume) override { m_log.push_back(m_name + ".SetVolume " + std::to_string(volume)); return true; }
    // The getters leave no line in the log, so exact comparisons don't depend on how often the
    // player polls them.
    int GetVolume() override { return 0; }
    int GetState() override { return state; }
    int GetDecoderType() const override { return 0; }
    // Set by a test to what the audio player should report; Tick turns it into a position, and 100
    // ends a track file.
    int state = 0;

private:
    std::string m_name;
    Log& m_log;
};

class CProbeVideo : public ILocalVideoPort
{
public:
    explicit CProbeVideo(Log& log) : m_log(log) {}
    // The answer becomes the port number in the later lines, hence "StartPlay 7". A test sets -1
    // to refuse the channel.
    int CreateChannel(int decoderType) override { m_log.push_back("Create " + std::to_string(decoderType)); return createAnswer; }
    void DeleteChannel(int port) override { m_log.push_back("Delete " + std::to_string(port)); }
    bool OpenFile(int port, const char*) override { m_log.push_back("OpenFile " + std::to_string(port)); return true; }
    void CloseFile(int port) override { m_log.push_back("CloseFile " + std::to_string(port)); }
    bool StartPlay(int port, HWND) override { m_log.push_back("StartPlay " + std::to_string(port)); return true; }
    void StopPlay(int port) override { m_log.push_back("StopPlay " + std::to_string(port)); }
    // The bool is promoted to int by to_string, so pausing port 7 reads "Pause 7 1".
    void Pause(int port, bool pause) override { m_log.push_back("Pause " + std::to_string(port) + " " + std::to_string(pause)); }
    // The speed goes back through the pointer, and the player takes its speed state from it: an
    // answer of 2 makes SpeedState() 2.
    bool Fast(int, int* speed) override { *speed = fastAnswer; m_log.push_back("Fast"); return true; }
    bool Slow(int, int* speed) override { *speed = slowAnswer; m_log.push_back("Slow"); return true; }
    void OneByOne(int) override { m_log.push_back("OneByOne"); }
    void OneByOneBack(int) override { m_log.push_back("OneByOneBack"); }
    // to_string prints a float with six decimals, so half way reads "0.500000" in the expected
    // lines.
    void SetPlayPos(int, float position) override { m_log.push_back("SetPlayPos " + std::to_string(position)); }
    void PlaySound(int port) override { m_log.push_back("PlaySound " + std::to_string(port)); }
    void StopSound(int port) override { m_log.push_back("StopSound " + std::to_string(port)); }
    void SetVolume(int port, WORD volume) override { m_log.push_back("SetVolume " + std::to_string(port) + " " + std::to_string(volume)); }
    tagLocalProgress Progress(int) override { return progress; }
    int createAnswer = 7;
    int fastAnswer = 1;
    int slowAnswer = 0;
    tagLocalProgress progress;

private:
    Log& m_log;
};

class CProbeView : public ILocalPlayerView
{
public:
    explicit CProbeView(Log& log) : m_log(log) {}
    HWND PaneHandle() override { return HWND(); }
    void SetStateIcon(HWND, bool shown) override { m_log.push_back(std::string("Icon ") + (shown ? "1" : "0")); }
    // Stored rather than logged. From the view, just the Icon and Zoom calls appear in the log,
    // which keeps exact comparisons short.
    void SetBackground(COLORREF colour) override { background = colour; }
    void ClearBackgroundText() override {}
    void ShowPicture(const CString& path) override { picture = path; }
    void SetStatus(LPCWSTR text) override { status = text; }
    // Shares the field with SetStatus, so a test sees the latest text whichever of the two calls
    // brought it.
    void SetStatusLine(const CString& line) override { status = line; }
    void SetControlState(int state) override { controlState = state; }
    void SetZoomSelect(int mode) override { m_log.push_back("Zoom " + std::to_string(mode)); }
    COLORREF background = 0;
    CString picture;
    CString status;
    int controlState = 0;

private:
    Log& m_log;
};

// Cuts each wide character to one byte, which is faithful for the ASCII texts and paths compared
// here but not for wider characters.
std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(text[i]));
    return out;
}

// A file of the body's bytes followed by a 36-byte trailer (magic, tag).
void WriteFile(const std::string& path, size_t body, bool trailer, uint32_t magic = 0, int32_t tag = 0)
{
    std::ofstream out(path, std::ios::binary);
    // The body is filler, so the trailer tests depend on the file's length and its last 36 bytes.
    std::string bytes(body, 'x');
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!trailer)
        return;
    // Starts as zeros; the loop fills bytes 0 to 3 with the magic and 8 to 11 with the tag, and
    // the rest stay zero.
    unsigned char t[36] = {};
    for (int i = 0; i < 4; ++i)
    {
        // Lowest byte first: 0x00524344 is written as 44 43 52 00, and a tag of 9 as 09 00 00 00.
        t[i] = static_cast<unsigned char>(magic >> (8 * i));
        t[8 + i] = static_cast<unsigned char>(static_cast<uint32_t>(tag) >> (8 * i));
    }
    out.write(reinterpret_cast<const char*>(t), 36);
}

// Whether the log holds these lines in this order (others between them allowed).
bool InOrder(const Log& log, const Log& wanted)
{
    // Index of the next wanted line. With a log of A, X, B and A, B wanted it goes 0, 1, 1, 2 and
    // ends at the wanted size. One log line matches at most one wanted line.
    size_t at = 0;
    for (const std::string& line : log)
        if (at < wanted.size() && line == wanted[at])
            ++at;
    return at == wanted.size();
}

class ProbeLocalFilePlayer : public testing::Test
{
protected:
    std::string Path(const char* name) const { return (folder.Path() / name).string(); }
    CString WPath(const char* name) const { return CString(Path(name).c_str()); }

    // Declaration order matters from here on: the probes refer to the log and the player to the
    // probes, so the player comes last and is destroyed first.
    CTestFolder folder{"probe_lfplayer"};
    Log log;
    CProbeAudio a{"A", log};
    CProbeAudio b{"B", log};
    CProbeVideo video{log};
    CProbeView view{log};
    CLocalFilePlayer player{video, a, b, view};
};

TEST_F(ProbeLocalFilePlayer, TrailerResultsForEveryKindOfFile)
{
    // 35 bytes is one short of a whole trailer, which gives -1 rather than the -2 of an unknown
    // magic.
    WriteFile(Path("short.dav"), 35, false);
    WriteFile(Path("tagged.dh"), 100, true, 0x00524344, 9);
    WriteFile(Path("talk.src"), 100, true, 0x00005A53);
    WriteFile(Path("talk.des"), 100, true, 0x00005A44);
    WriteFile(Path("other.dav"), 100, true, 0x11223344, 9);
    // No expected result uses -99, so reading 9 afterwards proves that the call wrote the tag.
    int tag = -99;
    EXPECT_EQ(ReadFileTrailer(WPath("missing.dav"), tag), -3);
    EXPECT_EQ(ReadFileTrailer(WPath("short.dav"), tag), -1);
    EXPECT_EQ(ReadFileTrailer(WPath("tagged.dh"), tag), 0);
    EXPECT_EQ(tag, 9);
    EXPECT_EQ(ReadFileTrailer(WPath("talk.src"), tag), 1);
    EXPECT_EQ(ReadFileTrailer(WPath("talk.des"), tag), 2);
    EXPECT_EQ(ReadFileTrailer(WPath("other.dav"), tag), -2);
}

TEST_F(ProbeLocalFilePlayer, DecoderTypeByFileKind)
{
    // Pairs of file kind and decoder. Kind 8, which a file without a trailer gets, maps to decoder
    // 3; kind 3, a track file, has none and gives 0.
    const int table[][2] = {{1, 1}, {2, 2}, {8, 3}, {9, 11}, {10, 12}, {11, 15}, {12, 17},
                            {0, 0}, {3, 0}, {4, 0}, {5, 0}, {7, 0}, {13, 0}};
    for (const auto& row : table)
        EXPECT_EQ(LocalDecoderType(row[0]), row[1]) << "file kind " << row[0];
}

TEST_F(ProbeLocalFilePlayer, FileWithoutTrailerOpensWithDecoderThreeAndTaggedFileWithItsTag)
{
    // Ten bytes can't hold a trailer, so this file becomes kind 8 and asks for decoder 3.
    WriteFile(Path("plain.dav"), 10, false);
    WriteFile(Path("down.dh"), 100, true, 0x00524344, 1);
    player.OpenAndPlay(WPath("plain.dav"));
    EXPECT_TRUE(InOrder(log, {"Create 3", "OpenFile 7", "StartPlay 7", "Icon 1"}));
    EXPECT_EQ(player.PlayState(), 1);
    EXPECT_EQ(player.FileKind(), 8);
    EXPECT_EQ(view.controlState, 2);
    EXPECT_EQ(view.background, COLORREF(0x1A1B1B));
    log.clear();
    // Opened without a Stop in between: the player itself must end the first file's port and both
    // tracks before it creates the next channel.
    player.OpenAndPlay(WPath("down.dh"));
    EXPECT_TRUE(InOrder(log, {"Icon 0", "StopPlay 7", "CloseFile 7", "Delete 7", "B.Stop", "A.Stop", "Create 1"}));
    EXPECT_EQ(player.FileKind(), 1);
}

TEST_F(ProbeLocalFilePlayer, UnreadableFileAndRefusedChannelFailToOpen)
{
    player.OpenAndPlay(WPath("missing.dav"));
    EXPECT_EQ(Narrow(view.status), "Open file failed!");
    EXPECT_EQ(player.PlayState(), 0);
    // rfind with position 0 finds the text at the very start or not at all, so it serves as a
    // prefix test here.
    for (const std::string& line : log)
        EXPECT_NE(line.rfind("Create", 0), 0u) << "no channel for an unreadable file";

    WriteFile(Path("plain.dav"), 10, false);
    // Cleared so that the second failure text can't be left over from the first. This time the
    // file is readable and the channel is what fails.
    view.status = L"";
    video.createAnswer = -1;
    player.OpenAndPlay(WPath("plain.dav"));
    EXPECT_EQ(Narrow(view.status), "Open file failed!");
    EXPECT_EQ(player.PlayState(), 0);
    EXPECT_EQ(player.Port(), -1);
}

TEST_F(ProbeLocalFilePlayer, TrackFilePlaysAsVoiceTalkOnItsOwnPlayer)
{
    WriteFile(Path("talk.src"), 100, true, 0x00005A53);
    player.OpenAndPlay(WPath("talk.src"));
    EXPECT_EQ(Narrow(view.status), "Play file as voice talk!");
    EXPECT_EQ(view.controlState, 5);
    EXPECT_EQ(player.FileKind(), 3);
    EXPECT_EQ(player.PlayState(), 1);
    // A track file needs no video channel; the trailer's magic alone sends it to audio player A.
    for (const std::string& line : log)
        EXPECT_NE(line.rfind("Create", 0), 0u) << "nothing drawn in the pane";
    EXPECT_TRUE(InOrder(log, {"A.Open " + Path("talk.src"), "A.Play 0"}));

    log.clear();
    player.Pause();
    // Exact comparison: neither the port nor player B may be touched while a track file plays.
    EXPECT_EQ(log, (Log{"A.Pause"}));
    log.clear();
    player.Resume(40);
    EXPECT_EQ(log, (Log{"A.Play 40"}));
}

TEST_F(ProbeLocalFilePlayer, VoiceTalkRecordingPlaysBothTracksWithTheVideo)
{
    WriteFile(Path("talk.dat"), 100, true, 0x00524344, 8);
    // The test passes just the .dat path; the player finds the .src and .des tracks beside it by
    // the shared name. B gets the .des track and starts before A.
    WriteFile(Path("talk.src"), 10, false);
    WriteFile(Path("talk.des"), 10, false);
    player.OpenAndPlay(WPath("talk.dat"));
    EXPECT_TRUE(InOrder(log, {"StartPlay 7", "B.Open " + Path("talk.des"), "B.Play 0", "A.Open " + Path("talk.src"),
                              "A.Play 0"}));

    log.clear();
    player.Pause();
    EXPECT_EQ(log, (Log{"Pause 7 1", "B.Pause", "A.Pause"}));
    EXPECT_EQ(player.PlayState(), 2);
    EXPECT_EQ(view.controlState, 4);

    log.clear();
    // A non-zero speed answer means playback has left normal speed. The tracks are then paused
    // while the video goes on, so the play state returns to 1.
    video.fastAnswer = 1;
    player.Fast(30);
    EXPECT_EQ(log, (Log{"Fast", "B.Pause", "A.Pause"}));
    EXPECT_EQ(player.PlayState(), 1);
    EXPECT_EQ(player.SpeedState(), 1);

    log.clear();
    // Answer 0 is normal speed again, and both tracks restart at the percent passed in, here 30.
    video.slowAnswer = 0;
    player.Slow(30);
    EXPECT_EQ(log, (Log{"Slow", "A.Play 30", "B.Play 30"}));
    EXPECT_EQ(view.controlState, 2);
}

TEST_F(ProbeLocalFilePlayer, PlayAtChangedSpeedRestartsThePortAtNormalSpeed)
{
    WriteFile(Path("plain.dav"), 10, false);
    player.OpenAndPlay(WPath("plain.dav"));
    video.fastAnswer = 2;
    player.Fast(0);
    // Without a changed speed the resume below would take another path, so the test stops here if
    // the setup failed.
    ASSERT_EQ(player.SpeedState(), 2);
    log.clear();
    player.Resume(25);
    // StartPlay appears instead of an unpause, and both tracks are told to play although this file
    // has none beside it.
    EXPECT_EQ(log, (Log{"StartPlay 7", "Icon 1", "A.Play 25", "B.Play 25"}));
    EXPECT_EQ(player.SpeedState(), 0);
    EXPECT_EQ(view.controlState, 2);
}

TEST_F(ProbeLocalFilePlayer, SeekingAVideoFile)
{
    WriteFile(Path("plain.dav"), 10, false);
    player.OpenAndPlay(WPath("plain.dav"));
    log.clear();
    player.Seek(50);
    // The tracks are paused around the move. The port takes a fraction, 50 / 100 = 0.5, while the
    // tracks take the percent itself.
    EXPECT_EQ(log, (Log{"B.Pause", "A.Pause", "SetPlayPos 0.500000", "B.Play 50", "A.Play 50"}));
    EXPECT_EQ(player.PlayState(), 1);

    log.clear();
    player.Seek(0x10000);
    EXPECT_TRUE(log.empty()) << "the slider's drag-leave report is ignored";

    log.clear();
    // Values a little over the range are clamped, 150 to 100, unlike 0x10000 above, which is
    // dropped without any call.
    player.Seek(150);
    EXPECT_TRUE(InOrder(log, {"SetPlayPos 1.000000", "B.Play 100", "A.Play 100"}));
}

TEST_F(ProbeLocalFilePlayer, StopEndsPortAndTracksInOrder)
{
    WriteFile(Path("plain.dav"), 10, false);
    player.OpenAndPlay(WPath("plain.dav"));
    // Switched on before the log is cleared, so "Zoom 2" in the expected lines is Stop's own call.
    player.SetZoomMode(true);
    log.clear();
    player.Stop();
    EXPECT_EQ(log, (Log{"Icon 0", "StopPlay 7", "CloseFile 7", "Delete 7", "Zoom 2", "B.Stop", "A.Stop"}));
    EXPECT_EQ(Narrow(view.status), "Stop");
    // COLORREF holds blue in its third byte, so this differs from the playing background just in
    // blue, 1B against 1A.
    EXPECT_EQ(view.background, COLORREF(0x1B1B1B));
    EXPECT_EQ(player.PlayState(), 3);
    EXPECT_EQ(player.Port(), -1);
    EXPECT_EQ(view.controlState, 3);
}

TEST_F(ProbeLocalFilePlayer, FrameStepsPauseTheTracksInTheirOrder)
{
    WriteFile(Path("plain.dav"), 10, false);
    player.OpenAndPlay(WPath("plain.dav"));
    log.clear();
    player.FrameBackward();
    // Stepping back pauses A before B and stepping forward B before A; the exact comparisons fix
    // both orders.
    EXPECT_EQ(log, (Log{"OneByOneBack", "A.Pause", "B.Pause"}));
    EXPECT_EQ(player.StepDirection(), -1);
    EXPECT_EQ(view.controlState, 7);
    log.clear();
    player.FrameForward();
    EXPECT_EQ(log, (Log{"OneByOne", "B.Pause", "A.Pause"}));
    EXPECT_EQ(player.StepDirection(), 1);
    EXPECT_EQ(player.PlayState(), 1);
}

TEST_F(ProbeLocalFilePlayer, SoundMutedAndUnmuted)
{
    WriteFile(Path("plain.dav"), 10, false);
    player.OpenAndPlay(WPath("plain.dav"));
    log.clear();
    player.SetMute(true);
    EXPECT_EQ(log, (Log{"StopSound 7", "B.SetVolume 0", "A.SetVolume 0"}));
    log.clear();
    player.SetMute(false);
    // The 65535 is the player's own remembered volume: the test sets none, and the probes'
    // GetVolume answers 0.
    EXPECT_EQ(log, (Log{"PlaySound 7", "SetVolume 7 65535", "A.SetVolume 65535", "B.SetVolume 65535"}));
}

} // namespace

namespace {

// Timer 1 on the player: the end of a video file and of a track file.
using ProbeLocalPlayTick = ProbeLocalFilePlayer;

// Tick takes a function that maps its texts; this one returns them unchanged so the English
// wording can be compared.
CString Same(LPCWSTR text) { return CString(text); }

TEST_F(ProbeLocalPlayTick, VideoAtHundredPercentEndsTheFile)
{
    WriteFile(Path("plain.dav"), 10, false);
    player.OpenAndPlay(WPath("plain.dav"));
    video.progress.position = 0.5f;
    video.progress.frames = 10;
    CLocalFilePlayer::tagTick tick = player.Tick(Same);
    EXPECT_EQ(tick.position, 50);
    EXPECT_FALSE(tick.ended);
    // Just the start of the line is compared, with the whole line printed if it differs.
    EXPECT_EQ(Narrow(view.status).rfind("Normal speed     1/10     ", 0), 0u) << Narrow(view.status);

    video.progress.position = 1.0f;
    tick = player.Tick(Same);
    EXPECT_TRUE(tick.ended);
    EXPECT_EQ(Narrow(view.status), "File is end!");
    EXPECT_EQ(player.PlayState(), 3);
    EXPECT_EQ(view.controlState, 3);
    EXPECT_EQ(view.background, COLORREF(0x1B1B1B));
    // Differs from Stop, which also leaves play state 3 but gives up the port and sets it to -1.
    EXPECT_EQ(player.Port(), 7) << "the port is not closed at the end of a file";
}

TEST_F(ProbeLocalPlayTick, FrameBackwardShowsUntilAnotherFileOpens)
{
    WriteFile(Path("plain.dav"), 10, false);
    player.OpenAndPlay(WPath("plain.dav"));
    player.FrameBackward();
    // Kept below 1 so that the tick reports playback instead of the end of the file.
    video.progress.position = 0.2f;
    player.Tick(Same);
    EXPECT_EQ(Narrow(view.status).rfind("FrameBackward", 0), 0u) << Narrow(view.status);
    // Opening the file again must clear the step direction, or the status would still say
    // FrameBackward.
    player.OpenAndPlay(WPath("plain.dav"));
    player.Tick(Same);
    EXPECT_EQ(Narrow(view.status).rfind("Normal speed", 0), 0u) << Narrow(view.status);
}

TEST_F(ProbeLocalPlayTick, TrackFileEndsWhenItsPlayerReportsTheMaximum)
{
    WriteFile(Path("talk.src"), 100, true, 0x00005A53);
    player.OpenAndPlay(WPath("talk.src"));
    a.state = 60;
    CLocalFilePlayer::tagTick tick = player.Tick(Same);
    EXPECT_EQ(Narrow(view.status), "Play Audio file");
    EXPECT_EQ(tick.position, 60);
    EXPECT_FALSE(tick.ended);
    // Clears the calls made while opening, so the "A.Stop" found below comes from the tick that
    // noticed the end.
    log.clear();
    a.state = 100;
    tick = player.Tick(Same);
    EXPECT_TRUE(tick.ended);
    EXPECT_EQ(Narrow(view.status), "File is end!");
    EXPECT_EQ(player.PlayState(), 3);
    EXPECT_EQ(view.controlState, 3);
    EXPECT_TRUE(InOrder(log, {"A.Stop"}));
}

TEST_F(ProbeLocalPlayTick, NothingPlaysGivesPositionZero)
{
    // A position is on offer although no file is open, so a result of 0 shows that the port's
    // progress isn't used.
    video.progress.position = 0.7f;
    const CLocalFilePlayer::tagTick tick = player.Tick(Same);
    EXPECT_EQ(tick.position, 0);
    EXPECT_FALSE(tick.ended);
}

} // namespace
