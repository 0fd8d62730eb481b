// What the default operator of the shipped world put on the Control Room
// VMS's screens when his grants change: only what his own accepted sends
// put there and is there still is taken off; what the admin put on the same
// screens from his own client runs on, whatever the operator may show.

#include "core/context/RequestDoor.h"
#include "core/tests/RequestDoorFixture.h"
#include "platform/dorvan/DorvanLogOps.h"
#include "platform/testing/Pump.h"
#include "platform/win/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kControlRoom = 9001;
// SendType of a VMS-operate message: an alarm's, a replace, an added round.
constexpr int kAlarmSend = 0;
constexpr int kReplace = 1;
constexpr int kAddRound = 2;
// How long the door waits for the answer to a question of its own.
constexpr ULONGLONG kQuestionBoundMs = 30'000;

const std::wstring kNotWithdrawn =
    L"A TV wall screen did not take off what you may no longer show; it may still show it.";
const std::wstring kUnmarked =
    L"A TV wall server does not tell what of its screens is yours; they may still show what you may no longer show.";

using Shown = std::vector<std::string>;

class RequestDoorScreens : public CRequestDoorFixture
{
protected:
    // What the door tells the user goes where the context's sink would take it.
    void SetUp() override
    {
        CRequestDoorFixture::SetUp();
        m_context->GetRequestDoor().SetNotice([this](const wchar_t* text) {
            std::lock_guard hold(m_lock);
            m_notices.emplace_back(text);
        });
    }

    // What the door told, once the interface thread has had its turn.
    std::vector<std::wstring> Notices()
    {
        kavo::test::PumpEvents();
        std::lock_guard hold(m_lock);
        return m_notices;
    }

    Shown Screen(int screen) { return m_world->ScreenContent(std::to_string(kControlRoom), screen); }

    void Send(int screen, int sendType, const std::vector<std::string>& devices)
    {
        const tagLogicMsg send = WallSend(kControlRoom, screen, sendType, devices);
        EXPECT_EQ(Door().PostRequest(&send), 0);
    }

    // The admin's sends from his own client, as the VMS keeps them: each
    // camera marked with the login that put it there.
    void AdminPuts(int screen, const std::vector<std::string>& devices, bool add)
    {
        std::vector<tagSimScreenChannel> entries;
        for (const std::string& device : devices)
            entries.push_back({device + ":0", 10, "admin@client-console"});
        m_world->SetScreenChannels(std::to_string(kControlRoom), screen, entries, add);
    }

    // The configuration module saves the operator's grants at once, as the
    // user page does, and the change reaches the client.
    void ChangeGrants(const std::vector<std::string>& taken, const std::vector<std::string>& given)
    {
        tagSimUser user = *m_world->FindUser("operator");
        std::erase_if(user.grants, [&](const tagSimGrant& grant) {
            return std::find(taken.begin(), taken.end(), grant.deviceId) != taken.end();
        });
        for (const std::string& device : given)
            user.grants.push_back(tagSimGrant{device});
        m_world->SetUser(user);
        Settle();
    }

    // The wall's withdrawals the door asked of the module.
    std::vector<std::string> Withdrawals() { return WallTexts("<SendType>4<"); }
    // The questions of what a screen shows.
    std::vector<std::string> Questions() { return WallTexts("<SendType>3<"); }

    std::vector<std::string> WallTexts(const std::string& sendType)
    {
        std::vector<std::string> sent;
        const std::vector<tagLogicMsg> requests = DorvanPostedRequests(Module());
        const std::vector<std::string> texts = DorvanPostedBlockTexts(Module());
        for (std::size_t i = 0; i < requests.size() && i < texts.size(); ++i)
            if (requests[i].code == DORVAN_TV_WALL_OPERATE && texts[i].find(sendType) != std::string::npos)
                sent.push_back(texts[i]);
        return sent;
    }

