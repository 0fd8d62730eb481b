#include "tvwall/TNLAlarm.h"
#include "tvwall/TNLVMSOperate.h"
#include "tvwall/TunnelRequest.h"

#include "core/context/CommonData.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/World.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// The admin is logged in to a platform holding VMS 5003, CDS receivers 41
// and 42 and a recorder whose channel 0 has the platform id 1001: the
// screens, receivers and the channel the requests name are his.
class TunnelRequest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The world has to be loaded before the context is built on it, and a text that does not
        // load ends the set-up with the reason.
        auto world = std::make_shared<CSimWorld>();
        std::string error;
        ASSERT_TRUE(world->LoadText(R"(<World><Users><User Name="admin" Password="admin" Admin="1"/></Users>
<Department Id="1" Name="HQ">
  <Server Id="5003" Name="Wall" Type="VMS" Ip="10.0.0.3" Port="9100"/>
  <Server Id="41" Name="Centre 41" Type="CDS" Ip="10.0.0.41" Port="9000"/>
  <Server Id="42" Name="Centre 42" Type="CDS" Ip="10.0.0.42" Port="9000"/>
  <Device Id="100" Name="Hall" Type="DVR" Maker="dahua"><Channel Number="0" Id="1001" Name="Hall 1"/></Device>
</Department></World>)",
                                    "tunnel", &error))
            << error;
        m_context = CTestContextBuilder().World(world).Directory().Build();
        ASSERT_NE(m_context->m_dorvan, nullptr);
        SendAdminLogin(*m_context);
        // Lets the login run through before the directory is reloaded, because what the directory
        // shows depends on the user being logged in.
        DorvanRunPending(StandIn(*m_context));
        ASSERT_GE(GetOrgDirectory(m_context.get())->Reload(), 0);
        // The login and the reload may have posted requests and used blocks of their own, so the
        // list is emptied and the counts are taken last.
        DorvanClearPostedRequests(StandIn(*m_context));
        m_before = DorvanBlockCounts();
    }

    CTestContext m_context;
    // The block counts at the end of SetUp. They are running totals, so tests compare differences,
    // not absolute numbers.
    tagDorvanBlockCounts m_before;
};

TEST_F(TunnelRequest, ScreenRequestCarriesTheTextInABlockFreedOnce)
{
    CTNLVMSOperate message;
    message.SendType = VMS_SEND_REPLACE;
    message.SetScreenFlag(2, true);
    message.SetWindowNum(1);
    message.m_Windows[0]->AddChannel(1001, 0, 10, 0, 3);
    // The test never calls Build itself; the text compared below exists because sending builds it.
    ASSERT_TRUE(SendTunnelRequest(message, DORVAN_TV_WALL_OPERATE, 5003));
    const std::vector<tagLogicMsg> posted = DorvanPostedRequests(StandIn(*m_context));
    // The texts are in the order of the posted requests, so the same index belongs to both lists.
    // They can still be read although the blocks have been freed.
    const std::vector<std::string> texts = DorvanPostedBlockTexts(StandIn(*m_context));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].code, DORVAN_TV_WALL_OPERATE);
    EXPECT_EQ(posted[0].GetInt(TunnelField::kReceiver), 5003);
    EXPECT_NE(posted[0].GetInt(TunnelField::kText), 0);
    EXPECT_EQ(texts[0], message.GetText());
    const tagDorvanBlockCounts after = DorvanBlockCounts();
    EXPECT_EQ(after.taken - m_before.taken, 1u);
    EXPECT_EQ(after.freed - m_before.freed, 1u);
    // One block taken and one freed could still hide a second free of the same block, which would
    // be counted here.
    EXPECT_EQ(after.badFrees, m_before.badFrees);
}

TEST_F(TunnelRequest, AlarmReceiverAndTalkNoticeOffsets)
{
    CTNLAlarm alarm;
    ASSERT_TRUE(SendTunnelRequest(alarm, DORVAN_TUNNEL_ALARM, 41));
    CTNLAlarmVerify verify;
    ASSERT_TRUE(SendTunnelRequest(verify, DORVAN_TUNNEL_ALARM_VERIFY, 42));
    CTNLVMSOperate talk;
    talk.SendType = VMS_SEND_TALK_STARTED;
    // The talk notice is given receiver 43 but its request carries 0 in the receiver field, unlike
    // the two alarm requests, which carry 41 and 42.
    ASSERT_TRUE(SendTunnelRequest(talk, DORVAN_TALK_NOTICE, 43));
    const std::vector<tagLogicMsg> posted = DorvanPostedRequests(StandIn(*m_context));
    const std::vector<std::string> texts = DorvanPostedBlockTexts(StandIn(*m_context));
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].GetInt(TunnelField::kReceiver), 41);
    EXPECT_EQ(posted[1].GetInt(TunnelField::kReceiver), 42);
    EXPECT_EQ(posted[2].GetInt(TunnelField::kReceiver), 0);
    // The texts are told apart by their command number, which proves that each request got the
    // block of its own message.
    EXPECT_EQ(GetTunnelCmdType(texts[0].c_str()), TUNNEL_CMD_ALARM);
    EXPECT_EQ(GetTunnelCmdType(texts[1].c_str()), TUNNEL_CMD_ALARM_VERIFY);
    EXPECT_NE(texts[2].find("<SendType>6</SendType>"), std::string::npos);
    // One block for each of the three messages, the notice without a receiver included.
    EXPECT_EQ(DorvanBlockCounts().freed - m_before.freed, 3u);
}

// A message whose text cannot be built (memory ran out).
class UnbuildableMessage : public CTNLAlarm
{
public:
    // Reports failure the way a message does whose buffer could not be allocated.
    bool Build() override { return false; }
};

TEST_F(TunnelRequest, UnbuiltMessageSendsNothing)
{
    UnbuildableMessage message;
    EXPECT_FALSE(SendTunnelRequest(message, DORVAN_TUNNEL_ALARM, 41));
    EXPECT_TRUE(DorvanPostedRequests(StandIn(*m_context)).empty());
    // An unchanged count means the build comes before the block is taken, so a failed message
    // leaves nothing to give back.
    EXPECT_EQ(DorvanBlockCounts().taken, m_before.taken);
}

} // namespace
