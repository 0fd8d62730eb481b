// The tour configuration's wall picture and screen view, over the wall and
// organisation of TourWallFixture.h.

#include "tvwall/tests/TourWallFixture.h"

#include "core/events/EventRouting.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/DateTimeCtrl.h"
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

// Adds nothing to the wall fixture. It names the suite and is the base from which the two
// parameterised suites below take the same wall, dialog and recorded answers.
class ConfigTvScreenTest : public CTourWallTest
{
};

// Two separate reasons disable a screen button here: output 3 is refused for a missing right while
// its server answers as online, and output 1 is refused later, once its server answers as offline.
TEST_F(ConfigTvScreenTest, TheCellShowsTheChosenVmsWallWithItsUsableScreens)
{
    EXPECT_EQ(m_live.viewer, 4);
    EXPECT_TRUE(Cell().HasPicture());
    EXPECT_TRUE(Button(1)->GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(Button(1)->IsWindowEnabled());
    EXPECT_FALSE(Button(3)->IsWindowEnabled()) << "no right on that output";
    // The module's next state answer is set to 0, which counts as offline. UpdateOnlineStates has
    // to run before the button is read, because it carries the new answer to the picture.
    m_module.stateAnswer = 0;
    Cell().UpdateOnlineStates();
    EXPECT_FALSE(Button(1)->IsWindowEnabled());
}

// Follows one screen through both halves of the toggle. The first release picks it and sends a
// query, and the second drops it and sends nothing. Operations() keeps what was sent before, so an
// unchanged size of 1 is the proof of silence.
TEST_F(ConfigTvScreenTest, PickingAScreenAsksItsContentAndPickingItAgainDropsIt)
{
    Release(1);
    std::vector<tagOperate> sent = Operations();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].receiver, 9001);
    EXPECT_EQ(sent[0].sendType, VMS_SEND_QUERY);
    EXPECT_EQ(sent[0].windowNum, 0);
    // Flags are zero-based while screen keys start at 1: key 1 is flagged as 0, and key 2 is
    // flagged as 1 in the tests below.
    EXPECT_EQ(sent[0].flagged, std::vector<int>{0});
    EXPECT_TRUE(Button(1)->IsSelected());
    // The pick alone gives one window and ready state 0, before any answer has come. With no
    // screen picked both values are -1, as checked after the second release.
    EXPECT_EQ(m_dialog->WindowCount(), 1);
    EXPECT_EQ(m_dialog->ReadyState(), 0);
    // The title is joined from pieces, here "Tv", the screen "S1" and "Info", without spaces. The
    // spaces come from the shipped language files, as the title test below shows.
    EXPECT_EQ(GroupTitle(), CString(L"TvS1Info"));

    Release(1);
    EXPECT_EQ(Operations().size(), 1u) << "no request for the second release";
    EXPECT_FALSE(Button(1)->IsSelected());
    EXPECT_EQ(m_dialog->WindowCount(), -1);
    EXPECT_EQ(m_dialog->ReadyState(), -1);
    EXPECT_EQ(GroupTitle(), CString(L"TvChannelInfo"));
}

// Receiver 0 addresses no VMS: a usable screen of a server whose id is not a
// number is picked but not asked for its content, as the send dialog sends
// nothing to it.
TEST_F(ConfigTvScreenTest, AScreenOfAServerWhoseIdIsNotANumberIsNotAsked)
{
    // The id is changed before the list is refreshed, so that the picks below work on a wall read
    // with the non-numeric id.
    SetField(m_live.walls[kWallKey].screens[2].sid, "VMS-A");
    m_dialog->RefreshVmsList();
    ASSERT_TRUE(Button(2)->IsWindowEnabled());
    // The refresh must have sent nothing itself. Otherwise the empty list after the pick would not
    // tell what the pick did.
    ASSERT_TRUE(Operations().empty());
    // Press and release are both sent to the button, so the mark is toggled by the button's own
    // click handling and not set by the test.
    Button(2)->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    Button(2)->SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_TRUE(Button(2)->IsSelected());
    EXPECT_TRUE(Operations().empty());

    // The counter-check: the same two messages on a screen with a numeric server id do send one
    // request, so the silence above comes from the id and not from clicks that went nowhere.
    Button(1)->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    Button(1)->SendMessage(WM_LBUTTONUP, 0, 0);
    const std::vector<tagOperate> sent = Operations();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].receiver, 9001);
}

