// What the platform gives the default operator of the shipped world and what
// it refuses him: the alarms of the sources it gives him and no others, a
// confirm only of those, arming only of what he controls (host H-2 is his
// without control), and camera moves only on a camera he controls.

#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/dorvan/tests/DorvanFixture.h"

#include <cstdlib>
#include <set>
#include <string>

namespace {

// The alarm host of that id anywhere in a filled tree.
orgtest::AlarmHost* FindHost(orgtest::Node* node, const std::string& id)
{
    for (IFLXmlNode* host : node->m_hosts.All())
        if (auto* found = static_cast<orgtest::AlarmHost*>(host); id == found->hostId)
            return found;
    for (IFLXmlNode* department : node->m_departments.All())
        if (orgtest::AlarmHost* found = FindHost(static_cast<orgtest::Node*>(department), id))
            return found;
    return nullptr;
}

class DorvanGrants : public DorvanFixture
{
protected:
    void SetUp() override
    {
        auto world = std::make_shared<CSimWorld>();
        std::string error;
        ASSERT_TRUE(world->Load(std::string(std::getenv("KAVO_BIN_DIR")) + "/sim/world.xml", &error)) << error;
        Start(world);
        DorvanSetAlarmSchedule(m_dorvan, false);
        Login("operator", "operator");
        DorvanRunPending(m_dorvan);
        Take();
    }

    // The alarms that reached the client, as "id/channel/kind/state".
    std::set<std::string> Delivered()
    {
        DorvanRunPending(m_dorvan);
        std::set<std::string> alarms;
        for (const tagLogicMsg& e : Take()) {
            if (e.code == DORVAN_DEVICE_ALARM)
                alarms.insert(e.GetDeviceId() + "/" + std::to_string(e.GetInt64(AlarmField::kChannel)) + "/" +
                              std::to_string(e.arg1) + "/" + std::to_string(e.arg2));
            else if (e.code == DORVAN_IDMS_ALARM) {
                alarms.insert(e.GetDeviceId() + "/idms/" + std::to_string(e.arg1));
                // The report's information block is the receiver's to free.
                DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(e.arg3)));
            }
        }
        return alarms;
    }

    static TreeArmRecord Arm(const char* id, int channel, int code, int deviceClass)
    {
        TreeArmRecord record{};
        std::snprintf(record.deviceId, sizeof record.deviceId, "%s", id);
        record.channel = channel;
        record.alarmCode = code;
        record.deviceClass = deviceClass;
        record.on = true;
        return record;
    }

    bool Armed(const char* id, int channel, int code, int deviceClass)
    {
        char state = 0;
        EXPECT_EQ(m_dorvan->GetAlarmState(id, channel, code, &state, deviceClass), 0) << id;
        return state != 0;
    }
};

TEST_F(DorvanGrants, OnlyTheAlarmsOfHisSourcesReachHim)
{
    // His: the gate DVR's channel and first input, the warehouse host's zone,
    // a gate camera. Not his: host H-1, the DVR's input 4, Window IPC 7, the
    // bank unit B-1.
    const tagSimAlarm alarms[] = {{"2009", 2, 1}, {"2009", 0, 2}, {"H-2", 1, 2}, {"2001", 0, 3},
                                  {"H-1", 1, 2},  {"2009", 3, 2}, {"5007", 0, 3}, {"B-1", 0, 101}};
    for (const tagSimAlarm& alarm : alarms)
        m_world->StartAlarm(alarm);
    EXPECT_EQ(Delivered(), (std::set<std::string>{"2009/2/1/1", "2009/0/2/1", "H-2/1/2/1", "2001/0/3/1"}));
    for (const tagSimAlarm& alarm : alarms)
        m_world->EndAlarm(alarm);
    EXPECT_EQ(Delivered(), (std::set<std::string>{"2009/2/1/2", "2009/0/2/2", "H-2/1/2/2", "2001/0/3/2"}))
        << "the ends as the starts";
}

TEST_F(DorvanGrants, TheAdministratorGetsEveryAlarm)
{
    Login("admin", "admin");
    DorvanRunPending(m_dorvan);
    Take();
    m_world->StartAlarm({"H-1", 1, 2});
    m_world->StartAlarm({"B-1", 0, 101});
    EXPECT_EQ(Delivered(), (std::set<std::string>{"H-1/1/2/1", "B-1/idms/101"}));
}

