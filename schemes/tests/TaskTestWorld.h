/*
 * Gives each test its own organisation, plan scheme and folder on disk. SetUp builds a context
 * around the fake module, installs the function that fills the organisation's root node, and then
 * reloads the directory, so the function must be in place before the reload. A test may replace
 * that function and reload again. What the code under test does is then read back from three
 * places: the application object's save counter, the requests the module recorded, and the plan
 * file loaded afresh.
 */
#pragma once

// A small world for the task editor's tests: a department "HQ" with a
// recorder "3001" (channels 100 "Gate" and 101 "Lobby"), a recorder "4001"
// with eight channels (400..407), a camera "5001" of type "IPC" without
// channel items, and a recorder "7001" without channels (the tree leaves it
// out); the tree lists them by name: Back, Door, Front. A device-service
// double records the requests; an application object whose plan
// scheme is saved into a folder of the test.

#include "core/context/CommonData.h"
#include "core/roles/SchemeEditorTargets.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/win/WinApp.h"
#include "schemes/MonitorScheme.h"
#include "testsupport/FakeDorvan.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tasktest {

// Stands in for the application object. A test sets closingAll directly, and path is empty until
// the fixture's SetUp assigns it.
class CTaskTestApp : public CWinApp, public ISchemeEditorApp
{
public:
    CMonitorScheme plans;
    std::string path;
    bool closingAll = false;
    int saves = 0;

    CMonitorScheme& GetPlanScheme() override { return plans; }
    int SavePlanScheme() override
    {
        // Counted before the write, so saves is the number of attempts, including one whose
        // SaveFile fails.
        ++saves;
        return plans.SaveFile(path.c_str());
    }
    bool IsClosingAllDialogs() const override { return closingAll; }
};

// N is deduced from the array, so the bound always matches the field. Text longer than N - 1 bytes
// is cut and still terminated, and "%s" keeps a percent sign in a name from being read as a
// format.
template <size_t N>
void SetField(char (&field)[N], const char* text)
{
    std::snprintf(field, N, "%s", text);
}

// Channel n gets number n and id firstChannelId + n: eight channels from 400 end at 407. The
// device joins its parent last, after its channels are complete; if a node lacks the expected
// interface, the function returns without attaching the device.
inline void AddDevice(IFLOrganization* factory, IFLXmlNode* parent, const char* id, const char* type,
                      const char* name, int firstChannelId, const std::vector<std::string>& channels)
{
    IFLXmlNode* node = factory->CreateNode(FL_NODE_DEVICE);
    auto* device = dynamic_cast<IFLDevice*>(node);
    if (!device)
        return;
    SetField(device->deviceId, id);
    SetField(device->deviceType, type);
    SetField(device->deviceName, name);
    device->rights.listed = 1;
    device->rights.liveViewRight = 1;
    // Grants live view on each slot of the rights array, not just on the channels added below, so
    // rights never hide a channel in this world.
    for (unsigned char& right : device->rights.channelLiveView)
        right = 1;
    for (int n = 0; n < static_cast<int>(channels.size()); ++n) {
        IFLXmlNode* channelNode = factory->CreateNode(FL_NODE_CHANNEL);
        auto* channel = dynamic_cast<IFLChannel*>(channelNode);
        if (!channel)
            return;
        channel->channelNumber = n;
        channel->channelId = firstChannelId + n;
        SetField(channel->channelName, channels[n].c_str());
        device->AddChannel(n, channelNode);
    }
    parent->AddDevice(0, node);
}

class TaskWorldFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder carries the test's name, which keeps tests from sharing a plan file. It is
        // emptied first because an aborted run never reaches TearDown.
        m_folder = std::filesystem::path(::testing::TempDir()) /
                   ("task_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        app.path = (m_folder / "10.0.0.1_admin.kplan").string();
        m_context = CTestContextBuilder().Directory().Module(&module).Build();
        module.fill = [](IFLXmlNode* root) {
            auto* factory = dynamic_cast<IFLOrganization*>(root);
            // The root node doubles as the node factory, reached by a cast to its other interface.
            IFLXmlNode* department = factory->CreateNode(FL_NODE_DEPARTMENT);
            dynamic_cast<IFLDepartment*>(department)->departmentId = 1;
            SetField(dynamic_cast<IFLDepartment*>(department)->departmentName, "HQ");
            root->AddDepartment(0, department);
            AddDevice(factory, department, "3001", "NVR", "Front", 100, {"Gate", "Lobby"});
            std::vector<std::string> eight;
            for (int i = 1; i <= 8; ++i)
                eight.push_back("Cam " + std::to_string(i));
            AddDevice(factory, department, "4001", "NVR", "Back", 400, eight);
            AddDevice(factory, department, "5001", "IPC", "Door", 0, {});
            AddDevice(factory, department, "7001", "DVR", "Empty", 0, {});
        };
        Directory()->Reload();
    }

    void TearDown() override
    {
        // The context goes first, while the module and application object it may still use are
        // alive.
        m_context.reset();
        std::filesystem::remove_all(m_folder);
    }

    COrganizationDirectory* Directory() { return GetOrgDirectory(m_context.get()); }

    // Returns copies in recorded order, so the result stays valid when later requests arrive.
    std::vector<tagLogicMsg> Requests(int code)
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : module.Requests())
            if (request.code == code)
                found.push_back(request);
        return found;
    }

    // The plan file as it is on disk now.
    CMonitorScheme& OnDisk()
    {
        // One scheme object is reused, so it is cleared before loading and an earlier call's tasks
        // cannot pass for saved ones. The next call overwrites what this one returned: do not keep
        // task or plan pointers across calls.
        m_disk.ClearTasks();
        m_disk.ClearPlans();
        EXPECT_EQ(m_disk.LoadFile(app.path.c_str()), 0);
        return m_disk;
    }

    CTaskTestApp app;
    CFakeDorvan module;
    std::filesystem::path m_folder;
    // Declared after app and module and therefore destroyed before them, even if TearDown has not
    // reset it.
    CTestContext m_context;
    CMonitorScheme m_disk;
};

} // namespace tasktest
