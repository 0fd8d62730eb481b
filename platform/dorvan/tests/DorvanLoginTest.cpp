/*
 * Checks what a login brings back from the module and what the organisation tree holds afterwards.
 * A refused login must leave a single answer and an empty tree; an accepted one raises a fixed
 * series of events, after which FillOrganization hands out departments, devices and the user's
 * rights. World data is changed through m_world, and the events this raises are read with Take
 * once DorvanRunPending has let the module work.
 */
#include "platform/dorvan/tests/DorvanFixture.h"
#include "platform/testing/CaseName.h"

#include <ostream>

#include <algorithm>

using DorvanLogin = DorvanFixture;

// One refused login: check goes into the request as the outcome of the client's own check, and
// expected is the code the module must answer.
struct LoginCase
{
    const char* user;
    const char* password;
    int check;
    int32_t expected;
};

// Named in test output (the raw bytes would include padding).
void PrintTo(const LoginCase& c, std::ostream* os)
{
    *os << c.user << " check " << c.check;
}


class DorvanLoginRefusal : public DorvanFixture, public testing::WithParamInterface<LoginCase>
{
};

// The refusal's code stands in result and again in arg1, and no second event may follow. The tree
// handed in must come back without a department, so a caller that overlooks the -1 shows nothing.
TEST_P(DorvanLoginRefusal, AnswersOnlyEvent101WithTheCodeAtFourAndEight)
{
    const LoginCase c = GetParam();
    std::vector<tagLogicMsg> events = Ask(LoginRequest(c.user, c.password, c.check));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, DORVAN_LOGIN);
    EXPECT_EQ(events[0].result, c.expected);
    EXPECT_EQ(events[0].arg1, c.expected);
    EXPECT_FALSE(m_dorvan->IsOrganizationReady());
    orgtest::Organization root;
    EXPECT_EQ(m_dorvan->FillOrganization(&root), -1);
    EXPECT_EQ(root.GetDepartmentCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DorvanLoginRefusal,
                         testing::Values(LoginCase{"nobody", "x", 0, 423}, LoginCase{"admin", "wrong", 0, 424},
                                         LoginCase{"locked", "x", 0, 426},
                                         // The client's own user check failed: refused with its code.
                                         LoginCase{"admin", "admin", 425, 425}),
                         kavo::test::PrintedName());

TEST_F(DorvanLogin, SuccessAnswers101Then103ThenOrganisationOnTheModulesThread)
{
    std::vector<tagLogicMsg> events = Ask(LoginRequest("admin", "admin"));
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].code, DORVAN_LOGIN);
    EXPECT_EQ(events[0].result, 0);
    EXPECT_EQ(events[1].code, DORVAN_PLATFORM_CONNECTION);
    EXPECT_EQ(events[1].arg1, 2);
    EXPECT_EQ(events[1].arg2, 0);
    EXPECT_EQ(events[2].code, DORVAN_ORGANISATION_CHANGED);
    // Then the map description may be asked for.
    EXPECT_EQ(events[3].code, DORVAN_PLATFORM_CONNECTION);
    EXPECT_EQ(events[3].arg1, 1);
    EXPECT_EQ(events[3].arg2, 2);
    EXPECT_TRUE(m_dorvan->IsOrganizationReady());
    // The thread ids the fixture gathered must differ from the test's own, so a handler cannot
    // count on running on the thread that posted the request.
    for (std::thread::id id : m_eventThreads)
        EXPECT_NE(id, std::this_thread::get_id());

    // The login line names the user and never the password.
    std::vector<std::string> lines = Lines();
    auto login = std::find_if(lines.begin(), lines.end(),
                              [](const std::string& l) { return l.find("Op=CMS_Login") != std::string::npos; });
    ASSERT_NE(login, lines.end());
    EXPECT_NE(login->find("\nRet=0\nUser=admin\nIp=127.0.0.1"), std::string::npos);
    EXPECT_EQ(login->rfind("Time=", 0), 0u);
    // "User=admin" has 10 characters, so the search starts just behind the user name. Name and
    // password are both admin here, so a second admin in the line would be the password.
    EXPECT_EQ(login->find("admin", login->find("User=admin") + 10), std::string::npos);
}

