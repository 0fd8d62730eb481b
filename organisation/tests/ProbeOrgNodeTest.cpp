// Blind probes of the organisation node model: index counters, cursors,
// reference counting, copies and ownership, as the node interface states them.

#include "organisation/model/TreeNodes.h"
#include "organisation/model/FLOrganization.h"
#include "organisation/model/FLAlarmOut.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace {

// Counts destructor runs of the counted classes below. It is global because a deleted object can't
// be asked afterwards; SetUp resets it before each test.
int g_deleted = 0;

// Behaves as a plain channel except that its destructor counts. The destructor overrides a virtual
// one, so a delete through a base pointer is counted as well.
class CCountedChannel : public CFLChannel
{
public:
    ~CCountedChannel() override { ++g_deleted; }
};

class CCountedIDms : public CFLiDms
{
public:
    ~CCountedIDms() override { ++g_deleted; }
};

class CCountedAlarmOut : public CFLAlarmOut
{
public:
    ~CCountedAlarmOut() override { ++g_deleted; }
};

class CCountedHostChannel : public CFLHostChannel
{
public:
    ~CCountedHostChannel() override { ++g_deleted; }
};

class ProbeOrgNode : public testing::Test
{
protected:
    void SetUp() override { g_deleted = 0; }
};

} // namespace

// Indexes here run 0, 1, 2, then 3 after index 1 is removed, then 4 after RemoveAll. An index kept
// from earlier therefore can't come to name a different child.
TEST_F(ProbeOrgNode, DepartmentIndexesAreNeverReusedEvenAfterRemoveAll)
{
    CFLDepartment node;
    auto* a = new CFLDepartment;
    auto* b = new CFLDepartment;
    auto* c = new CFLDepartment;
    // The first argument doesn't pick the index: it is 0 in each of these calls, and the node's
    // own counter supplies 0, 1 and 2. The return value is the way to learn the index.
    EXPECT_EQ(node.AddDepartment(0, a), 0);
    EXPECT_EQ(node.AddDepartment(0, b), 1);
    EXPECT_EQ(node.AddDepartment(0, c), 2);
    EXPECT_EQ(a->parent, &node);
    EXPECT_EQ(node.departmentCursor, 2) << "the add moves the cursor to the new entry";

    EXPECT_EQ(node.RemoveDepartment(1, 0), 1);
    EXPECT_EQ(node.departmentCursor, 1) << "the removal sets the cursor to the removed index";
    delete b; // removal neither deletes nor releases the child
    auto* d = new CFLDepartment;
    EXPECT_EQ(node.AddDepartment(0, d), 3);
    // Three entries remain, under 0, 2 and 3. With gaps like this a loop from 0 to the count would
    // miss the last one, so children have to be walked by cursor.
    EXPECT_EQ(node.GetDepartmentCount(), 3);
    EXPECT_EQ(node.RemoveDepartment(7, 0), -1);

    EXPECT_EQ(node.RemoveAll(), 0);
    EXPECT_EQ(node.GetDepartmentCount(), 0);
    EXPECT_EQ(node.departmentCursor, -1);
    EXPECT_EQ(node.nextDepartmentIndex, 4) << "RemoveAll leaves the counter";
    EXPECT_EQ(node.AddDepartment(0, new CFLDepartment), 4);
}

