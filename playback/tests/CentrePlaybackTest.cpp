#include "PlaybackQueryFixture.h"
#include "playback/tests/PlaybackSaveSettings.h"

#include "core/roles/SoundOwner.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/kavomplayer/KavoMPlayer.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/Clock.h"
#include "testsupport/TestContext.h"

#include <filesystem>

using namespace playbacktest;

namespace {

constexpr int kPane = 0;
constexpr int kWindow = 78;

// A centre recording of the IPC camera "Lobby" (maker "hik", 30 seconds)
// found by a search of the platform's files and played on the player.
class CentrePlaybackTest : public PlaybackQueryFixture
{
protected:
    void SetUp() override
    {
        PlaybackQueryFixture::SetUp();
        view.node = &lobby;
        view.parent = nullptr;
        view.source = 3;
        view.firstDate = kCentreStart - kHour;
        view.secondDate = kCentreStart + kHour;
        dlg.m_panes[kPane].window = kWindow;
        ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), kPane);
        Pump();
        ASSERT_EQ(dlg.m_panes[kPane].entries.size(), 1u);
        ASSERT_EQ(dlg.m_panes[kPane].entries[0].info.source, 3);
        DorvanClearPostedRequests(StandIn(*m_context));
    }
    CPlayRecordList& P() { return dlg.m_panes[kPane]; }
    int Key() { return P().entries[0].key; }

    kavo::CFrozenClock m_clock;
};

TEST_F(CentrePlaybackTest, PlaysOnThePlayerPausesResumesAndStops)
{
    ASSERT_EQ(dlg.PlayRecord(kPane, Key(), 0), 1);
    EXPECT_TRUE(DorvanPostedRequests(StandIn(*m_context)).empty()) << "no request to the device service";
    EXPECT_EQ(P().state, PANE_PLAYING);
    EXPECT_EQ(P().vendor, 2);
    EXPECT_EQ(P().fileOpen, 1);
    const int port = P().playerPort;
    ASSERT_GE(port, 0);
    CKavoMPlayer* player = CKavoMPlayer::Instance(false);
    EXPECT_EQ(player->GetPortFamily(port), 2);
    EXPECT_EQ(player->GetFileTime(port), 30u);
    // The player's thread tells of the index by a message to the window (not
    // created here): the pane record is only written on the interface thread.
    EXPECT_EQ(P().indexReady, 0);
    dlg.OnPlayerIndexReady(0, port + 7);
    EXPECT_EQ(P().indexReady, 0) << "a port of no pane";
    dlg.OnPlayerIndexReady(0, port);
    EXPECT_EQ(P().indexReady, 1);

    kavo::CClock::Advance(15000);
    int percent = -1;
    dlg.GetPlayerPercent(kPane, &percent);
    EXPECT_EQ(percent, 50) << "played over total, for every maker";

    ASSERT_EQ(dlg.PauseRecord(kPane), 1);
    kavo::CClock::Advance(5000);
    EXPECT_EQ(player->GetPlayedTime(port), 15u);
    ASSERT_EQ(dlg.PlayRecord(kPane, Key(), 0), 1);
    EXPECT_EQ(P().playerPort, port) << "a paused file only resumes";
    kavo::CClock::Advance(3000);
    EXPECT_EQ(player->GetPlayedTime(port), 18u);

    ASSERT_EQ(dlg.StopRecord(kPane, Key()), 1);
    EXPECT_EQ(P().state, PANE_LOADED);
    EXPECT_EQ(P().playerPort, -1);
    EXPECT_EQ(P().vendor, -1);
    EXPECT_EQ(P().fileOpen, 0);
    EXPECT_EQ(player->GetFileTime(port), 0u) << "the port is released";
    EXPECT_TRUE(DorvanPostedRequests(StandIn(*m_context)).empty());
}

TEST_F(CentrePlaybackTest, StartsAtTheAskedTimeAndSeeksWithinTheFile)
{
    ASSERT_EQ(dlg.PlayRecord(kPane, Key(), kCentreStart + 6), 1);
    CKavoMPlayer* player = CKavoMPlayer::Instance(false);
    EXPECT_EQ(player->GetPlayedTime(P().playerPort), 6u);
    ASSERT_EQ(dlg.SeekRecord(kPane, Key(), kCentreStart + 24, static_cast<int>(kCentreStart),
                             static_cast<int>(kCentreStart + kCentreSeconds)), 1);
    EXPECT_EQ(player->GetPlayedTime(P().playerPort), 24u);
}

