/*
 * Runs CSendtoVMSDlg against fakes of the application, the live view and the messaging module, and
 * checks what it sends, saves and tells the operator. SetUp provides three servers and one wall
 * with a screen for each; a test then picks screens, sends dialog commands and inspects the
 * result. Sent messages are read back from the module's recorded requests with code 901, whose
 * third argument is the handle of a memory block with the text. Message boxes go to a recorder
 * that also supplies queued answers. A derived fixture operates the name dialog that the save
 * command opens.
 */
#include "tvwall/SendtoVMSDlg.h"
#include "tvwall/TvWallHosts.h"

#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/UiHook.h"
#include "platform/win/WinApp.h"
#include "schemes/MonitorScheme.h"
#include "testsupport/FakeDorvan.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"
#include "tvwall/TNLVMSOperate.h"
#include "tvwall/VmsChannelButton.h"
#include "tvwall/VmsSchemeStore.h"
#include "tvwall/tests/WallPictureFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWall = 4;

// N is deduced from the array, so the size passed on is that of the field itself.
template <size_t N>
void Put(char (&field)[N], const char* text)
{
    kavo::CopyNarrowToField(field, N, text);
}

class CProbeSendApp : public CWinApp, public ITvWallApp
{
public:
    CMonitorScheme& GetVmsScheme() override { return scheme; }
    // Only counts the call and writes nothing; after this 0 the dialog shows its success box.
    int SaveVmsScheme(CMonitorScheme&) override
    {
        ++saves;
        return 0;
    }
    // Reports the schemes as loaded, in keeping with the empty LoadVmsSchemes(); tests put their
    // models straight into the scheme member.
    bool IsVmsLoaded() const override { return true; }
    void LoadVmsSchemes() override {}
    CString GetVmsFolder() const override { return vmsFolder; }
    CVmsSchemeStore& GetVmsStore() override { return store; }
    CString GetVmsListPath() const override { return CString(); }

    CMonitorScheme scheme;
    CString vmsFolder;
    CVmsSchemeStore store;
    int saves = 0;
};

// The live view as the dialog sees it: its walls and the windows it sends.
class CProbeSendSource : public ITvWallSendSource
{
public:
    // Answers at once: the walls are handed to the dialog before this call returns, so a test can
    // use them right after a reload.
    void GetVmsList(int kind) override
    {
        viewer = kind;
        if (dialog)
            dialog->GetTvWallWnd().SetTvWalls(walls, "http://a", "http://b");
    }
    void SetTvWallListViewer(int kind) override { viewer = kind; }
    // Stands in for the live view's current windows. Each window gets one channel with the id 1000
    // + i, which lets a test see which window went to which screen: ten windows give 1000 to 1009.
    int FillSendTask(CMonitorScheme& scheme, int, int* followedWnd, int) override
    {
        *followedWnd = 3;
        // A failure returns before a task is added, so the scheme stays as it was.
        if (result != 1)
            return result;
        CSchemeTask* task = scheme.AddTask("send", windows);
        if (!task || task->SetWindowCount(windows) != 0)
            return 0;
        for (int i = 0; i < windows; ++i) {
            XMLChannel* channel = task->m_Windows[i]->AddChannel(1000 + i, 0, 10, 0, 0);
            channel->SetDeviceId("77");
            channel->no = i;
        }
        return 1;
    }
    void SetTvWallTargets(const std::vector<TvWallScreen>& screens, int, int) override
    {
        targets = screens;
        targetsSet = true;
    }
    CWnd* GetCentreWindow() override { return nullptr; }
    int FindVmsServer(const char*, int) const override { return 0; }

    CSendtoVMSDlg* dialog = nullptr;
    TvWallMap walls;
    // The last kind passed in by either call; -1 is both the start value and the one expected
    // after the dialog has sent and closed.
    int viewer = -1;
    int windows = 0;
    // The value FillSendTask() returns: 1 is success, while 0 and -1 lead to two different error
    // texts.
    int result = 1;
    std::vector<TvWallScreen> targets;
    // Tells a call with an empty list apart from no call at all.
    bool targetsSet = false;
};

// One decoded 901 request. channelIds and timeSpans run in parallel, window by window, so the same
// position in both belongs to the same channel.
struct tagProbeSent
{
    int receiver;
    int sendType;
    int windowNum;
    std::vector<int> flagged;
    std::vector<int> channelIds;
    std::vector<int> timeSpans;
};

