// The send dialog over a wall of three screens (two on server 9001, one on a
// server whose id is not a number): the spreading of the windows and one 901
// per screen with a share, "Synchro", the interval, models saved, applied
// and deleted, the alarm centre's origin, and the wall picture's fit.

#include "tvwall/tests/SendDialogFixture.h"

#include "platform/testing/WinTest.h"
#include "platform/win/Dc.h"
#include "tvwall/TvWallRules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Drives one send dialog through whole operator stories and checks what leaves it: requests,
// message boxes, stored models and picture requests. The base fixture supplies the dialog and the
// doubles around it: m_source stands for the live view, m_app holds the scheme and counts saves,
// m_module answers the online state, m_answers logs the boxes and replies to them. A test sets the
// picks, radios and interval first, then sends, saves or chooses a wall, and reads the logs
// afterwards. The logs grow within a test, so an expected count includes what earlier steps
// caused. A reply to a question is queued before the step that asks it, and a picture answer
// follows the choice that requested it.
class SendtoVMSDlgTest : public CSendDialogTest
{
};

TEST_F(SendtoVMSDlgTest, UsableScreensAreEnabledAndLaidOverThePicture)
{
    // Screen keys start at 1 while outputs start at 0, so Button(1) stands for output 0 of server
    // 9001 and Button(3) for the server with the non-numeric id.
    EXPECT_TRUE(Button(1)->IsWindowEnabled());
    EXPECT_TRUE(Button(3)->IsWindowEnabled());
    EXPECT_EQ(m_source.viewer, 1);
    CRect place;
    Button(2)->GetWindowRect(&place);
    // GetWindowRect gives screen coordinates, while the expected rectangle is relative to the wall
    // window, so the two can be compared only after this conversion.
    m_dialog->GetTvWallWnd().ScreenToClient(&place);
    // The expected place comes from the shared layout rule, fed with the wall window's 610 by 448
    // area, so this checks that the dialog applies the rule and not the rule's own arithmetic.
    const RECT expected = PlaceTvWallScreen(CRect(0, 0, 610, 448), 40, 20, 10, 0, 10, 20);
    EXPECT_EQ(place.left, expected.left);
    EXPECT_EQ(place.Width(), expected.right - expected.left);
    // The state answer takes effect at the next UpdateOnlineStates, so changing it without that
    // call would leave the button enabled.
    m_module.stateAnswer = 0;
    m_dialog->GetTvWallWnd().UpdateOnlineStates();
    EXPECT_FALSE(Button(1)->IsWindowEnabled()) << "an offline server's screen is disabled";
}

TEST_F(SendtoVMSDlgTest, ControlsTakeTheirPlaces)
{
    // Gives a control's rectangle in the dialog's client coordinates, so the expected numbers do
    // not depend on where the dialog stands on the desktop.
    auto place = [this](CWnd* control) {
        CRect rect;
        control->GetWindowRect(&rect);
        m_dialog->ScreenToClient(&rect);
        return rect;
    };
    CRect client;
    m_dialog->GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(816, 544));
    // Top left corners only; the sizes that matter are checked after the loop. The interval edit
    // at x 20 is 30 wide and so ends at 50, leaving 5 pixels before its label at 55.
    const struct
    {
        int id;
        int x, y;
    } corners[] = {
        {IDC_SEND_VMS_TV_WALL_LABEL, 10, 9}, {IDC_SEND_VMS_TV_WALL, 60, 8},  {IDC_SEND_VMS_WND_GROUP, 10, 69},
        {IDC_SEND_VMS_CUR_WND, 20, 99},      {IDC_SEND_VMS_SHOW_WND, 20, 129}, {IDC_SEND_VMS_ALL_WND, 20, 159},
        {IDC_SEND_VMS_METHOD_GROUP, 10, 239}, {IDC_SEND_VMS_REPLACE, 20, 269}, {IDC_SEND_VMS_SYNCHRO, 20, 299},
        {IDC_SEND_VMS_ACCEDE, 20, 329},      {IDC_SEND_VMS_INTERVAL, 20, 359}, {IDC_SEND_VMS_INTERVAL_LABEL, 55, 360},
        {IDC_SEND_VMS_LINE, 0, 470},         {IDC_SEND_VMS_MODEL_LABEL, 10, 484}, {IDC_SEND_VMS_SAVE, 380, 479},
        {IDC_SEND_VMS_DELETE, 448, 479},     {IDC_SEND_VMS_OK, 668, 479},     {IDC_SEND_VMS_CANCEL, 736, 479},
    };
    for (const auto& c : corners)
        EXPECT_EQ(place(m_dialog->GetDlgItem(c.id)).TopLeft(), CPoint(c.x, c.y)) << c.id;
    EXPECT_EQ(place(m_dialog->GetDlgItem(IDC_SEND_VMS_TV_WALL)).Width(), 90);
    EXPECT_EQ(place(m_dialog->GetDlgItem(IDC_SEND_VMS_INTERVAL)).Size(), CSize(30, 20));
    EXPECT_EQ(place(m_dialog->GetDlgItem(IDC_SEND_VMS_WND_GROUP)).Size(), CSize(170, 129));
    EXPECT_EQ(place(m_dialog->GetDlgItem(IDC_SEND_VMS_METHOD_GROUP)).Size(), CSize(170, 160));
    EXPECT_EQ(place(m_dialog->GetDlgItem(IDC_SEND_VMS_LINE)).Size(), CSize(816, 1));
    // The model combo starts after its label and keeps its right edge.
    const CRect model = place(m_dialog->GetDlgItem(IDC_SEND_VMS_MODEL));
    EXPECT_EQ(model.top, 480);
    EXPECT_EQ(model.left, 60);
    // Kept as a sum of left edge and width: 40 + 335 = 375, which leaves 5 pixels before the Save
    // button at 380. The left edge moves to 60, so the combo gets narrower instead of sliding
    // under the button.
    EXPECT_EQ(model.right, 40 + 335);
    // The wall window starts 6 pixels right of the two groups, which end at 10 + 170 = 180, and
    // its bottom at 457 stays above the separating line at 470.
    EXPECT_EQ(place(&m_dialog->GetTvWallWnd()), CRect(186, 9, 186 + 610, 9 + 448));
}

