#include "emap/tests/MapTestWorld.h"

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/UiHook.h"
#include "res/resource.h"

#include <string>
#include <vector>

namespace {

// The search as the operator gives it: text in the box, then the "Search" button.
class ProbeMapSearch : public MapWindowFixture
{
protected:
    void SetUp() override
    {
        MapWindowFixture::SetUp();
        WriteMaps();
        m_map.ShowMap();
        m_map.SetWindowPos(nullptr, 20, 20, 1040, 730, SWP_NOZORDER | SWP_NOACTIVATE);
        m_map.ShowWindow(SW_SHOW);
        DorvanRunPending(m_context->m_dorvan);
        m_context->m_msgWnd.DrainQueue();
        kavo::test::PumpEvents();
    }

    std::string Press(const wchar_t* text)
    {
        m_map.GetSearchBox().SetWindowText(text);
        m_map.GetDlgItem(1159)->SendMessage(BM_CLICK);
        kavo::test::PumpEvents();
        return Selected();
    }

    std::string Selected()
    {
        HTREEITEM item = m_map.GetTree().GetSelectedItem();
        return item ? kavo::ToNarrow(m_map.GetTree().GetItemText(item).GetString()) : std::string();
    }

    std::vector<std::wstring> History()
    {
        std::vector<std::wstring> out;
        CComboBox& box = m_map.GetSearchBox();
        for (int i = 0; i < box.GetCount(); ++i) {
            CString text;
            box.GetLBText(i, text);
            out.emplace_back(text.GetString());
        }
        return out;
    }

    HWND Ctrl() { return m_map.GetMapCtrl().GetSafeHwnd(); }

    void AddParts(tagContextParts& parts) override
    {
        parts.createRouter = [](CCommonData& context) { return RoutingThatReloadsTheDirectory(context); };
    }

    // An event as the device service reports it: through the event window's queue and the dispatcher.
    void Deliver(tagLogicMsg event)
    {
        m_context->m_msgWnd.PushMessage(&event);
        m_context->m_msgWnd.DrainQueue();
    }

    kavo::CRecordingResponder m_boxes;
    kavo::CScopedUiResponder m_hook{m_boxes};
};

// The matches walk in the order the tree build listed them: a map after the
// items below it, so "Back" (in the sub-map Hall) comes before "Hall".
TEST_F(ProbeMapSearch, MatchesWalkInListOrderAndWrap)
{
    EXPECT_EQ(Press(L"A"), "Gate");
    EXPECT_EQ(Press(L"A"), "Back");
    // The same text in other case continues the walk.
    EXPECT_EQ(Press(L"a"), "Hall");
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 2);
    EXPECT_EQ(Press(L"A"), "Yard");
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 3);
    EXPECT_EQ(Press(L"A"), "Gate");
    EXPECT_TRUE(m_boxes.MessageBoxes().empty());
}

TEST_F(ProbeMapSearch, AnItemBelowAMapIsFoundBeforeTheMap)
{
    // Lobby IPC (camera of Site) is listed before Site itself.
    EXPECT_EQ(Press(L"i"), "Lobby IPC");
    EXPECT_EQ(Press(L"I"), "Window");
    EXPECT_EQ(Press(L"i"), "Site");
    EXPECT_EQ(QuindoCurrentMap(Ctrl()), 1);
    // The second "Window" is a different item: the one of Yard.
    EXPECT_EQ(Press(L"i"), "Window");
    HTREEITEM item = m_map.GetTree().GetSelectedItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(kavo::ToNarrow(m_map.GetTree().GetItemText(m_map.GetTree().GetParentItem(item)).GetString()), "Yard");
}

TEST_F(ProbeMapSearch, OneMatchShowsTheSameItemAgain)
{
    EXPECT_EQ(Press(L"lobby"), "Lobby IPC");
    EXPECT_EQ(Press(L"lobby"), "Lobby IPC");
    EXPECT_EQ(Press(L"LOBBY"), "Lobby IPC");
    EXPECT_TRUE(m_boxes.MessageBoxes().empty());
}

TEST_F(ProbeMapSearch, EmptyTextAndNoMatchAskNothingElse)
{
    Press(L"Gate");
    const std::vector<std::wstring> before = History();
    Press(L"");
    Press(L"zzz");
    const std::vector<kavo::CMessageBoxRequest> boxes = m_boxes.MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const kavo::CMessageBoxRequest& box : boxes) {
        EXPECT_STREQ(box.text.GetString(), L"Can't find next!");
        EXPECT_STREQ(box.caption.GetString(), L"System Prompt");
        EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONEXCLAMATION);
    }
    EXPECT_EQ(History(), before);
    // The text with no match replaced the last search: the same first text starts again from its first match.
    EXPECT_EQ(Press(L"a"), "Gate");
}

TEST_F(ProbeMapSearch, TheListKeepsTheLastTenOldestFirst)
{
    const std::vector<std::wstring> texts = {L"G",  L"Ga",  L"Gat",  L"Gate",  L"L", L"Lo",
                                             L"Lob", L"Lobb", L"Lobby", L"D",     L"Do"};
    for (const std::wstring& text : texts)
        Press(text.c_str());
    EXPECT_EQ(History(), std::vector<std::wstring>(texts.begin() + 1, texts.end()));
    // A text already listed keeps the order; the box shows the searched text.
    Press(L"Gat");
    EXPECT_EQ(History(), std::vector<std::wstring>(texts.begin() + 1, texts.end()));
    CString shown;
    m_map.GetSearchBox().GetWindowText(shown);
    EXPECT_STREQ(shown.GetString(), L"Gat");
    // The history compares exactly: another case is a new entry, the oldest goes.
    Press(L"gat");
    std::vector<std::wstring> expected(texts.begin() + 2, texts.end());
    expected.push_back(L"gat");
    EXPECT_EQ(History(), expected);
}

TEST_F(ProbeMapSearch, AReloadStartsTheWalkAgain)
{
    EXPECT_EQ(Press(L"a"), "Gate");
    EXPECT_EQ(Press(L"a"), "Back");
    // The organisation changed: the tree is built again.
    Deliver(MakeLogicMsg(402));
    EXPECT_EQ(Press(L"a"), "Gate");
}

} // namespace