    // The module answers and the client routes until a few rounds in a row
    // ask the module nothing new; false when that never comes.
    bool SettleUntilQuiet()
    {
        std::size_t asked = DorvanPostedRequests(Module()).size();
        for (int round = 0, quiet = 0; round < 60; ++round) {
            AnswerAndRoute(*m_context);
            const std::size_t now = DorvanPostedRequests(Module()).size();
            quiet = now == asked ? quiet + 1 : 0;
            asked = now;
            if (quiet == 3)
                return true;
        }
        return false;
    }

    // The log lines telling that a screen still shows what was withdrawn.
    std::vector<std::string> NotWithdrawnLines()
    {
        std::vector<std::string> lines;
        // The screen's own lines; the text told once has a line of its own.
        for (const std::string& line : Refusals())
            if (line.find(std::string("Op=") + DorvanLogOpName(DorvanLogOp::WallPacket) + "\nRet=-1\n") !=
                    std::string::npos &&
                line.find("\nSevId=") != std::string::npos)
                lines.push_back(line);
        return lines;
    }

    void ExpectNoAnswerReachedTheClient()
    {
        for (const tagLogicMsg& event : Events())
            EXPECT_NE(event.code, DORVAN_TV_WALL_SEND) << "the door's own questions are answered to the door";
    }

    std::vector<std::wstring> m_notices;
};

// The admin replaced what the operator sent to screen 1 with Window IPC 7
// (5007, not the operator's) and Gate IPC 1: a grant taken that he had no
// use of changes nothing there; Gate IPC 1 taken from him leaves the admin's
// Gate IPC 1 on, while the screen that still shows his own loses it.
TEST_F(RequestDoorScreens, TheAdminsReplacingContentOnAScreenHeSentToRunsOn)
{
    Send(0, kReplace, {"2002"});
    Send(1, kReplace, {"2001"});
    Settle();
    AdminPuts(1, {"5007", "2001"}, false);
    Forget();

    ChangeGrants({"2003"}, {});
    EXPECT_EQ(Screen(1), (Shown{"5007:0", "2001:0"}));
    EXPECT_EQ(Screen(2), Shown{"2001:0"});
    EXPECT_TRUE(Withdrawals().empty());

    ChangeGrants({"2001"}, {});
    EXPECT_EQ(Screen(1), (Shown{"5007:0", "2001:0"})) << "nothing of his shows there";
    EXPECT_TRUE(Screen(2).empty()) << "his own Gate IPC 1 goes";
    EXPECT_EQ(Withdrawals().size(), 1u);
    ExpectNoAnswerReachedTheClient();
}

// The admin added Window IPC 7 and Gate IPC 1 to the round the operator
// sent: only the operator's Gate IPC 1 goes.
TEST_F(RequestDoorScreens, TheAdminsCamerasAddedBesideHisRunOn)
{
    Send(0, kReplace, {"2001", "2002"});
    Settle();
    AdminPuts(1, {"5007", "2001"}, true);
    ASSERT_EQ(Screen(1), (Shown{"2001:0", "2002:0", "5007:0", "2001:0"}));

    ChangeGrants({"2001"}, {});
    EXPECT_EQ(Screen(1), (Shown{"2002:0", "5007:0", "2001:0"}));
    ExpectNoAnswerReachedTheClient();
}

// A grant given takes nothing of his: the wall is left as it is, the
// admin's Window IPC 7 beside his Barrier IPC 2 included; taken again with
// one of his in the same change, only his goes.
TEST_F(RequestDoorScreens, AGrantGivenChangesNothingOnTheWall)
{
    Send(0, kReplace, {"2001", "2002"});
    Settle();
    AdminPuts(1, {"5007"}, true);
    Forget();

    ChangeGrants({}, {"5008"});
    EXPECT_EQ(Screen(1), (Shown{"2001:0", "2002:0", "5007:0"}));
    EXPECT_TRUE(Withdrawals().empty());
    EXPECT_TRUE(Refusals().empty());

    ChangeGrants({"5008", "2001"}, {});
    EXPECT_EQ(Screen(1), (Shown{"2002:0", "5007:0"}));
}

