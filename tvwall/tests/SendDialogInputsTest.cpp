// Inputs of the send-to-TV-wall dialog, each changed alone, over the wall and
// organisation of SendDialogFixture.h.

#include "tvwall/tests/SendDialogFixture.h"

#include "tvwall/ConfigTvWallDlg.h"
#include "tvwall/ScreenSplitButton.h"
#include "tvwall/TvWallRules.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "core/roles/SchemeEditorTargets.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/DateTimeCtrl.h"
#include "tvwall/TNLProtocolBase.h"
#include "tvwall/VmsSchemeStore.h"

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

class SendDialogInputsTest : public CSendDialogTest
{
};

void ClickIn(CWnd* dialog, int id)
{
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(dialog->GetDlgItem(id)->GetSafeHwnd()));
}

// The window-kind and method radios reach the live view's task fill as they
// stand (no radio checked: 0) and choose SendType: replace 1, add to rotation
// 2, "Synchro" 1.
TEST_F(SendDialogInputsTest, WindowKindAndMethodRadios)
{
    const struct
    {
        int kind;     // -1: no radio checked
        int method;   // -1: no radio checked
        int askedKind;
        int askedMethod;
        int sendType;
    } cases[] = {{0, 0, 0, 0, 1}, {1, 1, 1, 1, 2}, {2, 2, 2, 2, 1}, {-1, -1, 0, 0, 1}};
    for (const auto& c : cases) {
        m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
        m_source.windows = 1;
        Pick({1});
        for (int id = IDC_SEND_VMS_CUR_WND; id <= IDC_SEND_VMS_ALL_WND; ++id)
            m_dialog->CheckDlgButton(id, id == IDC_SEND_VMS_CUR_WND + c.kind ? BST_CHECKED : BST_UNCHECKED);
        for (int id = IDC_SEND_VMS_REPLACE; id <= IDC_SEND_VMS_SYNCHRO; ++id)
            m_dialog->CheckDlgButton(id, id == IDC_SEND_VMS_REPLACE + c.method ? BST_CHECKED : BST_UNCHECKED);
        m_dialog->SetDlgItemText(IDC_SEND_VMS_INTERVAL, L"20");
        const size_t before = Sent().size();
        m_dialog->OnSend();
        EXPECT_EQ(m_source.askedKind, c.askedKind) << c.kind << "/" << c.method;
        EXPECT_EQ(m_source.askedMethod, c.askedMethod) << c.kind << "/" << c.method;
        const std::vector<tagSent> sent = Sent();
        ASSERT_EQ(sent.size(), before + 1) << c.kind << "/" << c.method;
        EXPECT_EQ(sent.back().sendType, c.sendType) << c.kind << "/" << c.method;
    }
}

// The interval of "Accede round": digits only, 10 to 3600; the value is every
// channel's timeSpan.
TEST_F(SendDialogInputsTest, IntervalTextsOfAccedeRound)
{
    const struct
    {
        const wchar_t* text;
        int span;   // 0: refused
    } cases[] = {{L"0020", 20}, {L"10", 10}, {L"3600", 3600}, {L"9", 0},
                 {L"3601", 0},  {L"", 0},    {L"20s", 0},     {L"-20", 0}};
    for (const auto& c : cases) {
        m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
        m_source.windows = 2;
        Pick({1});
        m_dialog->CheckRadioButton(IDC_SEND_VMS_REPLACE, IDC_SEND_VMS_SYNCHRO, IDC_SEND_VMS_ACCEDE);
        m_dialog->GetDlgItem(IDC_SEND_VMS_INTERVAL)->EnableWindow(TRUE);
        m_dialog->SetDlgItemText(IDC_SEND_VMS_INTERVAL, c.text);
        const size_t boxes = Boxes().size();
        const size_t before = Sent().size();
        m_dialog->OnSend();
        const std::vector<tagSent> sent = Sent();
        const std::string label = CStringA(c.text).GetString();
        if (c.span == 0) {
            EXPECT_EQ(sent.size(), before) << label;
            ASSERT_EQ(Boxes().size(), boxes + 1) << label;
            EXPECT_EQ(Boxes().back(), CString(L"The time must between 10s and 3600s!")) << label;
            Pick({1});   // the dialog stays open with the screen picked: put it back
        } else {
            ASSERT_EQ(sent.size(), before + 1) << label;
            EXPECT_EQ(sent.back().timeSpans, (std::vector<int>{c.span, c.span})) << label;
        }
    }
}

