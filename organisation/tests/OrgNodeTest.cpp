/*
 * Tests the organisation's nodes on their own, without a directory or a module: numbering,
 * cursors, reference counts, copying and deletion. A node owns the children added to it and
 * deletes them with itself, while a child that was refused or taken out belongs to the caller.
 * Departments number their children themselves, whereas devices and hosts file a child under the
 * index the caller gives. Probe makes deletions visible by counting them in the test's own
 * variable, which has to outlive the node.
 */
#include "organisation/model/FLAlarmHost.h"
#include "organisation/model/FLDepartment.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/FLOrganization.h"
#include "organisation/model/FLServer.h"
#include "organisation/model/FLiDms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A node that counts its deletions.
template <class T>
class Probe : public T
{
public:
    explicit Probe(int* deaths) : m_deaths(deaths) {}
    // The override compiles only if T's destructor is virtual, so a delete through a base pointer
    // is counted too.
    ~Probe() override { ++*m_deaths; }

private:
    int* m_deaths;
};

// The caller owns the channel until a device accepts it. Number 3 gets the name "ch3".
CFLChannel* NewChannel(int number, int id)
{
    auto* channel = new CFLChannel;
    channel->channelNumber = number;
    channel->channelId = id;
    std::snprintf(channel->channelName, sizeof(channel->channelName), "ch%d", number);
    return channel;
}

// Channels get the numbers from 0 and the ids from 100, so 3 channels carry 100, 101 and 102. The
// id must fit the field, as strcpy checks nothing.
CFLDevice* NewDevice(const char* id, int channels)
{
    auto* device = new CFLDevice;
    std::strcpy(device->deviceId, id);
    for (int n = 0; n < channels; ++n)
        device->AddChannel(n, NewChannel(n, 100 + n));
    return device;
}

// Collects the indexes by moving the node's own cursor, so it changes the node: after a walk over
// children the cursor stands at -1.
std::vector<int> DeviceWalk(CFLXmlNode& node)
{
    std::vector<int> indexes;
    const int first = node.GetFirstDeviceIndex();
    if (first == -1)
        return indexes;
    // GetDeviceAt puts the cursor on the first child and GetNextDevice moves it on. The index is
    // read from the cursor.
    for (IFLXmlNode* child = node.GetDeviceAt(first); child && node.HasCurrentDevice(); child = node.GetNextDevice())
        indexes.push_back(node.deviceCursor);
    return indexes;
}

} // namespace

TEST(OrgNode, IndexesAreNeverReused)
{
    CFLDepartment node;
    EXPECT_EQ(node.AddDepartment(0, new CFLDepartment), 0);
    EXPECT_EQ(node.AddDepartment(0, new CFLDepartment), 1);
    EXPECT_EQ(node.AddDepartment(0, new CFLDepartment), 2);
    // Adding moves the cursor to the new department, unlike adding a channel to a device.
    EXPECT_EQ(node.departmentCursor, 2);

    // Removing does not delete, so the pointer is fetched while the node can still be reached by
    // its index.
    IFLXmlNode* removed = node.GetDepartmentAt(1);
    EXPECT_EQ(node.RemoveDepartment(1, 0), 1);
    EXPECT_EQ(node.RemoveDepartment(1, 0), -1);
    delete removed;  // taken out, so the remover's
    // Index 1 is free again but the counter goes on to 3, so an index someone has kept never leads
    // to a different node.
    EXPECT_EQ(node.AddDepartment(0, new CFLDepartment), 3);
    EXPECT_EQ(node.GetDepartmentCount(), 3);

    EXPECT_EQ(node.RemoveAll(), 0);
    EXPECT_EQ(node.GetDepartmentCount(), 0);
    EXPECT_EQ(node.departmentCursor, -1);
    // RemoveAll empties the collection and clears the cursor but does not reset the counter.
    EXPECT_EQ(node.AddDepartment(0, new CFLDepartment), 4);
}

TEST(OrgNode, AddRefusesNullAndForeignNodes)
{
    CFLDepartment node;
    EXPECT_EQ(node.AddDevice(0, nullptr), -1);
    CFLDevice device;
    EXPECT_EQ(device.AddChannel(0, nullptr), -1);
    // A department is no channel.
    CFLDepartment notAChannel;
    // The refused node lives on the stack. Had the device taken it, its destructor would delete
    // it.
    EXPECT_EQ(device.AddChannel(0, &notAChannel), -1);
    EXPECT_EQ(device.GetChannelCount(), 0);
    // A refused add uses up no index.
    EXPECT_EQ(node.nextDeviceIndex, 0);
}

