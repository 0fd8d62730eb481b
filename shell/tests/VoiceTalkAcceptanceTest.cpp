// Voice talk from the live view as the default operator meets it on the
// world that ships, the device service answering: Gate IPC 1 (2001, maker
// "dahua") plays in window 1 and Barrier IPC 2 (2002, maker "hik") in window
// 2. A talk starts and stops from the window command; one talk at a time
// (starting on another device stops the running one first); a stop answer
// ends only the talk of the device it names; a refused start leaves none;
// the window menu's talk item says what the command will do.

#include "shell/tests/OperatorWorldFixture.h"

#include "liveview/TalkRules.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/marlet/StateIcons.h"
#include "platform/marlet/detail/GridWidget.h"

#include <string>
#include <vector>

namespace {

// A talk request as sent: code, kind flag (4), channel (12), maker (32), device id.
struct tagSent
{
    int code;
    int kindFlag;
    int channel;
    int maker;
    std::string deviceId;
    bool operator==(const tagSent&) const = default;
};

void PrintTo(const tagSent& s, std::ostream* os)
{
    *os << s.code << "(" << s.kindFlag << "," << s.channel << "," << s.maker << "," << s.deviceId << ")";
}

class VoiceTalkAcceptance : public OperatorWorldFixture
{
protected:
    void SetUp() override
    {
        OperatorWorldFixture::SetUp();
        m_talkRecord = theApp.m_strTalkRecord;
        theApp.m_strTalkRecord = L"0";
        ASSERT_NO_FATAL_FAILURE(LogInAsTheOperator());
        m_panel.SelectWnd(0);
        ASSERT_NO_FATAL_FAILURE(Open(L"Gate IPC 1"));
        m_panel.SelectWnd(1);
        ASSERT_NO_FATAL_FAILURE(Open(L"Barrier IPC 2"));
        ASSERT_EQ(Title(0), L"01-Gate IPC 1");
        ASSERT_EQ(Title(1), L"02-Barrier IPC 2");
        DorvanClearPostedRequests(StandIn(*m_context));
    }

    void TearDown() override
    {
        theApp.m_strTalkRecord = m_talkRecord;
        OperatorWorldFixture::TearDown();
    }

    HTREEITEM Find(HTREEITEM parent, const CString& text)
    {
        CTreeCtrl& tree = m_panel.GetDeviceTree()->Tree();
        for (HTREEITEM item = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); item;
             item = tree.GetNextSiblingItem(item)) {
            if (tree.GetItemText(item) == text)
                return item;
            tree.Expand(item, TVE_EXPAND);
            if (HTREEITEM found = Find(item, text))
                return found;
        }
        return nullptr;
    }

    // The device tree opens the camera into the selected window.
    void Open(const CString& text)
    {
        const HTREEITEM item = Find(nullptr, text);
        ASSERT_NE(item, nullptr);
        m_panel.GetDeviceTree()->OpenItem(item);
        auto* queue = dynamic_cast<CSteppedVideoQueue*>(GetVideoRequestQueue(m_context));
        ASSERT_NE(queue, nullptr);
        for (int cycle = 0; cycle < 20; ++cycle) {
            queue->RunCycle();
            Settle();
        }
    }

    const tagPaneState& Pane(int index)
    {
        return CGridWidget::FromHandle(m_panel.m_VideoCtrl.GetSafeHwnd())->State().grid.Pane(index);
    }
    std::wstring Title(int index) { return Pane(index).titleShown ? Pane(index).title : std::wstring(); }
    bool TalkIcon(int index) { return HasIcon(Pane(index), 7) || HasIcon(Pane(index), 8); }

    // The window command "talk" on the window.
    void Toggle(int window)
    {
        m_panel.SelectWnd(window);
        m_panel.OnVoiceTalkCommand();
    }

    // The talk item of the window menu for the window.
    std::wstring MenuText(int window)
    {
        m_panel.SelectWnd(window);
        m_panel.UpdateTalkMenuItem(true);
        return m_panel.GetTalkMenuText();
    }

    std::vector<tagSent> TalkRequests()
    {
        std::vector<tagSent> sent;
        for (const tagLogicMsg& r : DorvanPostedRequests(StandIn(*m_context)))
            if (r.code == DORVAN_START_TALK || r.code == DORVAN_STOP_TALK)
                sent.push_back({r.code, r.GetInt(4), r.GetInt(12), r.GetInt(32), r.GetDeviceId()});
        DorvanClearPostedRequests(StandIn(*m_context));
        return sent;
    }

    std::string TalkDevice()
    {
        std::string device;
        const int state = m_panel.GetTalkState(&device);
        return state == TALK_NONE ? std::string() : device + "/" + std::to_string(state);
    }