// The shipped language files: the title pieces carry the spaces English needs.
TEST_F(ConfigTvScreenTest, APickedScreensTitleReadsAsWordsInTheShippedLanguages)
{
    // Each case pairs a language code with the whole title expected for screen 1: code 2 gives the
    // English words with spaces, code 1 the Chinese title, which has none.
    const struct
    {
        int code;
        const wchar_t* title;
    } cases[] = {{2, L"TV S1 Info"}, {1, L"屏幕S1通道信息"}};
    for (const auto& c : cases) {
        CInitLanguage* language = CInitLanguage::GetInstance();
        // The language files are looked for below the folder named by KAVO_BIN_DIR, so the test
        // environment has to set that variable. The slash completes the folder path.
        language->Init(CString((std::string(std::getenv("KAVO_BIN_DIR")) + "/").c_str()));
        language->SetLanguage(c.code);
        // The pick comes after SetLanguage so that the title is built from that language's pieces.
        // The title is read before the second release, which drops the pick and would put the
        // channel title back.
        Release(1);
        const CString title = GroupTitle();
        Release(1);
        // The language object is shared by the whole process. Deleting it makes the next case
        // start from a new one and leaves no language behind for other tests.
        CInitLanguage::DeleteInstance();
        EXPECT_EQ(title, CString(c.title)) << c.code;
    }
}

// One drop on the wall picture: what was picked before, where the point lies, and what the drop
// test must answer. The query count includes the request sent by the earlier pick.
struct DropCase
{
    const char* name;
    int picked;     // screen key picked first, 0 none
    int at;         // screen key under the point, 0 outside every screen
    int result;
    size_t queries; // requests after the drop test
};

// GoogleTest finds this overload through the argument's type and prints the case by its name.
// Without it a failure would show the struct's raw bytes.
void PrintTo(const DropCase& c, std::ostream* os)
{
    *os << c.name;
}

// Both rows with one query get it from different places. For "OnAnotherScreen" the drop itself
// picks screen 2 and asks it. For "OnThePickedScreen" the request comes from the release before
// the drop, and the drop adds none.
const DropCase kDrops[] = {
    {"OnAnotherScreen", 0, 2, SCREEN_DROP_PICKED, 1},
    {"OnThePickedScreen", 2, 2, SCREEN_DROP_SELECTED, 1},
    {"OnADisabledScreen", 0, 3, SCREEN_DROP_NONE, 0},
    {"OutsideEveryScreen", 0, 0, SCREEN_DROP_NONE, 0},
};

class ScreenDropTest : public ConfigTvScreenTest, public ::testing::WithParamInterface<DropCase>
{
};

// A drop on a usable screen picks it as a click would and asks its content. A disabled screen or a
// point beside the screens gives SCREEN_DROP_NONE and sends nothing.
TEST_P(ScreenDropTest, TheDropTestPicksOnlyUsableScreens)
{
    const DropCase& c = GetParam();
    if (c.picked)
        Release(c.picked);
    // The starting point lies outside every screen and is kept when the case names no screen.
    // Centre replaces it with the middle of the named button.
    CPoint point(-500, -500);
    if (c.at)
        point = Centre(c.at);
    EXPECT_EQ(Cell().SelectScreenAt(kWallKey, point), c.result);
    EXPECT_EQ(Operations().size(), c.queries);
}

// The case name becomes part of the test name. GoogleTest accepts letters, digits and underscores
// there and needs each name to be unique, so new cases must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, ScreenDropTest, ::testing::ValuesIn(kDrops),
                         [](const auto& info) { return std::string(info.param.name); });

// One answer from a server and whether the dialog may show it. The flags are zero-based screen
// indexes, so {1} means the screen with key 2, which the test picks.
struct AnswerCase
{
    const char* name;
    int sender;
    int windowNum;
    std::vector<int> flags;
    bool applied;
};

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

// The first row is the matching answer, and each later row changes one thing. In {0, 1} the picked
// screen is flagged too, but the first flag is 0, so the answer counts as that of another screen.
// A window number of 5 is no layout, while 4 is.
const AnswerCase kAnswers[] = {
    {"ForThePickedScreen", 9001, 4, {1}, true},
    {"FromAnotherServer", 9002, 4, {1}, false},
    {"FirstFlagIsAnotherScreen", 9001, 4, {0, 1}, false},
    {"NotALayout", 9001, 5, {1}, false},
};

class ScreenAnswerTest : public ConfigTvScreenTest, public ::testing::WithParamInterface<AnswerCase>
{
};

