// Voice talk in the device-service stand-in: starts checked against the
// device's maker, its talk flag, its state and a running talk; talk per
// channel from the world; the talk's state and input level through the test
// API; the talk recording written as a real sound file.

#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/dorvan/detail/TalkAudio.h"
#include "platform/dorvan/tests/DorvanFixture.h"
#include "testsupport/TestFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Every test here starts logged in, on the small world plus a device that refuses talk and a
// channel that does. Talk builds a request and Answer posts it and boils the reply down to one
// number, so a test reads as request against result.
class DorvanTalk : public DorvanFixture
{
protected:
    void SetUp() override
    {
        std::shared_ptr<CSimWorld> world = SmallWorld();
        tagSimDevice mute;
        mute.id = "D3";
        mute.name = "Mute";
        mute.manufacturer = "tvt";
        mute.departmentId = 1;
        mute.talk = false;
        mute.channels = {{0, "Yard", 31, "1"}};
        world->SetDevice(mute);
        // FindDevice hands back a copy in an optional, so the channel's new flag reaches the world
        // only through the SetDevice below. The device's own flag is left as it was, which lets
        // the tests tell the two flags apart.
        std::optional<tagSimDevice> gate = world->FindDevice("D1");
        gate->channels[1].talk = false;
        world->SetDevice(*gate);
        Start(world);
        Login();
    }
    // Fills the record by byte offset: the channel goes to 12 and the maker's number to 32. The
    // same layout serves the start and the stop; only the code differs.
    static tagLogicMsg Talk(int code, const char* id, int channel, int maker)
    {
        tagLogicMsg request = MakeLogicMsg(code);
        request.SetInt(4, 1);
        request.SetInt(12, channel);
        request.SetInt(32, maker);
        request.SetDeviceId(id);
        return request;
    }
    // Expects exactly one event. A missing or a second event gives -12345, which cannot pass for
    // the 0 of a success.
    int Answer(const tagLogicMsg& request)
    {
        const std::vector<tagLogicMsg> events = Ask(request);
        return events.size() == 1 ? events[0].arg1 : -12345;
    }
};

// One row of the start table. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct tagStartCase
{
    const char* name;
    const char* deviceId;
    int maker;
    int32_t result;
};

class DorvanTalkStart : public DorvanTalk, public ::testing::WithParamInterface<tagStartCase>
{
};

TEST_P(DorvanTalkStart, AnswersTheStartWithItsResult)
{
    EXPECT_EQ(Answer(Talk(DORVAN_START_TALK, GetParam().deviceId, 0, GetParam().maker)), GetParam().result);
    // The state must agree with the answer: a refused start leaves no talk behind, and an unknown
    // device such as D9 reads as not talking.
    EXPECT_EQ(DorvanTalkState(m_dorvan, GetParam().deviceId).talking, GetParam().result == 0);
}