TEST_F(SendtoVMSDlgTest, LabelsEndBeforeTheirCombos)
{
    // Two separate things are checked for both pairs: the label's rectangle stops before the
    // combo, and the words fit inside that rectangle. Either alone would let a clipped or
    // overlapped label through.
    for (auto [label, combo] : {std::pair{IDC_SEND_VMS_MODEL_LABEL, IDC_SEND_VMS_MODEL},
                                std::pair{IDC_SEND_VMS_TV_WALL_LABEL, IDC_SEND_VMS_TV_WALL}}) {
        CRect text;
        CRect box;
        m_dialog->GetDlgItem(label)->GetWindowRect(&text);
        m_dialog->GetDlgItem(combo)->GetWindowRect(&box);
        EXPECT_LE(text.right, box.left) << label;
        CWnd* control = m_dialog->GetDlgItem(label);
        CString words;
        control->GetWindowText(words);
        CClientDC dc(control);
        // A fresh device context carries a default font; without selecting the label's own font
        // the measured width would belong to other glyphs than the ones drawn.
        dc.SelectObject(control->GetFont());
        EXPECT_LE(dc.GetTextExtent(words).cx, text.Width()) << label;
    }
}

TEST_F(SendtoVMSDlgTest, AScreenComingOnlineStaysDisabledWithoutTheRightOnItsOutput)
{
    COrganizationDirectory* directory = GetOrgDirectory(m_context.get());
    // The rights are taken away before the servers go offline and come back, so the return online
    // has to look them up again. Merely enabling whatever is online would wrongly bring back
    // screens 1 and 3.
    directory->FindServer("9001")->rights.serverChannelRight[0] = 0;
    directory->FindServer("VMS-B")->rights.listed = 0;
    m_module.stateAnswer = 0;
    m_dialog->GetTvWallWnd().UpdateOnlineStates();
    m_module.stateAnswer = 1;
    m_dialog->GetTvWallWnd().UpdateOnlineStates();
    EXPECT_FALSE(Button(1)->IsWindowEnabled()) << "no right on output 0 of 9001";
    // Screens 1 and 2 share server 9001, so this shows that the right is judged per output and not
    // per server.
    EXPECT_TRUE(Button(2)->IsWindowEnabled()) << "the right on output 1 is held";
    EXPECT_FALSE(Button(3)->IsWindowEnabled()) << "a server that is not listed";
}

// One way of spreading windows over picked screens, with the requests it must cause. The test
// pairs request i with picked[i], so a screen expected to get no request has to come after those
// that do.
struct SpreadCase
{
    const char* name;
    // How many windows the live view double puts into the task, which is the amount to be shared
    // out.
    int windows;
    std::vector<int> picked;
    int method;                  // radio offset from "Replace"
    const char* interval;
    // Its length is also the expected number of requests: a screen without a share has no entry,
    // not a zero.
    std::vector<int> windowNums; // per request, in screen-key order
    int sendType;
};

// GoogleTest finds this by argument-dependent lookup and shows the case name in its output;
// without it the struct would be printed as raw bytes.
void PrintTo(const SpreadCase& c, std::ostream* os)
{
    *os << c.name;
}

