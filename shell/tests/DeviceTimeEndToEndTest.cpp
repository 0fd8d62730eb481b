// The default operator reads Gate IPC 1's clock from the device tree's menu,
// on the world that ships with the program. The answer comes through the
// event window's drain tick; the question "verify the device time?" opens
// after that tick, so the platform's records, his alarms among them, are
// routed while he reads it. On Yes the device is looked up again by its id:
// a grant taken from him under the question sends nothing, and he is told.

#include "shell/tests/OperatorWorldFixture.h"

#include "alarm/centre/AlarmDlg.h"
#include "core/events/MsgWnd.h"
#include "core/roles/WindowSlots.h"
#include "organisation/model/TreeNodes.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/testing/WorkUnderBoxes.h"
#include "res/resource.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace kavo::test;

namespace {

const tagSimAlarm kMotionOnGate{"2001", 0, 3};

class DeviceTimeEndToEnd : public OperatorWorldFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OperatorWorldFixture::SetUp());
        m_context->CreateMsgWnd(&m_host);
        ASSERT_NO_FATAL_FAILURE(LogInAsTheOperator());
    }

    // He picks "DevVerifyTime" in the tree's menu of Gate IPC 1, and the
    // module answers: the answer waits in the event window.
    void AskTheClock()
    {
        CDeviceTreeDlg& panel = *m_panel.GetDeviceTree();
        panel.Tree().FinishFilling();
        const HTREEITEM item = panel.Tree().FindItemById(FL_NODE_DEVICE, "2001");
        ASSERT_TRUE(item);
        {
            CScopedMenuAnswer menu(ID_TREE_IPC_TIME);
            panel.ShowTreeMenu(item, CPoint(20, 20));
            PumpEvents();
        }
        ASSERT_EQ(SetTimeRequests(), 0);
        DorvanRunPending(StandIn(*m_context));
    }

    // A tick of the event window's drain timer, as the timer delivers it.
    void DrainTick() { m_context->m_msgWnd.SendMessage(WM_TIMER, CMsgWnd::kDrainTimer); }

    // The event window is routing a record now.
    bool Routing() const { return m_context->m_msgWnd.RoutesRecordFrom(m_context->m_msgWnd.ReceivedMark()); }

    int SetTimeRequests() const
    {
        const std::vector<tagLogicMsg> requests = DorvanPostedRequests(StandIn(*m_context));
        return static_cast<int>(std::count_if(requests.begin(), requests.end(), [](const tagLogicMsg& request) {
            return request.code == DORVAN_SET_DEVICE_TIME && request.GetDeviceId() == "2001";
        }));
    }

    static std::vector<CString> Texts(const CWorkUnderBoxes& boxes)
    {
        std::vector<CString> texts;
        for (const kavo::CMessageBoxRequest& box : boxes.MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    CAlarmDlg* Centre() { return dynamic_cast<CAlarmDlg*>(m_context->GetWindow(SLOT_ALARM)); }
};

} // namespace

// Before, the question opened inside the drain tick: while he read it no
// record was routed, and his alarm waited for his answer.
TEST_F(DeviceTimeEndToEnd, TheQuestionOpensAfterTheDrainTickAndHisAlarmIsRoutedWhileHeReadsIt)
{
    CAlarmDlg* centre = Centre();
    ASSERT_NE(centre, nullptr) << "the bar makes the alarm centre";
    const int alarmsBefore = centre->GetUnhandledCount();
    bool asked = false;
    bool insideTheRouting = false;
    bool alarmRouted = false;
    // Under the question, the first box.
    CWorkUnderBoxes boxes([&] {
        if (std::exchange(asked, true))
            return;
        insideTheRouting = Routing();
        // Inside the routing nothing else is routed until he answers.
        if (insideTheRouting)
            return;
        DorvanWorld()->StartAlarm(kMotionOnGate);
        DorvanRunPending(StandIn(*m_context));
        alarmRouted = PumpUntil([&] { return centre->GetUnhandledCount() > alarmsBefore; });
    });
    kavo::CScopedUiResponder hook(boxes);
    boxes.QueueMessageBoxAnswer(IDYES);
    ASSERT_NO_FATAL_FAILURE(AskTheClock());
    DrainTick();
    EXPECT_TRUE(boxes.MessageBoxes().empty()) << "a box opened inside the drain tick";
    ASSERT_TRUE(PumpUntil([&] { return boxes.MessageBoxes().size() == 1; }));
    EXPECT_FALSE(insideTheRouting);
    EXPECT_TRUE(alarmRouted) << "his alarm waited for his answer";
    EXPECT_EQ(boxes.MessageBoxes()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_GE(boxes.MessageBoxes()[0].text.Find(L"verify the device time?"), 0);

    // Yes sets the clock; the module's answer is told after its tick too, once.
    ASSERT_EQ(SetTimeRequests(), 1);
    DorvanRunPending(StandIn(*m_context));
    DrainTick();
    EXPECT_EQ(boxes.MessageBoxes().size(), 1u) << "a box opened inside the drain tick";
    ASSERT_TRUE(PumpUntil([&] { return boxes.MessageBoxes().size() == 2; }));
    PumpEvents();
    EXPECT_EQ(Texts(boxes).back(), CString(L"Success to verify the device time!"));
    EXPECT_EQ(boxes.MessageBoxes().size(), 2u);
}

// The platform takes Gate IPC 1 from him while the question is up: his Yes
// sends nothing and tells him why. Before, the answer was sent as decided
// before the question, and the door's refusal came back as a failed setting.
TEST_F(DeviceTimeEndToEnd, AGrantTakenUnderTheQuestionSendsNothingAndTellsHim)
{
    bool asked = false;
    CWorkUnderBoxes boxes([&] {
        if (!std::exchange(asked, true))
            TakeGrantAway("2001");
    });
    kavo::CScopedUiResponder hook(boxes);
    boxes.QueueMessageBoxAnswer(IDYES);
    ASSERT_NO_FATAL_FAILURE(AskTheClock());
    DrainTick();
    ASSERT_TRUE(PumpUntil([&] { return boxes.MessageBoxes().size() == 2; }));
    Settle();
    EXPECT_EQ(SetTimeRequests(), 0);
    const std::vector<CString> texts = Texts(boxes);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_GE(texts[0].Find(L"verify the device time?"), 0);
    EXPECT_EQ(texts[1], CString(L"The device is no longer yours to control; its time was not set."));
}
