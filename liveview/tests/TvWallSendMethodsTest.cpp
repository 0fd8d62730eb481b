// The send dialog's method decides what a window of the running task sends:
// "Replace" and "Accede round" send the task window's whole rotation (only
// the channels the user may watch, the task entry's device type where the
// maker is unknown), and the current window at its place in the page;
// "Synchro" sends what each window shows now. Driven from the live view's command through the dialog's
// radios and OK to the requests 901 the device service receives.

#include "liveview/tests/BottomToolTestWorld.h"

#include "platform/dorvan/MemoryBlock.h"
#include "platform/testing/WinTest.h"
#include "platform/win/UiHook.h"
#include "liveview/SplitLayouts.h"
#include "res/resource.h"
#include "tvwall/SendtoVMSDlg.h"
#include "tvwall/TNLVMSOperate.h"
#include "tvwall/TvWallWnd.h"
#include "tvwall/VmsChannelButton.h"
#include "tvwall/tests/WallPictureFile.h"

#include <cstring>
#include <string>
#include <vector>

using namespace kavo::test;

namespace bartest {
namespace {

const char* kWallList = R"(<?xml version="1.0" encoding="UTF-8"?>
<Root serverurl="" serverur2="">
  <TvWall id="1" title="Main" pic="methodwall.bmp" pic_width="40" pic_height="20" order="1">
    <VmsChannel sid="9001" num="1" name="A" type="1" pos="0:0" width="40" height="20" order="1"/>
  </TvWall>
</Root>)";

class TvWallSendMethods : public BottomToolFixture
{
protected:
    void SetUp() override
    {
        BottomToolFixture::SetUp();
        // The recorder's maker is known and its channel 2 is not his to
        // watch; the camera's maker is not; one VMS server drives the wall.
        module.fill = [](IFLXmlNode* root) {
            auto* factory = dynamic_cast<IFLOrganization*>(root);
            IFLXmlNode* department = factory->CreateNode(FL_NODE_DEPARTMENT);
            dynamic_cast<IFLDepartment*>(department)->departmentId = 1;
            root->AddDepartment(0, department);
            AddDevice(factory, department, "3001", "NVR", 100, {"Gate", "Lobby", "Yard"});
            AddDevice(factory, department, "5001", "IPC", 200, {"Cam"});
            IFLXmlNode* node = factory->CreateNode(FL_NODE_SERVER);
            auto* server = dynamic_cast<IFLServer*>(node);
            ASSERT_NE(server, nullptr) << "the factory makes server nodes";
            SetField(server->serverId, "9001");
            SetField(server->serverType, "VMS");
            server->rights.listed = 1;
            std::memset(server->rights.serverChannelRight, 1, sizeof server->rights.serverChannelRight);
            department->AddServer(0, node);
        };
        COrganizationDirectory* directory = GetOrgDirectory(m_context.get());
        directory->Reload();
        CFLDevice* recorder = directory->FindDevice("3001");
        ASSERT_NE(recorder, nullptr);
        SetField(recorder->manufacturer, "axhk");
        recorder->rights.channelLiveView[2] = 0;

        WritePicture(m_folder.Path() / "methodwall.bmp");
        panel.OnTvWallConfig(kWallList, static_cast<int>(std::strlen(kWallList)));

        // The task's window 0 rotates Gate, Yard and the camera, window 1 the camera.
        CSchemeTask* task = app.plans.AddTask("T", 2);
        task->SetWindowCount(2);
        task->m_Windows[0]->AddChannel(100, 0, 10, 0, 3);
        task->m_Windows[0]->AddChannel(102, 0, 20, 0, 3);
        task->m_Windows[0]->AddChannel(5001, 0, 30, 0, 2);
        task->m_Windows[1]->AddChannel(5001, 0, 10, 0, 2);
        MakeReady();
        Command(ID_MONITOR_FIRST_TASK);
        ASSERT_EQ(Bar().m_TaskDlg.m_strRunningTask, L"T");
        // A page of four windows: the task's two, and two of the operator's.
        panel.OnSplitLayout(kDefaultLayoutCommand);
        Play(0, "3001", 0);
        Play(1, "5001", 0);
        Play(2, "3001", 1);
    }
    void TearDown() override
    {
        for (const tagLogicMsg& request : module.Requests())
            if (request.code == DORVAN_TV_WALL_OPERATE)
                DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(request.arg3)));
        BottomToolFixture::TearDown();
    }

    void Play(int window, const char* deviceId, int channel)
    {
        const auto pane = static_cast<int>(panel.m_VideoCtrl.GetWndHandle(window));
        tagPlayInfo entry{};
        SetField(entry.deviceId, deviceId);
        entry.channel = channel;
        entry.window = pane;
        entry.state = 1;
        module.windows[pane] = {entry};
    }

    // The operator's send: the window kind and method radios, the wall's
    // screen, OK.
    void Send(int kindRadio, int methodRadio)
    {
        panel.SendMessage(WM_COMMAND, ID_MENU_SEND_VIDEO);
        CSendtoVMSDlg* dialog = panel.GetSendToVmsDlg();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->IsWindowVisible());
        Click(FindChildById(dialog->GetSafeHwnd(), kindRadio));
        Click(FindChildById(dialog->GetSafeHwnd(), methodRadio));
        const TvWallMap& walls = dialog->GetTvWallWnd().GetTvWalls();
        ASSERT_EQ(walls.size(), 1u);
        CVmsChannelButton* screen = walls.begin()->second.screens.at(1).button;
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->IsWindowEnabled());
        screen->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
        screen->SendMessage(WM_LBUTTONUP, 0, 0);
        Click(FindChildById(dialog->GetSafeHwnd(), IDC_SEND_VMS_OK));
    }

    // The one request 901: its send type, and per window its channels as
    // "id:device type".
    void Sent(int* sendType, std::vector<std::string>* windows)
    {
        std::vector<tagLogicMsg> requests;
        for (const tagLogicMsg& request : module.Requests())
            if (request.code == DORVAN_TV_WALL_OPERATE)
                requests.push_back(request);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].arg1, 9001);
        CTNLVMSOperate operation;
        ASSERT_TRUE(operation.Parse(static_cast<const char*>(DorvanBlockFromHandle(static_cast<uint32_t>(requests[0].arg3)))));
        *sendType = operation.SendType;
        for (int w = 0; w < operation.WindowNum && w < kVmsOperateWindows; ++w) {
            std::string text;
            for (XMLProtocalChannel* c = operation.m_Windows[w] ? operation.m_Windows[w]->GetFirstChannel() : nullptr; c;
                 c = operation.m_Windows[w]->GetNextChannel())
                text.append(text.empty() ? "" : ",")
                    .append(std::to_string(c->id))
                    .append(":")
                    .append(std::to_string(c->devType));
            windows->push_back(text);
        }
    }

    kavo::CRecordingResponder m_answers;
    kavo::CScopedUiResponder m_scope{m_answers};
};

