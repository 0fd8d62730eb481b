// The alarm output page: how it grows with its CDS boxes, the CDS choice kept
// across tabs, and the VMS choice of a relation whose TV-wall address has no
// session.

#include "alarm/engine/AlarmOutConfig.h"
#include "alarm/engine/AlarmOutConfigRules.h"
#include "alarm/engine/RelateMessages.h"
#include "alarm/engine/tests/AlarmContextSteps.h"
#include "alarm/engine/tests/AlarmEditorsFixture.h"

#include "core/language/InitLanguage.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

#include <cstring>
#include <string>
#include <vector>

namespace alarmeditortest {
namespace {

using namespace kavo::test;

// Takes the editor's place as the page's parent: the message map routes WM_RELATE_PAGE_CONFIRMED
// here, so a test can see whether, and with which parameters, the page reported its confirmation.
class COutputPageOwner : public CWnd
{
public:
    LRESULT OnConfirmed(WPARAM wParam, LPARAM lParam)
    {
        confirmed.push_back({static_cast<int>(wParam), static_cast<int>(lParam)});
        return 0;
    }
    std::vector<std::pair<int, int>> confirmed;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COutputPageOwner, CWnd)
    ON_MESSAGE(WM_RELATE_PAGE_CONFIRMED, &COutputPageOwner::OnConfirmed)
END_MESSAGE_MAP()

// The editors' world with count CDS servers, ids 501 on.
std::shared_ptr<CSimWorld> WorldWithCds(int count)
{
    auto world = EditorWorld();
    // Ids and names run in step: a count of 18 gives ids 501 to 518, named CDS 1 to CDS 18, and 0
    // leaves the editors' world as it is.
    for (int n = 0; n < count; ++n) {
        tagSimServer cds;
        cds.id = std::to_string(501 + n);
        cds.name = "CDS " + std::to_string(n + 1);
        cds.type = "CDS";
        cds.departmentId = 1;
        world->SetServer(cds);
    }
    return world;
}

class AlarmOutConfigTest : public testing::Test
{
protected:
    void Build(int cdsCount) { Build(WorldWithCds(cdsCount)); }
    // The world must be complete before this call, because the context is built over it and the
    // login runs here. The page comes last, as it needs the owner window for its parent.
    void Build(std::shared_ptr<CSimWorld> world)
    {
        m_context = CTestContextBuilder()
                        .World(std::move(world))
                        .Directory()
                        .Routing(&RoutingThatReloadsTheDirectory)
                        .Build();
        ASSERT_NE(m_context->m_dorvan, nullptr);
        m_context->CreateMsgWnd(nullptr);
        LogInAsAdmin(*m_context);
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), L"Editor", WS_POPUP | WS_VISIBLE,
                                     CRect(100, 50, 1100, 850), nullptr, 0));
        // The lambda reads m_sessions each time it is called, so a test may fill the list after
        // Build, as long as it does so before LoadRelation.
        m_page.SetVmsSessionSource([this] { return m_sessions; });
        ASSERT_TRUE(m_page.Create(CAlarmOutConfig::IDD, &m_owner));
    }

    // The page's window goes before its owner's, and the context last. The handle checks let this
    // run twice in a row: the first test calls it after each case, and the framework once more at
    // the end.
    void TearDown() override
    {
        if (m_page.GetSafeHwnd())
            m_page.DestroyWindow();
        if (m_owner.GetSafeHwnd())
            m_owner.DestroyWindow();
        m_context.reset();
    }

    // SendMessage returns only after the page has handled the click, so the results can be checked
    // on the next line.
    void Command(UINT id) { m_page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    struct Outputs
    {
        std::vector<int32_t> cds;
        std::vector<tagRelateTts> tts;
        std::vector<tagRelateSend> send;
        std::vector<tagRelateTvWall> tvwall;
        int ruleId = 0;
    };
    // What the page hands back to the rule editor.
    Outputs TakeOutputs()
    {
        Outputs out;
        m_page.GetOutputs(out.cds, out.tts, out.send, out.tvwall, out.ruleId);
        return out;
    }

    void SelectTab(int tab)
    {
        // Setting the selection in code sends no TCN_SELCHANGE, so the notification is built and
        // sent by hand.
        m_page.Tab().SetCurSel(tab);
        NMHDR header{};
        header.hwndFrom = m_page.Tab().GetSafeHwnd();
        header.idFrom = 1142;
        header.code = TCN_SELCHANGE;
        m_page.SendMessage(WM_NOTIFY, 1142, reinterpret_cast<LPARAM>(&header));
    }

    CRect InPage(int id)
    {
        CRect place;
        m_page.GetDlgItem(id)->GetWindowRect(&place);
        m_page.ScreenToClient(&place);
        return place;
    }

    static tagVmsLoginEntry Session(const char* address)
    {
        tagVmsLoginEntry entry;
        entry.address = address;
        entry.port = 9000;
        entry.handle = 1;
        return entry;
    }

    // chlindex counts from 0 while the page's screen number counts from 1, so index 2 is shown as
    // screen 3.
    static tagRelateTvWall Wall(const char* address, int index)
    {
        tagRelateTvWall wall;
        wall.devid = ParseIpv4(address);
        wall.chlindex = index;
        return wall;
    }

    CTestContext m_context;
    kavo::CRecordingResponder m_ui;
    // Declared after the responder it refers to, so it is destroyed first.
    kavo::CScopedUiResponder m_scope{m_ui};
    std::vector<tagVmsLoginEntry> m_sessions;
    COutputPageOwner m_owner;
    CAlarmOutConfig m_page;
};

