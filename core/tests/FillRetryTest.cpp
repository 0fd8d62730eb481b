#include "core/events/FillRetry.h"

#include <gtest/gtest.h>

#include <vector>

// Each failure waits twice as long as the last before the next try, never
// more than a minute; a success ends the tries and the next failure starts
// again from a second.
TEST(FillRetry, WaitsDoubleUpToAMinuteAndStartOverAfterASuccess)
{
    CFillRetry retry;
    ULONGLONG now = 5000;
    std::vector<ULONGLONG> waits;
    for (int failure = 0; failure < 9; ++failure) {
        retry.Failed(now);
        waits.push_back(retry.Wait());
        EXPECT_FALSE(retry.TakeDue(now + retry.Wait() - 1));
        now += retry.Wait();
        EXPECT_TRUE(retry.TakeDue(now));
        EXPECT_FALSE(retry.TakeDue(now)) << "a try is taken once";
    }
    EXPECT_EQ(waits, (std::vector<ULONGLONG>{1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000}));
    EXPECT_TRUE(retry.Failing());

    retry.Succeeded();
    EXPECT_FALSE(retry.Failing());
    EXPECT_FALSE(retry.TakeDue(now + 120000));
    retry.Failed(now);
    EXPECT_EQ(retry.Wait(), 1000u);
}