// The platform took Gate IPC 1 away before the client heard of it: his send
// of it to screen 1 passes the door on the grants it knew and is refused by
// the platform, so nothing of his shows there; the admin then puts Gate IPC
// 1 on that screen, and it runs on when the change reaches the client. What
// his accepted send put on screen 2 before goes.
TEST_F(RequestDoorScreens, ARefusedSendDoesNotMakeTheScreenHis)
{
    Send(1, kReplace, {"2001"});
    Settle();
    ASSERT_EQ(Screen(2), Shown{"2001:0"});
    tagSimUser user = *m_world->FindUser("operator");
    std::erase_if(user.grants, [](const tagSimGrant& grant) { return grant.deviceId == "2001"; });
    m_world->SetUser(user);
    DorvanRunPending(Module());
    Send(0, kReplace, {"2001"});
    DorvanRunPending(Module());
    ASSERT_TRUE(Screen(1).empty()) << "the platform refused his send";
    AdminPuts(1, {"2001"}, false);

    Settle();
    EXPECT_EQ(Screen(1), Shown{"2001:0"});
    EXPECT_TRUE(Screen(2).empty());
    ExpectNoAnswerReachedTheClient();
}

// The Control Room VMS taken from him, alone or in the same change as Gate
// IPC 1 (the user page saves all grants at once): what his alarm sent to
// screen 3 stops there, Barrier IPC 2 he keeps included; the admin's
// cameras on the same screen and on screen 1 run on.
TEST_F(RequestDoorScreens, WhatHisAlarmSentToAWallNoLongerHisStopsThere)
{
    const tagSimUser operatorAsShipped = *m_world->FindUser("operator");
    const std::vector<std::vector<std::string>> changes{{"9001"}, {"9001", "2001"}};
    for (const std::vector<std::string>& taken : changes) {
        SCOPED_TRACE(taken.size() == 1 ? "the wall alone" : "the wall and a camera");
        AdminPuts(1, {"5007"}, false);
        Send(2, kAlarmSend, {"2001", "2002"});
        Settle();
        AdminPuts(3, {"5008"}, true);
        ASSERT_EQ(Screen(3), (Shown{"2001:0", "2002:0", "5008:0"}));

        ChangeGrants(taken, {});
        EXPECT_EQ(Screen(3), Shown{"5008:0"});
        EXPECT_EQ(Screen(1), Shown{"5007:0"});
        ExpectNoAnswerReachedTheClient();

        m_world->SetUser(operatorAsShipped);
        Settle();
        Forget();
    }
}

// The platform gives no answer to a withdrawal: the screen is asked once
// more after it, and showing nothing of his withdrawn, it is left be.
TEST_F(RequestDoorScreens, AWithdrawalIsCheckedByAskingTheScreenOnceMore)
{
    Send(0, kReplace, {"2001", "2002"});
    Settle();
    Forget();

    ChangeGrants({"2001"}, {});
    ASSERT_TRUE(SettleUntilQuiet());
    EXPECT_EQ(Screen(1), Shown{"2002:0"});
    EXPECT_EQ(Withdrawals().size(), 1u);
    EXPECT_EQ(Questions().size(), 2u) << "the change's question and the check after the withdrawal";
    EXPECT_TRUE(NotWithdrawnLines().empty());
    ExpectNoAnswerReachedTheClient();
}

// A platform that refuses the first withdrawal: the check finds his Gate
// IPC 1 still on the screen, and the withdrawal sent again takes it off.
TEST_F(RequestDoorScreens, ARefusedWithdrawalIsSentAgain)
{
    Send(0, kReplace, {"2001", "2002"});
    Settle();
    AdminPuts(1, {"2001"}, true);
    Forget();
    DorvanRefuseWallWithdrawals(Module(), 1);

    ChangeGrants({"2001"}, {});
    ASSERT_TRUE(SettleUntilQuiet());
    EXPECT_EQ(Screen(1), (Shown{"2002:0", "2001:0"})) << "the admin's Gate IPC 1 runs on";
    EXPECT_EQ(Withdrawals().size(), 2u);
    EXPECT_TRUE(NotWithdrawnLines().empty());
    ExpectNoAnswerReachedTheClient();
}

