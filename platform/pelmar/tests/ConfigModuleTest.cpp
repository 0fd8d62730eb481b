/*
 * Checks a CConfigModule on its own, with no page open: a fresh module works on a small simulated
 * world, and whatever it sends to its message callback is recorded. The tests call the module,
 * then look at its return codes, at the world it edits and at the byte records it gives out or
 * takes in, read at fixed offsets. Some calls build on an earlier one: a password change needs a
 * Login, a rights notice concerns the user who logged in, and an answer is accepted only while its
 * question is open.
 */
#include "platform/pelmar/ConfigModule.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Copies the four bytes because a record is a plain byte buffer: reading it through an int32_t
// pointer would assume an alignment and a type it need not have.
int32_t IntAt(const BYTE* record, int offset)
{
    int32_t value;
    std::memcpy(&value, record + offset, 4);
    return value;
}

// Reads up to the first zero byte, so the record must hold a terminator at or after the offset.
std::string TextAt(const BYTE* record, int offset)
{
    return reinterpret_cast<const char*>(record + offset);
}

// One call of the message callback, with its data copied so that a test can look at it after the
// call has returned.
struct tagNotice
{
    int handle;
    int type;
    std::vector<BYTE> data;
};

// A world of two devices, an administrator, an operator with one grant and a
// locked user; every notice of the module is recorded.
class ConfigModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_world = std::make_shared<CSimWorld>();
        for (const char* id : {"dev-1", "dev-2"})
        {
            tagSimDevice device;
            device.id = id;
            device.name = std::string("Gate ") + id;
            m_world->SetDevice(device);
        }
        m_world->SetUser({"admin", "admin", true, false, {}});
        // The grant has the first of its three flags set and channel bits 0 and 2 (0x5 = 1 + 4);
        // the login test expects them back as rights 1 and channels 5.
        m_world->SetUser({"op", "secret", false, false, {{"dev-2", true, false, false, 0x5u}}});
        m_world->SetUser({"gone", "x", false, true, {}});
        m_module = std::make_unique<CConfigModule>(3, m_world);
        m_module->SetMsgCallback(
            [](int h, int type, void* data, int size, void* user) {
                // The lambda captures nothing, so the list to append to travels through the user
                // pointer.
                auto* notices = static_cast<std::vector<tagNotice>*>(user);
                const BYTE* bytes = static_cast<const BYTE*>(data);
                // Null data becomes an empty vector, since no range may be built from a null
                // pointer and a size.
                notices->push_back({h, type, bytes ? std::vector<BYTE>(bytes, bytes + size) : std::vector<BYTE>()});
            },
            &m_notices);
    }

    // Shared with the module, so a test can read what a save left behind or change the world
    // without going through the module.
    std::shared_ptr<CSimWorld> m_world;
    std::unique_ptr<CConfigModule> m_module;
    std::vector<tagNotice> m_notices;
};

TEST_F(ConfigModuleTest, UserCheckGivesTheCodesTheLoginMaps)
{
    // Each row leaves one reason for its result: "Secret" differs from the stored password only in
    // case, and "gone" gives its right password, so only the lock can refuse it. An empty name
    // counts as an unknown user.
    struct
    {
        const char* user;
        const char* password;
        int expected;
    } const cases[] = {
        {"op", "secret", 0},
        {"op", "Secret", KAVO_CONFIG_E_PASSWORD},
        {"nobody", "secret", KAVO_CONFIG_E_NO_USER},
        {"gone", "x", KAVO_CONFIG_E_LOCKED},
        {"", "", KAVO_CONFIG_E_NO_USER},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_module->CheckUser(c.user, c.password), c.expected) << c.user << "/" << c.password;
}

TEST_F(ConfigModuleTest, LoginEntriesCarryTheGrantsAtBothPlaces)
{
    CLoginEntries entries;
    int type = -1;
    ASSERT_TRUE(m_module->Login("op", entries, type));
    EXPECT_EQ(type, 1);
    ASSERT_EQ(entries.size(), std::size_t(KAVO_CONFIG_ENTRY_SIZE));
    EXPECT_EQ(TextAt(entries.data(), KAVO_ENTRY_DEVICE_ID), "dev-2");
    EXPECT_EQ(TextAt(entries.data(), KAVO_ENTRY_DEVICE_NAME), "Gate dev-2");
    EXPECT_EQ(IntAt(entries.data(), KAVO_ENTRY_RIGHTS), 1);
    EXPECT_EQ(IntAt(entries.data(), KAVO_ENTRY_CHANNELS), 5);
    EXPECT_EQ(TextAt(entries.data(), KAVO_ENTRY_PART_DEVICE_ID), "dev-2");
    EXPECT_EQ(IntAt(entries.data(), KAVO_ENTRY_PART_RIGHTS), 1);
    EXPECT_EQ(IntAt(entries.data(), KAVO_ENTRY_PART_CHANNELS), 5);

    // The same buffer is used again: two entries afterwards, not three, show that a login replaces
    // the earlier contents.
    ASSERT_TRUE(m_module->Login("admin", entries, type));
    EXPECT_EQ(type, 0);
    EXPECT_EQ(entries.size(), std::size_t(2 * KAVO_CONFIG_ENTRY_SIZE)) << "an administrator has every device";
    EXPECT_EQ(IntAt(entries.data(), KAVO_ENTRY_RIGHTS), 7);

    EXPECT_FALSE(m_module->Login("nobody", entries, type));
}