TEST_F(AlarmOutConfigTest, TheCdsBoxesGrowThePageAndMoveItsButtons)
{
    struct tagCase
    {
        int servers;
        CRect lastBox;
        int height;
    };
    // Six more servers put the last box 90 pixels lower, while the page grows by 70.
    const tagCase cases[] = {{18, CRect(230, 280, 430, 295), 392}, {24, CRect(230, 370, 430, 385), 462}};
    for (const tagCase& c : cases) {
        SCOPED_TRACE(c.servers);
        Build(c.servers);
        m_page.LoadRelation(tagAlarmRelate{}, 7);
        // Server ids start at 501, so with 18 servers the last is 518 and 519 must have no box.
        // Control ids start at 1207, which gives 1224 for the 18th.
        CButton* last = m_page.CdsButton(500 + c.servers);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(m_page.CdsButton(501 + c.servers), nullptr);
        EXPECT_EQ(last->GetDlgCtrlID(), 1207 + c.servers - 1);
        CRect box;
        last->GetWindowRect(&box);
        m_page.ScreenToClient(&box);
        EXPECT_EQ(box, c.lastBox);

        // The whole window, frame included, centred in the owner's rectangle.
        const int extra = c.height - 392;
        // With 24 servers extra is 70, so the top is (800 - 70 - 392) / 2 + 50 = 219; with 18 it
        // is 254. The left edge is 385 in both cases.
        CRect page;
        m_page.GetWindowRect(&page);
        EXPECT_EQ(page, CRect(CPoint((1000 - 430) / 2 + 100, (800 - extra - 392) / 2 + 50), CSize(430, c.height)));
        EXPECT_TRUE(m_page.IsWindowVisible());
        const int buttons[4] = {1143, 1144, 1140, 1141};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(InPage(buttons[i]), CRect(CPoint(kOutPageButtonX[i], 325 + extra), CSize(54, 23))) << i;
        EXPECT_EQ(InPage(1145), CRect(0, 25, 424, 25 + 290 + extra));
        // The next case creates windows for the same page and owner objects, so the present ones
        // must be gone first.
        TearDown();
    }
}