// An answer may fill the view only if its sender, its first flag and its window number all fit the
// picked screen. This keeps a late answer for another screen from replacing what the operator is
// looking at.
TEST_P(ScreenAnswerTest, OnlyThePickedScreensAnswerIsShown)
{
    const AnswerCase& c = GetParam();
    Release(2);
    std::unique_ptr<CTNLVMSOperate> answer = Answer(c.windowNum, c.flags, {200101, 300101});
    m_dialog->ApplyVmsOperate(*answer, c.sender);
    // A refused answer leaves the state the pick made: no rows and a single window. The return
    // keeps the checks for an accepted answer from running on it.
    if (!c.applied) {
        EXPECT_EQ(m_dialog->Channels().GetItemCount(), 0);
        EXPECT_EQ(m_dialog->WindowCount(), 1);
        return;
    }
    // The accepted answer sets the layout as well as the rows: four windows, four tabs and the
    // first tab chosen.
    EXPECT_EQ(m_dialog->WindowCount(), 4);
    EXPECT_EQ(m_dialog->WindowTabs().GetItemCount(), 4);
    EXPECT_EQ(m_dialog->WindowTabs().GetCurSel(), 0);
    ASSERT_EQ(m_dialog->Channels().GetItemCount(), 2);
    EXPECT_EQ(m_dialog->Channels().GetItemText(0, 1), CString(L"Site"));
    EXPECT_EQ(m_dialog->Channels().GetItemText(0, 3), CString(L"Gate"));
    EXPECT_EQ(m_dialog->Channels().GetItemText(1, 2), CString(L"300101")) << "a channel the directory does not name";
    // Applying an answer makes the working view and the sent view equal. CheckScreenChanged
    // compares the two, so no question appears until the operator edits something.
    EXPECT_EQ(m_dialog->WorkingView(), m_dialog->SentView());
    m_dialog->CheckScreenChanged();
    EXPECT_TRUE(Boxes().empty()) << "an unchanged view asks nothing";
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenAnswerTest, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// Picking another screen must first settle the edits on the old one. The replace therefore has to
// carry the old screen's flag and leave before the new screen's query. Otherwise the edited rows
// would go to the wrong screen.
TEST_F(ConfigTvScreenTest, ChangesAreOfferedToTheEditedScreenBeforeAnotherIsPicked)
{
    Release(1);
    std::unique_ptr<CTNLVMSOperate> answer = Answer(1, {0}, {200101, 300101});
    m_dialog->ApplyVmsOperate(*answer, 9001);
    // Moving the second row up turns 200101, 300101 into 300101, 200101. That is enough to make
    // the working view differ from the sent one.
    m_dialog->Channels().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    m_dialog->OnMoveUp();
    // The answer is queued before the release because the question is asked, and answered, while
    // Release is still running.
    m_answers.QueueMessageBoxAnswer(IDYES);
    Release(2);
    EXPECT_EQ(Boxes(), std::vector<CString>{CString(L"Video data is different with before?")});
    const std::vector<tagOperate> sent = Operations();
    // The list holds the first pick's query at index 0, the replace for the edited screen at 1 and
    // the query for the new screen at 2. The order is part of what is checked.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].sendType, VMS_SEND_REPLACE);
    EXPECT_EQ(sent[1].flagged, std::vector<int>{0}) << "sent to the screen that was edited";
    EXPECT_EQ(sent[1].ids, (std::vector<int>{300101, 200101}));
    EXPECT_EQ(sent[2].sendType, VMS_SEND_QUERY);
    EXPECT_EQ(sent[2].flagged, std::vector<int>{1});
}

// Dropping the pick is a way of leaving the screen too, so the edits are offered before the view
// is cleared. After that there would be nothing left to send.
TEST_F(ConfigTvScreenTest, ChangesAreOfferedBeforeThePickedScreenIsReleased)
{
    Release(1);
    std::unique_ptr<CTNLVMSOperate> answer = Answer(1, {0}, {200101, 300101});
    m_dialog->ApplyVmsOperate(*answer, 9001);
    m_dialog->Channels().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    m_dialog->OnMoveUp();
    m_answers.QueueMessageBoxAnswer(IDYES);
    Button(1)->SetSelected(false);   // the click itself toggles the mark
    Release(1);
    const std::vector<tagOperate> sent = Operations();
    // Just the first query and the replace are sent. A dropped screen is not asked for its content
    // again, and the window count goes back to -1.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].sendType, VMS_SEND_REPLACE);
    EXPECT_EQ(sent[1].flagged, std::vector<int>{0});
    EXPECT_FALSE(Button(1)->IsSelected());
    EXPECT_EQ(m_dialog->WindowCount(), -1);
}

// The same call is made twice with nothing but inLiveWall changed. With the gate closed the count
// stays at the pick's single query, and with it open again the view goes out as the second
// operation.
TEST_F(ConfigTvScreenTest, NothingIsSentWhileALiveViewGateIsClosed)
{
    Release(1);
    std::unique_ptr<CTNLVMSOperate> answer = Answer(1, {0}, {200101, 300101});
    m_dialog->ApplyVmsOperate(*answer, 9001);
    m_live.inLiveWall = false;
    m_dialog->SendScreenOperate();
    EXPECT_EQ(Operations().size(), 1u);
    m_live.inLiveWall = true;
    m_dialog->SendScreenOperate();
    EXPECT_EQ(Operations().size(), 2u);
}

// Takes a saved screen view through its whole life: stored under a name from screen 1, loaded into
// screen 2 as an unsent change, then deleted from both the store and the model list.
TEST_F(ConfigTvScreenTest, AScreenViewIsSavedAsAModelLoadedOnAnotherScreenAndDeleted)
{
    Release(1);
    std::unique_ptr<CTNLVMSOperate> answer = Answer(1, {0}, {200101});
    m_dialog->ApplyVmsOperate(*answer, 9001);
    m_dialog->SaveAsConfig("Morning");
    CSchemeConfig* config = m_app.scheme.GetFirstConfig();
    ASSERT_NE(config, nullptr);
    EXPECT_STREQ(config->name, "Morning");
    EXPECT_EQ(Boxes().back(), CString(L"Success to save this VmsXml!"));

    Release(2);
    auto* models = static_cast<CComboBox*>(m_dialog->GetDlgItem(IDC_TVC_MODEL));
    ASSERT_EQ(models->GetCount(), 1);
    // SetCurSel called from code raises no CBN_SELCHANGE, so the notice is sent by hand. With -1
    // the handler runs while nothing is chosen.
    auto choose = [this, models](int item) {
        models->SetCurSel(item);
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVC_MODEL, CBN_SELCHANGE), LPARAM(models->GetSafeHwnd()));
    };
    choose(-1);
    EXPECT_EQ(Boxes().back(), CString(L"Not Select any Config!"));
    choose(0);
    EXPECT_EQ(m_dialog->Channels().GetItemCount(), 1);
    // The group title now names the model in place of the screen, which tells the operator that
    // the rows come from a saved view and not from the server.
    EXPECT_EQ(GroupTitle(), CString(L"TvModeMorningInfo"));
    EXPECT_NE(m_dialog->WorkingView(), m_dialog->SentView()) << "a loaded model is a change to send";

    // The model is chosen without sending the notice, so it is not loaded a second time before it
    // is deleted.
    models->SetCurSel(0);
    m_answers.QueueMessageBoxAnswer(IDYES);
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TVC_MODEL_DELETE, BN_CLICKED),
                          LPARAM(m_dialog->GetDlgItem(IDC_TVC_MODEL_DELETE)->GetSafeHwnd()));
    // The last box must be the question itself, so the deletion shows no further message after it.
    // The mask removes the button bits and leaves the icon to compare.
    const kavo::CMessageBoxRequest question = m_answers.MessageBoxes().back();
    EXPECT_EQ(question.text, CString(L"Are you sure to delete this Mode?"));
    EXPECT_EQ(question.type & MB_ICONMASK, static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(m_app.scheme.GetConfigCount(), 0);
    EXPECT_EQ(models->GetCount(), 0);
}

