// Inputs of the TV-wall screen cell, the tour configuration window and its
// screen view and name dialog, each changed alone, over the wall and
// organisation of TourWallFixture.h.

#include "tvwall/tests/TourWallFixture.h"

#include "tvwall/ScreenSplitButton.h"
#include "tvwall/SendtoVMSDlg.h"
#include "tvwall/TvWallRules.h"

#include "core/context/SliceQueue.h"
#include "core/events/EventRouting.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/FileApi.h"
#include "tvwall/TNLProtocolBase.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

class TourConfigInputsTest : public CTourWallTest
{
protected:
    void Press(int id)
    {
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(m_dialog->GetDlgItem(id)->GetSafeHwnd()));
    }
    void Choose(int comboId, int item)
    {
        auto* combo = static_cast<CComboBox*>(m_dialog->GetDlgItem(comboId));
        combo->SetCurSel(item);
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE), LPARAM(combo->GetSafeHwnd()));
    }
    void ChooseTab(int tab)
    {
        m_dialog->WindowTabs().SetCurSel(tab);
        m_dialog->OnWindowTabChange();
    }
    // The IPC "Gate" goes into the chosen window of the chosen plan.
    void AddGate()
    {
        m_dialog->Tree().SelectItem(FindTreeItem(m_dialog->Tree(), m_dialog->Tree().GetRootItem(), L"Gate"));
        Press(IDC_TVC_ADD);
    }
    // Saved, read again from the file, and the plan's last window shown.
    void ExpectGateOnTheLastTabAfterReopening(int screenItem, int windows)
    {
        Press(IDC_TVC_SAVE);
        m_dialog->RefreshVmsList();
        Choose(IDC_TVC_SCREEN, screenItem);
        ASSERT_EQ(m_dialog->WindowTabs().GetItemCount(), windows);
        ChooseTab(windows - 1);
        ASSERT_EQ(m_dialog->Channels().GetItemCount(), 1) << "the channel is back on its tab";
        EXPECT_EQ(m_dialog->Channels().GetItemText(0, 2), CString(L"Gate"));
    }
};

// A screen without plans keeps the layout its tabs show (its channel list
// empty): a plan added there is made in that layout, and a channel put on its
// last tab is saved in that window and comes back there.
TEST_F(TourConfigInputsTest, AScreenWithoutPlansKeepsTheLayoutOfItsTabs)
{
    m_app.store.m_VmsList[0]->screenCount = 2;
    m_dialog->RefreshVmsList();
    Press(4745);
    ASSERT_EQ(m_dialog->WindowTabs().GetItemCount(), 4);
    Choose(IDC_TVC_SCREEN, 1);
    EXPECT_EQ(m_dialog->WindowCount(), 4) << "the count the tabs show";
    EXPECT_EQ(m_dialog->WindowTabs().GetItemCount(), 4);
    EXPECT_EQ(m_dialog->Channels().GetItemCount(), 0);

    Press(IDC_TVC_PLAN_ADD);
    ChooseTab(3);
    AddGate();
    const auto& tours = m_app.store.m_VmsTourMap["10.0.0.1"];
    ASSERT_EQ(tours.size(), 1u);
    EXPECT_EQ(tours[0]->windowCount, 4);
    EXPECT_EQ(tours[0]->windowNumber, 3);
    ExpectGateOnTheLastTabAfterReopening(1, 4);
}

// Deleting a screen's last plan leaves its layout: the next plan is made in it.
TEST_F(TourConfigInputsTest, DeletingTheLastPlanKeepsTheLayoutOfTheTabs)
{
    Press(IDC_TVC_PLAN_ADD);
    Press(4746);
    Press(IDC_TVC_PLAN_DELETE);
    ASSERT_EQ(static_cast<CComboBox*>(m_dialog->GetDlgItem(IDC_TVC_PLAN))->GetCount(), 0);
    EXPECT_EQ(m_dialog->WindowCount(), 9);
    EXPECT_EQ(m_dialog->WindowTabs().GetItemCount(), 9);

    Press(IDC_TVC_PLAN_ADD);
    ChooseTab(8);
    AddGate();
    const auto& tours = m_app.store.m_VmsTourMap["10.0.0.1"];
    ASSERT_EQ(tours.size(), 1u);
    EXPECT_EQ(tours[0]->windowCount, 9);
    EXPECT_EQ(tours[0]->windowNumber, 8);
    ExpectGateOnTheLastTabAfterReopening(0, 9);
}

// The organisation changes while the operator has Gate picked: the tree
// refills a slice at a time (the queue held between slices) and Add puts
// Gate in, though the refill has not reached its item.
TEST_F(TourConfigInputsTest, AddWhileTheTreeRefillsTakesTheItemTheRefillHasNotReached)
{
    Press(IDC_TVC_PLAN_ADD);
    CMyTreeCtrl& tree = m_dialog->Tree();
    const HTREEITEM gate = FindTreeItem(tree, tree.GetRootItem(), L"Gate");
    ASSERT_TRUE(gate);
    tree.SelectItem(gate);
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    CSliceQueue& queue = m_context->GetSliceQueue();
    ASSERT_TRUE(queue.CreateHidden(&host));
    queue.SetUnitsPerSlice(1);
    GetOrgDirectory(m_context.get())->Reload();
    m_dialog->SendMessage(WM_KAVO_ORG_RELOADED);
    ASSERT_TRUE(tree.IsFilling());
    ASSERT_EQ(tree.GetItemData(gate), 0u) << "the reload took the item's node";

    Press(IDC_TVC_ADD);
    const auto& tours = m_app.store.m_VmsTourMap["10.0.0.1"];
    ASSERT_EQ(tours.size(), 1u);
    EXPECT_EQ(tours[0]->deviceId, 2001);
    ASSERT_EQ(m_dialog->Channels().GetItemCount(), 1);
    EXPECT_EQ(m_dialog->Channels().GetItemText(0, 2), CString(L"Gate"));
    EXPECT_TRUE(Boxes().empty());
    queue.DestroyWindow();
    host.DestroyWindow();
}

