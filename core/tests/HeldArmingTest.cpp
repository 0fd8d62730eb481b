// Arming asked before the user's first organisation came: the door holds
// it, with every reset, disarm and by-pass asked meanwhile from any thread,
// and carries them out in the order they were asked once a fill gives the
// grants; what was asked last wins. The default operator of the shipped
// world logs in; his camera 2001's motion alarm is the one armed.

#include "core/events/EventRouting.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "testsupport/DoneFill.h"
#include "testsupport/TestContext.h"
#include "testsupport/WorldRoad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kMotion = 3;

class HeldArming : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder()
                        .World(ShippedWorld())
                        .Directory()
                        .Routing([this](CCommonData& context) -> std::unique_ptr<IEventRouter> {
                            tagRouterParts router;
                            router.startReload = ReloadAtOnce([this, &context] {
                                COrganizationDirectory* directory = GetOrgDirectory(&context);
                                const int first = directory ? directory->Reload() : -1;
                                if (m_afterReload)
                                    m_afterReload();
                                return first;
                            });
                            return std::make_unique<CEventRouting>(context, std::move(router));
                        })
                        .Parts([this](tagContextParts& parts) {
                            parts.refusalLog = [this](const std::string& line) { m_refusals.push_back(line); };
                        })
                        .Build();
        m_context->CreateMsgWnd(nullptr);
        SendLogin(*m_context, "operator", "operator");
        // The login is answered; its organisation is not routed yet.
        DorvanRunPending(StandIn(*m_context));
    }

    static TreeArmRecord Motion(const char* deviceId, bool on)
    {
        TreeArmRecord record{};
        std::strcpy(record.deviceId, deviceId);
        record.channel = 0;
        record.alarmCode = kMotion;
        record.deviceClass = 1;
        record.on = on;
        return record;
    }

    int Arm(bool on)
    {
        const TreeArmRecord record = Motion("2001", on);
        return m_context->m_dorvan->SetArming(&record, 1);
    }

    bool Armed()
    {
        char state = 0;
        StandIn(*m_context)->GetAlarmState("2001", 0, kMotion, &state, 1);
        return state != 0;
    }

    CTestContext m_context;
    std::vector<std::string> m_refusals;
    std::function<void()> m_afterReload;
};

// What is asked in turn before the organisation, and whether 2001 ends armed.
struct HeldCase
{
    const char* name;
    std::vector<char> asked;   // 'a' arm, 'd' disarm, 'r' reset
    bool armed;
};

class HeldArmingOrder : public HeldArming, public ::testing::WithParamInterface<HeldCase>
{
};

TEST_P(HeldArmingOrder, WhatWasAskedLastWins)
{
    for (char ask : GetParam().asked)
        EXPECT_EQ(ask == 'r' ? m_context->m_dorvan->ResetArming() : Arm(ask == 'a'), 0);
    EXPECT_FALSE(Armed()) << "nothing reaches the module before the grants are known";

    AnswerAndRoute(*m_context);
    EXPECT_EQ(Armed(), GetParam().armed);
    EXPECT_TRUE(m_refusals.empty());
}

const HeldCase kHeldCases[] = {
    {"ArmThenReset", {'a', 'r'}, false},
    {"ResetThenArm", {'r', 'a'}, true},
    {"ArmThenDisarm", {'a', 'd'}, false},
    {"DisarmThenArm", {'d', 'a'}, true},
};

INSTANTIATE_TEST_SUITE_P(Asked, HeldArmingOrder, ::testing::ValuesIn(kHeldCases),
                         [](const ::testing::TestParamInfo<HeldCase>& info) { return info.param.name; });

// A worker disarms while the organisation loads: after the directory has
// its grants, before the held arming is carried out. The disarm was asked
// last and stands.
TEST_F(HeldArming, ADisarmFromAWorkerDuringTheLoadIsCarriedOutAfterTheHeldArming)
{
    EXPECT_EQ(Arm(true), 0);
    m_afterReload = [this] { std::thread([this] { Arm(false); }).join(); };
    AnswerAndRoute(*m_context);
    EXPECT_FALSE(Armed());
}

TEST_F(HeldArming, WithoutADisarmTheHeldArmingIsCarriedOutWhenTheOrganisationLoads)
{
    EXPECT_EQ(Arm(true), 0);
    m_afterReload = [this] { std::thread([this] { EXPECT_EQ(Arm(true), 0); }).join(); };
    AnswerAndRoute(*m_context);
    EXPECT_TRUE(Armed());
}

// Armings asked from a worker while the interface thread loads the
// organisation keep their order whichever side of the load they fall on.
TEST_F(HeldArming, ArmingsFromAWorkerWhileTheOrganisationLoadsKeepTheirOrder)
{
    std::thread worker([this] {
        for (int i = 0; i < 200; ++i)
            Arm(i % 2 == 0);
    });
    AnswerAndRoute(*m_context);
    worker.join();
    AnswerAndRoute(*m_context);
    EXPECT_FALSE(Armed()) << "the last asked was a disarm";
    EXPECT_TRUE(m_refusals.empty());
}

// A fill that fails tells the door nothing of his grants: the armings wait
// on, refused against nothing, for the organisation change that follows the
// login, whose fill succeeds.
TEST_F(HeldArming, AFillThatFailsLeavesTheArmingsHeldForTheNextThatSucceeds)
{
    EXPECT_EQ(Arm(true), 0);
    DorvanFailNextFill(StandIn(*m_context));
    AnswerAndRoute(*m_context);
    EXPECT_TRUE(Armed());
    // The program's log tells only of the fill that failed.
    for (const std::string& line : m_refusals)
        EXPECT_NE(line.find("Op=DevOrg_Change"), std::string::npos)
            << "nothing refused against an organisation that did not come: " << line;
}

} // namespace