// The tour configuration's name dialog, answered through its OK button: a
// name stores the shown screen view as a configuration, the same name again is
// refused, and so is any name while no screen view is held.
TEST_F(ConfigTvScreenTest, TheConfigNameDialogStoresTheScreenViewOrSaysWhyNot)
{
    Release(1);
    std::unique_ptr<CTNLVMSOperate> answer = Answer(1, {0}, {200101});
    m_dialog->ApplyVmsOperate(*answer, 9001);
    // The name dialog is looked up by its caption, and submit shows it before each use because a
    // successful save hides it again.
    const HWND names = kavo::test::FindWindowByText(L"SaveToModel");
    ASSERT_TRUE(names);
    CWnd* dialog = CWnd::FromHandle(names);
    auto submit = [dialog](const wchar_t* name) {
        dialog->ShowWindow(SW_SHOW);
        dialog->SetDlgItemText(IDC_SAVE_TO_MODEL_NAME, name);
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SAVE_TO_MODEL_OK, BN_CLICKED),
                            LPARAM(dialog->GetDlgItem(IDC_SAVE_TO_MODEL_OK)->GetSafeHwnd()));
    };
    // The leading blank is there on purpose: the configuration must be stored as "Morning" without
    // it, so that the plain name sent next counts as the same one.
    submit(L" Morning");
    EXPECT_EQ(Boxes().back(), CString(L"Success to save this VmsXml!"));
    EXPECT_FALSE(dialog->IsWindowVisible());
    ASSERT_EQ(m_app.scheme.GetConfigCount(), 1);
    EXPECT_STREQ(m_app.scheme.GetFirstConfig()->name, "Morning");
    submit(L"Morning");
    EXPECT_EQ(Boxes().back(), CString(L"This Config exists!"));
    // A refused name leaves the dialog open, so the operator can type another one, while an
    // accepted name closes it.
    EXPECT_TRUE(dialog->IsWindowVisible());
    // Drops the pick, so that no screen view is held. "Evening" is a new name, which means the
    // refusal can only come from the missing view.
    Release(1);
    submit(L"Evening");
    EXPECT_EQ(Boxes().back(), CString(L"This Config is empty!"));
    EXPECT_EQ(m_app.scheme.GetConfigCount(), 1);
}