// The kinds of children differ in what a miss does to the cursor, so code that probes for an index
// must know which collection it is probing.
TEST_F(ProbeOrgNode, CursorsOfMissingEntriesAndOfAFinishedWalk)
{
    CFLDepartment node;
    EXPECT_EQ(node.deviceCursor, -1);
    EXPECT_EQ(node.departmentCursor, -1);
    EXPECT_EQ(node.serverCursor, -1);
    EXPECT_EQ(node.hostCursor, -1);
    EXPECT_EQ(node.iDmsCursor, -1);

    // No device has index 7; it is a marker that shows whether the call writes to the cursor.
    node.deviceCursor = 7;
    EXPECT_EQ(node.GetFirstDeviceIndex(), -1);
    EXPECT_EQ(node.deviceCursor, 7) << "an empty collection leaves the cursor unchanged";
    node.deviceCursor = -1;

    node.AddDevice(0, new CFLDevice);
    node.AddDevice(0, new CFLDevice);
    node.AddDepartment(0, new CFLDepartment);

    // The devices hold indexes 0 and 1, so 5 is a miss.
    EXPECT_EQ(node.GetDeviceAt(5), nullptr);
    EXPECT_EQ(node.deviceCursor, -1) << "a missing device index clears the device cursor";
    EXPECT_EQ(node.GetDepartmentAt(5), nullptr);
    EXPECT_EQ(node.departmentCursor, 0) << "a missing department index keeps the department cursor";

    // The usual walk.
    int seen = 0;
    int first = node.GetFirstDeviceIndex();
    ASSERT_EQ(first, 0);
    // The body runs for indexes 0 and 1, and the step past 1 sets the cursor to -1, which ends the
    // loop. Calling GetDeviceAt inside the body for some other index would move the same cursor
    // and upset the walk.
    for (IFLXmlNode* device = node.GetDeviceAt(first); device && node.HasCurrentDevice();
         device = node.GetNextDevice())
        ++seen;
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(node.deviceCursor, -1);
    EXPECT_FALSE(node.HasCurrentDevice());
    EXPECT_EQ(node.GetNextDevice(), nullptr) << "a cursor naming no entry gives null";
    EXPECT_EQ(node.deviceCursor, -1);
}

// Here the caller chooses the index, unlike the department's adds, so a clash is possible. It is
// answered with -1, and the entry already there stays.
TEST_F(ProbeOrgNode, AddChannelUnderATakenIndexChangesNothing)
{
    CFLDevice device;
    auto* first = new CFLChannel;
    auto* second = new CFLChannel;
    EXPECT_EQ(device.AddChannel(3, first), 3);
    EXPECT_EQ(device.channelCursor, 0) << "the leaf add does not move the cursor";
    EXPECT_EQ(first->parent, &device);
    EXPECT_EQ(device.AddChannel(3, second), -1);
    EXPECT_EQ(device.GetChannelCount(), 1);
    EXPECT_EQ(device.GetChannelAt(3), static_cast<IFLXmlNode*>(first));
    EXPECT_EQ(second->parent, nullptr) << "the refused child's parent stays unset";
    // A refused child was not taken over by the device, so it still belongs to the caller, who has
    // to delete it.
    delete second;

    EXPECT_EQ(device.GetChannelAt(9), nullptr);
    // The successful GetChannelAt(3) above moved the cursor to 3, and the miss on 9 leaves it
    // there, whereas a missed device index sets its cursor to -1.
    EXPECT_EQ(device.channelCursor, 3) << "a miss leaves the channel cursor where the last hit put it";
    EXPECT_EQ(device.RemoveChannel(9, 0), -1);
}

// A new node starts with a count of 0, not 1, so the creator holds no counted reference. A
// balanced AddRef and Release destroys the node, and the pointer must not be used afterwards.
TEST_F(ProbeOrgNode, ReleaseDeletesAtZeroOrBelow)
{
    auto* counted = new CCountedChannel;
    EXPECT_EQ(counted->AddRef(), 1);
    EXPECT_EQ(counted->Release(), 0);
    EXPECT_EQ(g_deleted, 1) << "AddRef then Release on a fresh object deletes it";

    auto* twice = new CCountedChannel;
    EXPECT_EQ(twice->AddRef(), 1);
    EXPECT_EQ(twice->AddRef(), 2);
    EXPECT_EQ(twice->Release(), 1);
    EXPECT_EQ(g_deleted, 1);
    EXPECT_EQ(twice->Release(), 0);
    EXPECT_EQ(g_deleted, 2);

    auto* fresh = new CCountedChannel;
    // The count goes from 0 to -1, and the answer is 0 all the same, so the caller can't tell the
    // two cases apart.
    EXPECT_EQ(fresh->Release(), 0) << "a count falling below 0 deletes and answers 0";
    EXPECT_EQ(g_deleted, 3);
}