TEST_F(DorvanGrants, AConfirmEndsOnlyTheAlarmsOfHisSources)
{
    m_world->StartAlarm({"H-1", 1, 2});
    m_world->StartAlarm({"2009", 3, 2});
    m_world->StartAlarm({"2009", 0, 2});
    m_world->StartAlarm({"H-2", 1, 2});
    m_dorvan->AlarmCentreCall("H-1", 1, 8);
    m_dorvan->AlarmCentreCall("H-2", 1, 8);
    // A confirm of the whole device reaches only the inputs that are his.
    m_dorvan->AlarmCentreCall("2009", -1, 2);
    DorvanRunPending(m_dorvan);
    EXPECT_TRUE(m_world->IsAlarmActive("H-1", 1, 2)) << "not his host";
    EXPECT_TRUE(m_world->IsAlarmActive("2009", 3, 2)) << "his DVR, not its input 4";
    EXPECT_FALSE(m_world->IsAlarmActive("2009", 0, 2));
    EXPECT_FALSE(m_world->IsAlarmActive("H-2", 1, 2));
}

TEST_F(DorvanGrants, ArmingReachesOnlyWhatHeControls)
{
    struct Case
    {
        const char* id;
        int channel;
        int code;
        int deviceClass;
        bool armed;
    };
    const Case cases[] = {
        {"2009", 0, 2, DORVAN_CLASS_DEVICE, true},   // his input 1
        {"2009", 2, 3, DORVAN_CLASS_DEVICE, true},   // his channel
        {"2001", 0, 3, DORVAN_CLASS_DEVICE, true},   // his camera
        {"2009", 3, 2, DORVAN_CLASS_DEVICE, false},  // input 4, withheld
        {"5007", 0, 3, DORVAN_CLASS_DEVICE, false},  // not his camera
        {"1015", 1, 3, DORVAN_CLASS_DEVICE, false},  // not his NVR
        {"H-1", -1, 2, DORVAN_CLASS_ALARM_HOST, false},
        {"H-2", -1, 2, DORVAN_CLASS_ALARM_HOST, false},   // his without control
        {"B-1", 0, 101, DORVAN_CLASS_IDMS, false},
    };
    for (const Case& c : cases) {
        const TreeArmRecord record = Arm(c.id, c.channel, c.code, c.deviceClass);
        EXPECT_EQ(m_dorvan->SetArming(&record, 1), c.armed ? 0 : kDorvanNoRight) << c.id << "/" << c.channel;
        EXPECT_EQ(Armed(c.id, c.channel, c.code, c.deviceClass), c.armed) << c.id << "/" << c.channel;
    }
    const TreeArmRecord bypass = Arm("H-2", 1, -1, DORVAN_CLASS_ALARM_HOST);
    EXPECT_EQ(m_dorvan->SetDefend(&bypass, 1), kDorvanNoRight) << "by-pass is control too";
    char bypassed = 0;
    m_dorvan->GetAnyAlarmState("H-2", 1, -1, &bypassed);
    EXPECT_EQ(bypassed, 0);
    EXPECT_EQ(m_dorvan->ClearAlarmHost("H-2"), kDorvanNoRight);
}

TEST_F(DorvanGrants, DisarmingWhatIsNotHisIsRefusedToo)
{
    Login("admin", "admin");
    const TreeArmRecord host = Arm("H-1", -1, 2, DORVAN_CLASS_ALARM_HOST);
    ASSERT_EQ(m_dorvan->SetArming(&host, 1), 0);
    Login("operator", "operator");
    TreeArmRecord off = host;
    off.on = false;
    EXPECT_EQ(m_dorvan->SetArming(&off, 1), kDorvanNoRight);
    EXPECT_TRUE(Armed("H-1", -1, 2, DORVAN_CLASS_ALARM_HOST));
}

// A channel's picture is set only by whom may watch it, as every other use
// of a channel is checked: camera 5007 is not his, 2001 is.
TEST_F(DorvanGrants, TheVideoColourIsSetOnlyForAChannelHeMayWatch)
{
    EXPECT_EQ(m_dorvan->SetVideoColor("5007", 0, 11, 12, 13, 14), kDorvanNoRight);
    int brightness = 0, contrast = 0, saturation = 0, hue = 0;
    m_dorvan->GetVideoColor("5007", 0, &brightness, &contrast, &saturation, &hue);
    EXPECT_EQ(brightness, 50) << "left as it was";

    EXPECT_EQ(m_dorvan->SetVideoColor("2001", 0, 11, 12, 13, 14), 0);
    m_dorvan->GetVideoColor("2001", 0, &brightness, &contrast, &saturation, &hue);
    EXPECT_EQ(brightness, 11);
    EXPECT_EQ(hue, 14);
}