TEST(OrgNode, CursorWalks)
{
    CFLDepartment node;
    node.deviceCursor = 7;
    EXPECT_EQ(node.GetFirstDeviceIndex(), -1);
    EXPECT_EQ(node.deviceCursor, 7);  // untouched on an empty collection

    for (int i = 0; i < 4; ++i)
        node.AddDevice(0, new CFLDevice);
    IFLXmlNode* second = node.GetDeviceAt(1);
    node.RemoveDevice(1, 0);
    // Leaves a gap at index 1, which the walk below has to step over.
    delete second;
    EXPECT_EQ(DeviceWalk(node), (std::vector<int>{0, 2, 3}));
    // The walk ended past the last entry.
    EXPECT_EQ(node.deviceCursor, -1);
    EXPECT_FALSE(node.HasCurrentDevice());
    // Asking for the next one from -1 stays at -1 and does not start again at the first.
    EXPECT_EQ(node.GetNextDevice(), nullptr);
    EXPECT_EQ(node.deviceCursor, -1);

    // A miss clears the device cursor but keeps the department cursor.
    node.GetDeviceAt(2);
    EXPECT_EQ(node.GetDeviceAt(1), nullptr);
    EXPECT_EQ(node.deviceCursor, -1);
    node.AddDepartment(0, new CFLDepartment);
    EXPECT_EQ(node.GetDepartmentAt(9), nullptr);
    // The 0 comes from the add just above, and the miss at 9 has left it alone.
    EXPECT_EQ(node.departmentCursor, 0);
}

TEST(OrgNode, ChildCollectionsKeepTheCallersIndex)
{
    CFLDevice device;
    CFLChannel* first = NewChannel(3, 1);
    CFLChannel* clash = NewChannel(3, 2);
    EXPECT_EQ(device.AddChannel(3, first), 3);
    EXPECT_EQ(first->parent, &device);
    EXPECT_EQ(device.channelCursor, 0);  // adding does not move the cursor

    // A taken index refuses the newcomer and does not replace the first. The clash keeps a null
    // parent and stays the caller's to delete.
    EXPECT_EQ(device.AddChannel(3, clash), -1);
    EXPECT_EQ(clash->parent, nullptr);
    EXPECT_EQ(device.GetChannelCount(), 1);
    EXPECT_EQ(device.GetChannelAt(3), first);
    delete clash;

    // A miss keeps the cursor where it was.
    EXPECT_EQ(device.GetChannelAt(5), nullptr);
    // The cursor went to 3 with the successful lookup above.
    EXPECT_EQ(device.channelCursor, 3);
    EXPECT_TRUE(device.HasCurrentChannel());
}

TEST(OrgNode, ReleaseDeletesAFreeNodeOnly)
{
    int deaths = 0;
    auto* once = new Probe<CFLChannel>(&deaths);
    EXPECT_EQ(once->AddRef(), 1);
    EXPECT_EQ(once->Release(), 0);
    EXPECT_EQ(deaths, 1);

    // A fresh node (count 0) dies on its first Release.
    auto* fresh = new Probe<CFLChannel>(&deaths);
    EXPECT_EQ(fresh->Release(), 0);
    EXPECT_EQ(deaths, 2);

    auto* counted = new Probe<CFLChannel>(&deaths);
    counted->AddRef();
    counted->AddRef();
    // Two references need two releases: the first returns 1 and keeps the node, the second returns
    // 0 and deletes it.
    EXPECT_EQ(counted->Release(), 1);
    EXPECT_EQ(counted->Release(), 0);
    EXPECT_EQ(deaths, 3);
}

TEST(OrgNode, ReleaseNeverDeletesANodeTheTreeHolds)
{
    int deaths = 0;
    {
        // The inner block ends the device before the last check on deaths.
        CFLDevice device;
        auto* channel = new Probe<CFLChannel>(&deaths);
        channel->channelNumber = 0;
        ASSERT_EQ(device.AddChannel(0, channel), 0);
        channel->AddRef();
        // The count falls to 0, but the device holds the channel, so it stays alive and can still
        // be looked up.
        EXPECT_EQ(channel->Release(), 0);
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(device.GetChannelAt(0), channel);

        // Once taken out it is an ordinary node again.
        device.RemoveChannel(0, 0);
        // The count is already 0 here, so this one Release deletes the channel like a fresh node.
        EXPECT_EQ(channel->Release(), 0);
        EXPECT_EQ(deaths, 1);
    }
    // Still 1: the device's destructor did not delete the removed channel a second time.
    EXPECT_EQ(deaths, 1);

    // The directory's embedded root is held the same way.
    CFLOrganization root;
    // This root is on the stack, so a Release that deleted it would free memory that new never
    // gave out.
    root.SetHeld(true);
    EXPECT_EQ(root.Release(), 0);
}