// The target takes over the source's counter first and numbers the copies from there. The source
// holds devices 3 and 4 with its counter at 5, so the copies get 5 and 6 and the counter ends at
// 7.
TEST_F(ProbeOrgNode, CopyToNumbersTheCopiesFromTheCopiedCounter)
{
    CFLDepartment source;
    CFLDevice* kept[2] = {};
    for (int i = 0; i < 5; ++i) {
        auto* device = new CFLDevice;
        std::snprintf(device->deviceId, sizeof(device->deviceId), "DEV%d", i);
        source.AddDevice(0, device);
        if (i >= 3)
            kept[i - 3] = device;
    }
    for (int index = 0; index < 3; ++index) {
        // The pointer is fetched before the removal, which only unlinks the device; afterwards the
        // index no longer leads to it and it could not be deleted.
        IFLXmlNode* gone = source.GetDeviceAt(index);
        source.RemoveDevice(index, 0);
        delete AsNode(gone);
    }
    auto* channel = new CFLChannel;
    channel->channelNumber = 6;
    std::strcpy(channel->channelName, "Six");
    // Stored under its own channel number, 6, which is where the copy is expected. Numbered like
    // the devices, the copy would have landed on another index.
    kept[0]->AddChannel(6, channel);
    kept[0]->rights.channelLiveView[6] = 1;
    ASSERT_EQ(source.nextDeviceIndex, 5);
    ASSERT_EQ(source.GetDeviceCount(), 2);

    CFLDepartment target;
    source.CopyTo(&target);
    EXPECT_EQ(target.GetDeviceCount(), 2);
    auto* copy5 = dynamic_cast<CFLDevice*>(AsNode(target.GetDeviceAt(5)));
    auto* copy6 = dynamic_cast<CFLDevice*>(AsNode(target.GetDeviceAt(6)));
    ASSERT_NE(copy5, nullptr);
    ASSERT_NE(copy6, nullptr);
    EXPECT_EQ(target.nextDeviceIndex, 7);
    EXPECT_STREQ(copy5->deviceId, "DEV3");
    EXPECT_STREQ(copy6->deviceId, "DEV4");
    // Since the copies are separate nodes, deleting or changing one tree leaves the other as it
    // was.
    EXPECT_NE(copy5, kept[0]) << "a deep copy, not the same node";
    EXPECT_EQ(copy5->parent, &target);
    EXPECT_EQ(copy5->rights.channelLiveView[6], 1) << "the rights record is copied whole";
    auto* copiedChannel = dynamic_cast<CFLChannel*>(AsNode(copy5->GetChannelAt(6)));
    ASSERT_NE(copiedChannel, nullptr) << "a device's channel is copied under its own number";
    EXPECT_NE(copiedChannel, channel);
    EXPECT_STREQ(copiedChannel->channelName, "Six");

    source.CopyTo(nullptr); // nothing for a null target
}

// Two numbering schemes meet here. The department goes from index 0 to 1, the counter copied from
// the source, while its devices go from 3 and 4 to 0 and 1.
TEST_F(ProbeOrgNode, ACopiedDepartmentRenumbersItsChildrenButKeepsItsCounters)
{
    CFLDepartment source;
    auto* sub = new CFLDepartment;
    sub->departmentId = 42;
    std::strcpy(sub->departmentName, "Sub");
    source.AddDepartment(0, sub);
    for (int i = 0; i < 5; ++i)
        sub->AddDevice(0, new CFLDevice);
    for (int index = 0; index < 3; ++index) {
        IFLXmlNode* gone = sub->GetDeviceAt(index);
        sub->RemoveDevice(index, 0);
        delete AsNode(gone);
    }
    sub->GetDeviceAt(4); // cursor on index 4
    ASSERT_EQ(sub->deviceCursor, 4);

    CFLDepartment target;
    source.CopyTo(&target);
    // CopyTo numbers on from the copied counter (1); the department's own
    // deep copy numbers its children from 0.
    auto* copy = dynamic_cast<CFLDepartment*>(AsNode(target.GetDepartmentAt(1)));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, sub);
    EXPECT_EQ(copy->departmentId, 42);
    EXPECT_STREQ(copy->departmentName, "Sub");
    EXPECT_EQ(copy->GetDeviceCount(), 2);
    // The counter is overwritten after the children have been added, so it reads 5 although the
    // highest index in the copy is 1.
    EXPECT_EQ(copy->nextDeviceIndex, 5) << "after the copies the counters are the source's";
    // Cursor 4 names no device in the copy, whose indexes are 0 and 1, so a walk over it must
    // begin with GetFirstDeviceIndex and not with the cursor as found.
    EXPECT_EQ(copy->deviceCursor, 4) << "and so are the cursors";
    EXPECT_NE(copy->GetDeviceAt(0), nullptr) << "the copies are numbered 0, 1, ...";
    EXPECT_NE(copy->GetDeviceAt(1), nullptr);
}