// Split buttons 4744..4749 give 1, 4, 9, 16, 25, 36 windows and check only
// their own button; any other id gives 4. SetSplit with -1 leaves one tab and
// the buttons off; a count that is no layout leaves all six off.
TEST_F(TourConfigInputsTest, SplitButtonIdsAndSplitCounts)
{
    const struct
    {
        UINT id;
        int count;
        int checked;
    } buttons[] = {{4744, 1, 0}, {4745, 4, 1}, {4746, 9, 2}, {4747, 16, 3}, {4748, 25, 4}, {4749, 36, 5}};
    for (const auto& c : buttons) {
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, BN_CLICKED),
                              LPARAM(m_dialog->GetDlgItem(static_cast<int>(c.id))->GetSafeHwnd()));
        EXPECT_EQ(m_dialog->WindowCount(), c.count) << c.id;
        EXPECT_EQ(m_dialog->WindowTabs().GetItemCount(), c.count) << c.id;
        EXPECT_EQ(m_dialog->WindowTabs().GetCurSel(), 0) << c.id;
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(m_dialog->SplitButton(k).m_bChecked != FALSE, k == c.checked) << c.id << " button " << k;
            EXPECT_TRUE(m_dialog->SplitButton(k).IsWindowEnabled()) << c.id << " button " << k;
        }
    }
    m_dialog->OnSplitButton(4750);
    EXPECT_EQ(m_dialog->WindowCount(), 4) << "any other id: 4";

    const struct
    {
        int n;
        bool enabled;
        int tabs;   // -1: left as they were
    } splits[] = {{36, true, 36}, {-1, false, 1}, {5, false, -1}, {0, false, -1}};
    for (const auto& c : splits) {
        const int tabsBefore = m_dialog->WindowTabs().GetItemCount();
        m_dialog->SetSplit(c.n);
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(m_dialog->SplitButton(k).IsWindowEnabled() != FALSE, c.enabled) << c.n << " button " << k;
            if (!c.enabled) {
                EXPECT_FALSE(m_dialog->SplitButton(k).m_bChecked) << c.n << " button " << k;
            }
        }
        EXPECT_EQ(m_dialog->WindowTabs().GetItemCount(), c.tabs < 0 ? tabsBefore : c.tabs) << c.n;
    }
}

// The synchronise flag (check box 1204, read from the controls after "Up"):
// clear, the moved view waits; set, the view goes to the screen at once as
// SendType 1 in its new order.
TEST_F(TourConfigInputsTest, SynchroniseFlagSendsTheMovedViewAtOnce)
{
    const struct
    {
        UINT syn;
        size_t requests;
    } cases[] = {{BST_UNCHECKED, 1}, {BST_CHECKED, 2}};
    for (const auto& c : cases) {
        m_module.ClearRequests();
        Release(1);
        std::unique_ptr<CTNLVMSOperate> answer = Answer(1, {0}, {200101, 300101});
        m_dialog->ApplyVmsOperate(*answer, 9001);
        m_dialog->CheckDlgButton(IDC_TVC_SYN, c.syn);
        m_dialog->Channels().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVC_UP, BN_CLICKED),
                              LPARAM(m_dialog->GetDlgItem(IDC_TVC_UP)->GetSafeHwnd()));
        const std::vector<tagOperate> sent = Operations();
        ASSERT_EQ(sent.size(), c.requests) << c.syn;
        if (c.requests == 2) {
            EXPECT_EQ(sent[1].sendType, VMS_SEND_REPLACE);
            EXPECT_EQ(sent[1].receiver, 9001);
            EXPECT_EQ(sent[1].flagged, std::vector<int>{0});
            EXPECT_EQ(sent[1].ids, (std::vector<int>{300101, 200101}));
            EXPECT_EQ(m_dialog->WorkingView(), m_dialog->SentView());
        } else {
            EXPECT_NE(m_dialog->WorkingView(), m_dialog->SentView());
        }
        m_dialog->CheckDlgButton(IDC_TVC_SYN, BST_UNCHECKED);
        m_answers.QueueMessageBoxAnswer(IDNO);
        Release(1);
    }
}

// The screen view sent back titles each channel as the organisation knows
// it: an IPC by the device's name, a recorder's channel by the name of its
// channel with that number, a channel the directory does not name with
// nothing (a device it lacks goes to no wall: the request door refuses it).
TEST_F(TourConfigInputsTest, SentScreenChannelsAreTitledByTheirDeviceKind)
{
    Release(1);
    CTNLVMSOperate answer;
    answer.SendType = VMS_SEND_QUERY;
    answer.SetScreenFlag(0, true);
    answer.SetWindowNum(1);
    const struct
    {
        int id;
        const char* device;
        int no;
    } channels[] = {{200101, "2001", 0}, {300102, "3001", 1}, {400101, "4001", 0}};
    for (const auto& c : channels) {
        XMLProtocalChannel* channel = answer.m_Windows[0]->AddChannel(c.id, 0, 30, 0, 0);
        channel->SetDeviceId(c.device);
        channel->no = c.no;
    }
    m_dialog->ApplyVmsOperate(answer, 9001);
    m_dialog->SendScreenOperate();
    const std::vector<tagOperate> sent = Operations();
    ASSERT_EQ(sent.size(), 2u) << "the query and the view";
    EXPECT_EQ(sent[1].titles, (std::vector<std::string>{"Gate", "Yard", ""}));
}

