// The configuration module's question to a device, end to end: the module's
// remote page asks, the back end hands the record to the live-view panel, the
// panel posts request 420 to the device service, whose answer comes back
// through the event dispatcher to the panel and from it to the module's page.

#include "liveview/tests/LiveTestWorld.h"

#include "core/context/ConfigBackEnd.h"
#include "core/context/OrgFlags.h"
#include "core/events/EventRouting.h"
#include "liveview/ConfigInfoWaits.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/detail/DorvanCodes.h"
#include "platform/pelmar/DevicePageDlg.h"
#include "platform/pelmar/Pelmar.h"
#include "platform/testing/WinTest.h"

#include <unistd.h>

namespace livetest {
namespace {

class ConfigInfoRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The login below runs the program's first organisation load; later tests start without it.
        m_firstOrgDone = firstOrgDone;
        auto world = std::make_shared<CSimWorld>();
        // The organisation holds a device under a department.
        world->SetDepartment({.id = 1, .name = "Site"});
        for (const char* id : {"H1", "H2"}) {
            tagSimDevice device;
            device.id = id;
            device.name = std::string("Hall ") + id;
            device.type = "DVR";
            device.manufacturer = "hik";
            device.ipAddress = std::string("10.0.0.") + (id[1] == '1' ? "11" : "12");
            device.port = 8000;
            device.departmentId = 1;
            device.online = std::string(id) == "H1";
            device.channels.resize(3);
            world->SetDevice(device);
        }
        // The operator controls both devices: the platform asks them for him.
        world->SetUser({"op", "pw", false, false, {{.deviceId = "H1"}, {.deviceId = "H2"}}});
        m_context = CTestContextBuilder()
                        .World(world)
                        .Directory()
                        .Routing([](CCommonData& context) -> std::unique_ptr<IEventRouter> {
                            return std::make_unique<CEventRouting>(context, tagRouterParts{});
                        })
                        .Build();
        ASSERT_NE(m_context->m_dorvan, nullptr);
        // The panel's files (presets among them) go to the test's folder.
        std::filesystem::create_directories(m_dir);
        m_context->m_programFolder = CString((m_dir.string() + "/").c_str());
        m_context->CreateMsgWnd(nullptr);
        ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, 0, 1100, 800, HWND(), HMENU()));
        ASSERT_TRUE(panel.CreatePanel(&host));

        tagConfigBackEndParts parts;
        parts.dorvan = m_context->m_dorvan;
        parts.programFolder = CString((m_dir.string() + "/").c_str());
        parts.database = HANDLE::FromValue(5);
        parts.send = [this](const tagLogicMsg& request) { m_context->SendLogicCommand(&request); };
        parts.window = [this](WindowSlot slot) { return m_context->GetWindow(slot); };
        m_backEnd = std::make_unique<CConfigBackEnd>(std::move(parts));
        ASSERT_TRUE(m_backEnd->Open(&m_context->m_configHandle));
        BYTE* entries = nullptr;
        int count = 0;
        int type = 0;
        ASSERT_EQ(Kavo_Config_SetLoginUser(m_context->m_configHandle, "op", &entries, &count, &type), 0);
        Kavo_Config_FreeBuffer(m_context->m_configHandle, entries, count);
        SendLogin(*m_context, "op", "pw");
        Run();
        // The operator's organisation: what the request door asks of his grants.
        GetOrgDirectory(m_context.get())->Reload();
        DorvanClearPostedRequests(StandIn(*m_context));
    }

    void TearDown() override
    {
        if (m_context->m_configHandle)
            Kavo_Config_Close(m_context->m_configHandle);
        m_context->m_configHandle = 0;
        Run();
        m_backEnd.reset();
        panel.DestroyWindow();
        m_context.reset();
        std::filesystem::remove_all(m_dir);
        firstOrgDone = m_firstOrgDone;
    }

    // Lets the device service answer and the dispatcher deliver its events.
    void Run()
    {
        for (int i = 0; i < 3; ++i) {
            DorvanRunPending(StandIn(*m_context));
            m_context->m_msgWnd.DrainQueue();
        }
    }

    std::vector<tagLogicMsg> ConfigRequests() const
    {
        std::vector<tagLogicMsg> sent;
        for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
            if (request.code == DORVAN_DEVICE_CONFIG_INFO)
                sent.push_back(request);
        return sent;
    }

    std::filesystem::path m_dir =
        std::filesystem::temp_directory_path() / ("kavo_config_info_" + std::to_string(getpid()));
    CLiveTestApp app;
    CTestContext m_context;
    CWnd host;
    CManageDlg panel;
    std::unique_ptr<CConfigBackEnd> m_backEnd;
    bool m_firstOrgDone = false;
};

TEST_F(ConfigInfoRoad, DevicesAnswerReachesTheModulesPageAndAFailureShowsItsCode)
{
    using namespace ConfigInfoField;
    using kavo::test::Click;
    using kavo::test::FindChildById;
    using kavo::test::FindWindowByText;
    using kavo::test::Text;

    const struct
    {
        const char* device;
        const char* address;
        std::wstring shown;
    } cases[] = {
        {"H1", "10.0.0.11", L"Device answered: Channels 3, Port 8000"},
        // The stand-in answers an offline device with its failure code; the
        // panel hands the record back with both values zero and the code.
        {"H2", "10.0.0.12", L"Device answered: " + std::to_wstring(kDorvanDisconnected)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        DorvanClearPostedRequests(StandIn(*m_context));
        ASSERT_EQ(Kavo_Config_RemoteDvr(m_context->m_configHandle, c.device), 0);
        const HWND page = FindWindowByText(L"Device Config");
        ASSERT_TRUE(page);
        const HWND state = FindChildById(page, CDevicePageDlg::IDC_DEVICE_CONFIG_STATE);
        Click(FindChildById(page, CDevicePageDlg::IDC_DEVICE_READ_CONFIG));
        EXPECT_EQ(Text(state), L"Asking the device...");

        const std::vector<tagLogicMsg> sent = ConfigRequests();
        ASSERT_EQ(sent.size(), 1u) << "request 420 for the record";
        EXPECT_GT(sent[0].GetInt(kRequestId), 0);
        EXPECT_EQ(sent[0].GetDeviceId(), c.device);
        EXPECT_EQ(sent[0].GetText(kRequestTexts, 64), c.address);
        EXPECT_EQ(sent[0].GetText(kRequestTexts + std::strlen(c.address) + 1, 64), std::string("Hall ") + c.device);

        Run();
        EXPECT_EQ(std::wstring(Text(state).GetString()), c.shown);
    }
}

} // namespace
} // namespace livetest
