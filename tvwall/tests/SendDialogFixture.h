/*
 * Connects CSendtoVMSDlg to doubles so that a test can pick walls and screens, send, and read back
 * what was asked of the device service. The organisation comes from the module's fill function
 * when the directory reloads, and the walls come from CSourceDouble, which passes them to the
 * dialog inside GetVmsList. Results are read from the module's recorded requests, the target
 * fields of the source and the texts of the message boxes. Organisation, pictures and walls have
 * to be in place before the dialog loads, and SetUp keeps that order.
 */
#pragma once

// The send dialog over a wall of three screens, 5 "Main": two on server 9001,
// one on a server whose id is not a number ("VMS-B"). The organisation also
// lists the IPC "Gate" (2001), a recorder (3001) whose channel 1 is "Yard"
// (300102), and the recorders "D1" and "D2" whose channels it does not name;
// the user may view each device live. The wall pictures lie in a folder with a
// dot in its name; requests go to a recording device service; the live view is
// a double that fills the send task and records the targets.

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

#include "tvwall/tests/TvWallTestHelpers.h"
#include "tvwall/tests/WallPictureFile.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWallKey = 5;
constexpr char kPicture[] = "sendtestwall.bmp";

// Holds the schemes in memory. Loading does nothing and the app always reports itself loaded, so
// the store contains only what a test or the dialog puts there. A save is counted and answered
// with saveResult, which lets a test choose the outcome.
class CWallTestApp : public CWinApp, public ITvWallApp
{
public:
    CMonitorScheme& GetVmsScheme() override { return scheme; }
    int SaveVmsScheme(CMonitorScheme&) override
    {
        ++saves;
        return saveResult;
    }
    bool IsVmsLoaded() const override { return true; }
    void LoadVmsSchemes() override {}
    CString GetVmsFolder() const override { return vmsFolder; }

    CVmsSchemeStore& GetVmsStore() override { return store; }
    CString GetVmsListPath() const override { return CString(); }

    CMonitorScheme scheme;
    CString vmsFolder;
    CVmsSchemeStore store;
    int saves = 0;
    int saveResult = 0;
};

// Answers on the spot: GetVmsList calls back into the dialog before it returns, so a test need not
// wait for the walls. Fields that start at -1 show that the matching call has not come yet.
class CSourceDouble : public ITvWallSendSource
{
public:
    void GetVmsList(int kind) override
    {
        // The kind is recorded even while no dialog is set, which is the case until SetUp has
        // constructed the dialog and stored its pointer.
        viewer = kind;
        if (dialog)
            dialog->GetTvWallWnd().SetTvWalls(walls, "http://a", "http://b");
    }
    void SetTvWallListViewer(int kind) override { viewer = kind; }
    // Adds one task with a single channel in each of its windows. The followed window is always 2,
    // whatever the number of windows.
    int FillSendTask(CMonitorScheme& scheme, int wndKind, int* followedWnd, int method) override
    {
        askedKind = wndKind;
        askedMethod = method;
        *followedWnd = 2;
        // Any result but 1 goes straight back with no task added, though the asked kind, the
        // method and the followed window are already set.
        if (result != 1)
            return result;
        CSchemeTask* task = scheme.AddTask("sendtomatrix", windows);
        if (!task || task->SetWindowCount(windows) != 0)
            return 0;
        for (int i = 0; i < windows; ++i) {
            XMLChannel* channel = task->m_Windows[i]->AddChannel(100 + i, 0, 10, -1, 0);
            // With three windows and deviceIds {"D2"}, the windows get D2, D1 and D1, on channels
            // 100, 101 and 102.
            channel->SetDeviceId(static_cast<size_t>(i) < deviceIds.size() ? deviceIds[i].c_str() : "D1");
            channel->no = i;
        }
        return 1;
    }
    void SetTvWallTargets(const std::vector<TvWallScreen>& screens, int wndKind, int followedWnd) override
    {
        targets = screens;
        targetKind = wndKind;
        targetFollowed = followedWnd;
    }
    CWnd* GetCentreWindow() override { return centre; }
    int FindVmsServer(const char*, int) const override { return 0; }