// Loading a model: no screen picked -> "Not Select any TvWall!"; a screen but
// no model item -> "Not Select any Config!"; both -> its rows.
TEST_F(TourConfigInputsTest, LoadingAModelNeedsAScreenAndAnItem)
{
    Release(1);
    std::unique_ptr<CTNLVMSOperate> answer = Answer(1, {0}, {200101});
    m_dialog->ApplyVmsOperate(*answer, 9001);
    m_dialog->SaveAsConfig("Morning");
    auto* models = static_cast<CComboBox*>(m_dialog->GetDlgItem(IDC_TVC_MODEL));
    ASSERT_EQ(models->GetCount(), 1);
    Release(1);   // no screen now
    ASSERT_EQ(m_dialog->WindowCount(), -1);

    const struct
    {
        const char* what;
        bool screen;
        int item;
        const wchar_t* box;   // null: none, rows loaded
    } cases[] = {{"no screen", false, 0, L"Not Select any TvWall!"},
                 {"no item", true, -1, L"Not Select any Config!"},
                 {"both", true, 0, nullptr}};
    for (const auto& c : cases) {
        if (c.screen && m_dialog->WindowCount() == -1)
            Release(2);
        Mark();
        models->SetCurSel(c.item);
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVC_MODEL, CBN_SELCHANGE), LPARAM(models->GetSafeHwnd()));
        if (c.box) {
            EXPECT_EQ(NewBoxes(), std::vector<CString>{CString(c.box)}) << c.what;
            EXPECT_EQ(m_dialog->Channels().GetItemCount(), 0) << c.what;
        } else {
            EXPECT_TRUE(NewBoxes().empty()) << c.what;
            EXPECT_EQ(m_dialog->Channels().GetItemCount(), 1) << c.what;
        }
    }
}

// Deleting a model: "No" keeps it; "Yes" with no model item says so and keeps it.
TEST_F(TourConfigInputsTest, DeletingAModelFollowsTheAnswerAndTheSelection)
{
    Release(1);
    std::unique_ptr<CTNLVMSOperate> answer = Answer(1, {0}, {200101});
    m_dialog->ApplyVmsOperate(*answer, 9001);
    m_dialog->SaveAsConfig("Morning");
    auto* models = static_cast<CComboBox*>(m_dialog->GetDlgItem(IDC_TVC_MODEL));
    const struct
    {
        int answer;
        int item;
        const wchar_t* second;   // box after the question, null none
        int left;
    } cases[] = {{IDNO, 0, nullptr, 1}, {IDYES, -1, L"Not Select any Config!", 1}, {IDYES, 0, nullptr, 0}};
    for (const auto& c : cases) {
        Mark();
        models->SetCurSel(c.item);
        m_answers.QueueMessageBoxAnswer(c.answer);
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVC_MODEL_DELETE, BN_CLICKED),
                              LPARAM(m_dialog->GetDlgItem(IDC_TVC_MODEL_DELETE)->GetSafeHwnd()));
        const CString asked(L"Are you sure to delete this Mode?");
        const auto expected = c.second ? std::vector<CString>{asked, CString(c.second)} : std::vector<CString>{asked};
        EXPECT_EQ(NewBoxes(), expected) << c.answer << " " << c.item;
        EXPECT_EQ(m_app.scheme.GetConfigCount(), c.left) << c.answer << " " << c.item;
    }
}

// The drop test and the selected-screen query of a wall not in the map find
// nothing and write nothing; of the picked wall they give the picked screen.
TEST_F(TourConfigInputsTest, ScreenIdsAndWallKeysOfTheCell)
{
    Release(1);
    int id = -7;
    int index = -7;
    CString caption(L"untouched");
    EXPECT_FALSE(Cell().GetSelectedScreen(99, &id, &index, &caption));
    EXPECT_EQ(id, -7);
    EXPECT_EQ(index, -7);
    EXPECT_EQ(caption, CString(L"untouched"));
    EXPECT_TRUE(Cell().GetSelectedScreen(kWallKey, &id, &index, &caption));
    EXPECT_EQ(id, 9001);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(caption, CString(L"S1"));

    const size_t before = m_module.Requests().size();
    EXPECT_EQ(Cell().SelectScreenAt(99, Centre(2)), SCREEN_DROP_NONE);
    EXPECT_EQ(m_module.Requests().size(), before);
}