TEST_F(AlarmOutConfigTest, ACdsTargetThatIsNoLongerACdsServerIsDroppedAndTabsNeverShowTheBoxes)
{
    Build(3);
    tagAlarmRelate rule;
    // The CDS servers added here are 501 to 503. 9001 is not among them, so it gets no box and
    // drops out of the outputs, while 501 and 503 stay ticked.
    rule.cds = {501, 9001, 503};
    m_page.LoadRelation(rule, 4);
    ASSERT_NE(m_page.CdsButton(501), nullptr);
    EXPECT_EQ(m_page.CdsButton(9001), nullptr);
    EXPECT_EQ(m_page.CdsButton(501)->GetCheck(), BST_CHECKED);
    EXPECT_EQ(m_page.CdsButton(502)->GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(m_page.CdsButton(503)->GetCheck(), BST_CHECKED);
    // Ends on tab 0 again so that coming back to the first tab is covered too.
    for (const int tab : {0, 1, 2, 0}) {
        SelectTab(tab);
        for (const int id : {501, 502, 503})
            EXPECT_FALSE(m_page.CdsButton(id)->IsWindowVisible()) << "tab " << tab;
        EXPECT_FALSE(m_page.TvWallCell().IsWindowVisible()) << "tab " << tab;
    }
    // Loading a relation and switching tabs must not count as a change of the CDS choice.
    EXPECT_EQ(m_page.IsCdsChanged(), 0);
    Command(1140);
    ASSERT_EQ(m_owner.confirmed.size(), 1u);
    EXPECT_EQ(m_owner.confirmed[0], std::make_pair(0, 0));
    EXPECT_FALSE(m_page.IsWindowVisible());

    const Outputs out = TakeOutputs();
    EXPECT_EQ(out.cds, (std::vector<int32_t>{501, 503}));
    EXPECT_EQ(out.ruleId, 4);
}

// A CDS server the user may not use (its use flag 0: granted without live
// use, or not granted) gets a disabled box; a usable one an enabled box.
TEST_F(AlarmOutConfigTest, TheServersUseFlagDecidesWhetherItsCdsBoxIsEnabled)
{
    auto world = WorldWithCds(3);
    tagSimGrant usable;
    usable.deviceId = "501";
    tagSimGrant seen;
    seen.deviceId = "502";
    seen.live = false;
    // 503 is left without a grant, the second way to a disabled box. The user is set before Build,
    // which logs in.
    world->SetUser({"admin", "admin", false, false, {usable, seen}});
    Build(world);
    m_page.LoadRelation(tagAlarmRelate{}, 1);
    const std::pair<int, bool> cases[] = {{501, true}, {502, false}, {503, false}};
    for (const auto& [id, enabled] : cases) {
        SCOPED_TRACE(id);
        ASSERT_NE(m_page.CdsButton(id), nullptr);
        EXPECT_EQ(m_page.CdsButton(id)->IsWindowEnabled() != FALSE, enabled);
    }
}

// The page starts from each relation alone: an address without a session
// leaves the first session chosen with no screen, so OK hands back no target
// and the rule keeps the screens it had.
TEST_F(AlarmOutConfigTest, AnUnknownVmsAddressChoosesTheFirstSessionWithoutAScreen)
{
    Build(0);
    m_sessions = {Session("10.0.0.5"), Session("10.0.0.6")};
    tagAlarmRelate first;
    first.tvwall = {Wall("10.0.0.6", 2)};
    m_page.LoadRelation(first, 1);
    EXPECT_EQ(m_page.VmsCombo().GetCurSel(), 1);
    EXPECT_EQ(m_page.ScreenNumber(), 3);

    tagAlarmRelate second;
    second.tvwall = {Wall("10.9.9.9", 7), Wall("10.0.0.6", 5)};
    m_page.LoadRelation(second, 2);
    EXPECT_EQ(m_page.VmsCombo().GetCurSel(), 0);
    EXPECT_EQ(m_page.ScreenNumber(), 0);
    Command(1140);
    const Outputs out = TakeOutputs();
    EXPECT_TRUE(out.tvwall.empty());
    EXPECT_EQ(out.ruleId, 2);
}

} // namespace
} // namespace alarmeditortest