    CSendtoVMSDlg* dialog = nullptr;
    CWnd* centre = nullptr;
    TvWallMap walls;
    std::vector<std::string> deviceIds;   // of the task's windows in order; "D1" beyond
    int viewer = -1;
    int windows = 0;
    int result = 1;
    int askedKind = -1;
    int askedMethod = -1;
    std::vector<TvWallScreen> targets;
    int targetKind = -1;
    int targetFollowed = -1;
};

// One operate request unpacked into plain values, which stay usable after the request's memory
// block is freed. flagged holds screen indices from 0 to 7; timeSpans and titles run in step, one
// entry for each channel across the windows.
struct tagSent
{
    int receiver;
    int sendType;
    int windowNum;
    std::vector<int> flagged;
    std::vector<int> timeSpans;
    std::vector<std::string> titles;
};

class CSendDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder().Directory().Module(&m_module).Build();
        // Only stored here; it has to be set before the Reload below, which reads the
        // organisation.
        m_module.fill = [](IFLXmlNode* root) {
            auto* factory = dynamic_cast<IFLOrganization*>(root);
            IFLXmlNode* department = AddDepartmentOne(root);
            for (const char* id : {"9001", "VMS-B"})
                department->AddServer(0, NewVmsServer(factory, id, true));
            // An IPC, a recorder whose channel 1 is "Yard", and the recorders
            // the tasks' windows show.
            department->AddDevice(0, NewViewableDevice(factory, "2001", "IPC", "Gate"));
            IFLXmlNode* recorderNode = NewViewableDevice(factory, "3001", "DVR", "Recorder");
            auto* recorder = dynamic_cast<IFLDevice*>(recorderNode);
            IFLXmlNode* channelNode = factory->CreateNode(FL_NODE_CHANNEL);
            auto* channel = dynamic_cast<IFLChannel*>(channelNode);
            channel->channelNumber = 1;
            channel->channelId = 300102;
            SetField(channel->channelName, "Yard");
            recorder->AddChannel(0, channelNode);
            department->AddDevice(1, recorderNode);
            department->AddDevice(2, NewViewableDevice(factory, "D1", "DVR", "D1"));
            department->AddDevice(3, NewViewableDevice(factory, "D2", "DVR", "D2"));
        };
        GetOrgDirectory(m_context.get())->Reload();

        // A dot in the folder's name: a picture's type comes from its own name.
        std::filesystem::create_directories(Pictures());
        m_app.vmsFolder = kavo::WidePath(Pictures());
        WritePicture(Pictures() / kPicture);

        TvWallRecord& wall = m_source.walls[kWallKey];
        SetField(wall.pic, kPicture);
        SetField(wall.title, "Main");
        const char* sids[] = {"9001", "9001", "VMS-B"};
        for (int key = 1; key <= 3; ++key) {
            // Screen keys start at 1 but the values passed on start at 0: key 1 gets "9001", 0, 0,
            // key 2 gets "9001", 1, 10 and key 3 gets "VMS-B", 2, 20.
            SetScreen(wall.screens[key], sids[key - 1], key - 1, 10 * (key - 1));
            wall.screens[key].name = L"Screen";
        }
        m_dialog = std::make_unique<CSendtoVMSDlg>(&m_source);
        // Source and dialog point at each other. Without this line before the reload, GetVmsList
        // would pass on no walls and the check of the current wall would fail.
        m_source.dialog = m_dialog.get();
        ASSERT_TRUE(m_dialog->Create(CSendtoVMSDlg::IDD, nullptr));
        m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
        ASSERT_EQ(m_dialog->GetTvWallWnd().GetCurrentWall(), kWallKey);
    }

    void TearDown() override
    {
        // The dialog goes first because it works with the source and the context. The operate
        // blocks are found through the module's requests and are freed next, so Sent must be
        // called before this point.
        m_dialog.reset();
        FreeOperateBlocks(m_module);
        m_context.reset();
    }

    std::filesystem::path Pictures() const { return m_folder.Path() / "wall.pictures"; }

    // A second wall, 6 "Side", with that picture name, listed in the dialog.
    CComboBox* AddSideWall(const char* picture)
    {
        // The wall gets a picture and a title but no screens, so Button and Pick do not apply to
        // it.
        TvWallRecord& side = m_source.walls[kSideWall];
        SetField(side.pic, picture);
        SetField(side.title, "Side");
        m_dialog->ReloadModelsAndWalls(CSendtoVMSDlg::ORIGIN_LIVE_VIEW);
        auto* walls = static_cast<CComboBox*>(m_dialog->GetDlgItem(IDC_SEND_VMS_TV_WALL));
        // An ASSERT cannot be used here, since it returns without a value and this method returns
        // the combo.
        EXPECT_EQ(walls->GetCount(), 2);
        return walls;
    }

    // The operator picks a wall in the combo.
    void Choose(int item)
    {
        auto* walls = static_cast<CComboBox*>(m_dialog->GetDlgItem(IDC_SEND_VMS_TV_WALL));
        // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the notification that a user's
        // choice would cause is sent by hand.
        walls->SetCurSel(item);
        m_dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEND_VMS_TV_WALL, CBN_SELCHANGE), LPARAM(walls->GetSafeHwnd()));
    }

    // Covers the whole test so far, including requests made during SetUp. To see what one step
    // asked for, compare with the size before it.
    std::vector<tagLogicMsg> PictureRequests()
    {
        std::vector<tagLogicMsg> asked;
        for (const tagLogicMsg& request : m_module.Requests())
            if (request.code == DORVAN_TV_WALL_PICTURE)
                asked.push_back(request);
        return asked;
    }

    // Event 904 for the send dialog's window (requester 1), through the dispatcher.
    void Answer(int wallKey, int result) { RoutePictureAnswer(m_context, wallKey, result, 1); }

    std::vector<CString> Boxes() const { return BoxTexts(m_answers); }

    static constexpr int kSideWall = 6;

    // Reaches only the screens of wall 5, keys 1 to 3; at() throws for any other key.
    CVmsChannelButton* Button(int key) { return m_dialog->GetTvWallWnd().GetTvWalls().at(kWallKey).screens.at(key).button; }

    // Clicks toggle, so a key that is already selected, or is listed twice, ends up unselected.
    void Pick(const std::vector<int>& keys)
    {
        for (int key : keys) {
            Button(key)->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
            Button(key)->SendMessage(WM_LBUTTONUP, 0, 0);
        }
    }

    // Decodes the operate requests in the order they were made. The third argument is the handle
    // of a memory block holding the operation's text, and the block must still exist when this
    // runs.
    std::vector<tagSent> Sent()
    {
        std::vector<tagSent> sent;
        for (const tagLogicMsg& request : m_module.Requests()) {
            if (request.code != DORVAN_TV_WALL_OPERATE)
                continue;
            CTNLVMSOperate operation;
            EXPECT_TRUE(operation.Parse(static_cast<const char*>(DorvanBlockFromHandle(static_cast<uint32_t>(request.arg3)))));
            tagSent one{request.arg1, operation.SendType, operation.WindowNum, {}, {}, {}};
            for (int i = 0; i < 8; ++i)
                if (operation.IsScreenFlagged(i))
                    one.flagged.push_back(i);
            // The count comes from the parsed text, so the loop is also bounded by the size of the
            // window array. A window that is null yields no channel and is passed over.
            for (int w = 0; w < operation.WindowNum && w < kVmsOperateWindows; ++w)
                for (XMLProtocalChannel* c = operation.m_Windows[w] ? operation.m_Windows[w]->GetFirstChannel() : nullptr;
                     c; c = operation.m_Windows[w]->GetNextChannel()) {
                    one.timeSpans.push_back(c->timeSpan);
                    one.titles.push_back(c->chlTitle);
                }
            sent.push_back(one);
        }
        return sent;
    }

    CTestFolder m_folder{"kavo_senddialog"};
    CWallTestApp m_app;
    CFakeDorvan m_module;
    CTestContext m_context;
    CSourceDouble m_source;
    // Held by pointer so that SetUp can construct it after the data is ready and TearDown can
    // destroy it before the context.
    std::unique_ptr<CSendtoVMSDlg> m_dialog;
    kavo::CRecordingResponder m_answers;
    // Declared after the responder it refers to, so it is destroyed first. Being a member, it is
    // in place before SetUp runs and also catches boxes raised while the dialog is created.
    kavo::CScopedUiResponder m_scope{m_answers};
};

} // namespace