// The split counts the screen on the non-numeric server although nothing is sent to it: 3 windows
// over screens 1, 2 and 3 give 1 each and two requests go out. Dropping that screen before the
// split would have shared 3 windows between two screens instead.
const SpreadCase kSpreads[] = {
    {"TenOverTwo", 10, {1, 2}, 0, "", {5, 5}, VMS_SEND_REPLACE},
    {"OneOverTwoSendsOnce", 1, {1, 2}, 0, "", {1}, VMS_SEND_REPLACE},
    {"ReplaceLeavesTheIntervalUnchecked", 1, {1}, 0, "5", {1}, VMS_SEND_REPLACE},
    {"SynchroSendsReplace", 2, {1, 2}, 2, "", {1, 1}, VMS_SEND_REPLACE},
    {"AccedeRound", 3, {2}, 1, "0020", {3}, VMS_SEND_ADD_ROUND},
    {"NonNumericServerSkipped", 3, {1, 2, 3}, 0, "", {1, 1}, VMS_SEND_REPLACE},
};

// Joins the dialog fixture with the parameter interface, so the TEST_P body can use the fixture's
// members and GetParam() together.
class SendSpreadTest : public SendtoVMSDlgTest, public ::testing::WithParamInterface<SpreadCase>
{
};

TEST_P(SendSpreadTest, OneRequestPerScreenWithAShare)
{
    const SpreadCase& c = GetParam();
    m_source.windows = c.windows;
    Pick(c.picked);
    // The offset works because the three radio ids are consecutive: 0 is "Replace", 1 is "Accede
    // round", 2 is "Synchro". Reordering the ids would silently change which method a case tests.
    m_dialog->CheckRadioButton(IDC_SEND_VMS_REPLACE, IDC_SEND_VMS_SYNCHRO, IDC_SEND_VMS_REPLACE + c.method);
    m_dialog->SetDlgItemText(IDC_SEND_VMS_INTERVAL, CString(c.interval));
    m_dialog->OnSend();
    const std::vector<tagSent> sent = Sent();
    // Must stop the test on a mismatch, because the loop indexes windowNums and picked by request
    // number.
    ASSERT_EQ(sent.size(), c.windowNums.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].receiver, 9001);
        EXPECT_EQ(sent[i].windowNum, c.windowNums[i]);
        EXPECT_EQ(sent[i].sendType, c.sendType);
        // The flagged output is the screen key less one: picking screen 2 in "AccedeRound" must
        // flag output 1.
        EXPECT_EQ(sent[i].flagged, std::vector<int>{c.picked[i] - 1});
        if (c.method == 1) {
            // The text "0020" must arrive as the number 20, so leading zeros neither fail the
            // check nor change the value.
            for (int span : sent[i].timeSpans)
                EXPECT_EQ(span, 20);
        }
    }
    // "Synchro" hands the live view one target per picked screen besides sending the requests;
    // with the other methods the list stays empty.
    EXPECT_EQ(m_source.targets.size(), c.method == 2 ? c.picked.size() : 0u);
    if (c.method == 2) {
        EXPECT_EQ(m_source.targetFollowed, 2);
    }
    EXPECT_FALSE(m_dialog->IsWindowVisible());
    // The viewer value goes from 1 while the dialog is open to -1 once it has closed, which tells
    // the live view that it is no longer being looked at by the dialog.
    EXPECT_EQ(m_source.viewer, -1);
}

// The case names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, SendSpreadTest, ::testing::ValuesIn(kSpreads),
                         [](const auto& info) { return std::string(info.param.name); });

// Four sends, each getting one check further than the last: no screen picked, a bad interval, then
// the two failing results of the task fill. Each cause is removed before the next send, otherwise
// the earlier refusal would hide the later one.
TEST_F(SendtoVMSDlgTest, RefusalsKeepTheDialogOpenAndSendNothing)
{
    m_dialog->ShowWindow(SW_SHOW);
    m_source.windows = 2;
    m_dialog->OnSend();
    // Picked once for all three remaining sends: a refusal keeps the selection, and a second pick
    // would click the screen off again.
    Pick({1});
    m_dialog->CheckRadioButton(IDC_SEND_VMS_REPLACE, IDC_SEND_VMS_SYNCHRO, IDC_SEND_VMS_ACCEDE);
    m_dialog->SetDlgItemText(IDC_SEND_VMS_INTERVAL, L"20s");
    m_dialog->OnSend();
    m_dialog->SetDlgItemText(IDC_SEND_VMS_INTERVAL, L"20");
    m_source.result = -1;
    m_dialog->OnSend();
    m_source.result = 0;
    m_dialog->OnSend();
    std::vector<CString> texts;
    for (const kavo::CMessageBoxRequest& box : m_answers.MessageBoxes())
        texts.push_back(box.text);
    // Comparing the whole list also proves that each refused send raised a single box, in this
    // order.
    EXPECT_EQ(texts, (std::vector<CString>{L"Please select more than one screen!", L"The time must between 10s and 3600s!",
                                           L"The data of vms can not be empty!", L"Sending to vms is defeated!"}));
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(m_dialog->IsWindowVisible());
}