// A platform that refuses every withdrawal: the withdrawal is sent again a
// bounded number of times, then the log tells that the screen still shows
// it, and the door asks no more.
TEST_F(RequestDoorScreens, AWithdrawalNeverCarriedOutIsToldAfterTheRetries)
{
    Send(0, kReplace, {"2001", "2002"});
    Settle();
    Forget();
    DorvanRefuseWallWithdrawals(Module(), 1000);

    ChangeGrants({"2001"}, {});
    ASSERT_TRUE(SettleUntilQuiet()) << "the door keeps asking";
    EXPECT_EQ(Screen(1), (Shown{"2001:0", "2002:0"}));
    EXPECT_EQ(Withdrawals().size(), 4u) << "the first and three more";
    const std::vector<std::string> told = NotWithdrawnLines();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told.front().find("SevId=9001\nNum=1"), std::string::npos) << told.front();
    ExpectNoAnswerReachedTheClient();
}

// A second change comes while the check after the first change's
// withdrawal is unanswered: both questions are the door's, neither answer
// reaches the client, and what both changes took of his goes.
TEST_F(RequestDoorScreens, AChangeWhileAWithdrawalIsCheckedIsNotTakenForTheCheck)
{
    Send(0, kReplace, {"2001", "2002"});
    Settle();
    AdminPuts(1, {"5007"}, true);
    Forget();
    tagSimUser user = *m_world->FindUser("operator");
    std::erase_if(user.grants, [](const tagSimGrant& grant) { return grant.deviceId == "2001"; });
    m_world->SetUser(user);
    for (int round = 0; round < 20 && Withdrawals().empty(); ++round)
        AnswerAndRoute(*m_context);
    ASSERT_EQ(Withdrawals().size(), 1u);

    ChangeGrants({"2002"}, {});
    ASSERT_TRUE(SettleUntilQuiet());
    EXPECT_EQ(Screen(1), Shown{"5007:0"});
    EXPECT_TRUE(NotWithdrawnLines().empty());
    ExpectNoAnswerReachedTheClient();
}

// A platform that refuses every withdrawal: the screen that still shows
// his Gate IPC 1 after the retries is told once, and not again when the
// next change finds it there still; once a change's withdrawal takes, one
// left undone later is told anew.
TEST_F(RequestDoorScreens, AWithdrawalNeverCarriedOutIsToldOnceUntilTheScreenTakesIt)
{
    Send(0, kReplace, {"2001", "2002"});
    Settle();
    Forget();
    DorvanRefuseWallWithdrawals(Module(), 1000);

    ChangeGrants({"2001"}, {});
    ASSERT_TRUE(SettleUntilQuiet());
    EXPECT_EQ(Notices(), std::vector<std::wstring>{kNotWithdrawn});
    ChangeGrants({"2003"}, {});
    ASSERT_TRUE(SettleUntilQuiet());
    EXPECT_EQ(Screen(1), (Shown{"2001:0", "2002:0"}));
    EXPECT_EQ(Notices().size(), 1u) << "told once while the screen shows it";
    EXPECT_EQ(NotWithdrawnLines().size(), 1u);

    DorvanRefuseWallWithdrawals(Module(), 0);
    ChangeGrants({"2016"}, {});
    ASSERT_TRUE(SettleUntilQuiet());
    EXPECT_EQ(Screen(1), Shown{"2002:0"}) << "the next change withdraws it again";
    DorvanRefuseWallWithdrawals(Module(), 1000);
    ChangeGrants({"2002"}, {});
    ASSERT_TRUE(SettleUntilQuiet());
    EXPECT_EQ(Notices(), (std::vector<std::wstring>{kNotWithdrawn, kNotWithdrawn}));
    ExpectNoAnswerReachedTheClient();
}