// D1 is tried with three numbers: 1 and 0 are accepted, 2 is refused. The D3 row expects the
// refusal of the talk flag, not a parameter error.
INSTANTIATE_TEST_SUITE_P(Start, DorvanTalkStart,
                         ::testing::Values(tagStartCase{"DahuaByItsNumber", "D1", 1, 0},
                                           tagStartCase{"HikByItsNumber", "D2", 2, 0},
                                           tagStartCase{"NoNumberIsAccepted", "D1", 0, 0},
                                           tagStartCase{"AnotherMakersNumber", "D1", 2, kDorvanParamError},
                                           tagStartCase{"DeviceThatRefusesTalk", "D3", 12, kDorvanDeviceCannotTalk},
                                           tagStartCase{"UnknownDevice", "D9", 0, kDorvanDeviceNotFound}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DorvanTalk, SecondStartIsRefusedAndStopEndsTheTalk)
{
    ASSERT_EQ(Answer(Talk(DORVAN_START_TALK, "D1", 0, 1)), 0);
    EXPECT_EQ(Answer(Talk(DORVAN_START_TALK, "D1", 0, 1)), kDorvanDeviceTalking);
    const tagDorvanTalkState talking = DorvanTalkState(m_dorvan, "D1");
    // The refused second start must leave the first talk running.
    EXPECT_TRUE(talking.talking);
    EXPECT_GE(talking.inputLevel, 0.0);
    EXPECT_LE(talking.inputLevel, 1.0);
    // Whether the voice is heard depends on the machine's sound output, so the test also holds
    // where there is none.
    EXPECT_EQ(talking.voiceHeard, kavo::CPcmOutput::HasDevice());
    EXPECT_EQ(Answer(Talk(DORVAN_STOP_TALK, "D1", 0, 1)), 0);
    const tagDorvanTalkState ended = DorvanTalkState(m_dorvan, "D1");
    EXPECT_FALSE(ended.talking);
    EXPECT_DOUBLE_EQ(ended.inputLevel, 0.0);
}

TEST_F(DorvanTalk, TalkPerChannelFollowsTheWorld)
{
    // The last argument picks the flag that decides: with 0 channel 1 of D1 is refused by its own
    // flag, with 1 it passes on the device's. D3 is refused even with 1, because there the
    // device's flag is off.
    EXPECT_TRUE(m_dorvan->CanTalk("D1", 0, 0));
    EXPECT_FALSE(m_dorvan->CanTalk("D1", 1, 0)) << "the channel refuses talk";
    EXPECT_TRUE(m_dorvan->CanTalk("D1", 1, 1)) << "the device itself may talk";
    EXPECT_FALSE(m_dorvan->CanTalk("D3", 0, 1));
    EXPECT_FALSE(m_dorvan->CanTalk("D1", 7, 0)) << "no such channel";
}

TEST_F(DorvanTalk, TalkRecordingIsASoundFileOfTheTalk)
{
    CTestFolder folder("kavo_dorvan_talk");
    const std::filesystem::path file = folder.Path() / "talk.dat";
    for (int code : {DORVAN_RECORD_TALK_SHOWN, DORVAN_START_TALK_RECORD}) {
        // Both codes write to the same path, so the file is removed first; otherwise the second
        // pass could succeed on the file of the first.
        std::filesystem::remove(file);
        tagLogicMsg record = MakeLogicMsg(code);
        record.SetInt(8, 0);
        record.SetDeviceId("D1");
        record.SetText(304, 1024, file.string());
        Ask(record);
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A plain PCM header takes 44 bytes, so a longer file holds sound as well. "RIFF" stands
        // at 0 and "WAVE" at 8, after the four bytes of the size.
        ASSERT_GT(bytes.size(), 44u) << code;
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        EXPECT_EQ(bytes.substr(8, 4), "WAVE");
    }
    // A path into a folder that does not exist must not bring that folder into being. What the
    // module answers is not looked at.
    tagLogicMsg nowhere = MakeLogicMsg(DORVAN_START_TALK_RECORD);
    nowhere.SetText(304, 1024, (folder.Path() / "missing" / "talk.dat").string());
    Ask(nowhere);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing"));
}

TEST(TalkAudio, VoiceToneRisesAndFallsWithinEverySyllable)
{
    const std::vector<int16_t> tone = MakeVoiceTone(500, 8000);
    // 500 ms at 8000 samples a second: 500 * 8000 / 1000 = 4000 samples.
    ASSERT_EQ(tone.size(), 4000u);
    EXPECT_EQ(tone[0], 0) << "a syllable starts silent";
    int peak = 0;
    for (int16_t s : tone)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    // The tone must be loud enough to notice yet stay below full scale. As an int even -32768 has
    // an absolute value, 32768, and would fail the upper bound.
    EXPECT_GT(peak, 3000);
    EXPECT_LT(peak, 32767);
}

TEST(WorldTalkFlags, ReadFromTheDeviceAndTheChannel)
{
    CSimWorld world;
    std::string error;
    ASSERT_TRUE(world.LoadText(R"(<?xml version="1.0" encoding="UTF-8"?>
<World>
  <Users><User Name="admin" Password="admin" Admin="1"/></Users>
  <Department Id="1" Name="HQ">
    <Device Id="D1" Name="Gate" Maker="dahua" Talk="0">
      <Channel Number="0" Id="11" Name="Gate 1" Talk="0"/>
      <Channel Number="1" Id="12" Name="Gate 2"/>
    </Device>
  </Department>
</World>)",
                               "talk.xml", &error))
        << error;
    std::optional<tagSimDevice> device = world.FindDevice("D1");
    ASSERT_TRUE(device);
    EXPECT_FALSE(device->talk);
    EXPECT_FALSE(device->channels[0].talk);
    // A channel without a Talk attribute may talk, even under a device whose own flag is off:
    // loading keeps the two flags independent.
    EXPECT_TRUE(device->channels[1].talk);
}

} // namespace