TEST(OrgNode, DeletingANodeDeletesEveryChild)
{
    int deaths = 0;
    auto* department = new CFLDepartment;
    // One child in each of the department's five collections, so a collection the destructor
    // missed would show as a count below 5.
    department->AddDepartment(0, new Probe<CFLDepartment>(&deaths));
    department->AddDevice(0, new Probe<CFLDevice>(&deaths));
    department->AddServer(0, new Probe<CFLServer>(&deaths));
    department->AddAlarmHost(0, new Probe<CFLAlarmHost>(&deaths));
    department->AddIDms(0, new Probe<CFLiDms>(&deaths));
    delete department;
    EXPECT_EQ(deaths, 5);

    deaths = 0;
    auto* host = new CFLAlarmHost;
    host->AddChannel(0, new Probe<CFLHostChannel>(&deaths));
    host->AddAlarmOut(0, new Probe<CFLAlarmOut>(&deaths));
    host->AddAlarmOut(1, new Probe<CFLAlarmOut>(&deaths));
    delete host;
    EXPECT_EQ(deaths, 3);

    deaths = 0;
    auto* device = new CFLDevice;
    device->AddChannel(0, new Probe<CFLChannel>(&deaths));
    device->AddAlarmIn(0, new Probe<CFLAlarm>(&deaths));
    device->AddAlarmOut(0, new Probe<CFLAlarmOut>(&deaths));
    delete device;
    EXPECT_EQ(deaths, 3);
}

TEST(OrgNode, CopyToNumbersOnFromTheCopiedCounters)
{
    CFLDepartment source;
    for (int i = 0; i < 5; ++i)
        source.AddDevice(0, NewDevice("X", 0));
    for (int i = 0; i < 3; ++i) {
        IFLXmlNode* gone = source.GetDeviceAt(i);
        source.RemoveDevice(i, 0);
        delete gone;
    }
    // Removing 0 to 2 leaves the devices at 3 and 4, with the counter still at 5.
    ASSERT_EQ(source.nextDeviceIndex, 5);
    ASSERT_EQ(source.GetDeviceCount(), 2);

    CFLDepartment target;
    // The target takes over the counter of 5 before the children are added, so the two copies get
    // 5 and 6 and the counter ends at 7.
    source.CopyTo(&target);
    EXPECT_EQ(DeviceWalk(target), (std::vector<int>{5, 6}));
    EXPECT_EQ(target.nextDeviceIndex, 7);
    source.CopyTo(nullptr);  // nothing happens
}

