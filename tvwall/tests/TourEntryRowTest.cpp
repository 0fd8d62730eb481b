/*
 * Checks how MakeTourEntry turns a tree node and its parents into a tour entry and the texts of
 * its row. The fixture fills one node of each kind by hand, and the tests pass a node with its
 * ancestors, nearest first. One test follows a channel below its recorder, the other goes through
 * node kinds and missing parents.
 */
#include "tvwall/TourEntryRow.h"

#include "organisation/model/TreeNodes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class TourEntryRowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::strcpy(department.departmentName, "North Gate");
        std::strcpy(dvr.deviceId, "2009");
        std::strcpy(dvr.deviceType, "DVR");
        std::strcpy(dvr.deviceName, "Gate DVR 9");
        std::strcpy(dvr.manufacturer, "bk");
        std::strcpy(dvr.ipAddress, "192.168.2.18");
        // The entry's port comes from auxValue1 and its user and password from auxText1 and
        // auxText2.
        dvr.auxValue1 = 37777;
        std::strcpy(dvr.auxText1, "viewer");
        std::strcpy(dvr.auxText2, "s3cret");
        std::strcpy(ipc.deviceId, "2002");
        std::strcpy(ipc.deviceType, "IPC");
        std::strcpy(ipc.deviceName, "Barrier IPC 2");
        // Counted from 0, so 1 becomes tour channel 2; the id 1010 bears no relation to device
        // 2009.
        channel.channelNumber = 1;
        channel.channelId = 1010;
        std::strcpy(channel.channelName, "Barrier 2");
    }
    CFLDepartment department;
    CFLDevice dvr;
    CFLDevice ipc;
    CFLChannel channel;
};

TEST_F(TourEntryRowTest, AChannelTakesItsNumberFromOneAndItsDevicesAddressAndLogin)
{
    tagTourRowTexts texts;
    const auto entry = MakeTourEntry(&channel, &dvr, &department, &texts);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->deviceId, 2009);
    EXPECT_EQ(entry->channel, 2) << "ids not numbered as 100 x device + n still give the right channel";
    EXPECT_EQ(entry->dwellTime, kTourNewEntryDwell);
    EXPECT_STREQ(entry->ip, "192.168.2.18");
    EXPECT_STREQ(entry->manufacturer, "bk");
    EXPECT_EQ(entry->port, 37777);
    EXPECT_STREQ(entry->user, "viewer") << "the VMS logs in to the device with the device's own login";
    EXPECT_STREQ(entry->password, "s3cret");
    EXPECT_EQ(texts.department, CString(L"North Gate"));
    EXPECT_EQ(texts.device, CString(L"Gate DVR 9"));
    EXPECT_EQ(texts.channel, CString(L"Barrier 2"));
}

TEST_F(TourEntryRowTest, OnlyChannelsAndIpcDevicesUnderADepartmentAreAdded)
{
    tagTourRowTexts texts;
    // An IPC stands directly under its department, so the third node is null. It counts as channel
    // 1, and its own name serves as the channel text too.
    const auto camera = MakeTourEntry(&ipc, &department, nullptr, &texts);
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->channel, 1);
    EXPECT_EQ(texts.channel, texts.device);

    // A refused node gives an empty result, also when no texts are asked for.
    EXPECT_FALSE(MakeTourEntry(&dvr, &department, nullptr, nullptr)) << "a recorder is not one picture";
    EXPECT_FALSE(MakeTourEntry(&department, nullptr, nullptr, nullptr));
    EXPECT_FALSE(MakeTourEntry(&channel, &dvr, nullptr, nullptr)) << "no department";
    EXPECT_FALSE(MakeTourEntry(&ipc, nullptr, nullptr, nullptr));
    EXPECT_FALSE(MakeTourEntry(nullptr, nullptr, nullptr, nullptr));
}

} // namespace