TEST_F(SendtoVMSDlgTest, SavingWithoutWallsIsRefused)
{
    // The dialog learns of the emptied list through the reload; the Save click then has no wall to
    // bind a model to and stops before storing anything.
    m_source.walls.clear();
    m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEND_VMS_SAVE, BN_CLICKED),
                          LPARAM(m_dialog->GetDlgItem(IDC_SEND_VMS_SAVE)->GetSafeHwnd()));
    EXPECT_EQ(Boxes(), std::vector<CString>{CString(L"No TvWall to Save!")});
    EXPECT_EQ(m_app.scheme.GetSendCount(), 0);
}

TEST_F(SendtoVMSDlgTest, ModelIsSavedAppliedAndDeleted)
{
    Pick({2});
    m_dialog->CheckRadioButton(IDC_SEND_VMS_CUR_WND, IDC_SEND_VMS_ALL_WND, IDC_SEND_VMS_SHOW_WND);
    m_dialog->CheckRadioButton(IDC_SEND_VMS_REPLACE, IDC_SEND_VMS_SYNCHRO, IDC_SEND_VMS_ACCEDE);
    m_dialog->SetDlgItemText(IDC_SEND_VMS_INTERVAL, L"30");
    // These take the first two proposed names, so the name dialog must come up with "Model3". They
    // are added straight to the scheme and do not raise the save count.
    m_app.scheme.AddSend("Model1", 0, 0, 0, kWallKey);
    m_app.scheme.AddSend("Model2", 0, 0, 0, kWallKey);
    m_dialog->OnSaveModel();
    CString proposed;
    m_dialog->GetSaveDlg().GetDlgItemText(IDC_SAVE_TO_VMS_NAME, proposed);
    EXPECT_EQ(proposed, CString(L"Model3"));

    // Stores under a given name without going through the name dialog, using the radios, interval
    // and picked screen set above.
    m_dialog->GetTvWallWnd().SaveAsModel("Lobby");
    CSchemeSend* saved = m_app.scheme.FindSend("Lobby");
    ASSERT_NE(saved, nullptr);
    // The stored type and method are radio offsets: "SHOW_WND" is 1 from the first window radio
    // and "ACCEDE" is 1 from "Replace".
    EXPECT_EQ(saved->type, 1);
    EXPECT_EQ(saved->oper, 1);
    EXPECT_EQ(saved->time, 30);
    EXPECT_EQ(saved->tvid, kWallKey);
    ASSERT_EQ(saved->GetServerCount(), 1);
    EXPECT_STREQ(saved->GetFirstServer()->serverid, "9001");
    // Screen 2 is stored by its output number, 2 - 1 = 1, together with the server's text id.
    EXPECT_EQ(saved->GetFirstServer()->num, 1);
    EXPECT_EQ(m_app.saves, 1);

    // Applied later: its screen is marked and its settings come back.
    m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
    // The reload has cleared the earlier pick, so the selection found after ApplySelection can
    // come only from the model.
    EXPECT_TRUE(m_dialog->GetTvWallWnd().GetSelectedScreens().empty());
    m_dialog->ApplySelection(saved->id, false);
    ASSERT_EQ(m_dialog->GetTvWallWnd().GetSelectedScreens().size(), 1u);
    EXPECT_EQ(m_dialog->GetTvWallWnd().GetSelectedScreens()[0].index, 1);
    EXPECT_EQ(m_dialog->GetCheckedRadioButton(IDC_SEND_VMS_REPLACE, IDC_SEND_VMS_SYNCHRO), IDC_SEND_VMS_ACCEDE);
    CString interval;
    m_dialog->GetDlgItemText(IDC_SEND_VMS_INTERVAL, interval);
    EXPECT_EQ(interval, CString(L"30"));

    // Deleted after a Yes.
    auto* models = dynamic_cast<CComboBox*>(CWnd::FromHandle(m_dialog->GetDlgItem(IDC_SEND_VMS_MODEL)->GetSafeHwnd()));
    ASSERT_NE(models, nullptr);
    // The list holds Model1, Model2 and Lobby in the order they were added, so item 2 is Lobby.
    // The pointer saved must not be used once the deletion has run.
    models->SetCurSel(2);
    m_answers.QueueMessageBoxAnswer(IDYES);
    m_dialog->OnDeleteModel();
    EXPECT_EQ(m_app.scheme.FindSend("Lobby"), nullptr);
    EXPECT_EQ(models->GetCount(), 2);
    EXPECT_EQ(m_app.saves, 2);

    // With no model selected, Del asks, deletes nothing and still saves.
    models->SetCurSel(-1);
    m_answers.QueueMessageBoxAnswer(IDYES);
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEND_VMS_DELETE, BN_CLICKED),
                          LPARAM(m_dialog->GetDlgItem(IDC_SEND_VMS_DELETE)->GetSafeHwnd()));
    const kavo::CMessageBoxRequest question = m_answers.MessageBoxes().back();
    EXPECT_EQ(question.text, CString(L"Are you sure to delete this Model?"));
    // The type value mixes button and icon flags; the mask leaves just the icon bits for the
    // comparison.
    EXPECT_EQ(question.type & MB_ICONMASK, static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(models->GetCount(), 2);
    EXPECT_EQ(models->GetCurSel(), CB_ERR);
    // One save from storing Lobby and one from each of the two confirmed deletions, including the
    // one that removed nothing.
    EXPECT_EQ(m_app.saves, 3);
}