TEST_F(ConfigTvScreenTest, AMissingPictureIsFetchedWithKindFourAndAFailedFetchIsReported)
{
    // The file is removed before the refresh, since a picture already in the folder would leave
    // nothing to fetch.
    std::filesystem::remove(m_folder.Path() / kPicture);
    m_dialog->RefreshVmsList();
    // The flag guards the checks inside the loop: without it a run that never asked for the
    // picture would pass untested.
    bool asked = false;
    for (const tagLogicMsg& request : m_module.Requests())
        if (request.code == DORVAN_TV_WALL_PICTURE) {
            asked = true;
            EXPECT_EQ(request.result, kWallKey);
            EXPECT_EQ(request.arg3, 4);
        }
    EXPECT_TRUE(asked);
    // The download's end is reported by calling the cell directly. A result of 1 counts as a
    // failure and must reach the operator as a message.
    Cell().OnPictureDownloaded(kWallKey, 1);
    EXPECT_EQ(Boxes(), std::vector<CString>{CString(L"Fail to download pic!")});
}

// Button 4748 is the one at index 4 and splits the screen into 25 windows. Tabs, window count and
// check marks have to change together, with one mark left among the six buttons.
TEST_F(ConfigTvScreenTest, SplitButtonsSetTheTabsAndOnlyTheirOwnCheck)
{
    m_dialog->OnSplitButton(4748);
    EXPECT_EQ(m_dialog->WindowCount(), 25);
    EXPECT_EQ(m_dialog->WindowTabs().GetItemCount(), 25);
    EXPECT_EQ(m_dialog->WindowTabs().GetCurSel(), 0);
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(m_dialog->SplitButton(k).m_bChecked != FALSE, k == 4) << k;
    // A split of -1 stands for no screen: a single tab remains and the first split button can no
    // longer be pressed.
    m_dialog->SetSplit(-1);
    EXPECT_EQ(m_dialog->WindowTabs().GetItemCount(), 1);
    EXPECT_FALSE(m_dialog->SplitButton(0).IsWindowEnabled());
}

// Closes the window twice with the same unsaved plan. The first time the operator answers no and
// the window stays. With closingAll set it closes without asking, so the box count remains 1.
TEST_F(ConfigTvScreenTest, ClosingWithAnUnsavedPlanAsksUnlessEveryDialogIsBeingClosed)
{
    m_dialog->ShowWindow(SW_SHOW);
    m_dialog->Editor().MarkUnsaved("10.0.0.1");
    m_answers.QueueMessageBoxAnswer(IDNO);
    m_dialog->SendMessage(WM_CLOSE);
    EXPECT_TRUE(m_dialog->IsWindowVisible());
    EXPECT_EQ(Boxes(), std::vector<CString>{CString(L"Are you sure to exit the window?")});
    m_app.closingAll = true;
    m_dialog->SendMessage(WM_CLOSE);
    EXPECT_FALSE(m_dialog->IsWindowVisible());
    EXPECT_EQ(Boxes().size(), 1u);
    // A real close also gives up the live view and the wall shown, both going back to -1, while
    // the declined close left the window as it was.
    EXPECT_EQ(m_live.viewer, -1);
    EXPECT_EQ(Cell().GetCurrentWall(), -1);
}

} // namespace