// The tour window asks the control room's second screen while the door
// asks the first after a change; the VMS leaves the platform as the
// window's answer comes, after the door's withdrawal and its check went out
// and before they reach the server: the check is never answered. Once it
// has waited its bound, not before, he is told that the screen may still
// show Gate IPC 1; the VMS back, the change asks again and it goes.
TEST_F(RequestDoorScreens, AWithdrawalWhoseCheckIsNeverAnsweredIsToldAfterItsBound)
{
    kavo::CFrozenClock clock;
    Send(0, kReplace, {"2001", "2002"});
    Settle();
    Forget();
    const tagSimServer vms = *m_world->FindServer(std::to_string(kControlRoom));
    tagSimUser user = *m_world->FindUser("operator");
    std::erase_if(user.grants, [](const tagSimGrant& grant) { return grant.deviceId == "2001"; });
    m_world->SetUser(user);
    for (int round = 0; round < 20 && Questions().empty(); ++round)
        AnswerAndRoute(*m_context);
    ASSERT_EQ(Questions().size(), 1u);
    m_onEvent = [&](const tagLogicMsg& event) {
        if (event.code == DORVAN_TV_WALL_SEND)
            m_world->RemoveServer(vms.id);
    };
    const tagLogicMsg windowsQuestion = WallSend(kControlRoom, 1, 3, {});
    ASSERT_EQ(Door().PostRequest(&windowsQuestion), 0);
    Settle();
    ASSERT_EQ(Withdrawals().size(), 1u);
    ASSERT_EQ(Screen(1), (Shown{"2001:0", "2002:0"}));

    // Events pass the door whatever they are: a camera going off- and online.
    kavo::CClock::Advance(kQuestionBoundMs - 1);
    m_world->SetDeviceOnline("2003", false);
    Settle();
    EXPECT_TRUE(Notices().empty()) << "the check may still be answered";
    kavo::CClock::Advance(1);
    m_world->SetDeviceOnline("2003", true);
    Settle();
    EXPECT_EQ(Notices(), std::vector<std::wstring>{kNotWithdrawn});
    EXPECT_EQ(NotWithdrawnLines().size(), 1u);

    m_world->SetServer(vms);
    ASSERT_TRUE(SettleUntilQuiet());
    EXPECT_EQ(Screen(1), Shown{"2002:0"});
}

// The screen's answer to the question a change asked (Gate IPC 1 taken)
// comes late: within the question's bound, at it, or a minute past it.
// Whenever it comes it is acted on: his Gate IPC 1 goes and Barrier IPC 2
// runs on. Within the bound nothing is told; at or past it, the events the
// module passes before the answer find the question unanswered, and he is
// told once that the screen may still show it.
struct tagLateAnswer
{
    const char* name;
    ULONGLONG after;
};

void PrintTo(const tagLateAnswer& late, std::ostream* out)
{
    *out << late.name;
}

class RequestDoorScreensLateAnswer : public RequestDoorScreens, public ::testing::WithParamInterface<tagLateAnswer>
{
};

TEST_P(RequestDoorScreensLateAnswer, IsActedOnByTheGrantsAsTheyAreWhenItComes)
{
    kavo::CFrozenClock clock;
    Send(0, kReplace, {"2001", "2002"});
    Settle();
    Forget();
    tagSimUser user = *m_world->FindUser("operator");
    std::erase_if(user.grants, [](const tagSimGrant& grant) { return grant.deviceId == "2001"; });
    m_world->SetUser(user);
    for (int round = 0; round < 20 && Questions().empty(); ++round)
        AnswerAndRoute(*m_context);
    ASSERT_EQ(Questions().size(), 1u);
    ASSERT_EQ(Screen(1), (Shown{"2001:0", "2002:0"}));

    const bool late = GetParam().after >= kQuestionBoundMs;
    kavo::CClock::Advance(GetParam().after);
    ASSERT_TRUE(SettleUntilQuiet());
    EXPECT_EQ(Screen(1), Shown{"2002:0"});
    EXPECT_EQ(Notices(), late ? std::vector<std::wstring>{kNotWithdrawn} : std::vector<std::wstring>{});
    ExpectNoAnswerReachedTheClient();
}