// The model-name dialog as the operator answers it: Save proposes a name,
// each refused name leaves it open with its warning, and a good one (leading
// spaces dropped, trailing ones kept) is stored as a send set of the shown wall.
TEST_F(SendtoVMSDlgTest, TheNameDialogRefusesBadNamesAndStoresAGoodOne)
{
    Pick({1});
    m_app.scheme.AddSend("Model1", 0, 0, 0, kWallKey);
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEND_VMS_SAVE, BN_CLICKED),
                          LPARAM(m_dialog->GetDlgItem(IDC_SEND_VMS_SAVE)->GetSafeHwnd()));
    CSaveToVmsDlg& names = m_dialog->GetSaveDlg();
    ASSERT_TRUE(names.IsWindowVisible());
    // Leading spaces go before the checks: three spaces become an empty name, and "  Model1"
    // becomes "Model1", which is taken. The long name has 64 characters.
    const struct
    {
        const wchar_t* name;
        const wchar_t* warning;
    } refused[] = {
        {L"Lob\"by", L"Model name can't use maohao!"},
        {L"   ", L"You must input Model name!"},
        {L"0123456789012345678901234567890123456789012345678901234567890123", L"The Model name is too long!"},
        {L"  Model1", L"This Model exists!"},
    };
    for (const auto& c : refused) {
        names.SetDlgItemText(IDC_SAVE_TO_VMS_NAME, c.name);
        names.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SAVE_TO_VMS_OK, BN_CLICKED),
                          LPARAM(names.GetDlgItem(IDC_SAVE_TO_VMS_OK)->GetSafeHwnd()));
        ASSERT_FALSE(m_answers.MessageBoxes().empty());
        EXPECT_EQ(m_answers.MessageBoxes().back().text, CString(c.warning)) << c.name;
        // The dialog has to stay visible because the next name is typed into the same window.
        EXPECT_TRUE(names.IsWindowVisible()) << c.name;
    }
    EXPECT_EQ(m_app.saves, 0);
    // Drops to "Model1 " with its trailing space, which differs from the stored "Model1" and so
    // passes the check that refused the last name.
    names.SetDlgItemText(IDC_SAVE_TO_VMS_NAME, L"  Model1 ");
    names.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SAVE_TO_VMS_OK, BN_CLICKED),
                      LPARAM(names.GetDlgItem(IDC_SAVE_TO_VMS_OK)->GetSafeHwnd()));
    EXPECT_FALSE(names.IsWindowVisible());
    CSchemeSend* saved = m_app.scheme.FindSend("Model1 ");
    ASSERT_NE(saved, nullptr) << "trailing spaces are part of the name";
    EXPECT_EQ(saved->tvid, kWallKey);
    EXPECT_EQ(saved->GetServerCount(), 1);
    EXPECT_EQ(m_app.saves, 1);
}

// A wall whose picture is not in the folder: choosing it asks for the picture
// (request 904, requester 1); a failed answer, routed by the dispatcher, says
// so and puts the combo back on the wall still shown; a good one shows it.
TEST_F(SendtoVMSDlgTest, AMissingWallPictureIsFetchedAndItsAnswerRoutedBack)
{
    CComboBox* walls = AddSideWall("sidewall.bmp");
    Choose(1);
    std::vector<tagLogicMsg> asked = PictureRequests();
    ASSERT_EQ(asked.size(), 1u);
    // The request carries the wall's key in its result field, and the later answer is matched to
    // the pending choice by that key.
    EXPECT_EQ(asked[0].result, kSideWall);
    EXPECT_EQ(asked[0].arg3, 1);
    // The choice moves the combo at once, but the wall window keeps the old wall until the picture
    // has arrived.
    EXPECT_EQ(m_dialog->GetTvWallWnd().GetCurrentWall(), kWallKey);

    Answer(kSideWall, 1);
    EXPECT_EQ(Boxes(), std::vector<CString>{CString(L"Fail to download pic!")});
    EXPECT_EQ(walls->GetCurSel(), 0);
    EXPECT_EQ(m_dialog->GetTvWallWnd().GetCurrentWall(), kWallKey);

    Choose(1);
    // The failed answer ended the first request, so choosing the same wall again asks anew; the
    // count of 2 includes the first request.
    ASSERT_EQ(PictureRequests().size(), 2u);
    // The file must be in place before the success answer, because the dialog loads it from the
    // folder when that answer arrives.
    WritePicture(Pictures() / "sidewall.bmp");
    Answer(kSideWall, 0);
    EXPECT_EQ(m_dialog->GetTvWallWnd().GetCurrentWall(), kSideWall);
    EXPECT_EQ(walls->GetCurSel(), 1);
    // The one box is still the earlier failure; the successful answer adds none.
    EXPECT_EQ(m_answers.MessageBoxes().size(), 1u);
}