// The configuration-name check through the dialog's OK button: leading spaces
// go, a quote, an empty name, 64 ANSI bytes are refused; 63 bytes pass; a name
// that exists only as a send set is free for a configuration.
TEST_F(TourConfigInputsTest, ConfigNameInputs)
{
    Release(1);
    std::unique_ptr<CTNLVMSOperate> answer = Answer(1, {0}, {200101});
    m_dialog->ApplyVmsOperate(*answer, 9001);
    ASSERT_NE(m_app.scheme.AddSend("Morning", 0, 0, 0, kWallKey), nullptr);
    const HWND names = kavo::test::FindWindowByText(L"SaveToModel");
    ASSERT_TRUE(names);
    CWnd* dialog = CWnd::FromHandle(names);
    const std::wstring long63(63, L'a');
    const std::wstring long64(64, L'b');
    const struct
    {
        std::wstring name;
        const wchar_t* box;
        const char* stored;   // null: nothing stored
    } cases[] = {
        {L"Mo\"rn", L"Model name can't use maohao!", nullptr},
        {L"   ", L"You must input Model name!", nullptr},
        {long64, L"The Model name is too long!", nullptr},
        {L"  " + long63, L"Success to save this VmsXml!", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {L"Morning", L"Success to save this VmsXml!", "Morning"},
        {L"Morning ", L"Success to save this VmsXml!", "Morning "},
        {L"Morning", L"This Config exists!", nullptr},
    };
    for (const auto& c : cases) {
        const int before = m_app.scheme.GetConfigCount();
        Mark();
        dialog->ShowWindow(SW_SHOW);
        dialog->SetDlgItemText(IDC_SAVE_TO_MODEL_NAME, c.name.c_str());
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SAVE_TO_MODEL_OK, BN_CLICKED),
                            LPARAM(dialog->GetDlgItem(IDC_SAVE_TO_MODEL_OK)->GetSafeHwnd()));
        EXPECT_EQ(NewBoxes(), std::vector<CString>{CString(c.box)}) << CStringA(c.name.c_str()).GetString();
        EXPECT_EQ(m_app.scheme.GetConfigCount(), before + (c.stored ? 1 : 0)) << CStringA(c.name.c_str()).GetString();
        EXPECT_EQ(dialog->IsWindowVisible() != FALSE, c.stored == nullptr) << CStringA(c.name.c_str()).GetString();
        if (c.stored) {
            EXPECT_TRUE(m_app.scheme.ConfigExists(c.stored)) << c.stored;
        }
    }
}

// ">>" by what is selected in the tree and whether a layout stands; "<<" with
// no selected row.
TEST_F(TourConfigInputsTest, AddAndRemoveByTreeItemAndLayout)
{
    auto click = [this](int id) {
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(m_dialog->GetDlgItem(id)->GetSafeHwnd()));
    };
    click(IDC_TVC_PLAN_ADD);
    CMyTreeCtrl& tree = m_dialog->Tree();
    const struct
    {
        const wchar_t* item;   // null: no selection
        bool layout;
        const wchar_t* box;    // null: a row is added
    } cases[] = {{L"Site", true, L"Please select one device to the list!"},
                 {nullptr, true, L"Please select one device to the list!"},
                 {L"Gate", true, nullptr},
                 {L"Gate", false, L"Not Select any TvWall!"}};
    for (const auto& c : cases) {
        if (!c.layout) {
            Release(1);
            Release(1);
            ASSERT_EQ(m_dialog->WindowCount(), -1);
        }
        Mark();
        tree.SelectItem(c.item ? FindTreeItem(tree, tree.GetRootItem(), c.item) : HTREEITEM());
        const int before = m_dialog->Channels().GetItemCount();
        click(IDC_TVC_ADD);
        if (c.box) {
            EXPECT_EQ(NewBoxes(), std::vector<CString>{CString(c.box)}) << (c.item ? CStringA(c.item).GetString() : "none");
            EXPECT_EQ(m_dialog->Channels().GetItemCount(), before);
        } else {
            EXPECT_TRUE(NewBoxes().empty());
            ASSERT_EQ(m_dialog->Channels().GetItemCount(), before + 1);
            EXPECT_EQ(m_dialog->Channels().GetItemText(before, 2), CString(L"Gate"));
            EXPECT_EQ(m_dialog->Channels().GetItemText(before, 3), CString(L"Gate"));
            EXPECT_EQ(m_dialog->Channels().GetItemText(before, 4), CString(L"20"));
            EXPECT_EQ(m_dialog->Channels().GetItemText(before, 5), CString(L"Major"));
        }
    }
    Mark();
    for (int i = 0; i < m_dialog->Channels().GetItemCount(); ++i)
        m_dialog->Channels().SetItemState(i, 0, LVIS_SELECTED);
    click(IDC_TVC_REMOVE);
    EXPECT_EQ(NewBoxes(), std::vector<CString>{CString(L"please select one channel to remove!")});
}

// The window count against the count as loaded decides, with the views, whether
// picking another screen asks: unchanged asks nothing; another split or a moved
// row asks "Video data is different with before?".
TEST_F(TourConfigInputsTest, WindowCountAgainstLoadedBeforeAnotherScreen)
{
    const struct
    {
        const char* what;
        UINT split;   // 0: none pressed
        bool moveUp;
        bool asks;
    } cases[] = {{"unchanged", 0, false, false}, {"nine windows", 4746, false, true}, {"row moved", 0, true, true},
                 {"same split again", 4745, false, false}};
    for (const auto& c : cases) {
        Release(1);
        std::unique_ptr<CTNLVMSOperate> answer = Answer(4, {0}, {200101, 300101});
        m_dialog->ApplyVmsOperate(*answer, 9001);
        ASSERT_EQ(m_dialog->WindowCount(), 4) << c.what;
        if (c.split)
            m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(c.split, BN_CLICKED),
                                  LPARAM(m_dialog->GetDlgItem(static_cast<int>(c.split))->GetSafeHwnd()));
        if (c.moveUp) {
            m_dialog->Channels().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
            m_dialog->OnMoveUp();
        }
        Mark();
        m_answers.QueueMessageBoxAnswer(IDNO);
        Release(2);
        EXPECT_EQ(NewBoxes().empty(), !c.asks) << c.what;
        if (c.asks) {
            EXPECT_EQ(NewBoxes(), std::vector<CString>{CString(L"Video data is different with before?")}) << c.what;
        }
        Release(2);
    }
}