namespace {

// A drop on a screen that is not yet picked has to wait. The screen is asked, the channels are
// held as a pending drop, and they join the rows after the answer, which would otherwise replace
// them.
TEST_F(ConfigTvScreenTest, ChannelsDroppedOnAScreenJoinThePlanOnceItsAnswerCame)
{
    m_dialog->OnAddPlan();
    HTREEITEM gate = FindTreeItem(m_dialog->Tree(), m_dialog->Tree().GetRootItem(), L"Gate");
    ASSERT_TRUE(gate);
    m_dialog->BeginDrag(gate, CPoint(5, 5));
    m_dialog->EndDrag(Centre(1));
    EXPECT_EQ(Operations().size(), 1u) << "the screen is asked first";
    EXPECT_EQ(m_dialog->PendingDropCount(), 1u);
    // The answer carries no channels of its own, so the single row counted afterwards must be the
    // dropped one.
    std::unique_ptr<CTNLVMSOperate> answer = Answer(1, {0}, {});
    m_dialog->ApplyVmsOperate(*answer, 9001);
    EXPECT_EQ(m_dialog->PendingDropCount(), 0u);
    ASSERT_EQ(m_dialog->Channels().GetItemCount(), 1);
    EXPECT_EQ(m_dialog->Channels().GetItemText(0, 2), CString(L"Gate"));

    // Screen 1 is picked and answered by now, so the same device is added at once. It becomes a
    // second row, since a channel may stand in the plan more than once.
    m_dialog->BeginDrag(gate, CPoint(5, 5));
    m_dialog->EndDrag(Centre(1));
    EXPECT_EQ(m_dialog->Channels().GetItemCount(), 2) << "on the picked screen it is added at once";
    m_dialog->BeginDrag(gate, CPoint(5, 5));
    m_dialog->EndDrag(CPoint(-500, -500));
    EXPECT_EQ(m_dialog->Channels().GetItemCount(), 2) << "a drop beside the screens adds nothing";
}

// The operator's road end to end: a screen button pressed and released picks
// the screen and asks it (SendType 3); its answer comes back as event 906
// through the dispatcher and fills the layout and rows; a tree item dragged
// (the tree's begin-drag notice, the dialog's button-up) onto the picked
// screen joins the plan at once.
TEST_F(ConfigTvScreenTest, AScreenPickedWithTheMouseIsAnsweredThroughTheDispatcher)
{
    m_dialog->ShowWindow(SW_SHOW);
    kavo::test::Click(Button(1)->GetSafeHwnd());
    std::vector<tagOperate> sent = Operations();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sendType, VMS_SEND_QUERY);
    EXPECT_EQ(sent[0].flagged, std::vector<int>{0});

    std::unique_ptr<CTNLVMSOperate> answer = Answer(4, {0}, {200101, 7777});
    ASSERT_TRUE(answer->Build());
    const std::string text = answer->GetText();
    // The answer travels as a memory block, as a real event would bring it. The extra byte takes
    // the terminating zero, because the receiver gets no length with it.
    void* block = NewMemory(static_cast<int>(text.size() + 1));
    std::memcpy(block, text.c_str(), text.size() + 1);
    tagLogicMsg event = MakeLogicMsg(DORVAN_TV_WALL_SEND);
    // The sender must be the server of the picked screen, or the dialog would ignore the answer as
    // it does in the cases above.
    event.arg2 = 9001;
    event.arg3 = static_cast<int>(DorvanBlockHandle(block));
    tagRouterParts parts;
    parts.getTunnelCmdType = &GetTunnelCmdType;
    // The router learns from these parts how to build a message for a command type. Type 1500
    // becomes a VMS operation and other types give null.
    parts.createTunnelMessage = [](int cmdType) -> std::unique_ptr<ITunnelMessage> {
        if (cmdType == 1500)
            return std::make_unique<CTNLVMSOperate>();
        return nullptr;
    };
    CEventRouting(*m_context, parts).Route(event);
    EXPECT_EQ(m_dialog->WindowCount(), 4);
    EXPECT_EQ(m_dialog->WindowTabs().GetItemCount(), 4);
    ASSERT_EQ(m_dialog->Channels().GetItemCount(), 2);
    EXPECT_EQ(m_dialog->Channels().GetItemText(0, 2), CString(L"Gate"));
    // The directory does not know 7777, so the row shows the number itself where a known channel
    // shows its names.
    EXPECT_EQ(m_dialog->Channels().GetItemText(1, 1), CString(L"7777"));

    m_dialog->OnAddPlan();
    HTREEITEM gate = FindTreeItem(m_dialog->Tree(), m_dialog->Tree().GetRootItem(), L"Gate");
    ASSERT_TRUE(gate);
    const int rowsBefore = m_dialog->Channels().GetItemCount();
    NMTREEVIEW begin{};
    begin.hdr.hwndFrom = m_dialog->Tree().GetSafeHwnd();
    begin.hdr.idFrom = IDC_TVC_TREE;
    begin.hdr.code = TVN_BEGINDRAG;
    begin.itemNew.hItem = gate;
    begin.ptDrag = POINT{5, 5};
    m_dialog->SendMessage(WM_NOTIFY, IDC_TVC_TREE, reinterpret_cast<LPARAM>(&begin));
    // Centre gives screen coordinates, but WM_LBUTTONUP carries client coordinates, so the point
    // is converted first. Unconverted, the drop would land beside the button.
    CPoint drop = Centre(1);
    m_dialog->ScreenToClient(&drop);
    m_dialog->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(drop.x, drop.y));
    EXPECT_EQ(Operations().size(), 1u) << "the picked screen is not asked again";
    EXPECT_EQ(m_dialog->Channels().GetItemCount(), rowsBefore + 1);
    EXPECT_EQ(m_dialog->Channels().GetItemText(rowsBefore, 2), CString(L"Gate"));
}