// Seeing stays apart from control: host H-2 comes listed with its zones, none
// of them his to arm, disarm or by-pass.
TEST_F(DorvanGrants, AHostGrantedWithoutControlIsListedWithoutArmingRights)
{
    orgtest::Organization root;
    ASSERT_EQ(m_dorvan->FillOrganization(&root), 0);
    const orgtest::AlarmHost* h2 = FindHost(&root, "H-2");
    ASSERT_NE(h2, nullptr);
    EXPECT_EQ(h2->rights.listed, 1);
    for (int zone = 0; zone < 9; ++zone) {
        EXPECT_EQ(h2->rights.hostRightArray1[zone], 0) << zone;
        EXPECT_EQ(h2->rights.hostRightArray2[zone], 0) << zone;
        EXPECT_EQ(h2->rights.hostRightArray3[zone], 0) << zone;
    }
    Login("admin", "admin");
    orgtest::Organization full;
    ASSERT_EQ(m_dorvan->FillOrganization(&full), 0);
    const orgtest::AlarmHost* armed = FindHost(&full, "H-2");
    ASSERT_NE(armed, nullptr);
    EXPECT_EQ(armed->rights.hostRightArray1[0], 1) << "the administrator controls it";
    EXPECT_EQ(armed->rights.hostRightArray1[8], 0) << "zone 9 the host keeps out of arming";
}

// A dome of a DVR granted with and without control.
class DorvanCameraControl : public DorvanFixture
{
protected:
    void SetUp() override
    {
        auto world = SmallWorld();
        tagSimUser viewer{"viewer", "v", false, false, {}};
        tagSimGrant grant;
        grant.deviceId = "D1";
        grant.control = false;
        viewer.grants.push_back(grant);
        world->SetUser(viewer);
        tagSimUser pilot{"pilot", "p", false, false, {}};
        grant.control = true;
        pilot.grants.push_back(grant);
        world->SetUser(pilot);
        Start(world);
    }

    static tagLogicMsg Move()
    {
        tagLogicMsg request = MakeLogicMsg(DORVAN_PTZ_MOVE);
        request.arg1 = 4;
        request.arg2 = 1;   // channel 1 is a dome
        request.SetInt64(32, 5);
        request.SetDeviceId("D1");
        return request;
    }

    // The light of the DVR's first channel on or off.
    static tagLogicMsg Light(int on)
    {
        tagLogicMsg request = MakeLogicMsg(DORVAN_SWITCH_OUTPUT);
        request.SetInt(OutputField::kOn, on);
        request.SetInt64(OutputField::kKind, 1);
        request.SetDeviceId("D1");
        return request;
    }

    bool LightOn() { return DorvanChannelState(m_dorvan, "D1", 0).light; }

    static tagLogicMsg GoToPreset()
    {
        tagLogicMsg request = MakeLogicMsg(DORVAN_PTZ_PRESET);
        request.arg1 = 2;   // store
        request.arg2 = 1;
        request.SetInt64(PresetField::kNumber, 3);
        request.SetDeviceId("D1");
        return request;
    }
};

TEST_F(DorvanCameraControl, OnlyAUserWithControlMovesTheCamera)
{
    Login("viewer", "v");
    Ask(Move());
    const std::vector<tagLogicMsg> refused = Ask(GoToPreset());
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].result, kDorvanNoRight);
    EXPECT_EQ(DorvanChannelState(m_dorvan, "D1", 1).ptzCommands, 0) << "the camera did not move";
    EXPECT_EQ(DorvanChannelState(m_dorvan, "D1", 1).presets[2], 0);

    Login("pilot", "p");
    Ask(Move());
    const std::vector<tagLogicMsg> stored = Ask(GoToPreset());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].result, 0);
    EXPECT_EQ(DorvanChannelState(m_dorvan, "D1", 1).ptzCommands, 2);
    EXPECT_NE(DorvanChannelState(m_dorvan, "D1", 1).presets[2], 0);
}

// The pilot switched the light on: a login without control may not switch
// it off, but the pilot's own may, after the platform took his control.
TEST_F(DorvanCameraControl, ALightIsSwitchedOffWithoutControlOnlyByTheLoginThatSwitchedItOn)
{
    Login("pilot", "p");
    Ask(Light(1));
    ASSERT_TRUE(LightOn());
    Login("viewer", "v");
    Ask(Light(0));
    EXPECT_TRUE(LightOn()) << "the viewer never switched it on";

    Login("pilot", "p");
    tagSimUser pilot = *m_world->FindUser("pilot");
    pilot.grants.clear();
    m_world->SetUser(pilot);
    DorvanRunPending(m_dorvan);
    Ask(Move());
    ASSERT_EQ(DorvanChannelState(m_dorvan, "D1", 1).ptzCommands, 0) << "the pilot controls the DVR no more";
    Ask(Light(1));
    Ask(Light(0));
    EXPECT_FALSE(LightOn());
    Ask(Light(1));
    EXPECT_FALSE(LightOn()) << "switched on again, it is something new";
}

} // namespace