class ProbeSendToVms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder().Directory().Module(&m_module).Build();
        // Set before Reload() below, since the directory content comes from this callback.
        m_module.fill = [](IFLXmlNode* root) {
            auto* factory = dynamic_cast<IFLOrganization*>(root);
            IFLXmlNode* department = factory->CreateNode(FL_NODE_DEPARTMENT);
            dynamic_cast<IFLDepartment*>(department)->departmentId = 1;
            root->AddDepartment(0, department);
            // These ids are the sid values of the three screens below and come back as the numeric
            // receivers of the sent messages.
            for (const char* id : {"7001", "7002", "7003"}) {
                IFLXmlNode* node = factory->CreateNode(FL_NODE_SERVER);
                auto* server = dynamic_cast<IFLServer*>(node);
                Put(server->serverId, id);
                Put(server->serverType, "VMS");
                server->rights.listed = 1;
                for (unsigned char& right : server->rights.serverChannelRight)
                    right = 1;
                department->AddServer(0, node);
            }
        };
        GetOrgDirectory(m_context.get())->Reload();
        std::filesystem::create_directories(m_folder.Path() / "vms");
        m_app.vmsFolder = kavo::WidePath(m_folder.Path() / "vms");
        // The file name has to match wall.pic below, and the folder is the one the application
        // reports as its VMS folder.
        WritePicture(m_folder.Path() / "vms" / "probewall.bmp");
        TvWallRecord& wall = m_source.walls[kWall];
        Put(wall.pic, "probewall.bmp");
        Put(wall.title, "Probe");
        const char* sids[] = {"7001", "7002", "7003"};
        for (int key = 0; key < 3; ++key) {
            TvWallScreen& screen = wall.screens[key];
            Put(screen.sid, sids[key]);
            // The index counts from 1 while the map key counts from 0. Messages and saved models
            // carry the index, so picking key 2 shows up as 3.
            screen.index = key + 1;
            // The screens start at 0, 12 and 24 with a width of 10, so they do not overlap.
            screen.x = 12 * key;
            screen.width = 10;
            screen.height = 10;
            screen.name = L"S";
        }
        m_dialog = std::make_unique<CSendtoVMSDlg>(&m_source);
        // Needed before the reload, because GetVmsList() hands over the walls only through this
        // pointer.
        m_source.dialog = m_dialog.get();
        ASSERT_TRUE(m_dialog->Create(CSendtoVMSDlg::IDD, nullptr));
        m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
        ASSERT_EQ(m_dialog->GetTvWallWnd().GetCurrentWall(), kWall);
    }

    void TearDown() override
    {
        // The dialog goes first, while the source, the application and the context it works with
        // are still there.
        m_dialog.reset();
        // Sent() only reads the blocks behind these handles and may run several times in a test,
        // so they are released once, here.
        for (const tagLogicMsg& request : m_module.Requests())
            if (request.code == 901)
                DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(request.arg3)));
        m_context.reset();
    }

    // Looks the button up on each call instead of keeping a pointer across reloads; at() throws if
    // the wall or the key is not there.
    CVmsChannelButton* Button(int key)
    {
        return m_dialog->GetTvWallWnd().GetTvWalls().at(kWall).screens.at(key).button;
    }
    // A press toggles, so picking the same key a second time takes the choice back. The loops
    // below rely on this to start each round with nothing chosen.
    void Pick(const std::vector<int>& keys)
    {
        for (int key : keys) {
            Button(key)->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
            Button(key)->SendMessage(WM_LBUTTONUP, 0, 0);
        }
    }
    // Sends the command straight to the dialog, so the handler has finished when this returns and
    // the result can be checked on the next line. It reaches the dialog even if the control is
    // disabled.
    void Command(int id, int code = BN_CLICKED)
    {
        CWnd* control = m_dialog->GetDlgItem(id);
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), LPARAM(control ? control->GetSafeHwnd() : HWND()));
    }
    // CheckDlgButton changes one button and sends no click. The other members of the group 1158 to
    // 1160 are therefore cleared by hand, and the command is sent separately.
    void ClickRadio(int id)
    {
        for (int other : {1158, 1159, 1160})
            if (other != id && id >= 1158 && id <= 1160)
                m_dialog->CheckDlgButton(other, BST_UNCHECKED);
        m_dialog->CheckDlgButton(id, BST_CHECKED);
        Command(id);
    }
    // Decodes the 901 requests recorded since the start of the test, in sending order. Nothing is
    // cleared between calls, so the counts add up over several sends.
    std::vector<tagProbeSent> Sent()
    {
        std::vector<tagProbeSent> sent;
        for (const tagLogicMsg& request : m_module.Requests()) {
            if (request.code != 901)
                continue;
            CTNLVMSOperate operation;
            const char* text = static_cast<const char*>(DorvanBlockFromHandle(static_cast<uint32_t>(request.arg3)));
            EXPECT_NE(text, nullptr);
            EXPECT_TRUE(text && operation.Parse(text));
            tagProbeSent one{request.arg1, operation.SendType, operation.WindowNum, {}, {}, {}};
            for (int i = 0; i < 63; ++i)
                if (operation.IsScreenFlagged(i))
                    one.flagged.push_back(i);
            // WindowNum comes from the message text, so the loop is also bounded by the size of
            // the window array; empty slots are skipped.
            for (int w = 0; w < operation.WindowNum && w < kVmsOperateWindows; ++w) {
                if (!operation.m_Windows[w])
                    continue;
                for (XMLProtocalChannel* c = operation.m_Windows[w]->GetFirstChannel(); c;
                     c = operation.m_Windows[w]->GetNextChannel()) {
                    one.channelIds.push_back(c->id);
                    one.timeSpans.push_back(c->timeSpan);
                }
            }
            sent.push_back(one);
        }
        return sent;
    }
    std::vector<CString> Boxes() const
    {
        std::vector<CString> texts;
        for (const auto& box : m_answers.MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }
    CRect ClientPlace(int id)
    {
        CRect place;
        m_dialog->GetDlgItem(id)->GetWindowRect(&place);
        m_dialog->ScreenToClient(&place);
        return place;
    }

    CTestFolder m_folder{"probe_sendvms"};
    CProbeSendApp m_app;
    CFakeDorvan m_module;
    CTestContext m_context;
    CProbeSendSource m_source;
    std::unique_ptr<CSendtoVMSDlg> m_dialog;
    kavo::CRecordingResponder m_answers;
    // Declared after the recorder it refers to, so it is destroyed before it.
    kavo::CScopedUiResponder m_scope{m_answers};
};