// The device tree's notices as the tree sends them: a device expands only
// while it is online (and the user may watch it), a department always; the tip
// is the device's text cut to the buffer; Enter and Esc close nothing.
TEST_F(ConfigTvScreenTest, TheTreeNoticesAndTheKeysThroughTheMessageMap)
{
    CMyTreeCtrl& tree = m_dialog->Tree();
    const HTREEITEM gate = FindTreeItem(tree, tree.GetRootItem(), L"Gate");
    const HTREEITEM site = FindTreeItem(tree, tree.GetRootItem(), L"Site");
    ASSERT_TRUE(gate && site);
    // Sends the notice the tree sends before it opens an item and returns the dialog's answer. For
    // TVN_ITEMEXPANDING a nonzero result forbids the expansion.
    auto expanding = [this, &tree](HTREEITEM item) {
        NMTREEVIEW notice{};
        notice.hdr.hwndFrom = tree.GetSafeHwnd();
        notice.hdr.idFrom = IDC_TVC_TREE;
        notice.hdr.code = TVN_ITEMEXPANDING;
        notice.action = TVE_EXPAND;
        notice.itemNew.hItem = item;
        return m_dialog->SendMessage(WM_NOTIFY, IDC_TVC_TREE, reinterpret_cast<LPARAM>(&notice));
    };
    // The department is tried with state 0 as well, to show that the online state which stops the
    // device has no say over it.
    const struct
    {
        const char* what;
        HTREEITEM item;
        int state;
        LRESULT refused;
    } cases[] = {{"online device", gate, 1, 0}, {"offline device", gate, 0, 1}, {"department", site, 0, 0}};
    for (const auto& c : cases) {
        m_module.stateAnswer = c.state;
        EXPECT_EQ(expanding(c.item), c.refused) << c.what;
    }
    m_module.stateAnswer = 1;

    CString full;
    ASSERT_TRUE(tree.GetDeviceTipText(full, gate));
    // Room for six characters means five of text and the closing zero, hence the comparison with
    // Left(5). The filling shows whether the handler wrote at all.
    wchar_t buffer[6] = L"xxxxx";
    NMTVGETINFOTIP tip{};
    tip.hdr.hwndFrom = tree.GetSafeHwnd();
    tip.hdr.idFrom = IDC_TVC_TREE;
    tip.hdr.code = TVN_GETINFOTIP;
    tip.hItem = gate;
    tip.pszText = buffer;
    tip.cchTextMax = 6;
    m_dialog->SendMessage(WM_NOTIFY, IDC_TVC_TREE, reinterpret_cast<LPARAM>(&tip));
    EXPECT_EQ(CString(buffer), full.Left(5));

    m_dialog->ShowWindow(SW_SHOW);
    // Pressed keys go to the window that has the focus, so the dialog is brought to the front and
    // the focus is checked first. Otherwise the keys could miss it and the test would pass for
    // nothing.
    m_dialog->SetForegroundWindow();
    kavo::test::PumpEvents();
    m_dialog->Channels().SetFocus();
    ASSERT_EQ(::GetFocus(), m_dialog->Channels().GetSafeHwnd());
    // A dialog by default turns Enter into IDOK and Esc into IDCANCEL, either of which would close
    // it and leave an unsaved plan behind.
    kavo::test::PressKey(HWND(), VK_RETURN);
    kavo::test::PressKey(HWND(), VK_ESCAPE);
    EXPECT_TRUE(m_dialog->IsWindowVisible());
}

