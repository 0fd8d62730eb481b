#include "platform/dorvan/tests/DorvanFixture.h"

#include "platform/dorvan/detail/DorvanCodes.h"

#include <cstring>

// The module's state questions, each argument changed alone.

namespace {

using ProbeL16Dorvan = DorvanFixture;

TreeArmRecord Arm(const char* id, int channel, int kind, int deviceClass, bool on)
{
    TreeArmRecord arm{};
    std::strcpy(arm.deviceId, id);
    arm.channel = channel;
    arm.alarmCode = kind;
    arm.deviceClass = deviceClass;
    arm.on = on;
    return arm;
}

// Arming is kept per source, channel (-1 the device, -2 the whole host) and
// kind; the state question answers non-zero only for what was armed, and a
// disarm takes it back.
TEST_F(ProbeL16Dorvan, ArmingStateFollowsChannelKindAndClass)
{
    Login();
    const struct
    {
        const char* name;
        TreeArmRecord arm;
        const char* askId;
        int askChannel;
        int askKind;
        int askClass;
        char state;
    } cases[] = {
        {"device itself, external", Arm("D1", -1, 2, 1, true), "D1", -1, 2, 1, 1},
        {"device itself, other kind", Arm("D1", -1, 2, 1, true), "D1", -1, 3, 1, 0},
        {"channel 1, video loss", Arm("D1", 1, 1, 1, true), "D1", 1, 1, 1, 1},
        {"channel 1, cover", Arm("D1", 1, 4, 1, true), "D1", 1, 4, 1, 1},
        {"whole host", Arm("H1", -2, 2, 2, true), "H1", -2, 2, 2, 1},
        {"device itself, disarmed", Arm("D1", -1, 2, 1, false), "D1", -1, 2, 1, 0},
    };
    for (const auto& c : cases) {
        m_dorvan->ResetArming();
        const TreeArmRecord on = Arm(c.arm.deviceId, c.arm.channel, c.arm.alarmCode, c.arm.deviceClass, true);
        m_dorvan->SetArming(&on, 1);
        if (!c.arm.on)
            m_dorvan->SetArming(&c.arm, 1);
        char state = 7;
        EXPECT_EQ(m_dorvan->GetAlarmState(c.askId, c.askChannel, c.askKind, &state, c.askClass), 0) << c.name;
        EXPECT_EQ(state != 0 ? 1 : 0, c.state) << c.name;
        DorvanRunPending(m_dorvan);
        Take();
    }
}

// An alarm host's state: 1 online, 0 offline.
TEST_F(ProbeL16Dorvan, AlarmHostStateFollowsTheHost)
{
    Login();
    for (bool online : {true, false, true}) {
        m_world->SetAlarmHostOnline("H1", online);
        DorvanRunPending(m_dorvan);
        Take();
        int state = 7;
        EXPECT_EQ(m_dorvan->GetAlarmHostState("H1", &state), 0) << online;
        EXPECT_EQ(state, online ? 1 : 0) << online;
    }
}

} // namespace