// A model's type, oper and time set the radios and the interval edit.
TEST_F(SendDialogInputsTest, ModelFieldsSetRadiosAndInterval)
{
    const struct
    {
        const char* name;
        int type;
        int oper;
        int time;
        bool intervalOn;
        const wchar_t* interval;
    } cases[] = {{"A", 2, 1, 30, true, L"30"}, {"B", 1, 1, 0, true, L""}, {"C", 0, 2, 30, false, L""},
                 {"D", 1, 0, 45, false, L""}};
    for (const auto& c : cases)
        ASSERT_NE(m_app.scheme.AddSend(c.name, c.type, c.oper, c.time, kWallKey), nullptr);
    m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
    auto* models = static_cast<CComboBox*>(m_dialog->GetDlgItem(IDC_SEND_VMS_MODEL));
    ASSERT_EQ(models->GetCount(), 4);
    for (int item = 0; item < 4; ++item) {
        const auto& c = cases[item];
        m_dialog->SetDlgItemText(IDC_SEND_VMS_INTERVAL, L"77");
        models->SetCurSel(item);
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEND_VMS_MODEL, CBN_SELCHANGE), LPARAM(models->GetSafeHwnd()));
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(m_dialog->IsDlgButtonChecked(IDC_SEND_VMS_CUR_WND + k) == BST_CHECKED, k == c.type) << c.name << k;
            EXPECT_EQ(m_dialog->IsDlgButtonChecked(IDC_SEND_VMS_REPLACE + k) == BST_CHECKED, k == c.oper) << c.name << k;
        }
        EXPECT_EQ(m_dialog->GetDlgItem(IDC_SEND_VMS_INTERVAL)->IsWindowEnabled() != FALSE, c.intervalOn) << c.name;
        CString text;
        m_dialog->GetDlgItemText(IDC_SEND_VMS_INTERVAL, text);
        if (c.oper != 1 || c.time >= 1) {
            EXPECT_EQ(text, CString(c.interval)) << c.name;
        }
    }
}

// A model of the shown wall marks the screens whose server text (compared
// case-sensitively) and num match its entries.
TEST_F(SendDialogInputsTest, ModelServerEntriesPreselectScreens)
{
    const struct
    {
        const char* name;
        const char* server;
        int num;
        int selectedKey;   // 0: none
    } cases[] = {{"S9001n1", "9001", 1, 2}, {"SVMSBn2", "VMS-B", 2, 3}, {"Svmsbn2", "vms-b", 2, 0},
                 {"S9001n2", "9001", 2, 0}};
    for (const auto& c : cases) {
        CSchemeSend* send = m_app.scheme.AddSend(c.name, 0, 0, 0, kWallKey);
        ASSERT_NE(send, nullptr);
        send->AddServer(c.server, 0, c.num);
    }
    m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
    auto* models = static_cast<CComboBox*>(m_dialog->GetDlgItem(IDC_SEND_VMS_MODEL));
    for (int item = 0; item < 4; ++item) {
        models->SetCurSel(item);
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEND_VMS_MODEL, CBN_SELCHANGE), LPARAM(models->GetSafeHwnd()));
        for (int key = 1; key <= 3; ++key)
            EXPECT_EQ(Button(key)->IsSelected(), key == cases[item].selectedKey) << cases[item].name << " screen " << key;
    }
}

// Saving a model stores the dialog's window kind, method, the interval only
// for "Accede round", the wall, and the picked enabled screens numbered from 0.
TEST_F(SendDialogInputsTest, SaveAsModelTakesTheSettingsAndPickedScreens)
{
    const struct
    {
        const char* name;
        int kind;
        int method;
        const wchar_t* interval;
        std::vector<int> picked;
        int time;
    } cases[] = {{"K2M1", 2, 1, L"45", {2, 3}, 45}, {"K1M0", 1, 0, L"45", {1}, 0}, {"K0M2", 0, 2, L"45", {}, 0}};
    for (const auto& c : cases) {
        m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
        Pick(c.picked);
        m_dialog->CheckRadioButton(IDC_SEND_VMS_CUR_WND, IDC_SEND_VMS_ALL_WND, IDC_SEND_VMS_CUR_WND + c.kind);
        m_dialog->CheckRadioButton(IDC_SEND_VMS_REPLACE, IDC_SEND_VMS_SYNCHRO, IDC_SEND_VMS_REPLACE + c.method);
        m_dialog->SetDlgItemText(IDC_SEND_VMS_INTERVAL, c.interval);
        m_dialog->GetTvWallWnd().SaveAsModel(c.name);
        CSchemeSend* send = m_app.scheme.FindSend(c.name);
        ASSERT_NE(send, nullptr) << c.name;
        EXPECT_EQ(send->type, c.kind) << c.name;
        EXPECT_EQ(send->oper, c.method) << c.name;
        EXPECT_EQ(send->time, c.time) << c.name;
        EXPECT_EQ(send->tvid, kWallKey) << c.name;
        ASSERT_EQ(send->GetServerCount(), static_cast<long>(c.picked.size())) << c.name;
        int running = 0;
        for (CSchemeServer* server = send->GetFirstServer(); server; server = send->GetNextServer(), ++running) {
            const int key = c.picked[static_cast<size_t>(running)];
            EXPECT_STREQ(server->serverid, key == 3 ? "VMS-B" : "9001") << c.name;
            EXPECT_EQ(server->id, running) << c.name;
            EXPECT_EQ(server->num, key - 1) << c.name;
        }
    }
}