// Each condition of sending the screen view, changed alone through the
// device-service double, the directory's output right and the live view's list.
TEST_F(TourConfigInputsTest, SendConditionsOfTheScreenView)
{
    const struct
    {
        const char* what;
        int screenKey;
        int sender;
        int state;
        bool inLiveWall;
        bool sent;
    } cases[] = {{"all hold", 1, 9001, 1, true, true},
                 {"server state 0", 1, 9001, 0, true, false},
                 {"no right on the output", 3, 9002, 1, true, false},
                 {"not in the live view's list", 1, 9001, 1, false, false}};
    for (const auto& c : cases) {
        Release(c.screenKey);
        std::unique_ptr<CTNLVMSOperate> answer = Answer(1, {0}, {200101});
        m_dialog->ApplyVmsOperate(*answer, c.sender);
        ASSERT_EQ(m_dialog->Channels().GetItemCount(), 1) << c.what;
        m_module.stateAnswer = c.state;
        m_live.inLiveWall = c.inLiveWall;
        const size_t before = Operations().size();
        m_dialog->SendScreenOperate();
        const std::vector<tagOperate> sent = Operations();
        EXPECT_EQ(sent.size(), before + (c.sent ? 1 : 0)) << c.what;
        if (c.sent) {
            EXPECT_EQ(sent.back().receiver, c.sender);
            EXPECT_EQ(sent.back().sendType, VMS_SEND_REPLACE);
            EXPECT_EQ(sent.back().windowNum, 1);
        }
        m_module.stateAnswer = 1;
        m_live.inLiveWall = true;
        Release(c.screenKey);
    }
}

// Storing a configuration: saved -> "Success to save this VmsXml!" and the new
// model selected last; the save failing -> "Failed to save this VmsXml!".
TEST_F(TourConfigInputsTest, SaveAsConfigByTheSaveResult)
{
    Release(1);
    std::unique_ptr<CTNLVMSOperate> answer = Answer(1, {0}, {200101});
    m_dialog->ApplyVmsOperate(*answer, 9001);
    auto* models = static_cast<CComboBox*>(m_dialog->GetDlgItem(IDC_TVC_MODEL));
    const struct
    {
        const char* name;
        int saveResult;
        const wchar_t* box;
    } cases[] = {{"First", 0, L"Success to save this VmsXml!"}, {"Second", -1, L"Failed to save this VmsXml!"}};
    for (const auto& c : cases) {
        m_app.saveResult = c.saveResult;
        Mark();
        m_dialog->SaveAsConfig(c.name);
        EXPECT_EQ(NewBoxes(), std::vector<CString>{CString(c.box)}) << c.name;
    }
    ASSERT_GE(models->GetCount(), 1);
    CString first;
    models->GetLBText(0, first);
    EXPECT_EQ(first, CString(L"First"));
}

// The chosen VMS's screen count fills the screen list "1" to that count.
TEST_F(TourConfigInputsTest, ScreenCountOfTheChosenVms)
{
    auto* screens = static_cast<CComboBox*>(m_dialog->GetDlgItem(IDC_TVC_SCREEN));
    for (int count : {3, 1, 0}) {
        m_app.store.m_VmsList[0]->screenCount = count;
        m_dialog->RefreshVmsList();
        ASSERT_EQ(screens->GetCount(), count) << count;
        for (int i = 0; i < count; ++i) {
            CString text;
            screens->GetLBText(i, text);
            EXPECT_EQ(text, CString(std::to_wstring(i + 1).c_str())) << count;
        }
        if (count > 0) {
            EXPECT_EQ(screens->GetCurSel(), 0) << count;
        }
    }
}

// Keep start <= end, by which picker changed.
TEST_F(TourConfigInputsTest, StartAndEndPickersKeepTheirOrder)
{
    auto read = [this](int id) {
        SYSTEMTIME time{};
        static_cast<CDateTimeCtrl*>(m_dialog->GetDlgItem(id))->GetTime(&time);
        char text[32];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.wHour, time.wMinute, time.wSecond);
        return std::string(text);
    };
    auto changed = [this](int id) {
        NMDATETIMECHANGE notice{};
        notice.nmhdr.hwndFrom = m_dialog->GetDlgItem(id)->GetSafeHwnd();
        notice.nmhdr.idFrom = static_cast<UINT_PTR>(id);
        notice.nmhdr.code = DTN_DATETIMECHANGE;
        m_dialog->SendMessage(WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&notice));
    };
    const struct
    {
        int changedId;
        const char* start;
        const char* end;
    } cases[] = {{IDC_TVC_START, "18:00:00", "18:00:00"}, {IDC_TVC_END, "19:00:00", "19:00:00"}};
    for (const auto& c : cases) {
        SetPickerTime(IDC_TVC_START, 19, 0, 0);
        SetPickerTime(IDC_TVC_END, 18, 0, 0);
        changed(c.changedId);
        EXPECT_EQ(read(IDC_TVC_START), c.start) << c.changedId;
        EXPECT_EQ(read(IDC_TVC_END), c.end) << c.changedId;
    }
}