TEST_F(ProbeSendToVms, TenWindowsOverThreeScreensGoFourThreeThree)
{
    m_source.windows = 10;
    Pick({0, 1, 2});
    Command(1152);
    const std::vector<tagProbeSent> sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].receiver, 7001);
    EXPECT_EQ(sent[1].receiver, 7002);
    EXPECT_EQ(sent[2].receiver, 7003);
    // 10 / 3 is 3 with 1 left over, and the extra window goes to the first screen. The windows are
    // dealt in consecutive runs, not in turn, as the channel ids below show.
    EXPECT_EQ(sent[0].windowNum, 4);
    EXPECT_EQ(sent[1].windowNum, 3);
    EXPECT_EQ(sent[2].windowNum, 3);
    EXPECT_EQ(sent[0].channelIds, (std::vector<int>{1000, 1001, 1002, 1003}));
    EXPECT_EQ(sent[1].channelIds, (std::vector<int>{1004, 1005, 1006}));
    EXPECT_EQ(sent[2].channelIds, (std::vector<int>{1007, 1008, 1009}));
    EXPECT_EQ(sent[0].flagged, (std::vector<int>{1}));
    EXPECT_EQ(sent[2].flagged, (std::vector<int>{3}));
    // "Replace" is checked after a reload without a model.
    EXPECT_EQ(sent[0].sendType, 1);
    // A successful send hides the dialog, drops the current wall and resets the viewer of the live
    // view.
    EXPECT_FALSE(m_dialog->IsWindowVisible());
    EXPECT_EQ(m_dialog->GetTvWallWnd().GetCurrentWall(), -1);
    EXPECT_EQ(m_source.viewer, -1);
}

TEST_F(ProbeSendToVms, TwoWindowsOverThreeScreensLeaveTheThirdWithoutMessage)
{
    m_source.windows = 2;
    Pick({0, 1, 2});
    Command(1152);
    const std::vector<tagProbeSent> sent = Sent();
    // Two windows over three screens give shares of 1, 1 and 0, and a share of 0 produces no
    // message.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].windowNum, 1);
    EXPECT_EQ(sent[1].windowNum, 1);
    EXPECT_EQ(sent[1].receiver, 7002);
}