// The answer says the file was written, but there is none: said, the combo
// goes back, and the window keeps the wall and the picture it showed.
TEST_F(SendtoVMSDlgTest, AWrittenPictureThatIsNotThereIsSaidAndTheShownWallStays)
{
    CComboBox* walls = AddSideWall("sidewall.bmp");
    Choose(1);
    ASSERT_EQ(PictureRequests().size(), 1u);
    // Result 0 claims success although no file was written, so the failure shows up only when the
    // dialog tries to load the picture.
    Answer(kSideWall, 0);
    EXPECT_EQ(Boxes(), std::vector<CString>{CString(L"The pic is not exist!")});
    EXPECT_EQ(walls->GetCurSel(), 0);
    EXPECT_EQ(m_dialog->GetTvWallWnd().GetCurrentWall(), kWallKey);
    EXPECT_TRUE(m_dialog->GetTvWallWnd().HasPicture());
}

// An answer for a wall no longer asked for changes nothing; the answer for
// the wall asked for still shows it.
TEST_F(SendtoVMSDlgTest, AnAnswerForAWallNoLongerAskedForIsPassedOver)
{
    CComboBox* walls = AddSideWall("sidewall.bmp");
    Choose(1);
    // With the file already there, nothing but the key of the answer can keep the side wall from
    // being shown.
    WritePicture(Pictures() / "sidewall.bmp");
    Answer(kWallKey, 0);
    EXPECT_TRUE(Boxes().empty());
    // The combo stays on the pending choice, since the foreign answer neither confirms nor cancels
    // it.
    EXPECT_EQ(walls->GetCurSel(), 1);
    EXPECT_EQ(m_dialog->GetTvWallWnd().GetCurrentWall(), kWallKey);
    Answer(kSideWall, 0);
    EXPECT_EQ(m_dialog->GetTvWallWnd().GetCurrentWall(), kSideWall);
    EXPECT_TRUE(Boxes().empty());
}