// The send-set name dialog: a name that exists as a configuration is free for
// a send set; an existing send set's name is refused.
TEST_F(SendDialogInputsTest, SendSetNameAgainstSendSetsAndConfigurations)
{
    ASSERT_NE(m_app.scheme.AddConfig("Evening", 1, 0, 0, 0, 0), nullptr);
    ASSERT_NE(m_app.scheme.AddSend("Model1", 0, 0, 0, kWallKey), nullptr);
    CSaveToVmsDlg& names = m_dialog->GetSaveDlg();
    const struct
    {
        const wchar_t* name;
        const wchar_t* box;
        bool stored;
    } cases[] = {{L"Model1", L"This Model exists!", false}, {L"Evening", L"Success to save this VmsXml!", true}};
    for (const auto& c : cases) {
        const int before = m_app.scheme.GetSendCount();
        names.ShowWindow(SW_SHOW);
        names.SetDlgItemText(IDC_SAVE_TO_VMS_NAME, c.name);
        ClickIn(&names, IDC_SAVE_TO_VMS_OK);
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes().back(), CString(c.box)) << CStringA(c.name).GetString();
        EXPECT_EQ(m_app.scheme.GetSendCount(), before + (c.stored ? 1 : 0)) << CStringA(c.name).GetString();
    }
}

// Event 904 by result and wall key: a failure for any wall says so and puts the
// combo back; a success for a wall not pending changes nothing; a success for
// the pending wall shows it. Request 904 carries the fields as laid out.
TEST_F(SendDialogInputsTest, PictureAnswerByResultAndWallKey)
{
    CComboBox* walls = AddSideWall("sidewall.bmp");
    Choose(1);
    const std::vector<tagLogicMsg> asked = PictureRequests();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].GetInt(4), kSideWall);
    EXPECT_EQ(asked[0].GetInt(8), 1);
    EXPECT_EQ(asked[0].GetInt(12), 10);
    EXPECT_EQ(asked[0].GetInt(16), 1);
    EXPECT_EQ(asked[0].GetText(48, 256), "http://a//sidewall.bmp|http://b//sidewall.bmp");
    const std::string local = asked[0].GetText(304, 256);
    EXPECT_EQ(local.substr(local.size() - std::string("sidewall.bmp").size()), "sidewall.bmp");
    EXPECT_EQ(local.find(Pictures().string()), 0u) << local;

    const struct
    {
        const char* what;
        int key;
        int result;
        const wchar_t* box;   // null: none
        int comboAfter;
        int wallAfter;
    } cases[] = {{"failure for another wall", kWallKey, 1, L"Fail to download pic!", 0, kWallKey},
                 {"success for another wall", kWallKey, 0, nullptr, 1, kWallKey},
                 {"success for the pending wall", kSideWall, 0, nullptr, 1, kSideWall}};
    for (const auto& c : cases) {
        if (walls->GetCurSel() != 1)
            Choose(1);
        if (c.key == kSideWall)
            WritePicture(Pictures() / "sidewall.bmp");
        const size_t boxes = Boxes().size();
        Answer(c.key, c.result);
        const std::vector<CString> all = Boxes();
        const std::vector<CString> fresh(all.begin() + static_cast<std::ptrdiff_t>(boxes), all.end());
        EXPECT_EQ(fresh, c.box ? std::vector<CString>{CString(c.box)} : std::vector<CString>{}) << c.what;
        EXPECT_EQ(walls->GetCurSel(), c.comboAfter) << c.what;
        EXPECT_EQ(m_dialog->GetTvWallWnd().GetCurrentWall(), c.wallAfter) << c.what;
    }
}

