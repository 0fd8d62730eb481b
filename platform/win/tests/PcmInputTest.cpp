#include "platform/win/PcmInput.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PcmInput, LevelIsThePeakOfTheSamples)
{
    const std::vector<short> quiet(64, 0);
    EXPECT_DOUBLE_EQ(kavo::CPcmInput::PeakLevel(quiet.data(), quiet.size()), 0.0);
    const std::vector<short> samples = {100, -32768, 2000};
    EXPECT_DOUBLE_EQ(kavo::CPcmInput::PeakLevel(samples.data(), samples.size()), 1.0) << "clipped at full scale";
    const std::vector<short> half = {-16384, 8000};
    EXPECT_NEAR(kavo::CPcmInput::PeakLevel(half.data(), half.size()), 0.5, 0.001);
    EXPECT_DOUBLE_EQ(kavo::CPcmInput::PeakLevel(nullptr, 3), 0.0);
}

// Offscreen runs usually have no microphone: opening then fails and the
// input stays silent; with one it opens and stops again.
TEST(PcmInput, OpensOnlyWithADeviceAndIsSilentWhenStopped)
{
    kavo::CPcmInput input;
    EXPECT_EQ(input.Open(8000, 1), kavo::CPcmInput::HasDevice());
    EXPECT_EQ(input.IsOpen(), kavo::CPcmInput::HasDevice());
    input.Stop();
    EXPECT_FALSE(input.IsOpen());
    EXPECT_DOUBLE_EQ(input.Level(), 0.0);
    EXPECT_FALSE(input.Open(0, 1));
}

} // namespace