TEST_F(DorvanLogin, FillsTheOrganisationThroughTheNodeOperations)
{
    Login();
    orgtest::Organization root;
    ASSERT_EQ(m_dorvan->FillOrganization(&root), 0);

    ASSERT_EQ(root.GetDepartmentCount(), 1);
    auto* hq = static_cast<orgtest::Department*>(root.GetDepartmentAt(root.GetFirstDepartmentIndex()));
    EXPECT_STREQ(hq->departmentName, "HQ");
    EXPECT_EQ(hq->parent, &root);
    ASSERT_EQ(hq->GetDepartmentCount(), 1);
    auto* gate = static_cast<orgtest::Department*>(hq->GetDepartmentAt(0));
    EXPECT_EQ(gate->departmentId, 2);
    EXPECT_EQ(hq->GetAlarmHostCount(), 1);
    EXPECT_EQ(hq->GetServerCount(), 1);
    EXPECT_EQ(gate->GetIDmsCount(), 1);

    std::vector<orgtest::Device*> devices;
    orgtest::CollectDevices(&root, &devices);
    ASSERT_EQ(devices.size(), 2u);
    orgtest::Device* d1 = devices[0];
    EXPECT_STREQ(d1->deviceId, "D1");
    EXPECT_STREQ(d1->manufacturer, "dahua");
    EXPECT_EQ(d1->rights.listed, 1);
    EXPECT_EQ(d1->rights.channelLiveView[1], 1);
    ASSERT_EQ(d1->GetChannelCount(), 2);
    auto* channel = static_cast<orgtest::Channel*>(d1->GetChannelAt(1));
    EXPECT_EQ(channel->channelId, 12);
    EXPECT_STREQ(channel->channelName, "Gate 2");
    EXPECT_STREQ(channel->channelType, "3");
    EXPECT_EQ(d1->GetAlarmInCount(), 1);
    EXPECT_STREQ(devices[1]->deviceType, "IPC");
}

TEST_F(DorvanLogin, RightsFollowTheUsersGrants)
{
    tagSimUser guard = *m_world->FindUser("guard");
    // Bit n stands for input n: 0b10 withholds input 0 and grants input 1, which the two
    // alarmInputRight checks below confirm.
    guard.grants[0].inputs = 0b10;
    m_world->SetUser(guard);
    Login("guard", "g1");
    orgtest::Organization root;
    ASSERT_EQ(m_dorvan->FillOrganization(&root), 0);
    std::vector<orgtest::Device*> devices;
    orgtest::CollectDevices(&root, &devices);
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]->rights.listed, 1);
    EXPECT_EQ(devices[0]->rights.channelLiveView[0], 1);
    EXPECT_EQ(devices[0]->rights.channelLiveView[1], 0);
    EXPECT_EQ(devices[0]->rights.alarmInputRight[0], 0) << "an input his grant withholds";
    EXPECT_EQ(devices[0]->rights.alarmInputRight[1], 1);
    // The device without a grant is still collected from the tree; listed tells it apart, not its
    // absence.
    EXPECT_EQ(devices[1]->rights.listed, 0);
}

TEST_F(DorvanLogin, OrganisationChangesAnswer402)
{
    Login();
    // Drops the login's own events, so the one event expected below can come only from the renamed
    // device.
    Take();
    tagSimDevice device = *m_world->FindDevice("D2");
    device.name = "Lobby 2";
    m_world->SetDevice(device);
    DorvanRunPending(m_dorvan);
    std::vector<tagLogicMsg> events = Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, DORVAN_ORGANISATION_CHANGED);
}
