// The VMS servers of the shipped world serve the user of the client's
// platform session, here its default operator: server 9001 and camera 2001
// are his, server 9002 and camera 5007 are not. A play or a tour puts on a
// wall only what he may watch, and only on a server of his.

#include "platform/tolbex/Tolbex.h"
#include "platform/tolbex/TolbexTest.h"

#include "platform/dorvan/tests/DorvanFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

constexpr char kOwnServer[] = "192.168.1.3";     // 9001
constexpr char kOtherServer[] = "192.168.4.3";   // 9002
constexpr int kVmsPort = 9100;

// The devices as the organisation hands them to the client.
TOLBEX_DevInfo Camera(const char* address, int port)
{
    // The braces zero the whole struct, so the maker tag and the two text fields stay empty;
    // address and port are what find the device.
    TOLBEX_DevInfo info{};
    std::snprintf(info.address, sizeof info.address, "%s", address);
    info.port = port;
    return info;
}

const TOLBEX_DevInfo kHisCamera = Camera("192.168.2.10", 37777);   // 2001
const TOLBEX_DevInfo kOtherCamera = Camera("192.168.5.16", 8000);  // 5007

// A tour of screen 1 all day through the devices' first channels (the file
// counts from 1).
std::string Tour(const std::vector<int>& devices)
{
    std::string links;
    for (int device : devices)
        links += "<linkChannel devId=\"" + std::to_string(device) +
                 "\" ip=\"x\" port=\"1\" user=\"u\" password=\"p\" manul=\"x\" channel=\"1\" elapseTime=\"20\"/>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><MonitorScheme><VMS><Tasks count=\"1\"><Task id=\"1\" "
           "startTime=\"00:00:00\" endTime=\"23:59:59\" windowNum=\"1\" screenId=\"1\"><Window id=\"1\">" +
           links + "</Window></Task></Tasks></VMS></MonitorScheme>";
}

// Gives every test a fresh world with the operator logged in on the platform and the client module
// started. The platform login has to come before any LogIn, because a VMS login serves the user of
// that session and is refused without one.
class TolbexGrants : public DorvanFixture
{
protected:
    void SetUp() override
    {
        auto world = std::make_shared<CSimWorld>();
        std::string error;
        ASSERT_TRUE(world->Load(std::string(std::getenv("KAVO_BIN_DIR")) + "/sim/world.xml", &error)) << error;
        Start(world);
        DorvanSetAlarmSchedule(m_dorvan, false);
        Login("operator", "operator");
        ASSERT_EQ(TOLBEX_Init(), 0);
        std::filesystem::create_directories(m_folder);
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: the module stops before the base fixture is torn down, since
        // its logins act on that fixture's world and session.
        TOLBEX_CleanUp();
        DorvanFixture::TearDown();
        // With an error code remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    int LogIn(const char* server)
    {
        int value = 0;
        const int handle = TOLBEX_Login(server, kVmsPort, &value);
        EXPECT_GT(handle, 0) << server;
        return handle;
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = (m_folder / name).string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is handed to the server.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The process id keeps test processes running at the same time out of each other's folder.
    std::filesystem::path m_folder =
        std::filesystem::temp_directory_path() / ("tolbex-grants-" + std::to_string(::getpid()));
};

TEST_F(TolbexGrants, APlayPutsOnTheWallOnlyHisChannelOnHisServer)
{
    // Each refused case breaks just one condition, the camera or the server, so the result shows
    // that both are checked. The accepted case comes last and expects its channel alone on the
    // screen, which also shows that the refusals before it left nothing there.
    const struct
    {
        const char* name;
        const char* server;
        const char* serverId;
        const TOLBEX_DevInfo* camera;
        int result;
        std::vector<std::string> shown;
    } cases[] = {
        {"a camera not his", kOwnServer, "9001", &kOtherCamera, TOLBEX_E_NO_RIGHT, {}},
        {"a server not his", kOtherServer, "9002", &kHisCamera, TOLBEX_E_NO_RIGHT, {}},
        {"his camera on his server", kOwnServer, "9001", &kHisCamera, 0, {"2001:0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int handle = LogIn(c.server);
        // Output 0 is the screen that the next check calls 1: outputs count from 0, screens from
        // 1.
        EXPECT_EQ(TOLBEX_StartRealPlay(handle, c.camera, 0, 0, -1, 0, 1), c.result);
        EXPECT_EQ(TolbexScreenContent(c.serverId, 1), c.shown);
        // The play count equals the number of channels expected: none after a refusal, one after
        // the accepted play.
        EXPECT_EQ(TolbexRealPlays(c.serverId).size(), c.shown.size());
    }
}

TEST_F(TolbexGrants, ATourNamingAChannelNotHisIsRefusedAndTheOldTourRuns)
{
    const int own = LogIn(kOwnServer);
    const std::string his = Tour({2001});
    ASSERT_EQ(TOLBEX_SendTourXML(own, Write("his.kVms", his).c_str()), 0);
    ASSERT_EQ(TolbexScreenContent("9001", 1), std::vector<std::string>{"2001:0"});

    // The first channel of this tour is allowed and the second is not, so a server that merely
    // dropped the forbidden entry would fail here. The checks after it compare both the kept text
    // and the screen with the first tour.
    EXPECT_EQ(TOLBEX_SendTourXML(own, Write("mixed.kVms", Tour({2001, 5007})).c_str()), TOLBEX_E_NO_RIGHT);
    EXPECT_EQ(TolbexLastTour("9001"), his);
    EXPECT_EQ(TolbexScreenContent("9001", 1), std::vector<std::string>{"2001:0"});

    // The same text that the first server took is refused here, so the server alone is the reason.
    const int other = LogIn(kOtherServer);
    EXPECT_EQ(TOLBEX_SendTourXML(other, Write("his.kVms", his).c_str()), TOLBEX_E_NO_RIGHT);
    EXPECT_EQ(TolbexLastTour("9002"), "");
    EXPECT_TRUE(TolbexScreenContent("9002", 1).empty());
}

} // namespace