TEST_F(ConfigModuleTest, PasswordChangeNeedsTheLoginAndTheOldPassword)
{
    // "secret" is the right password of op, but without a login there is no user to compare it
    // with.
    EXPECT_EQ(m_module->ModifyPassword("secret", "new"), KAVO_CONFIG_E_NOT_LOGGED_IN);
    CLoginEntries entries;
    int type;
    ASSERT_TRUE(m_module->Login("op", entries, type));
    EXPECT_EQ(m_module->ModifyPassword("wrong", "new"), KAVO_CONFIG_E_PASSWORD);
    // The old password is right here, so the refusal is due to the 64 characters. The next call
    // still gives "secret" as the old one, so neither refused change was stored.
    EXPECT_EQ(m_module->ModifyPassword("secret", std::string(64, 'p')), KAVO_CONFIG_E_PARAM);
    EXPECT_EQ(m_module->ModifyPassword("secret", ""), 0) << "an empty login password is allowed";
    EXPECT_EQ(m_module->CheckUser("op", ""), 0);
    EXPECT_EQ(m_module->CheckUser("op", "secret"), KAVO_CONFIG_E_PASSWORD);
}

TEST_F(ConfigModuleTest, OnlyChangesToTheLoggedInUsersRightsAreReported)
{
    CLoginEntries entries;
    int type;
    ASSERT_TRUE(m_module->Login("op", entries, type));

    // A copy of the stored user: the world changes only when SaveUser is called with it.
    tagSimUser other = *m_world->FindUser("admin");
    other.password = "changed";
    ASSERT_TRUE(m_module->SaveUser(other));
    // op holds a grant for dev-2 only, so a new name for dev-1 alters nothing in op's entries.
    tagSimDevice renamedOther = *m_world->FindDevice("dev-1");
    renamedOther.name = "Back door";
    ASSERT_TRUE(m_module->SaveDevice(renamedOther));
    EXPECT_TRUE(m_notices.empty());

    tagSimUser op = *m_world->FindUser("op");
    op.grants.push_back({"dev-1", true, true, true, 0xFFFFFFFFu});
    ASSERT_TRUE(m_module->SaveUser(op));
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_EQ(m_notices[0].handle, 3);
    EXPECT_EQ(m_notices[0].type, KAVO_CONFIG_NOTICE_USER_RIGHTS);
    EXPECT_EQ(m_notices[0].data.size(), std::size_t(2 * KAVO_CONFIG_ENTRY_SIZE));

    // Losing the last grant is still a change of rights, reported with no data instead of being
    // left out.
    op.grants.clear();
    ASSERT_TRUE(m_module->SaveUser(op));
    ASSERT_EQ(m_notices.size(), 2u);
    EXPECT_TRUE(m_notices[1].data.empty()) << "no entries left: size 0";
}

TEST_F(ConfigModuleTest, EditsWithoutIdOrNameAreRefused)
{
    // Has an id but no name, so it is the missing name that gets it refused.
    tagSimDevice nameless;
    nameless.id = "dev-9";
    EXPECT_FALSE(m_module->SaveDevice(nameless));
    EXPECT_FALSE(m_world->FindDevice("dev-9"));
    EXPECT_FALSE(m_module->SaveUser({"", "pw", false, false, {}}));
    EXPECT_FALSE(m_module->RemoveDevice("dev-9"));
    EXPECT_FALSE(m_module->RemoveUser("nobody"));
    EXPECT_TRUE(m_module->RemoveDevice("dev-1"));
    EXPECT_FALSE(m_world->FindDevice("dev-1"));
}