// Deleting the only plan empties the plan list and the rows and gives the
// pickers the whole day.
TEST_F(TourConfigInputsTest, DeletingTheOnlyPlan)
{
    auto click = [this](int id) {
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(m_dialog->GetDlgItem(id)->GetSafeHwnd()));
    };
    click(IDC_TVC_PLAN_ADD);
    m_dialog->Tree().SelectItem(FindTreeItem(m_dialog->Tree(), m_dialog->Tree().GetRootItem(), L"Gate"));
    click(IDC_TVC_ADD);
    ASSERT_EQ(m_dialog->Channels().GetItemCount(), 1);
    auto* start = static_cast<CDateTimeCtrl*>(m_dialog->GetDlgItem(IDC_TVC_START));
    auto* end = static_cast<CDateTimeCtrl*>(m_dialog->GetDlgItem(IDC_TVC_END));
    SYSTEMTIME time{};
    start->GetTime(&time);
    time.wHour = 8;
    start->SetTime(&time);
    end->GetTime(&time);
    time.wHour = 9;
    time.wMinute = 0;
    time.wSecond = 0;
    end->SetTime(&time);
    click(IDC_TVC_PLAN_DELETE);
    EXPECT_EQ(static_cast<CComboBox*>(m_dialog->GetDlgItem(IDC_TVC_PLAN))->GetCount(), 0);
    EXPECT_EQ(m_dialog->Channels().GetItemCount(), 0);
    start->GetTime(&time);
    EXPECT_EQ(time.wHour * 10000 + time.wMinute * 100 + time.wSecond, 0);
    end->GetTime(&time);
    EXPECT_EQ(time.wHour * 10000 + time.wMinute * 100 + time.wSecond, 235959);
    EXPECT_TRUE(m_app.store.m_VmsTourMap["10.0.0.1"].empty());
}

// The six split buttons of the window: made from the table (id 4744 + k,
// visible, tool tips "OneScreen" ... "ThirtySixScreen"), placed at 938, 232 + 30 k.
TEST_F(TourConfigInputsTest, SplitButtonsOfTheWindow)
{
    const wchar_t* tips[] = {L"OneScreen", L"FourScreen", L"NineScreen", L"SixteenScreen", L"TwentyFiveScreen",
                             L"ThirtySixScreen"};
    for (int k = 0; k < 6; ++k) {
        CxSkinButton& button = m_dialog->SplitButton(k);
        ASSERT_TRUE(button.GetSafeHwnd()) << k;
        EXPECT_EQ(button.GetDlgCtrlID(), 4744 + k);
        EXPECT_TRUE(button.GetStyle() & WS_VISIBLE) << k;
        EXPECT_EQ(button.GetToolTipText(), CString(tips[k])) << k;
        CRect place;
        button.GetWindowRect(&place);
        m_dialog->ScreenToClient(&place);
        EXPECT_EQ(place, CRect(938, 232 + 30 * k, 968, 258 + 30 * k)) << k;
        EXPECT_EQ(CRect(ScreenSplitButtonTable[static_cast<size_t>(k)].source), CRect(9, 4 + 30 * k, 40, 31 + 30 * k))
            << k;
    }
}

// Event 904 with requester kind 4, through the dispatcher, by result and wall
// key: a failure for any wall says so; a success for a wall not pending changes
// nothing; a success for the pending wall whose file is missing says so; with
// the file there the wall is shown.
TEST_F(TourConfigInputsTest, CellPictureAnswerByResultAndWallKey)
{
    std::filesystem::remove(m_folder.Path() / kPicture);
    m_dialog->RefreshVmsList();
    auto answer = [this](int key, int result) { RoutePictureAnswer(m_context, key, result, 4); };
    const struct
    {
        const char* what;
        int key;
        int result;
        const wchar_t* box;
    } cases[] = {{"failure for another wall", 99, 1, L"Fail to download pic!"},
                 {"success for another wall", 99, 0, nullptr},
                 {"success, file missing", kWallKey, 0, L"The pic is not exist!"}};
    for (const auto& c : cases) {
        Mark();
        answer(c.key, c.result);
        EXPECT_EQ(NewBoxes(), c.box ? std::vector<CString>{CString(c.box)} : std::vector<CString>{}) << c.what;
    }
    WritePicture(m_folder.Path() / kPicture);
    Mark();
    answer(kWallKey, 0);
    EXPECT_TRUE(NewBoxes().empty());
    EXPECT_TRUE(Cell().HasPicture());
    EXPECT_EQ(Cell().GetCurrentWall(), kWallKey);
}

