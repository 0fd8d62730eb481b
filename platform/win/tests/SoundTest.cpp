/*
 * Checks the sound calls through the recording hook, which keeps file requests and beeps in
 * separate lists. The fixture writes a short wave file and starts recording before a test body,
 * then silences playback, stops recording and deletes the file afterwards. Two tests look only at
 * what was recorded, so they need no audio device. The other two depend on the machine: one skips
 * itself when an output exists, the other when there is none. Qt events are pumped before playback
 * state is read.
 */
#include "platform/win/Sound.h"

#include "platform/testing/ErrorLines.h"
#include "platform/win/WinUser.h"
#include "platform/win/Process.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A 0.3 s 16-bit mono tone.
void WriteTone(const std::filesystem::path& path)
{
    const int rate = 8000;
    std::vector<int16_t> samples(rate * 3 / 10);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 880.0 * static_cast<double>(i) / rate));
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    std::ofstream out(path, std::ios::binary);
    // Writes the low bytes of the value first, as RIFF wants, which relies on a little-endian
    // host.
    auto put = [&out](uint32_t value, int size) { out.write(reinterpret_cast<const char*>(&value), size); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes of the 44-byte header: 2400 samples make 4800
    // data bytes, so 4836 is written here.
    put(36 + bytes, 4);
    out.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    out.write("data", 4);
    put(bytes, 4);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

class SoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One file per test process: ctest runs the tests side by side.
        m_tone = std::filesystem::temp_directory_path() /
                 ("kavo_sound_test_tone_" + std::to_string(GetCurrentProcessId()) + ".wav");
        WriteTone(m_tone);
        kavo::CSoundHook::StartRecording();
    }
    void TearDown() override
    {
        // Also reached after a skipped or failed test, so a looping tone does not run on into the
        // next one. The loop is stopped before its file is removed.
        PlaySoundW(nullptr, nullptr, 0);
        QCoreApplication::processEvents();
        kavo::CSoundHook::StopRecording();
        std::error_code ignored;
        std::filesystem::remove(m_tone, ignored);
    }

    std::filesystem::path m_tone;
    // The operator hears no alarm sound: he is told where he looks, without a debugger too.
    kavo::test::CErrorLines m_told;
};

constexpr DWORD kLoop = SND_ASYNC | SND_LOOP | SND_FILENAME;

TEST_F(SoundTest, EveryCallIsRecordedAndAMissingFileIsRefused)
{
    EXPECT_EQ(PlaySoundW(m_tone.wstring().c_str(), nullptr, kLoop), TRUE);
    EXPECT_EQ(PlaySoundW(L"/no/such/alarm.mp3", nullptr, kLoop), FALSE);
    EXPECT_EQ(PlaySoundW(nullptr, nullptr, 0), TRUE);
    const std::vector<kavo::tagSoundCall> calls = kavo::CSoundHook::Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].path, m_tone.wstring());
    // SND_ASYNC 0x1, SND_LOOP 0x8 and SND_FILENAME 0x20000 together.
    EXPECT_EQ(calls[0].flags, 0x20009u);
    EXPECT_EQ(calls[1].path, L"/no/such/alarm.mp3");
    EXPECT_TRUE(calls[2].path.empty());
    EXPECT_EQ(calls[2].flags, 0u);
}

TEST_F(SoundTest, BeepsFromAnyThreadAreRecordedInOrder)
{
    EXPECT_EQ(MessageBeep(MB_OK), TRUE);
    // Joining at once fixes the order: the second beep is made before the list is read.
    std::thread([] { MessageBeep(MB_ICONEXCLAMATION); }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(kavo::CSoundHook::Beeps(), (std::vector<UINT>{MB_OK, MB_ICONEXCLAMATION}));
    EXPECT_TRUE(kavo::CSoundHook::Calls().empty()) << "a beep plays no file";
}

TEST_F(SoundTest, WithoutAnOutputManyCallsLogOneLineAndPlayNothing)
{
    if (kavo::CSoundHook::HasOutput())
        GTEST_SKIP() << "this machine has an audio output";
    // Told once a run: an earlier test may have had it told already.
    const bool toldBefore = kavo::CSoundHook::NoOutputLogged();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(PlaySoundW(m_tone.wstring().c_str(), nullptr, kLoop), TRUE);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(kavo::CSoundHook::NoOutputLogged());
    // The log line comes once per process while m_told is new for each test, so five calls add one
    // line here, or none if an earlier test had it logged.
    EXPECT_EQ(m_told.LinesWith("sound: no audio output"), toldBefore ? 0 : 1);
    EXPECT_FALSE(kavo::CSoundHook::IsPlaying());
}

TEST_F(SoundTest, WithAnOutputAWaveLoopsUntilStopped)
{
    if (!kavo::CSoundHook::HasOutput())
        GTEST_SKIP() << "no audio output on this machine";
    ASSERT_EQ(PlaySoundW(m_tone.wstring().c_str(), nullptr, kLoop), TRUE);
    // 800 ms is more than two full lengths of the 300 ms tone, so a sound played just once would
    // have ended by then.
    QElapsedTimer timer;
    timer.start();
    // Past the tone's own length: a loop still plays.
    while (timer.elapsed() < 800)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(kavo::CSoundHook::IsPlaying());
    PlaySoundW(nullptr, nullptr, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(kavo::CSoundHook::IsPlaying());
}

} // namespace