// The volume meter works on a centre file through the player's own sound;
// the device service's single sound channel is not taken for it.
TEST_F(CentrePlaybackTest, TheVolumeMeterSetsThePlayersSound)
{
    ASSERT_EQ(dlg.PlayRecord(kPane, Key(), 0), 1);
    dlg.m_nCurPane = kPane;
    const int port = P().playerPort;
    CKavoMPlayer* player = CKavoMPlayer::Instance(false);
    ASSERT_TRUE(dlg.SetPaneVolume(32, 64));
    EXPECT_TRUE(player->IsSoundShared(port));
    EXPECT_EQ(player->GetVolume(port), 32767);
    EXPECT_EQ(P().soundOn, 1);
    EXPECT_FALSE(m_context->IsSoundOn("D2", 0, SOUND_OWNER_PLAYBACK));
    ASSERT_TRUE(dlg.SetPaneVolume(0, 64));
    EXPECT_FALSE(player->IsSoundShared(port));
    EXPECT_EQ(P().soundOn, 0);
}

// Stopping a centre file ends its sound as stopping a device stream does:
// the next play starts silent instead of turning the old volume back on.
TEST_F(CentrePlaybackTest, StoppingClearsTheSoundSoTheNextPlayIsSilent)
{
    ASSERT_EQ(dlg.PlayRecord(kPane, Key(), 0), 1);
    dlg.m_nCurPane = kPane;
    ASSERT_TRUE(dlg.SetPaneVolume(32, 64));
    ASSERT_EQ(P().soundOn, 1);
    ASSERT_EQ(dlg.StopRecord(kPane, Key()), 1);
    EXPECT_EQ(P().soundOn, 0);
    EXPECT_EQ(P().volumeLevel, 0);
    ASSERT_EQ(dlg.PlayRecord(kPane, Key(), 0), 1);
    EXPECT_FALSE(CKavoMPlayer::Instance(false)->IsSoundShared(P().playerPort));
}

// Quick, Slow, Next Frame and normal speed of a centre file go to the
// player: the file plays faster, slower, holds on a frame, and plays on at
// normal speed; Quick after Next Frame plays on from the step before it.
TEST_F(CentrePlaybackTest, SpeedAndFrameStepWorkOnThePlayer)
{
    dlg.m_nCurPane = kPane;
    ASSERT_EQ(dlg.PlayRecord(kPane, Key(), 0), 1);
    CKavoMPlayer* player = CKavoMPlayer::Instance(false);
    const auto played = [&] { return player->GetPlayedTime(P().playerPort); };
    kavo::CClock::Advance(2000);
    ASSERT_EQ(played(), 2u);
    dlg.OnBtnFast();
    EXPECT_EQ(P().speedStep, 11);
    kavo::CClock::Advance(2000);
    EXPECT_EQ(played(), 6u) << "twice as fast";
    dlg.OnBtnSlow();
    dlg.OnBtnSlow();
    EXPECT_EQ(P().speedStep, 9);
    kavo::CClock::Advance(4000);
    EXPECT_EQ(played(), 8u) << "half as fast";
    dlg.SetNormalSpeed(kPane);
    EXPECT_EQ(P().speedStep, 10);
    kavo::CClock::Advance(2000);
    EXPECT_EQ(played(), 10u);

    dlg.OnBtnFast();
    kavo::CClock::Advance(1000);
    ASSERT_EQ(played(), 12u);
    dlg.OnBtnNextFrame();
    EXPECT_EQ(P().speedStep, 100);
    EXPECT_EQ(dlg.m_nLocalStepping, 1);
    kavo::CClock::Advance(3000);
    EXPECT_EQ(played(), 12u) << "held on the frame";
    dlg.OnBtnFast();
    EXPECT_EQ(P().speedStep, 12);
    EXPECT_EQ(dlg.m_nLocalStepping, 0);
    kavo::CClock::Advance(1000);
    EXPECT_EQ(played(), 16u) << "out of stepping, one step above the step before it: four times as fast";
    EXPECT_TRUE(DorvanPostedRequests(StandIn(*m_context)).empty());
}

TEST_F(CentrePlaybackTest, TheEndOfTheOnlyFileDoesNotReplayIt)
{
    ASSERT_EQ(dlg.PlayRecord(kPane, Key(), 0), 1);
    const int port = P().playerPort;
    EXPECT_EQ(dlg.OnPlayerFileEnd(0, port), 0);
    EXPECT_EQ(P().playerPort, port);
    EXPECT_EQ(P().currentKey, Key());
    EXPECT_EQ(dlg.OnPlayerFileEnd(0, port + 7), 0) << "a port of no pane";
}