// Deleting a node takes its children with it, in contrast to removal, which only unlinks them. A
// child that is to survive has to be removed first.
TEST_F(ProbeOrgNode, DeletingADepartmentOrAnAlarmHostDeletesEveryKindOfChild)
{
    auto* department = new CFLDepartment;
    department->AddIDms(0, new CCountedIDms);
    department->AddIDms(0, new CCountedIDms);
    delete department;
    EXPECT_EQ(g_deleted, 2) << "a department deletes its iDms units";

    // The two units above were already counted, so the count restarts to give the host's one
    // channel and two outputs as exactly 3.
    g_deleted = 0;
    auto* host = new CFLAlarmHost;
    host->AddChannel(0, new CCountedHostChannel);
    host->AddAlarmOut(0, new CCountedAlarmOut);
    host->AddAlarmOut(1, new CCountedAlarmOut);
    delete host;
    EXPECT_EQ(g_deleted, 3) << "an alarm host deletes its alarm outputs as well as its channels";
}

TEST_F(ProbeOrgNode, ConstructionValuesTypesAndClones)
{
    CFLOrganization root;
    CFLDepartment department;
    CFLDevice device;
    CFLChannel channel;
    CFLAlarm alarm;
    CFLServer server;
    CFLAlarmHost host;
    CFLHostChannel zone;
    CFLiDms unit;
    CFLiDmsChannel point;
    CFLAlarmOut out;
    // The type numbers run from 0 to 10 without a gap, one for each concrete class.
    EXPECT_EQ(root.GetNodeType(), 0);
    EXPECT_EQ(department.GetNodeType(), 1);
    EXPECT_EQ(device.GetNodeType(), 2);
    EXPECT_EQ(channel.GetNodeType(), 3);
    EXPECT_EQ(alarm.GetNodeType(), 4);
    EXPECT_EQ(server.GetNodeType(), 5);
    EXPECT_EQ(host.GetNodeType(), 6);
    EXPECT_EQ(zone.GetNodeType(), 7);
    EXPECT_EQ(unit.GetNodeType(), 8);
    EXPECT_EQ(point.GetNodeType(), 9);
    EXPECT_EQ(out.GetNodeType(), 10);

    EXPECT_EQ(root.Clone(), nullptr) << "the organisation's slot 41 answers null";
    EXPECT_EQ(sizeof(root.block), 10240u);
    for (unsigned char byte : root.block)
        ASSERT_EQ(byte, 0);
    EXPECT_STREQ(unit.iDmsType, "iDms");
    // These cursors start at 0, while a department's start at -1, so a fresh device's cursor does
    // not show whether it has any channels.
    EXPECT_EQ(device.channelCursor, 0);
    EXPECT_EQ(device.alarmInCursor, 0);
    EXPECT_EQ(device.alarmOutCursor, 0);
    EXPECT_EQ(server.channelCursor, 0);
    EXPECT_EQ(device.nextDeviceIndex, 0);
    EXPECT_EQ(device.parent, nullptr);
    EXPECT_EQ(device.GetRefCount(), 0);

    // Text widths of the interface.
    EXPECT_EQ(sizeof(device.deviceId), 32u);
    EXPECT_EQ(sizeof(device.description), 256u);
    EXPECT_EQ(sizeof(device.manufacturer), 64u);
    EXPECT_EQ(sizeof(device.ipAddress), 64u);
    EXPECT_EQ(sizeof(server.auxText2), 256u);
    EXPECT_EQ(sizeof(unit.iDmsType), 64u);
    EXPECT_EQ(sizeof(host.rights.hostRightArray1), 256u);
    EXPECT_EQ(sizeof(unit.rights.iDmsRightArray1), 1024u);

    // A clone keeps every field and, until it is added, the source's parent.
    CFLDevice holder;
    auto* source = new CFLChannel;
    source->channelNumber = 4;
    source->channelId = 77;
    std::strcpy(source->channelName, "Four");
    std::strcpy(source->channelType, "2");
    holder.AddChannel(4, source);
    // The clone carries the holder as its parent without being among its children. Going by parent
    // alone would wrongly count it as the holder's child.
    auto* clone = dynamic_cast<CFLChannel*>(AsNode(source->Clone()));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, source);
    EXPECT_EQ(clone->parent, &holder);
    EXPECT_EQ(clone->channelId, 77);
    EXPECT_STREQ(clone->channelName, "Four");
    EXPECT_STREQ(clone->channelType, "2");
    // The holder never took over the clone, so the test deletes it itself.
    delete clone;
}