TEST_F(ConfigModuleTest, DeviceListsAreAskedPerVendorAndTheirStateKept)
{
    for (const char* id : {"dev-1", "dev-2"})
    {
        tagSimDevice device = *m_world->FindDevice(id);
        device.manufacturer = "hik";
        m_world->SetDevice(device);
    }
    tagSimDevice third;
    third.id = "dev-3";
    third.name = "Hall";
    third.manufacturer = "dahua";
    m_world->SetDevice(third);

    // Three devices of two vendors give two notices, one for each vendor: "hik" takes 3 + 1 bytes
    // and "dahua" 5 + 1.
    m_module->AskDeviceLists();
    ASSERT_EQ(m_notices.size(), 2u);
    for (const tagNotice& notice : m_notices)
        EXPECT_EQ(notice.type, KAVO_CONFIG_NOTICE_DEVICE_LIST);
    EXPECT_EQ(m_notices[0].data, (std::vector<BYTE>{'h', 'i', 'k', 0})) << "the text with its zero";
    EXPECT_EQ(m_notices[1].data.size(), 6u);

    // Two records of 196 bytes, with the id at 0 and the online flag at 168. The zero fill ends
    // the ids, as five bytes are copied without a terminator, and leaves the second device
    // offline.
    std::vector<BYTE> records(2 * 196, 0);
    std::memcpy(records.data(), "dev-1", 5);
    records[168] = 1;
    std::memcpy(records.data() + 196, "dev-2", 5);
    m_module->TakeDeviceInfo(records.data(), 2);
    EXPECT_EQ(m_module->IsOnline("dev-1"), true);
    EXPECT_EQ(m_module->IsOnline("dev-2"), false);
    // No record named dev-3, so its state has no value, which is not the same as offline.
    EXPECT_FALSE(m_module->IsOnline("dev-3").has_value());
}

TEST_F(ConfigModuleTest, ChannelChangesAreReported)
{
    // A new address leaves the channels as they were and sends nothing; adding a channel and
    // renaming one send a notice each.
    tagSimDevice device = *m_world->FindDevice("dev-1");
    device.ipAddress = "10.1.1.1";
    ASSERT_TRUE(m_module->SaveDevice(device));
    EXPECT_TRUE(m_notices.empty());

    device.channels.push_back({0, "Door"});
    ASSERT_TRUE(m_module->SaveDevice(device));
    device.channels[0].name = "Front door";
    ASSERT_TRUE(m_module->SaveDevice(device));
    ASSERT_EQ(m_notices.size(), 2u);
    EXPECT_EQ(m_notices[1].type, KAVO_CONFIG_NOTICE_CHANNELS);
}

TEST_F(ConfigModuleTest, DeviceConfigurationIsAskedAndItsAnswerMatchedById)
{
    EXPECT_EQ(m_module->AskDeviceConfig("dev-9"), 0);
    const int id = m_module->AskDeviceConfig("dev-2");
    ASSERT_GT(id, 0);
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_EQ(m_notices[0].type, KAVO_CONFIG_NOTICE_CONFIG_INFO);
    // The question also serves as the answer: the id and device written by the module stay in
    // place, and only the three values are filled in.
    std::vector<BYTE> record = m_notices[0].data;
    ASSERT_EQ(record.size(), std::size_t(KAVO_CONFIG_ENTRY_SIZE));
    EXPECT_EQ(IntAt(record.data(), 0), id);
    EXPECT_EQ(TextAt(record.data(), 4), "dev-2");
    EXPECT_EQ(TextAt(record.data(), 140), "Gate dev-2");

    std::string answered;
    m_module->SetAnswerListener([&](const std::string& device) { answered = device; });
    const int32_t values[] = {7, 9, -2};
    std::memcpy(record.data() + 208, &values[0], 4);
    std::memcpy(record.data() + 2260, &values[1], 4);
    std::memcpy(record.data() + 4568, &values[2], 4);
    // A record of the wrong size does not use up the question, as the full record is still
    // accepted next.
    EXPECT_FALSE(m_module->TakeConfigAnswer(record.data(), 100)) << "wrong size";
    ASSERT_TRUE(m_module->TakeConfigAnswer(record.data(), int(record.size())));
    EXPECT_EQ(answered, "dev-2");
    const auto reply = m_module->ConfigAnswer("dev-2");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->result, -2);
    EXPECT_EQ(reply->value1, 7);
    EXPECT_EQ(reply->value2, 9);
    EXPECT_FALSE(m_module->TakeConfigAnswer(record.data(), int(record.size()))) << "each answer is taken once";
}

TEST_F(ConfigModuleTest, SystemParametersFillTheirBlock)
{
    // Filled with 0xCC first, so each zero expected below must have been written by the module.
    std::vector<BYTE> block(KAVO_CONFIG_SYSTEM_PARAM_SIZE, 0xCC);
    m_module->FillSystemParams(block.data());
    EXPECT_EQ(IntAt(block.data(), 0), 1);
    EXPECT_EQ(IntAt(block.data(), 4), 0);
    EXPECT_EQ(TextAt(block.data(), 12), "MediaServer");
    // Names lie 32 bytes apart from offset 12, so the sixth starts at 172 and its space ends at
    // 204, where the next value checked begins.
    EXPECT_EQ(TextAt(block.data(), 12 + 5 * 32), "TalkServer");
    EXPECT_EQ(IntAt(block.data(), 204), 9100);
    EXPECT_EQ(IntAt(block.data(), 228 + 4 * 4), 0);
    EXPECT_EQ(block[283], 0);
}

} // namespace