    bool Talking(const char* device) { return DorvanTalkState(StandIn(*m_context), device).talking; }

    CString m_talkRecord;
};

TEST_F(VoiceTalkAcceptance, StartAndStopFromTheWindow)
{
    EXPECT_EQ(MenuText(0), L"StartVoiceTalk");
    Toggle(0);
    EXPECT_EQ(TalkRequests(), (std::vector<tagSent>{{DORVAN_START_TALK, 1, 0, 1, "2001"}}));
    EXPECT_EQ(MenuText(0), L"VoiceTalkConning") << "while it is set up";
    Settle();
    EXPECT_EQ(TalkDevice(), "2001/2");
    EXPECT_TRUE(Talking("2001"));
    EXPECT_TRUE(TalkIcon(0));
    EXPECT_FALSE(TalkIcon(1));
    EXPECT_EQ(MenuText(0), L"StopVoiceTalk");
    EXPECT_EQ(MenuText(1), L"StartVoiceTalk") << "another device's window";
    EXPECT_EQ(m_panel.GetVoiceTalkState("2001", -1), 2);
    EXPECT_EQ(m_panel.GetVoiceTalkState("2002", -1), 0);

    Toggle(0);
    EXPECT_EQ(TalkRequests(), (std::vector<tagSent>{{DORVAN_STOP_TALK, 1, 0, 1, "2001"}}));
    Settle();
    EXPECT_EQ(TalkDevice(), "");
    EXPECT_FALSE(Talking("2001"));
    EXPECT_FALSE(TalkIcon(0));
    EXPECT_EQ(MenuText(0), L"StartVoiceTalk");
}

// Starting on Barrier IPC 2 while talking with Gate IPC 1 stops the first
// (702 for 2001), then starts the second (701 for 2002, maker "hik" 2).
TEST_F(VoiceTalkAcceptance, OneTalkAtATime)
{
    Toggle(0);
    Settle();
    ASSERT_EQ(TalkDevice(), "2001/2");
    TalkRequests();

    Toggle(1);
    EXPECT_EQ(TalkRequests(), (std::vector<tagSent>{{DORVAN_STOP_TALK, 1, 0, 1, "2001"},
                                                    {DORVAN_START_TALK, 1, 0, 2, "2002"}}));
    Settle();
    EXPECT_EQ(TalkDevice(), "2002/2");
    EXPECT_FALSE(Talking("2001"));
    EXPECT_TRUE(Talking("2002"));
    EXPECT_TRUE(TalkIcon(1));
    EXPECT_EQ(MenuText(0), L"StartVoiceTalk");
    EXPECT_EQ(MenuText(1), L"StopVoiceTalk");
}

// The device service's stop answers, each for one device, while he talks
// with Gate IPC 1: only a success for 2001 ends his talk.
TEST_F(VoiceTalkAcceptance, AStopAnswerEndsOnlyTheTalkOfTheDeviceItNames)
{
    const struct
    {
        const char* what;
        const char* device;
        int result;          // 0 success
        std::string after;   // the talk the panel holds
        bool icon;           // the talk icon on window 1
    } cases[] = {
        {"success for another device", "2002", 0, "2001/2", true},
        {"success for a device he never talked with", "2003", 0, "2001/2", true},
        {"failure for his device", "2001", 1, "2001/2", true},
        {"success for his device", "2001", 0, "", false},
    };
    Toggle(0);
    Settle();
    ASSERT_EQ(TalkDevice(), "2001/2");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tagLogicMsg answer = MakeLogicMsg(DORVAN_STOP_TALK);
        answer.result = 1;
        answer.arg1 = c.result;
        answer.arg2 = 0;
        answer.SetDeviceId(c.device);
        DorvanInjectEvent(StandIn(*m_context), answer);
        Settle();
        EXPECT_EQ(TalkDevice(), c.after);
        EXPECT_EQ(TalkIcon(0), c.icon);
        EXPECT_EQ(MenuText(0), c.icon ? L"StopVoiceTalk" : L"StartVoiceTalk");
    }
}

// The device service refuses a start from the device tree (the camera went
// offline): no talk is left.
TEST_F(VoiceTalkAcceptance, ARefusedStartLeavesNoTalk)
{
    DorvanWorld()->SetDeviceOnline("2002", false);
    Settle();
    TalkRequests();
    m_panel.ToggleVoiceTalk("2002", 0, 0);
    EXPECT_EQ(TalkRequests(), (std::vector<tagSent>{{DORVAN_START_TALK, 1, 0, 2, "2002"}}));
    Settle();
    EXPECT_EQ(TalkDevice(), "");
    EXPECT_FALSE(Talking("2002"));
    EXPECT_FALSE(TalkIcon(1));
}

} // namespace
