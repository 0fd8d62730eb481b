// The bound on the alarms the alarm centre keeps: what goes first.

#include "alarm/centre/AlarmKeeping.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Alarm type and source class are fixed to the values Kept::End passes, so device id and channel
// alone tell one source from another in these tests.
tagAlarmInfo Alarm(int key, const char* deviceId, int channel = 0)
{
    tagAlarmInfo alarm;
    std::strcpy(alarm.deviceId, deviceId);
    alarm.key = key;
    alarm.channel = channel;
    alarm.alarmType = ALARM_TYPE_MOTION;
    alarm.sourceClass = ALARM_SOURCE_DEVICE;
    alarm.state = 1;
    return alarm;
}

// The map belongs to the test and is handed to the keeper on each call, so a test can also change
// it without telling the keeper.
struct Kept
{
    std::map<int, tagAlarmInfo> alarms;
    CAlarmKeeping keeping;

    explicit Kept(size_t bound) : keeping(bound) {}

    // The alarm enters the map before the keeper trims it, so it counts towards the bound itself:
    // with a bound of 4, the fifth alarm is the first to push one out.
    std::vector<tagDroppedAlarm> Store(const tagAlarmInfo& alarm)
    {
        alarms[alarm.key] = alarm;
        keeping.Added(alarms, alarm);
        return keeping.Trim(alarms);
    }
    void End(const char* deviceId, int channel = 0)
    {
        keeping.Ended(alarms, deviceId, channel, ALARM_TYPE_MOTION, ALARM_SOURCE_DEVICE);
    }
};

std::vector<int> Keys(const std::vector<tagDroppedAlarm>& dropped)
{
    std::vector<int> keys;
    for (const tagDroppedAlarm& alarm : dropped)
        keys.push_back(alarm.key);
    return keys;
}

} // namespace

TEST(AlarmKeeping, EndedAndConfirmedGoBeforeTheOldestActive)
{
    Kept kept(4);
    for (int key = 1; key <= 4; ++key)
        EXPECT_TRUE(kept.Store(Alarm(key, std::string("D").append(std::to_string(key)).c_str())).empty());
    kept.End("D3");
    tagAlarmInfo confirmed = Alarm(5, "D5");
    confirmed.confirmed = 1;
    const std::vector<tagDroppedAlarm> first = kept.Store(confirmed);
    // Stops the test on a mismatch, since first[0] is read next.
    ASSERT_EQ(Keys(first), std::vector<int>{3});
    EXPECT_FALSE(first[0].unconfirmed) << "an ended alarm is no loss to report";
    EXPECT_EQ(Keys(kept.Store(Alarm(6, "D6"))), std::vector<int>{5});
    // Alarms 1, 2, 4 and 6 are neither ended nor confirmed, so the oldest of them makes room and
    // is reported as unconfirmed.
    const std::vector<tagDroppedAlarm> active = kept.Store(Alarm(7, "D7"));
    ASSERT_EQ(Keys(active), std::vector<int>{1});
    EXPECT_TRUE(active[0].unconfirmed);
    EXPECT_EQ(kept.alarms.size(), 4u);
}

TEST(AlarmKeeping, AnEndMarksTheNewestAlarmOfItsSourceStillKept)
{
    Kept kept(3);
    kept.Store(Alarm(1, "D1"));
    kept.Store(Alarm(2, "D1", 1));   // another channel of the same device
    kept.Store(Alarm(3, "D1"));
    kept.alarms.erase(3);            // confirmed and gone
    kept.End("D1");                  // the end of alarm 1: 3 is no longer kept
    kept.End("D9");                  // a source never seen changes nothing
    // Brings the map back to 1, 2 and 4, still within the bound, so the first drop comes with
    // alarm 5.
    kept.Store(Alarm(4, "D2"));
    EXPECT_EQ(Keys(kept.Store(Alarm(5, "D2"))), std::vector<int>{1});
    EXPECT_EQ(Keys(kept.Store(Alarm(6, "D2"))), std::vector<int>{2}) << "with no ended alarm, the oldest goes";
}

TEST(AlarmKeeping, ABurstFarBeyondTheBoundKeepsTheNewestAndForgetsWhatWentAway)
{
    Kept kept(100);
    // 300 is a multiple of 3, so ended and active keys never share a device: 303 reuses D3, 304
    // reuses D4.
    for (int key = 1; key <= 5000; ++key) {
        kept.Store(Alarm(key, std::string("D").append(std::to_string(key % 300)).c_str()));
        if (key % 3 == 0)
            kept.End(std::string("D").append(std::to_string(key % 300)).c_str());
    }
    ASSERT_EQ(kept.alarms.size(), 100u);
    EXPECT_EQ(kept.alarms.rbegin()->first, 5000);
    for (const auto& [key, alarm] : kept.alarms)
        EXPECT_NE(key % 3, 0) << "every ended alarm went before an active one";
    kept.keeping.Clear();
    // Read before the next store, which takes this alarm out of the map.
    const int oldest = kept.alarms.begin()->first;
    EXPECT_EQ(Keys(kept.Store(Alarm(5002, "D1"))), std::vector<int>{oldest}) << "cleared: the oldest goes";
}