INSTANTIATE_TEST_SUITE_P(Answers, RequestDoorScreensLateAnswer,
                         ::testing::Values(tagLateAnswer{"WithinItsBound", kQuestionBoundMs - 1},
                                           tagLateAnswer{"AtItsBound", kQuestionBoundMs},
                                           tagLateAnswer{"AMinutePastIt", kQuestionBoundMs + 60'000}),
                         [](const ::testing::TestParamInfo<tagLateAnswer>& info) { return std::string(info.param.name); });

// The change's question is lost: the control room's VMS leaves the platform
// as it comes, and is back before the client has routed either. Found
// unanswered at its bound as the module's events pass, not before, the
// question is told once and asked again, and the answer to that takes his
// Gate IPC 1 off, with nothing routed meanwhile.
TEST_F(RequestDoorScreens, AQuestionUnansweredAtItsBoundIsToldOnceAndAskedAgain)
{
    kavo::CFrozenClock clock;
    Send(0, kReplace, {"2001", "2002"});
    Settle();
    Forget();
    const tagSimServer vms = *m_world->FindServer(std::to_string(kControlRoom));
    tagSimUser user = *m_world->FindUser("operator");
    std::erase_if(user.grants, [](const tagSimGrant& grant) { return grant.deviceId == "2001"; });
    m_world->SetUser(user);
    for (int round = 0; round < 20 && Questions().empty(); ++round)
        AnswerAndRoute(*m_context);
    ASSERT_EQ(Questions().size(), 1u);
    ASSERT_TRUE(m_world->RemoveServer(vms.id));
    DorvanRunPending(Module());
    m_world->SetServer(vms);
    DorvanRunPending(Module());

    kavo::CClock::Advance(kQuestionBoundMs - 1);
    m_world->SetDeviceOnline("2003", false);
    DorvanRunPending(Module());
    EXPECT_EQ(Questions().size(), 1u) << "the question may still be answered";
    kavo::CClock::Advance(1);
    m_world->SetDeviceOnline("2003", true);
    for (int round = 0; round < 4; ++round)
        DorvanRunPending(Module());
    EXPECT_EQ(Screen(1), Shown{"2002:0"});
    EXPECT_EQ(Notices(), std::vector<std::wstring>{kNotWithdrawn});
    EXPECT_EQ(NotWithdrawnLines().size(), 1u);
    ExpectNoAnswerReachedTheClient();
}

// A VMS that keeps no sender does not mark what its screens show as his or
// another's: nothing of it is withdrawn, and he is told once a change,
// however many of his screens keep what he may no longer show. A VMS that
// marks takes his own off and has nothing to tell.
class RequestDoorScreensOnAVms : public RequestDoorScreens, public ::testing::WithParamInterface<bool>
{
};

TEST_P(RequestDoorScreensOnAVms, ThatDoesNotMarkWhatIsHisIsToldOnceAChange)
{
    const bool marks = GetParam();
    tagSimServer vms = *m_world->FindServer(std::to_string(kControlRoom));
    vms.marksSenders = marks;
    m_world->SetServer(vms);
    Send(0, kReplace, {"2001", "2002"});
    Send(1, kReplace, {"2001"});
    Settle();
    Forget();

    ChangeGrants({"2001"}, {});
    ASSERT_TRUE(SettleUntilQuiet());
    EXPECT_EQ(Screen(1), marks ? Shown{"2002:0"} : (Shown{"2001:0", "2002:0"}));
    EXPECT_EQ(Screen(2), marks ? Shown{} : Shown{"2001:0"});
    EXPECT_EQ(Notices(), marks ? std::vector<std::wstring>{} : std::vector<std::wstring>{kUnmarked});
    EXPECT_EQ(NotWithdrawnLines().size(), marks ? 0u : 1u);
    EXPECT_TRUE(marks || Withdrawals().empty());

    ChangeGrants({"2003"}, {});
    ASSERT_TRUE(SettleUntilQuiet());
    EXPECT_EQ(Notices().size(), marks ? 0u : 2u) << "the next change finds it there still";
    ExpectNoAnswerReachedTheClient();
}

INSTANTIATE_TEST_SUITE_P(Marks, RequestDoorScreensOnAVms, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "MarkingSenders" : "KeepingNoSender";
                         });

} // namespace
