/*
 * Checks how a node picked in the organisation tree becomes the device filter of the log:
 * LogDeviceOfNode looks at the node's kind and returns id, kind number and name, or nothing for
 * nodes that cannot filter.
 */
#include "shell/LogTreeDlg.h"

#include "organisation/model/TreeNodes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(LogDeviceOfNode, DevicesServersAlarmHostsAndIDmsUnitsFilterTheLog)
{
    CFLDevice device;
    std::strcpy(device.deviceId, "D1");
    std::strcpy(device.deviceName, "Gate");
    CFLServer server;
    std::strcpy(server.serverId, "S1");
    std::strcpy(server.serverName, "VMS");
    CFLAlarmHost host;
    std::strcpy(host.hostId, "H1");
    std::strcpy(host.hostName, "Host");
    CFLiDms unit;
    std::strcpy(unit.iDmsId, "I1");
    std::strcpy(unit.iDmsName, "Bank");

    // The kind numbers are written out on purpose: log rows store 2 for a device and 5 for a
    // server, and a query matches against them.
    const struct
    {
        const CFLXmlNode* node;
        const char* id;
        int kind;
        const wchar_t* name;
    } cases[] = {
        {&device, "D1", 2, L"Gate"}, {&server, "S1", 5, L"VMS"}, {&host, "H1", 6, L"Host"}, {&unit, "I1", 8, L"Bank"}};
    for (const auto& c : cases) {
        const std::optional<tagLogDevice> picked = LogDeviceOfNode(c.node);
        ASSERT_TRUE(picked.has_value()) << c.id;
        EXPECT_EQ(picked->id, c.id);
        EXPECT_EQ(picked->kind, c.kind);
        EXPECT_EQ(picked->name, c.name);
    }
}

// An empty optional, not an empty id, says that nothing was picked; a null node is accepted and
// gives the same.
TEST(LogDeviceOfNode, ChannelsDepartmentsAndNothingPickNothing)
{
    CFLChannel channel;
    CFLDepartment department;
    EXPECT_FALSE(LogDeviceOfNode(&channel).has_value());
    EXPECT_FALSE(LogDeviceOfNode(&department).has_value());
    EXPECT_FALSE(LogDeviceOfNode(nullptr).has_value());
}

} // namespace