TEST_F(TvWallSendMethods, EachMethodAndWindowKindFillsTheScreenAsItSays)
{
    struct Case
    {
        const char* name;
        int kind;
        int method;
        int sendType;
        std::vector<std::string> windows;
    };
    // Window 0 is the task's window 0 (showing Gate), window 1 its window 1
    // (the camera), window 2 plays Lobby outside the task, window 3 is empty;
    // window 2 is the selected one.
    const Case cases[] = {
        {"all windows, replace", IDC_SEND_VMS_ALL_WND, IDC_SEND_VMS_REPLACE, 1, {"100:5,5001:2", "5001:2", "101:5", ""}},
        {"all windows, rotation", IDC_SEND_VMS_ALL_WND, IDC_SEND_VMS_ACCEDE, 2, {"100:5,5001:2", "5001:2", "101:5", ""}},
        {"all windows, synchro", IDC_SEND_VMS_ALL_WND, IDC_SEND_VMS_SYNCHRO, 1, {"100:5", "5001:0", "101:5", ""}},
        {"playing, replace", IDC_SEND_VMS_SHOW_WND, IDC_SEND_VMS_REPLACE, 1, {"100:5,5001:2", "5001:2", "101:5"}},
        {"playing, synchro", IDC_SEND_VMS_SHOW_WND, IDC_SEND_VMS_SYNCHRO, 1, {"100:5", "5001:0", "101:5"}},
        {"current, replace", IDC_SEND_VMS_CUR_WND, IDC_SEND_VMS_REPLACE, 1, {"", "", "101:5"}},
        {"current, rotation", IDC_SEND_VMS_CUR_WND, IDC_SEND_VMS_ACCEDE, 2, {"", "", "101:5"}},
        {"current, synchro", IDC_SEND_VMS_CUR_WND, IDC_SEND_VMS_SYNCHRO, 1, {"101:5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.SetTvWallTargets(-1, -1, {});
        panel.SelectWnd(2);
        module.ClearRequests();
        Send(c.kind, c.method);
        int sendType = 0;
        std::vector<std::string> windows;
        Sent(&sendType, &windows);
        EXPECT_EQ(sendType, c.sendType);
        EXPECT_EQ(windows, c.windows);
    }

    // A camera not his to watch goes to no wall from the task.
    GetOrgDirectory(m_context.get())->FindDevice("5001")->rights.liveViewRight = 0;
    panel.SetTvWallTargets(-1, -1, {});
    panel.SelectWnd(2);
    module.ClearRequests();
    Send(IDC_SEND_VMS_ALL_WND, IDC_SEND_VMS_REPLACE);
    int sendType = 0;
    std::vector<std::string> windows;
    Sent(&sendType, &windows);
    EXPECT_EQ(windows, (std::vector<std::string>{"100:5", "", "101:5", ""}));
}

} // namespace
} // namespace bartest