// Choosing a plan of screen 2 by its id: the pickers take that plan's hours,
// minutes and seconds and the split its window count; an entry whose device is
// not in the directory gives no row.
TEST_F(TourConfigInputsTest, ChoosingAPlanOfTheSecondScreen)
{
    auto click = [this](int id) {
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(m_dialog->GetDlgItem(id)->GetSafeHwnd()));
    };
    auto choose = [this](int comboId, int item) {
        auto* combo = static_cast<CComboBox*>(m_dialog->GetDlgItem(comboId));
        combo->SetCurSel(item);
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE), LPARAM(combo->GetSafeHwnd()));
    };
    auto readTime = [this](int id) {
        SYSTEMTIME time{};
        static_cast<CDateTimeCtrl*>(m_dialog->GetDlgItem(id))->GetTime(&time);
        return time.wHour * 10000 + time.wMinute * 100 + time.wSecond;
    };
    m_app.store.m_VmsList[0]->screenCount = 2;
    m_dialog->RefreshVmsList();
    choose(IDC_TVC_SCREEN, 1);
    const struct
    {
        WORD start[3];
        WORD end[3];
        UINT split;
        int count;
    } plans[] = {{{6, 7, 8}, {7, 0, 0}, 4746, 9}, {{10, 0, 0}, {11, 30, 45}, 4745, 4}};
    for (const auto& plan : plans) {
        click(IDC_TVC_PLAN_ADD);
        SetPickerTime(IDC_TVC_START, plan.start[0], plan.start[1], plan.start[2]);
        SetPickerTime(IDC_TVC_END, plan.end[0], plan.end[1], plan.end[2]);
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(plan.split, BN_CLICKED),
                              LPARAM(m_dialog->GetDlgItem(static_cast<int>(plan.split))->GetSafeHwnd()));
        m_dialog->Tree().SelectItem(FindTreeItem(m_dialog->Tree(), m_dialog->Tree().GetRootItem(), L"Gate"));
        click(IDC_TVC_ADD);
    }
    auto& tours = m_app.store.m_VmsTourMap["10.0.0.1"];
    ASSERT_EQ(tours.size(), 2u);
    EXPECT_EQ(tours[0]->screenId, 2);
    auto stranger = std::make_unique<tagVmsLinkChannel>(*tours[0]);
    stranger->deviceId = 7777;
    tours.push_back(std::move(stranger));

    auto* planList = static_cast<CComboBox*>(m_dialog->GetDlgItem(IDC_TVC_PLAN));
    ASSERT_EQ(planList->GetCount(), 2);
    for (int item : {0, 1, 0}) {
        choose(IDC_TVC_PLAN, item);
        const auto& plan = plans[item];
        EXPECT_EQ(readTime(IDC_TVC_START), plan.start[0] * 10000 + plan.start[1] * 100 + plan.start[2]) << item;
        EXPECT_EQ(readTime(IDC_TVC_END), plan.end[0] * 10000 + plan.end[1] * 100 + plan.end[2]) << item;
        EXPECT_EQ(m_dialog->WindowCount(), plan.count) << item;
        EXPECT_EQ(m_dialog->WindowTabs().GetItemCount(), plan.count) << item;
        EXPECT_EQ(m_dialog->Channels().GetItemCount(), 1) << item << ": no row for a device not in the directory";
    }
}

// A dwell edited on a row of the screen view changes only the cell: the views
// stay equal and leaving the screen asks nothing; other windows of the answer
// are held in the views but not shown as rows.
TEST_F(TourConfigInputsTest, ScreenRowsDwellAndWindowsBeyondTheFirst)
{
    Release(1);
    auto message = std::make_unique<CTNLVMSOperate>();
    message->SendType = VMS_SEND_QUERY;
    message->SetScreenFlag(0, true);
    message->SetWindowNum(4);
    message->m_Windows[0]->AddChannel(200101, 0, 30, 0, 0)->SetDeviceId("2001");
    for (int id : {200101, 300101})
        message->m_Windows[1]->AddChannel(id, 0, 15, 0, 0)->SetDeviceId(id == 200101 ? "2001" : "3001");
    m_dialog->ApplyVmsOperate(*message, 9001);
    ASSERT_EQ(m_dialog->Channels().GetItemCount(), 1);
    ASSERT_EQ(m_dialog->WorkingView().count(2), 1u);
    EXPECT_EQ(m_dialog->WorkingView().at(2).size(), 2u);
    EXPECT_EQ(m_dialog->WorkingView().at(2)[1].id, 300101);
    EXPECT_EQ(m_dialog->WorkingView(), m_dialog->SentView());

    m_dialog->Channels().SetItemText(0, 4, L"45");
    m_dialog->SendMessage(WM_LISTCELL_NUMBERCHANGED, 0, 4);
    EXPECT_EQ(m_dialog->Channels().GetItemText(0, 4), CString(L"45"));
    EXPECT_EQ(m_dialog->WorkingView(), m_dialog->SentView());
    Mark();
    m_answers.QueueMessageBoxAnswer(IDNO);
    Release(2);
    EXPECT_TRUE(NewBoxes().empty());
}

// Only a channel or an IPC device can be dragged onto the picked screen: a
// recorder starts no drag, so its drop adds no row and draws no refusal.
TEST_F(TourConfigInputsTest, OnlyChannelsAndIpcDevicesAreDragged)
{
    CMyTreeCtrl& tree = m_dialog->Tree();
    const HTREEITEM recorder = FindTreeItem(tree, tree.GetRootItem(), L"Recorder");
    ASSERT_TRUE(recorder);
    tree.Expand(recorder, TVE_EXPAND);
    m_dialog->OnAddPlan();
    Release(1);
    std::unique_ptr<CTNLVMSOperate> answer = Answer(1, {0}, {});
    m_dialog->ApplyVmsOperate(*answer, 9001);
    const struct
    {
        const wchar_t* item;
        int rowsAdded;
    } cases[] = {{L"Recorder", 0}, {L"Door", 1}, {L"Gate", 1}};
    for (const auto& c : cases) {
        const HTREEITEM item = FindTreeItem(tree, tree.GetRootItem(), c.item);
        ASSERT_TRUE(item) << CStringA(c.item).GetString();
        const int before = m_dialog->Channels().GetItemCount();
        Mark();
        m_dialog->BeginDrag(item, CPoint(5, 5));
        m_dialog->EndDrag(Centre(1));
        EXPECT_EQ(m_dialog->Channels().GetItemCount(), before + c.rowsAdded) << CStringA(c.item).GetString();
        EXPECT_TRUE(NewBoxes().empty()) << CStringA(c.item).GetString() << ": no drag, so no refusal either";
    }
}