// A picture of a recorder's centre file is named after the recorder's
// channel 0, not the channel the file came from; a device the organisation
// lacks gives no picture.
TEST_F(CentrePlaybackTest, ASnapshotOfARecordersFileIsNamedAfterItsChannelZero)
{
    AddRecording("D1", 1, 6, kCentreStart, kCentreStart + kCentreSeconds, 3, "dahua");
    ASSERT_GE(GetOrgDirectory(m_context.get())->Reload(), 0);
    std::filesystem::create_directories(m_folder);
    CPlaybackSaveSettings app;
    app.picture = CString(kavo::ToWide((m_folder / "pic").string()).c_str());
    dlg.m_pSaveApp = &app;
    view.node = &gateChannel;
    view.parent = &gate;
    dlg.m_nCurPane = 1;
    dlg.m_panes[1].window = kWindow + 1;
    ASSERT_EQ(dlg.StartRecordQuery(0, FALSE, 0), 1);
    Pump();
    ASSERT_EQ(dlg.m_panes[1].entries.size(), 1u);
    ASSERT_EQ(dlg.m_panes[1].entries[0].channel, 1);
    ASSERT_EQ(dlg.PlayRecord(1, dlg.m_panes[1].entries[0].key, 0), 1);
    ASSERT_EQ(dlg.m_panes[1].vendor, 1);

    // The clock is not set here: a later test of this program expects it near the real time.
    const CTime now = CTime::GetCurrentTime();
    dlg.OnBtnCapturePic();
    const std::string expected =
        "HQ(1)_Gate DVR(D1)_Gate 1(0)_" + kavo::ToNarrow(now.Format(L"%H%M%S").GetString()) + ".bmp";
    EXPECT_EQ(std::filesystem::path(kavo::ToNarrow(dlg.m_strLastSnapshot.GetString(), CP_UTF8)),
              m_folder / "pic/op1" / kavo::ToNarrow(now.Format(L"%Y%m%d").GetString()) / expected);
    dlg.m_strLastSnapshot.Empty();
    EXPECT_EQ(dlg.CaptureLocalSnapshot(dlg.m_panes[1].playerPort, "nobody"), 0);
    EXPECT_TRUE(dlg.m_strLastSnapshot.IsEmpty());
    ASSERT_EQ(dlg.StopRecord(1, dlg.m_panes[1].currentKey), 1);
    dlg.m_pSaveApp = nullptr;
}

// On the player the start time becomes a position of (T - begin) x 100 /
// (end - begin) percent, truncated; the pane's sound level decides whether
// the port shares the sound; a seek sets the position the same way.
TEST_F(CentrePlaybackTest, StartTimeAndSoundLevelReachThePlayer)
{
    CKavoMPlayer* player = CKavoMPlayer::Instance(false);
    const struct
    {
        int64_t offset;          // from the file's begin; -1: time 0
        int level;
        float position;
        bool sound;
    } cases[] = {{-1, 0, 0.0f, false}, {15, 20, 0.50f, true}, {10, 0, 0.33f, false}};
    for (const auto& c : cases) {
        P().volumeLevel = c.level;
        const int64_t t = c.offset < 0 ? 0 : kCentreStart + c.offset;
        ASSERT_EQ(dlg.PlayRecord(kPane, Key(), t), 1) << c.offset;
        ASSERT_GE(P().playerPort, 0);
        EXPECT_NEAR(player->GetPlayPos(P().playerPort), c.position, 0.005) << c.offset;
        EXPECT_EQ(player->IsSoundShared(P().playerPort) != FALSE, c.sound) << c.offset;
        EXPECT_EQ(P().soundOn, c.sound ? 1 : 0) << c.offset;
        EXPECT_EQ(dlg.SeekRecord(kPane, Key(), kCentreStart + 20, static_cast<int>(kCentreStart),
                                 static_cast<int>(kCentreStart + kCentreSeconds)),
                  1);
        EXPECT_NEAR(player->GetPlayPos(P().playerPort), 0.66f, 0.005) << c.offset;
        EXPECT_TRUE(Posted(DORVAN_SEEK_PLAYBACK).empty());
        ASSERT_EQ(dlg.StopRecord(kPane, P().currentKey), 1);
        EXPECT_EQ(P().vendor, -1);
        EXPECT_EQ(P().playerPort, -1);
        EXPECT_EQ(P().fileOpen, 0);
    }
}

} // namespace
