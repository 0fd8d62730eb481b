/*
 * Checks the task editor's device tree from two sides: the settings it leaves for the tree
 * filling, and the items that result from them. Both tests create the dialog, send it the reload
 * message and only then look, because the message is what triggers the filling. The settings are
 * state shared outside the dialog. The second test swaps in an organisation of its own, since the
 * fixture's grants live view everywhere and could not tell the rights apart.
 */
#include "schemes/tests/TaskTestWorld.h"

#include "core/events/RoutingMessages.h"
#include "organisation/tests/TreeFillSeen.h"
#include "schemes/TaskDlg.h"

#include <gtest/gtest.h>

// The tree settings the task editor hands the tree filling when the
// organisation is reloaded (WM_USER+305).

namespace tasktest {
namespace {

TEST_F(TaskWorldFixture, TreeSettingsOfTheTaskEditor)
{
    CTaskDlg dlg;
    ASSERT_TRUE(dlg.Create(CTaskDlg::IDD, nullptr));
    // Placed between Create and the message, so that values left by the dialog's creation cannot
    // satisfy the checks below.
    ScrambleTreeFill();
    dlg.SendMessage(WM_KAVO_ORG_RELOADED);
    const TreeFillSettings& s = GetTreeFillSettings();
    EXPECT_NE(s.tree, nullptr);
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(s.content, 1);
    EXPECT_EQ(s.streamMask, 256);
    EXPECT_EQ(s.family, -1);
    EXPECT_EQ(s.alarmOnly, -1);
    dlg.DestroyWindow();
}

// What those settings list: departments, devices and the channels the user
// holds any right on (live view, playback), and no alarm inputs.
TEST_F(TaskWorldFixture, TheEditorsTreeListsChannelsOfAnyRightAndNoAlarmInputs)
{
    // Takes effect at the Reload further down, replacing the world SetUp built. If a node cannot
    // be made, the root stays empty and the search for "3001" fails the test.
    module.fill = [](IFLXmlNode* root) {
        auto* factory = dynamic_cast<IFLOrganization*>(root);
        IFLXmlNode* department = factory ? factory->CreateNode(FL_NODE_DEPARTMENT) : nullptr;
        IFLXmlNode* node = factory ? factory->CreateNode(FL_NODE_DEVICE) : nullptr;
        auto* device = dynamic_cast<IFLDevice*>(node);
        if (!department || !device)
            return;
        root->AddDepartment(0, department);
        SetField(device->deviceId, "3001");
        SetField(device->deviceType, "NVR");
        SetField(device->deviceName, "Front");
        // Channel 0 gets live view only, channel 1 playback only and channel 2 neither. The alarm
        // input is granted its right, so its absence from the tree must come from the settings and
        // not from a missing right.
        device->rights.listed = device->rights.liveViewRight = device->rights.playbackRight = 1;
        device->rights.channelLiveView[0] = 1;
        device->rights.channelPlayback[1] = 1;
        device->rights.alarmInputRight[0] = 1;
        const char* const names[] = {"Live", "Playback only", "No right"};
        for (int n = 0; n < 3; ++n) {
            IFLXmlNode* channelNode = factory->CreateNode(FL_NODE_CHANNEL);
            auto* channel = dynamic_cast<IFLChannel*>(channelNode);
            if (!channel)
                return;
            channel->channelNumber = n;
            channel->channelId = 100 + n;
            SetField(channel->channelName, names[n]);
            device->AddChannel(n, channelNode);
        }
        IFLXmlNode* input = factory->CreateNode(FL_NODE_ALARM);
        if (auto* alarm = dynamic_cast<IFLAlarm*>(input))
            SetField(alarm->alarmName, "Door contact");
        device->AddAlarmIn(0, input);
        department->AddDevice(0, node);
    };
    Directory()->Reload();
    CTaskDlg dlg;
    ASSERT_TRUE(dlg.Create(CTaskDlg::IDD, nullptr));
    dlg.SendMessage(WM_KAVO_ORG_RELOADED);
    const HTREEITEM front = dlg.m_treeDevices.FindItemById(FL_NODE_DEVICE, "3001");
    ASSERT_NE(front, HTREEITEM());
    std::vector<CString> children;
    // Collects all direct children in tree order; the exact comparison then also rules out "No
    // right" and "Door contact".
    for (HTREEITEM item = dlg.m_treeDevices.GetChildItem(front); item; item = dlg.m_treeDevices.GetNextSiblingItem(item))
        children.push_back(dlg.m_treeDevices.GetItemText(item));
    EXPECT_EQ(children, (std::vector<CString>{L"Live", L"Playback only"}));
    dlg.DestroyWindow();
}

} // namespace
} // namespace tasktest