// The wall left the live view's list while its picture was on the way: the
// choice counts as done, so a later failure keeps the combo on it.
TEST_F(SendtoVMSDlgTest, AnAnswerForAWallThatLeftTheListConfirmsTheChoice)
{
    CComboBox* walls = AddSideWall("sidewall.bmp");
    Choose(1);
    // The wall goes after the request and before the answer, so the answer finds its key pending
    // but no longer listed.
    m_source.walls.erase(kSideWall);
    m_source.GetVmsList(1);
    Answer(kSideWall, 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(walls->GetCurSel(), 1);
    Answer(kSideWall, 1);
    EXPECT_EQ(Boxes(), std::vector<CString>{CString(L"Fail to download pic!")});
    // A failure returns the combo to the last confirmed choice. That was item 0 in the plain
    // failure case, but the preceding answer has made it item 1 here.
    EXPECT_EQ(walls->GetCurSel(), 1) << "back on the confirmed choice";
}

// A picture name without an extension names no picture type, even in a
// folder whose name has a dot: the shown picture goes, nothing is read, the
// picture is asked for, and its answer is said to be no picture.
TEST_F(SendtoVMSDlgTest, APictureNameWithoutExtensionLoadsNothing)
{
    CComboBox* walls = AddSideWall("sidewall");
    // The file exists under exactly this name, so the request that follows is due to the missing
    // extension and not to a missing file.
    WritePicture(Pictures() / "sidewall");
    Choose(1);
    ASSERT_EQ(PictureRequests().size(), 1u);
    // The picture is gone while the current wall key is unchanged: here the two do not move
    // together, and the failed answer does not bring the picture back.
    EXPECT_FALSE(m_dialog->GetTvWallWnd().HasPicture());
    EXPECT_EQ(m_dialog->GetTvWallWnd().GetCurrentWall(), kWallKey);
    Answer(kSideWall, 0);
    EXPECT_EQ(Boxes(), std::vector<CString>{CString(L"The pic is not exist!")});
    EXPECT_EQ(walls->GetCurSel(), 0);
    EXPECT_FALSE(m_dialog->GetTvWallWnd().HasPicture());
}

TEST_F(SendtoVMSDlgTest, ModelOfAWallNoLongerListedIsRefused)
{
    // Key 99 belongs to no wall in the live view's list. Applying the model must say so and leave
    // the shown wall alone.
    CSchemeSend* other = m_app.scheme.AddSend("Gone", 0, 0, 0, 99);
    m_dialog->ApplySelection(other->id, false);
    ASSERT_EQ(m_answers.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_answers.MessageBoxes()[0].text, CString(L"The TvWall resideing in The Model is not exists!"));
    EXPECT_EQ(m_dialog->GetTvWallWnd().GetCurrentWall(), kWallKey);
}

TEST_F(SendtoVMSDlgTest, FromTheAlarmCentreModelsAndSynchroAreOff)
{
    m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_ALARM_CENTRE);
    for (int id : {IDC_SEND_VMS_SYNCHRO, IDC_SEND_VMS_SAVE, IDC_SEND_VMS_DELETE, IDC_SEND_VMS_MODEL})
        EXPECT_FALSE(m_dialog->GetDlgItem(id)->IsWindowEnabled()) << id;
    EXPECT_TRUE(m_dialog->GetDlgItem(IDC_SEND_VMS_OK)->IsWindowEnabled());
    // The same dialog object serves both origins, so returning to the live view has to switch back
    // on what the alarm centre switched off.
    m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
    for (int id : {IDC_SEND_VMS_SYNCHRO, IDC_SEND_VMS_SAVE, IDC_SEND_VMS_DELETE, IDC_SEND_VMS_MODEL})
        EXPECT_TRUE(m_dialog->GetDlgItem(id)->IsWindowEnabled()) << id;
}

// The alarm centre as the send dialog reaches it: a task of two windows.
class CAlarmSendSetDouble : public CWnd, public IAlarmSendSetSource
{
public:
    // Records what was asked and fills a two-window task. It returns 1 when the task is ready to
    // send and 0 when it could not be built, which the dialog treats as a failed send.
    int SendToMatrix(CMonitorScheme& scheme, int scope, int method) override
    {
        askedScope = scope;
        askedMethod = method;
        CSchemeTask* task = scheme.AddTask("sendtomatrix", 2);
        // The windows must exist before the loop indexes m_Windows; SetWindowCount reports success
        // as 0.
        if (!task || task->SetWindowCount(2) != 0)
            return 0;
        for (int i = 0; i < 2; ++i)
            task->m_Windows[i]->AddChannel(200 + i, 0, 10, -1, 0)->SetDeviceId("D2");
        return 1;
    }
    // Starts at -1 because 0 is a real answer, the first radio, and would not show that the call
    // never happened.
    int askedScope = -1;
    int askedMethod = -1;
};

TEST_F(SendtoVMSDlgTest, FromTheAlarmCentreTheAlarmPanesFillTheTask)
{
    CAlarmSendSetDouble alarm;
    // The slot points to a local object, so it is cleared right after the send, ahead of the
    // ASSERT that could leave the test early.
    m_context->SetWindow(SLOT_ALARM, &alarm);
    m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_ALARM_CENTRE);
    m_dialog->ShowWindow(SW_SHOW);
    Pick({1});
    m_dialog->CheckRadioButton(IDC_SEND_VMS_CUR_WND, IDC_SEND_VMS_ALL_WND, IDC_SEND_VMS_SHOW_WND);
    m_dialog->CheckRadioButton(IDC_SEND_VMS_REPLACE, IDC_SEND_VMS_SYNCHRO, IDC_SEND_VMS_REPLACE);
    m_dialog->OnSend();
    m_context->SetWindow(SLOT_ALARM, nullptr);

    EXPECT_EQ(alarm.askedScope, 1);
    EXPECT_EQ(alarm.askedMethod, 0);
    EXPECT_EQ(m_source.askedKind, -1) << "the live view is not asked";
    const std::vector<tagSent> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    // Both alarm windows go to the single picked screen, so one request carries the whole task.
    EXPECT_EQ(sent[0].windowNum, 2);
    EXPECT_EQ(sent[0].flagged, std::vector<int>{0});
}

// Each sent channel is titled as the organisation knows it: an IPC by the
// device's name, another device by the name of its channel with that number;
// a channel the organisation does not name leaves the title empty (a device it
// lacks goes to no wall: the request door refuses it).
TEST_F(SendtoVMSDlgTest, SentChannelsAreTitledByTheirDeviceKind)
{
    m_source.windows = 4;
    // The two entries for "3001" differ only in channel number: channel 1 has a name in the
    // organisation and channel 2 has none, which separates the device lookup from the channel
    // lookup.
    m_source.deviceIds = {"2001", "3001", "3001", "D1"};   // channel numbers 0, 1, 2, 3
    Pick({1});
    m_dialog->OnSend();
    const std::vector<tagSent> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].titles, (std::vector<std::string>{"Gate", "Yard", "", ""}));
}

