/*
 * Plays a generated two-second track on a frozen clock that the test moves by hand, and checks the
 * position through play, pause, a jump and the end of the track.
 */
#include <gtest/gtest.h>

#include "platform/qrautioplayer/QRAutioPlayer.h"
#include "platform/win/Clock.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Two seconds of a tone, 8 kHz mono 16-bit, as a WAV file.
std::string WriteTrack()
{
    // The process id keeps test runs at the same time from writing the same file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("qrautio_" + std::to_string(getpid()) + ".wav")).string();
    constexpr uint32_t kRate = 8000, kSamples = 16000;
    std::ofstream out(path, std::ios::binary);
    // Writes the lowest byte first, as WAV needs: 8000 in four bytes is 40 1F 00 00.
    auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.put(static_cast<char>(value >> (8 * i)));
    };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own eight leading bytes: 36 bytes of header plus 32000 of
    // samples.
    put(36 + kSamples * 2, 4);
    out.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(kRate, 4);
    // Bytes per second, then bytes per frame and bits per sample; all three follow from 16-bit
    // mono.
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    out.write("data", 4);
    put(kSamples * 2, 4);
    for (uint32_t i = 0; i < kSamples; ++i)
        put(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.3))), 2);
    return path;
}

TEST(QRAutioPlayer, RunsToTheEndOnTheClockWithOrWithoutADevice)
{
    kavo::CFrozenClock clock;
    const std::string track = WriteTrack();
    IQRAutioPlayer* player = NewQRAutioPlayer(7);
    EXPECT_EQ(player->GetDecoderType(), 7);
    EXPECT_FALSE(player->Open("/no/such/track.wav"));
    ASSERT_TRUE(player->Open(track.c_str()));
    ASSERT_TRUE(player->Play(0));
    EXPECT_EQ(player->GetState(), 0);
    kavo::CClock::Advance(1000);
    EXPECT_EQ(player->GetState(), 50);
    ASSERT_TRUE(player->Pause());
    kavo::CClock::Advance(5000);
    EXPECT_EQ(player->GetState(), 50) << "paused";
    ASSERT_TRUE(player->Play(75));
    EXPECT_EQ(player->GetState(), 75);
    // The clock now stands at 1500 + 3000 = 4500 ms, well past the 2000 ms track, so the state
    // must stay at 100.
    kavo::CClock::Advance(3000);
    EXPECT_EQ(player->GetState(), 100);
    EXPECT_TRUE(player->SetVolume(70000));
    EXPECT_EQ(player->GetVolume(), 65535);
    EXPECT_TRUE(player->Stop());
    EXPECT_EQ(player->GetState(), 0);
    DeleteQRAutioPlayer(player);
    std::filesystem::remove(track);
}

} // namespace
