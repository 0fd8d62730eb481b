/*
 * Checks what the panel asks and tells through message boxes, and which requests follow, for a
 * reboot from the menu, for clock answers from a device and for searches that find nothing. Clock
 * answers are handed straight to the panel here, and their boxes open only when the message queue
 * is pumped. A yes is not enough to set the clock: the device must still exist and still be the
 * user's to control once the question closes.
 */
#include "organisation/tests/DeviceTreePanelFixture.h"
#include "organisation/tree/DeviceTreeMenu.h"
#include "platform/testing/Pump.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/testing/WinTest.h"
#include "platform/testing/WorkUnderBoxes.h"
#include "platform/win/MessageBox.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using BoxList = std::vector<std::pair<CString, UINT>>;
// Boxes are compared by text and type together, so a notice that turned into a question would fail
// as well.
constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION;
constexpr UINT kNotice = MB_OK | MB_ICONEXCLAMATION;

// The result goes into arg1, where 0 means success. Answers that carry no clock value leave the
// time at 0.
tagLogicMsg Answer(int code, int result, const char* deviceId, int64_t deviceTime = 0)
{
    tagLogicMsg record = MakeLogicMsg(code);
    record.arg1 = result;
    record.SetDeviceId(deviceId);
    record.SetInt64(DeviceTimeField::kTime, deviceTime);
    return record;
}

TEST_F(DeviceTreePanel, RebootFromTheMenuAsksAndSendsOnlyOnYes)
{
    // Rebooting is the device's control.
    Directory().FindDevice("D2")->rights.rightValue11 = 1;
    // Requests are not cleared between the two rounds, so two questions with a single request show
    // that just one of the answers sends.
    for (const int answer : {IDNO, IDYES}) {
        m_boxes.QueueMessageBoxAnswer(answer);
        // Chooses the reboot command in the popup in place of a user, for this round only.
        kavo::test::CScopedMenuAnswer menu(ID_TREE_DEPART_REBOOT);
        m_panel.ShowTreeMenu(DeviceItem("D2"), CPoint(20, 20));
        kavo::test::PumpEvents();
    }
    EXPECT_EQ(Boxes(), (BoxList{{L"Are you sure to reboot the device?", kQuestion},
                              {L"Are you sure to reboot the device?", kQuestion}}));
    ASSERT_EQ(m_module.Requests().size(), 1U);
    EXPECT_EQ(m_module.Requests()[0].code, DORVAN_REBOOT_DEVICE);
    EXPECT_EQ(m_module.Requests()[0].GetDeviceId(), "D2");
}

TEST_F(DeviceTreePanel, DeviceTimeAnswerAsksToSetTheClock)
{
    const ScopedTimeZone utc("UTC");
    struct Case
    {
        const char* name;
        int result;
        int answer;
        // The organisation's work under the question.
        std::function<void()> underTheQuestion;
        BoxList boxes;
        bool sends;
    };
    const CString question = L"Device Time:2021-03-04 05:06:07\r\nAre you sure to verify the device time?";
    const CString notHis = L"The device is no longer yours to control; its time was not set.";
    const auto keep = [] {};
    // The last two rows change the organisation while the question is open: one takes the control
    // right away, the other rebuilds the world without C1. The yes then comes too late, so a
    // notice follows the question and nothing is sent.
    const Case cases[] = {
        {"yes", 0, IDYES, keep, {{question, kQuestion}}, true},
        {"no", 0, IDNO, keep, {{question, kQuestion}}, false},
        {"failed", 7, IDYES, keep, {{L"Failed to get device time!", kNotice}}, false},
        {"control taken under the question", 0, IDYES,
         [this] {
             Build(PanelWorld);
             Directory().FindDevice("C1")->rights.rightValue11 = 0;
         },
         {{question, kQuestion}, {notHis, kNotice}}, false},
        {"device gone under the question", 0, IDYES,
         [this] { Build([](CTreeWorldBuilder& b) { b.Department(nullptr, 1, "HQ"); }); },
         {{question, kQuestion}, {notHis, kNotice}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows alter the directory, and the last one even removes C1, so each row starts from a
        // fresh world in which the lookup below finds the device.
        Build(PanelWorld);
        // Setting the clock is the device's control.
        Directory().FindDevice("C1")->rights.rightValue11 = 1;
        // This responder runs the row's work while a box is up. The hook is declared after it and
        // is therefore removed before the responder it refers to is destroyed.
        kavo::test::CWorkUnderBoxes boxes(c.underTheQuestion);
        const kavo::CScopedUiResponder hook(boxes);
        boxes.QueueMessageBoxAnswer(c.answer);
        // Drops what an earlier row sent, so the count checked below is this row's own.
        m_module.ClearRequests();
        tagLogicMsg answer = Answer(417, c.result, "C1", 1614834367);
        m_panel.OnDeviceTimeResult(answer);
        EXPECT_TRUE(boxes.MessageBoxes().empty()) << "asked after the routing, not inside it";
        kavo::test::PumpEvents();
        // The sizes must agree before the loop indexes both lists side by side.
        ASSERT_EQ(boxes.MessageBoxes().size(), c.boxes.size());
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(boxes.MessageBoxes()[i].text, c.boxes[i].first);
            EXPECT_EQ(boxes.MessageBoxes()[i].type, c.boxes[i].second);
            EXPECT_EQ(boxes.MessageBoxes()[i].caption, CString(L"System Prompt"));
        }
        // In the failed row a yes is queued too, but result 7 brings a notice and no question, so
        // there is nothing it could confirm.
        ASSERT_EQ(m_module.Requests().size(), c.sends ? 1U : 0U) << c.result << "/" << c.answer;
        if (c.sends) {
            EXPECT_EQ(m_module.Requests()[0].code, DORVAN_SET_DEVICE_TIME);
            EXPECT_EQ(m_module.Requests()[0].GetDeviceId(), "C1") << "the id comes from the answer";
        }
    }
}

TEST_F(DeviceTreePanel, SetTimeAnswerIsReported)
{
    tagLogicMsg success = Answer(418, 0, "C1");
    tagLogicMsg failure = Answer(418, 3, "C1");
    // Both results are delivered before the queue is pumped. Each must still get its own box, in
    // the order of arrival.
    m_panel.OnSetDeviceTimeResult(success);
    m_panel.OnSetDeviceTimeResult(failure);
    EXPECT_TRUE(Boxes().empty()) << "told after the routing, not inside it";
    kavo::test::PumpEvents();
    EXPECT_EQ(Boxes(), (BoxList{{L"Success to verify the device time!", kNotice},
                              {L"Failed to verify the device time!", kNotice}}));
    EXPECT_TRUE(m_module.Requests().empty());
}

TEST_F(DeviceTreePanel, EmptyOrUnfoundSearchSaysSoAndKeepsTheSelection)
{
    // A selection is needed beforehand, since a failed search must leave it where it was.
    const HTREEITEM before = DeviceItem("C1");
    m_panel.Tree().SelectItem(before);
    for (const wchar_t* text : {L"", L"no such camera"}) {
        m_panel.SetSearchText(text);
        kavo::test::Click(m_panel.GetDlgItem(IDC_TREE_SEARCH)->GetSafeHwnd());
    }
    EXPECT_EQ(Boxes(), (BoxList{{L"SearchName cann't empty!", kNotice}, {L"Can't find next!", kNotice}}))
        << "an empty box asks for a name, as the playback and Local Files trees do";
    EXPECT_EQ(m_panel.Tree().GetSelectedItem(), before);
    EXPECT_TRUE(m_panel.RecentSearches().empty()) << "a search without hits is not remembered";
}

} // namespace