// What the live view's task fill answers: 1 sends and closes; 0 and -1 say why
// and keep the dialog open; any other answer closes without sending or saying.
TEST_F(SendDialogInputsTest, TaskFillResults)
{
    const struct
    {
        int result;
        const wchar_t* box;
        size_t sent;
        bool open;
    } cases[] = {{1, nullptr, 1, false},
                 {0, L"Sending to vms is defeated!", 0, true},
                 {-1, L"The data of vms can not be empty!", 0, true},
                 {2, nullptr, 0, false}};
    for (const auto& c : cases) {
        m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
        m_dialog->ShowWindow(SW_SHOW);
        m_source.windows = 1;
        m_source.result = c.result;
        Pick({1});
        m_dialog->CheckRadioButton(IDC_SEND_VMS_REPLACE, IDC_SEND_VMS_SYNCHRO, IDC_SEND_VMS_REPLACE);
        const size_t boxes = Boxes().size();
        const size_t before = Sent().size();
        m_dialog->OnSend();
        const std::vector<CString> all = Boxes();
        const std::vector<CString> fresh(all.begin() + static_cast<std::ptrdiff_t>(boxes), all.end());
        EXPECT_EQ(fresh, c.box ? std::vector<CString>{CString(c.box)} : std::vector<CString>{}) << c.result;
        EXPECT_EQ(Sent().size(), before + c.sent) << c.result;
        EXPECT_EQ(m_dialog->IsWindowVisible() != FALSE, c.open) << c.result;
        EXPECT_EQ(m_source.viewer, c.open ? 1 : -1) << c.result;
    }
}

// The scheme's save result after a model is stored, and deleting by the answer
// and the selection: "No" saves nothing; "Yes" with no model selected still
// saves and refills; "Yes" on a model deletes it.
TEST_F(SendDialogInputsTest, ModelSaveResultAndDeleteInputs)
{
    const struct
    {
        const char* name;
        int saveResult;
        const wchar_t* box;
    } saves[] = {{"Saved", 0, L"Success to save this VmsXml!"}, {"Unsaved", -1, L"Failed to save this VmsXml!"}};
    for (const auto& c : saves) {
        m_app.saveResult = c.saveResult;
        Pick({1});
        m_dialog->GetTvWallWnd().SaveAsModel(c.name);
        ASSERT_FALSE(Boxes().empty());
        EXPECT_EQ(Boxes().back(), CString(c.box)) << c.name;
    }
    m_app.saveResult = 0;
    m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
    auto* models = static_cast<CComboBox*>(m_dialog->GetDlgItem(IDC_SEND_VMS_MODEL));
    const long sets = m_app.scheme.GetSendCount();
    ASSERT_EQ(models->GetCount(), sets);
    const struct
    {
        const char* what;
        int answer;
        int item;
        int saves;
        long left;
    } deletes[] = {{"no", IDNO, 0, 0, sets}, {"yes, none selected", IDYES, -1, 1, sets}, {"yes", IDYES, 0, 1, sets - 1}};
    for (const auto& c : deletes) {
        models->SetCurSel(c.item);
        const int before = m_app.saves;
        m_answers.QueueMessageBoxAnswer(c.answer);
        ClickIn(m_dialog.get(), IDC_SEND_VMS_DELETE);
        EXPECT_EQ(Boxes().back(), CString(L"Are you sure to delete this Model?")) << c.what;
        EXPECT_EQ(m_app.saves - before, c.saves) << c.what;
        EXPECT_EQ(m_app.scheme.GetSendCount(), c.left) << c.what;
        EXPECT_EQ(models->GetCount(), c.left) << c.what;
        if (c.saves) {
            EXPECT_EQ(models->GetCurSel(), -1) << c.what;
        }
    }
}

// Showing the wall already shown with a model only re-lays its buttons: no file
// is read and no picture asked for, even with the picture gone from the folder.
TEST_F(SendDialogInputsTest, ShowingTheShownWallWithAModel)
{
    CSchemeSend* model = m_app.scheme.AddSend("M", 0, 0, 0, kWallKey);
    model->AddServer("9001", 0, 1);
    std::filesystem::remove(Pictures() / kPicture);
    m_dialog->GetTvWallWnd().ShowTvWall(kWallKey, model);
    EXPECT_TRUE(PictureRequests().empty());
    EXPECT_TRUE(m_dialog->GetTvWallWnd().HasPicture());
    EXPECT_FALSE(Button(1)->IsSelected());
    EXPECT_TRUE(Button(2)->IsSelected());
}

} // namespace