// The live view answers itself as the window to centre on; opened from the
// alarm centre the dialog stands over the alarm centre, and the name dialog
// always does.
TEST_F(SendtoVMSDlgTest, TheDialogStandsOverTheWindowItWasOpenedFrom)
{
    CWnd panel;
    ASSERT_TRUE(panel.CreateEx(0, AfxRegisterWndClass(0), L"panel", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700),
                               nullptr, 0));
    CAlarmSendSetDouble alarm;
    ASSERT_TRUE(alarm.CreateEx(0, AfxRegisterWndClass(0), L"alarm", WS_POPUP | WS_VISIBLE, CRect(200, 100, 1200, 900),
                               nullptr, 0));
    m_source.centre = &panel;
    m_context->SetWindow(SLOT_ALARM, &alarm);
    // The centres follow from the window rectangles: (0, 0, 1000, 700) gives (500, 350), and (200,
    // 100, 1200, 900) gives ((200 + 1200) / 2, (100 + 900) / 2) = (700, 500).
    const struct
    {
        int origin;
        CPoint centre;
    } cases[] = {{CSendtoVMSDlg::ORIGIN_LIVE_VIEW, CPoint(500, 350)}, {CSendtoVMSDlg::ORIGIN_ALARM_CENTRE, CPoint(700, 500)}};
    for (const auto& c : cases) {
        m_dialog->ReloadModelsAndWalls(c.origin);
        CRect place;
        m_dialog->GetWindowRect(&place);
        EXPECT_EQ(place.Size(), CSize(816, 544)) << c.origin;
        // One pixel of slack allows for the rounding when sizes and positions are halved as
        // integers.
        EXPECT_LE(std::abs(place.CenterPoint().x - c.centre.x), 1) << c.origin;
        EXPECT_LE(std::abs(place.CenterPoint().y - c.centre.y), 1) << c.origin;
    }
    // Back to the live view first, so that finding the name dialog at (700, 500) shows it follows
    // the alarm centre and not the window the send dialog was opened from.
    m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEND_VMS_SAVE, BN_CLICKED),
                          LPARAM(m_dialog->GetDlgItem(IDC_SEND_VMS_SAVE)->GetSafeHwnd()));
    CRect names;
    m_dialog->GetSaveDlg().GetWindowRect(&names);
    EXPECT_TRUE(m_dialog->GetSaveDlg().IsWindowVisible());
    EXPECT_LE(std::abs(names.CenterPoint().x - 700), 1);
    EXPECT_LE(std::abs(names.CenterPoint().y - 500), 1);
    // Both windows are locals of this test, while the context and the live view double belong to
    // the fixture; the pointers are cleared before the windows are destroyed.
    m_context->SetWindow(SLOT_ALARM, nullptr);
    m_source.centre = nullptr;
}

TEST_F(SendtoVMSDlgTest, MethodChoosesTheIntervalEdit)
{
    CWnd* interval = m_dialog->GetDlgItem(IDC_SEND_VMS_INTERVAL);
    EXPECT_FALSE(interval->IsWindowEnabled());
    // The method is changed by a click command, not by checking the radio, because the handler for
    // the click is what enables the edit.
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEND_VMS_ACCEDE, BN_CLICKED), 0);
    EXPECT_TRUE(interval->IsWindowEnabled());
    CString text;
    interval->GetWindowText(text);
    // After the click the edit holds 20, a value inside the accepted range of 10 to 3600, so the
    // operator can send without typing.
    EXPECT_EQ(text, CString(L"20"));
    m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEND_VMS_SYNCHRO, BN_CLICKED), 0);
    EXPECT_FALSE(interval->IsWindowEnabled());
}

TEST_F(SendtoVMSDlgTest, TwoQuickClicksLeaveTheSelectionAsItWas)
{
    // A click toggles the screen, so two in a row cancel out; the second must count as a full
    // click even when it follows quickly.
    Pick({1, 1});
    EXPECT_FALSE(Button(1)->IsSelected());
    Pick({1});
    EXPECT_TRUE(Button(1)->IsSelected());
    // The mark is left on while the button is disabled, so the empty result shows that
    // GetSelectedScreens filters by the enabled state as well as by the mark.
    Button(1)->EnableWindow(FALSE);
    EXPECT_TRUE(m_dialog->GetTvWallWnd().GetSelectedScreens().empty()) << "a disabled screen is not sent to";
}

} // namespace