TEST(OrgNode, DeepCopyRenumbersChildrenAndCopiesEveryField)
{
    CFLDepartment source;
    source.departmentId = 42;
    std::strcpy(source.departmentName, "HQ");
    // A placeholder for index 0. It is removed below, so that D9 stands alone at index 1 and
    // renumbering can be seen.
    source.AddDevice(0, new CFLDevice);
    CFLDevice* device = NewDevice("D9", 3);
    std::strcpy(device->deviceName, "Gate");
    device->rights.listed = 1;
    device->rights.channelLiveView[2] = 1;
    // Filed under 4 while its own number stays 0; the check at the end relies on the difference.
    device->AddAlarmIn(4, new CFLAlarm);
    device->SetChannelCursor(2);
    source.AddDevice(0, device);  // index 1
    IFLXmlNode* first = source.GetDeviceAt(0);
    source.RemoveDevice(0, 0);
    delete first;
    source.AddDepartment(0, new CFLDepartment);
    source.AddDepartment(0, new CFLDepartment);
    source.AddServer(0, new CFLServer);

    CFLXmlNode* copy = source.DeepCopy();
    ASSERT_NE(copy, nullptr);
    auto* department = dynamic_cast<CFLDepartment*>(copy);
    ASSERT_NE(department, nullptr);
    EXPECT_EQ(department->departmentId, 42);
    EXPECT_STREQ(department->departmentName, "HQ");
    // Children numbered from 0, then the source's cursors and counters.
    EXPECT_EQ(department->devices.size(), 1u);
    EXPECT_EQ(department->devices.count(0), 1u);
    // The copy at index 0 came from index 1, yet the counter is the source's 2 and not 1. CopyTo,
    // in contrast, numbers on from the copied counter.
    EXPECT_EQ(department->nextDeviceIndex, source.nextDeviceIndex);
    EXPECT_EQ(department->deviceCursor, source.deviceCursor);
    EXPECT_EQ(department->departments.size(), 2u);
    EXPECT_EQ(department->servers.size(), 1u);

    auto* deviceCopy = dynamic_cast<CFLDevice*>(department->devices.at(0));
    ASSERT_NE(deviceCopy, nullptr);
    EXPECT_NE(deviceCopy, device);
    // The parent pointers lead into the copy and not back to the source.
    EXPECT_EQ(deviceCopy->parent, department);
    EXPECT_STREQ(deviceCopy->deviceId, "D9");
    EXPECT_STREQ(deviceCopy->deviceName, "Gate");
    EXPECT_EQ(deviceCopy->rights.listed, 1);
    EXPECT_EQ(deviceCopy->rights.channelLiveView[2], 1);
    EXPECT_EQ(deviceCopy->channelCursor, 2);
    ASSERT_EQ(deviceCopy->GetChannelCount(), 3);
    auto* channelCopy = dynamic_cast<CFLChannel*>(deviceCopy->GetChannelAt(1));
    ASSERT_NE(channelCopy, nullptr);
    EXPECT_NE(channelCopy, device->channels.at(1));
    // Channel number 1 of NewDevice has the id 100 + 1.
    EXPECT_EQ(channelCopy->channelId, 101);
    EXPECT_EQ(channelCopy->parent, deviceCopy);
    EXPECT_EQ(deviceCopy->alarmInputs.count(0), 1u);  // alarm input copied under its number (0)
    // Deleting the top of the copy deletes all the copied children; the source keeps its own.
    delete copy;
}

TEST(OrgNode, CloneKeepsTheSourceParentUntilAdded)
{
    CFLDevice device;
    CFLChannel* channel = NewChannel(1, 55);
    device.AddChannel(1, channel);
    IFLXmlNode* clone = channel->Clone();
    auto* copy = dynamic_cast<CFLChannel*>(clone);
    ASSERT_NE(copy, nullptr);
    // The parent is copied like a field, but the device does not know the clone, so the caller has
    // to free it.
    EXPECT_EQ(copy->parent, &device);
    EXPECT_EQ(copy->channelId, 55);
    EXPECT_FALSE(copy->IsHeld());
    EXPECT_EQ(copy->Release(), 0);  // not held: the last Release deletes it

    CFLOrganization root;
    // A root can be copied neither alone nor with its children; both calls return null.
    EXPECT_EQ(root.Clone(), nullptr);
    EXPECT_EQ(root.DeepCopy(), nullptr);
}

class CreateNodeTest : public testing::TestWithParam<int>
{
};

TEST_P(CreateNodeTest, RootHandsOutEveryKind)
{
    CFLOrganization root;
    IFLXmlNode* node = root.CreateNode(GetParam());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetNodeType(), GetParam());
    // The copy is a node of its own, so both are deleted below.
    CFLXmlNode* copy = AsNode(node)->DeepCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetNodeType(), GetParam());
    delete copy;
    delete node;
}

// Range leaves out its end, so the kinds are 1 to 10, and 11 is the first one refused in the test
// below.
INSTANTIATE_TEST_SUITE_P(Kinds, CreateNodeTest, testing::Range(1, 11),
                         [](const auto& info) { return "Kind" + std::to_string(info.param); });

TEST(OrgNode, CreateNodeRefusesUnknownKinds)
{
    CFLOrganization root;
    EXPECT_EQ(root.CreateNode(FL_NODE_ORGANIZATION), nullptr);
    EXPECT_EQ(root.CreateNode(11), nullptr);
    EXPECT_EQ(root.CreateNode(-1), nullptr);
    // Facets the device service reaches by cast.
    IFLXmlNode* device = root.CreateNode(FL_NODE_DEVICE);
    EXPECT_NE(dynamic_cast<IFLDevice*>(device), nullptr);
    IFLXmlNode* unit = root.CreateNode(FL_NODE_IDMS);
    // The type text is already there on a node fresh from the factory; nothing here has set it.
    EXPECT_STREQ(dynamic_cast<IFLiDms*>(unit)->iDmsType, "iDms");
    delete device;
    delete unit;
}