// The kind of the tree item: a channel of a recorder is added with the
// channel's name and moves the tree's selection to the next channel; the
// recorder itself is refused and cannot be dragged. A screen answer's channel
// of that recorder shows parent, device and channel names.
TEST_F(TourConfigInputsTest, RecorderChannelsAgainstItsDevice)
{
    auto click = [this](int id) {
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(m_dialog->GetDlgItem(id)->GetSafeHwnd()));
    };
    CMyTreeCtrl& tree = m_dialog->Tree();
    const HTREEITEM recorder = FindTreeItem(tree, tree.GetRootItem(), L"Recorder");
    ASSERT_TRUE(recorder);
    tree.Expand(recorder, TVE_EXPAND);
    const HTREEITEM door = FindTreeItem(tree, tree.GetRootItem(), L"Door");
    const HTREEITEM yard = FindTreeItem(tree, tree.GetRootItem(), L"Yard");
    ASSERT_TRUE(door && yard);
    click(IDC_TVC_PLAN_ADD);

    Mark();
    tree.SelectItem(recorder);
    click(IDC_TVC_ADD);
    EXPECT_EQ(NewBoxes(), std::vector<CString>{CString(L"Please select one device to the list!")});
    EXPECT_EQ(m_dialog->Channels().GetItemCount(), 0);

    tree.SelectItem(door);
    click(IDC_TVC_ADD);
    ASSERT_EQ(m_dialog->Channels().GetItemCount(), 1);
    EXPECT_EQ(m_dialog->Channels().GetItemText(0, 1), CString(L"Site"));
    EXPECT_EQ(m_dialog->Channels().GetItemText(0, 2), CString(L"Recorder"));
    EXPECT_EQ(m_dialog->Channels().GetItemText(0, 3), CString(L"Door"));
    EXPECT_EQ(tree.GetSelectedItem(), yard) << "moved on to the next channel";
    const auto& tours = m_app.store.m_VmsTourMap["10.0.0.1"];
    ASSERT_EQ(tours.size(), 1u);
    EXPECT_EQ(tours[0]->channel, 1) << "300101 - 100 x 3001";
    EXPECT_EQ(tours[0]->deviceId, 3001);

    m_dialog->BeginDrag(recorder, CPoint(5, 5));
    m_dialog->EndDrag(Centre(1));
    EXPECT_TRUE(Operations().empty()) << "a recorder is not dragged, so no screen is asked";

    Release(1);
    auto message = std::make_unique<CTNLVMSOperate>();
    message->SendType = VMS_SEND_QUERY;
    message->SetScreenFlag(0, true);
    message->SetWindowNum(1);
    XMLProtocalChannel* channel = message->m_Windows[0]->AddChannel(300102, 0, 30, 0, 0);
    channel->SetDeviceId("3001");
    channel->no = 1;
    m_dialog->ApplyVmsOperate(*message, 9001);
    ASSERT_EQ(m_dialog->Channels().GetItemCount(), 1);
    EXPECT_EQ(m_dialog->Channels().GetItemText(0, 1), CString(L"Site"));
    EXPECT_EQ(m_dialog->Channels().GetItemText(0, 2), CString(L"Recorder"));
    EXPECT_EQ(m_dialog->Channels().GetItemText(0, 3), CString(L"Yard"));
}

// Loading a model with the synchronise flag clear keeps it in the working view;
// set, it goes to the picked screen at once.
TEST_F(TourConfigInputsTest, SynchroniseFlagWhenAModelIsLoaded)
{
    Release(1);
    std::unique_ptr<CTNLVMSOperate> answer = Answer(1, {0}, {200101, 300101});
    m_dialog->ApplyVmsOperate(*answer, 9001);
    m_dialog->SaveAsConfig("Pair");
    auto* models = static_cast<CComboBox*>(m_dialog->GetDlgItem(IDC_TVC_MODEL));
    ASSERT_EQ(models->GetCount(), 1);
    const struct
    {
        UINT syn;
        size_t sent;
    } cases[] = {{BST_UNCHECKED, 0}, {BST_CHECKED, 1}};
    for (const auto& c : cases) {
        m_answers.QueueMessageBoxAnswer(IDNO);
        Release(2);
        m_dialog->CheckDlgButton(IDC_TVC_SYN, c.syn);
        const size_t before = Operations().size();
        models->SetCurSel(0);
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVC_MODEL, CBN_SELCHANGE), LPARAM(models->GetSafeHwnd()));
        const std::vector<tagOperate> sent = Operations();
        ASSERT_EQ(sent.size(), before + c.sent) << c.syn;
        if (c.sent) {
            EXPECT_EQ(sent.back().sendType, VMS_SEND_REPLACE);
            EXPECT_EQ(sent.back().flagged, std::vector<int>{1});
            EXPECT_EQ(sent.back().ids, (std::vector<int>{200101, 300101}));
        }
        m_dialog->CheckDlgButton(IDC_TVC_SYN, BST_UNCHECKED);
        m_answers.QueueMessageBoxAnswer(IDNO);
        Release(2);
    }
}

} // namespace