// The plan rows through the message map: an edited dwell cell goes into its
// tour entry; "Up" on the first row moves nothing, on the second it moves the
// row with its entry, keeping the row numbers, so "Save" writes what is shown,
// with the pickers' times; "<<" takes the row and its entry away.
TEST_F(ConfigTvScreenTest, PlanRowsCarryTheirEntriesWhenEditedMovedSavedAndRemoved)
{
    auto click = [this](int id) {
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(m_dialog->GetDlgItem(id)->GetSafeHwnd()));
    };
    CListCtrl& rows = m_dialog->Channels();
    // Sets or clears the mark on each row, so exactly one row is selected whatever the step before
    // left behind.
    auto select = [&rows](int row) {
        for (int i = 0; i < rows.GetItemCount(); ++i)
            rows.SetItemState(i, i == row ? LVIS_SELECTED : 0, LVIS_SELECTED);
    };
    click(IDC_TVC_PLAN_ADD);
    // Adds the same device twice on purpose. The rows can then be told apart by their dwell time
    // alone, which the next step changes in one of them.
    for (int k = 0; k < 2; ++k) {
        m_dialog->Tree().SelectItem(FindTreeItem(m_dialog->Tree(), m_dialog->Tree().GetRootItem(), L"Gate"));
        click(IDC_TVC_ADD);
    }
    ASSERT_EQ(rows.GetItemCount(), 2);
    // A reference to the stored list, not a copy, so the checks below see each later change to the
    // entries.
    const auto& tours = m_app.store.m_VmsTourMap["10.0.0.1"];
    ASSERT_EQ(tours.size(), 2u);
    rows.SetItemText(1, 4, L"35");
    // The cell's text is set first and then announced with its row and column, 1 and 4, as the
    // list does after an edit. The handler reads the new value and puts it into that row's entry,
    // while the other keeps the 20 it was added with.
    m_dialog->SendMessage(WM_LISTCELL_NUMBERCHANGED, 1, 4);
    EXPECT_EQ(tours[0]->dwellTime, 20);
    EXPECT_EQ(tours[1]->dwellTime, 35);

    select(0);
    click(IDC_TVC_UP);
    EXPECT_EQ(rows.GetItemText(0, 4), CString(L"20")) << "the first row stays where it is";
    EXPECT_EQ(rows.GetItemState(0, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(tours[0]->dwellTime, 20);

    // The rows hold 20 and 35, and moving the second one up gives 35 and 20. The entries must swap
    // as well, because saving writes the entries and not the text of the list.
    select(1);
    click(IDC_TVC_UP);
    EXPECT_EQ(rows.GetItemText(0, 4), CString(L"35"));
    EXPECT_EQ(rows.GetItemText(0, 0), CString(L"1")) << "the numbers stay in their rows";
    EXPECT_EQ(rows.GetItemState(0, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(tours[0]->dwellTime, 35) << "the entry moved with its row";
    EXPECT_EQ(tours[1]->dwellTime, 20);

    SetPickerTime(IDC_TVC_START, 8, 5, 0);
    SetPickerTime(IDC_TVC_END, 9, 10, 11);
    const std::size_t shown = Boxes().size();
    click(IDC_TVC_SAVE);
    EXPECT_EQ(Boxes().size(), shown) << "nothing is shown after a save";
    TiXmlDocument doc;
    // The saved file is read back with an XML parser, so the checks cover what is on the disk and
    // not what the editor still holds.
    ASSERT_TRUE(doc.LoadFile(CStringA(CVmsSchemeStore::VmsPlanPath(ProgramFolder(), "10.0.0.1")).GetString()));
    const TiXmlElement* vms = doc.RootElement()->FirstChildElement("VMS");
    ASSERT_NE(vms, nullptr);
    EXPECT_STREQ(vms->Attribute("port"), "9100");
    const TiXmlElement* task = vms->FirstChildElement("Tasks")->FirstChildElement("Task");
    ASSERT_NE(task, nullptr);
    EXPECT_STREQ(task->Attribute("startTime"), "08:05:00");
    EXPECT_STREQ(task->Attribute("endTime"), "09:10:11");
    EXPECT_STREQ(task->Attribute("screenId"), "1");
    const TiXmlElement* link = task->FirstChildElement("Window")->FirstChildElement("linkChannel");
    ASSERT_NE(link, nullptr);
    EXPECT_STREQ(link->Attribute("devId"), "2001");
    EXPECT_STREQ(link->Attribute("elapseTime"), "35") << "saved in the order shown";
    ASSERT_NE(link->NextSiblingElement("linkChannel"), nullptr);
    EXPECT_STREQ(link->NextSiblingElement("linkChannel")->Attribute("elapseTime"), "20");

    // Removing the row with 35 leaves the one with 20, which is renumbered to 1 and selected, so
    // the next remove has a row to work on.
    select(0);
    click(IDC_TVC_REMOVE);
    ASSERT_EQ(rows.GetItemCount(), 1);
    EXPECT_EQ(rows.GetItemText(0, 0), CString(L"1"));
    EXPECT_EQ(rows.GetItemText(0, 4), CString(L"20"));
    EXPECT_EQ(rows.GetItemState(0, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    ASSERT_EQ(tours.size(), 1u);
    EXPECT_EQ(tours[0]->dwellTime, 20);
}

} // namespace