TEST_F(ProbeSendToVms, SynchroSendsReplaceAndHandsTheScreensToTheLiveView)
{
    m_source.windows = 2;
    ClickRadio(1160);
    Pick({0, 2});
    Command(1152);
    const std::vector<tagProbeSent> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    // Synchro travels with the same send type as replace; the difference is that the live view
    // also receives the chosen screens.
    EXPECT_EQ(sent[0].sendType, 1);
    EXPECT_EQ(sent[1].sendType, 1);
    ASSERT_TRUE(m_source.targetsSet);
    // Only the chosen screens are handed over, in key order; 7002 was not picked.
    ASSERT_EQ(m_source.targets.size(), 2u);
    EXPECT_STREQ(m_source.targets[0].sid, "7001");
    EXPECT_STREQ(m_source.targets[1].sid, "7003");
}

TEST_F(ProbeSendToVms, AccedeRoundSetsTwentyAndTheIntervalGoesIntoEveryChannel)
{
    m_source.windows = 2;
    ClickRadio(1159);
    EXPECT_EQ(m_dialog->GetDlgItemInt(1162, nullptr, FALSE), 20u);
    EXPECT_TRUE(m_dialog->GetDlgItem(1162)->IsWindowEnabled());
    // Leading zeros are accepted and the text counts as 20.
    m_dialog->SetDlgItemText(1162, L"0020");
    Pick({0});
    Command(1152);
    const std::vector<tagProbeSent> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].sendType, 2);
    // Both windows go to the single chosen screen, so the interval appears once for each of its
    // two channels.
    EXPECT_EQ(sent[0].timeSpans, (std::vector<int>{20, 20}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ProbeSendToVms, IntervalOutsideTenToThirtySixHundredIsRefused)
{
    m_source.windows = 1;
    // The text has to be a number as a whole: "20s" is refused and not read as 20. With 10 and
    // 3600 accepted further down, 9 and 3601 are the nearest values outside the range.
    for (const wchar_t* text : {L"20s", L"5", L"", L"3601", L"9", L"-20"}) {
        ClickRadio(1159);
        m_dialog->SetDlgItemText(1162, text);
        Pick({0});
        const size_t before = Boxes().size();
        Command(1152);
        const std::vector<CString> boxes = Boxes();
        ASSERT_EQ(boxes.size(), before + 1) << CStringA(text).GetString();
        EXPECT_TRUE(boxes.back() == CString(L"The time must between 10s and 3600s!")) << CStringA(text).GetString();
        EXPECT_TRUE(Sent().empty());
        EXPECT_TRUE(m_dialog->IsWindowVisible());
        // A refusal keeps the screen chosen. Without this second toggle the next round would
        // deselect it and get the box about missing screens.
        Pick({0});
    }
    for (const wchar_t* text : {L"10", L"3600"}) {
        ClickRadio(1159);
        m_dialog->SetDlgItemText(1162, text);
        Pick({0});
        Command(1152);
        // The accepted send left the dialog without a current wall, so the walls are loaded again
        // before the next round picks a screen.
        m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
    }
    EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(ProbeSendToVms, ReplaceDoesNotCheckTheInterval)
{
    m_source.windows = 1;
    ClickRadio(1159);
    // Going through 1159 first enables the field, so the check below proves that choosing replace
    // disables it again.
    ClickRadio(1158);
    EXPECT_FALSE(m_dialog->GetDlgItem(1162)->IsWindowEnabled());
    // Out of range on purpose; the send succeeds because the interval is not looked at for
    // replace.
    m_dialog->SetDlgItemText(1162, L"5");
    Pick({0});
    Command(1152);
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ProbeSendToVms, FailuresOfTheSendKeepTheDialogOpen)
{
    struct Case
    {
        int result;
        const wchar_t* text;
    };
    // Both results come from FillSendTask(), so the dialog fails before anything reaches the
    // module.
    for (const Case c : {Case{0, L"Sending to vms is defeated!"}, Case{-1, L"The data of vms can not be empty!"}}) {
        m_source.result = c.result;
        m_source.windows = 1;
        Pick({0});
        const size_t before = Boxes().size();
        Command(1152);
        ASSERT_EQ(Boxes().size(), before + 1);
        EXPECT_TRUE(Boxes().back() == CString(c.text));
        EXPECT_TRUE(m_dialog->IsWindowVisible());
        EXPECT_TRUE(Sent().empty());
        // The choice survives the failure; this toggles it off for the next case.
        Pick({0});
    }
}

TEST_F(ProbeSendToVms, NoScreenChosenSaysSo)
{
    m_source.windows = 2;
    Command(1152);
    // This text answers an empty choice; a single chosen screen is enough for a send, as the
    // interval tests show.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0] == CString(L"Please select more than one screen!"));
    EXPECT_TRUE(m_answers.MessageBoxes()[0].caption == CString(L"System Prompt"));
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(m_dialog->IsWindowVisible());
}

TEST_F(ProbeSendToVms, SaveProposesTheNextFreeModelNumber)
{
    // Model1 and Model2 are taken, so the first free number is 3.
    m_app.scheme.AddSend("Model1", 2, 0, 0, kWall);
    m_app.scheme.AddSend("Model2", 2, 0, 0, kWall);
    Command(1155);
    CString name;
    m_dialog->GetSaveDlg().GetDlgItemText(1163, name);
    EXPECT_TRUE(name == CString(L"Model3")) << CStringA(name).GetString();
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(ProbeSendToVms, SaveWithoutWallsSaysSo)
{
    // SetUp already delivered one wall; the reload replaces it with the now empty map.
    m_source.walls.clear();
    m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
    Command(1155);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_TRUE(Boxes().back() == CString(L"No TvWall to Save!"));
}

TEST_F(ProbeSendToVms, ModelOfAWallNoLongerListedSaysSoAndKeepsTheWall)
{
    // Wall 99 is not in the source's map, which holds only kWall.
    CSchemeSend* model = m_app.scheme.AddSend("Gone", 2, 0, 0, 99);
    ASSERT_NE(model, nullptr);
    m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
    m_dialog->ApplySelection(model->id, false);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_TRUE(Boxes().back() == CString(L"The TvWall resideing in The Model is not exists!"));
    // The refused model must not leave the dialog without a wall: the one shown before stays
    // current.
    EXPECT_EQ(m_dialog->GetTvWallWnd().GetCurrentWall(), kWall);
}

TEST_F(ProbeSendToVms, OpenedFromTheAlarmCentreDisablesSynchroSaveDelAndModels)
{
    m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_ALARM_CENTRE);
    for (int id : {1160, 1155, 1172, 1157})
        EXPECT_FALSE(m_dialog->GetDlgItem(id)->IsWindowEnabled()) << id;
    EXPECT_EQ(m_dialog->IsDlgButtonChecked(1165), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(m_dialog->IsDlgButtonChecked(1158), static_cast<UINT>(BST_CHECKED));
    // The same dialog object is reused, so a reload has to enable these controls again as well as
    // disable them.
    m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
    for (int id : {1160, 1155, 1172, 1157})
        EXPECT_TRUE(m_dialog->GetDlgItem(id)->IsWindowEnabled()) << id;
}

TEST_F(ProbeSendToVms, DeleteWithoutASelectedModelStillSaves)
{
    m_app.scheme.AddSend("Model1", 2, 0, 0, kWall);
    m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
    // Queued before the command, because the question is asked and answered while Command() is
    // still running.
    m_answers.QueueMessageBoxAnswer(IDYES);
    Command(1172);
    const auto boxes = m_answers.MessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes[0].text == CString(L"Are you sure to delete this Model?"));
    // The mask leaves only the icon bits, so the check does not depend on which buttons the box
    // offers.
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(m_app.saves, 1);
    auto* models = static_cast<CComboBox*>(m_dialog->GetDlgItem(1157));
    // The reload selected no model, so the yes answer removes none: the list still has its one
    // entry.
    EXPECT_EQ(models->GetCount(), 1);
    EXPECT_EQ(models->GetCurSel(), CB_ERR);
}

// The model-name dialog of the send dialog: the operator types a name and presses OK.
class ProbeModelName : public ProbeSendToVms
{
protected:
    // Types the name and presses button 145 of the name dialog. The tests send command 1155 first,
    // which opens that dialog.
    void Name(const wchar_t* name)
    {
        CSaveToVmsDlg& dialog = m_dialog->GetSaveDlg();
        dialog.SetDlgItemText(1163, name);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(145, BN_CLICKED), LPARAM(dialog.GetDlgItem(145)->GetSafeHwnd()));
    }
    CSchemeSend* Send(const char* name) { return m_app.scheme.FindSend(name); }
};

TEST_F(ProbeModelName, RefusedNamesSayWhyAndKeepTheDialog)
{
    m_app.scheme.AddSend("Model1", 2, 0, 0, kWall);
    m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
    Command(1155);
    ASSERT_TRUE(m_dialog->GetSaveDlg().IsWindowVisible());
    struct Case
    {
        std::wstring name;
        const wchar_t* text;
    };
    // Leading spaces are removed before the other checks: four spaces count as empty, and "
    // Model1" collides with the existing Model1. 64 characters is one more than the longest
    // accepted name.
    const Case cases[] = {
        {L"Mo\"del", L"Model name can't use maohao!"},
        {L"    ", L"You must input Model name!"},
        {L"", L"You must input Model name!"},
        {std::wstring(64, L'a'), L"The Model name is too long!"},
        {L"Model1", L"This Model exists!"},
        {L"   Model1", L"This Model exists!"},
    };
    for (const Case& c : cases) {
        // Boxes accumulate over the loop, so each case is measured against the count just before
        // it and must add exactly one.
        const size_t before = m_answers.MessageBoxes().size();
        Name(c.name.c_str());
        const auto boxes = m_answers.MessageBoxes();
        ASSERT_EQ(boxes.size(), before + 1) << CStringA(c.name.c_str()).GetString();
        EXPECT_TRUE(boxes.back().text == CString(c.text)) << CStringA(c.name.c_str()).GetString();
        EXPECT_TRUE(boxes.back().caption == CString(L"System Prompt"));
        EXPECT_EQ(boxes.back().type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
        EXPECT_TRUE(m_dialog->GetSaveDlg().IsWindowVisible());
    }
    // Only the model added at the start is left; no refused name got into the scheme.
    EXPECT_EQ(m_app.scheme.GetSendCount(), 1);
}

TEST_F(ProbeModelName, SixtyThreeBytesAreSavedWithTheChosenScreens)
{
    Pick({0, 2});
    ClickRadio(1159);
    // Has to follow the radio click, which writes 20 into this field.
    m_dialog->SetDlgItemText(1162, L"30");
    Command(1155);
    // 63 bytes is the longest accepted name; the refusal test uses 64.
    const std::string name(63, 'n');
    Name(CString(name.c_str()).GetString());
    CSchemeSend* model = Send(name.c_str());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->tvid, kWall);
    // The stored number is not the send type of a message: the same radio button 1159 is saved as
    // 1 here but sent as 2.
    EXPECT_EQ(model->oper, 1);
    EXPECT_EQ(model->time, 30);
    EXPECT_EQ(model->type, 2);
    ASSERT_EQ(model->GetServerCount(), 2);
    // GetFirstServer() starts the walk that GetNextServer() continues, so the order of these calls
    // matters.
    CSchemeServer* first = model->GetFirstServer();
    EXPECT_STREQ(first->serverid, "7001");
    EXPECT_EQ(first->id, 0);
    EXPECT_EQ(first->num, 1);
    CSchemeServer* second = model->GetNextServer();
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->serverid, "7003");
    // id counts the chosen screens from 0, while num is the index of the screen on the wall. The
    // second choice, key 2, therefore has id 1 and num 3.
    EXPECT_EQ(second->id, 1);
    EXPECT_EQ(second->num, 3);
    EXPECT_EQ(m_app.saves, 1);
    ASSERT_FALSE(m_answers.MessageBoxes().empty());
    EXPECT_TRUE(m_answers.MessageBoxes().back().text == CString(L"Success to save this VmsXml!"));
    EXPECT_FALSE(m_dialog->GetSaveDlg().IsWindowVisible());
    auto* models = static_cast<CComboBox*>(m_dialog->GetDlgItem(1157));
    ASSERT_EQ(models->GetCount(), 1);
    // The new model is in the list at once and is selected there.
    EXPECT_EQ(models->GetCurSel(), 0);
}

TEST_F(ProbeModelName, LeadingSpacesGoTrailingSpacesStay)
{
    m_app.scheme.AddSend("Model1", 2, 0, 0, kWall);
    m_app.scheme.AddConfig("Cfg", 1, 0, 0, 0, 0);
    m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
    Command(1155);
    Name(L"  Model1  ");
    // The two trailing spaces remain part of the name, so it differs from the existing Model1 and
    // is not refused as a duplicate.
    EXPECT_NE(Send("Model1  "), nullptr);
    Command(1155);
    Name(L"Cfg");
    EXPECT_NE(Send("Cfg"), nullptr) << "a configuration's name is free for a send set";
    // The first model plus the two saved here; the configuration is not counted among the send
    // sets.
    EXPECT_EQ(m_app.scheme.GetSendCount(), 3);
}

} // namespace
