// The configuration module's questions to a device: request 420 built from
// its record, the wait by id, and the record filled from the answer.

#include "liveview/ConfigInfoWaits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace ConfigInfoField;

// Builds a zeroed record and copies the texts in without their terminators; the zeros already
// there end them. Each text must therefore be shorter than its field. The two words are fixed at 5
// and 6 so that a swap would show.
std::vector<BYTE> Record(int id, const std::string& device, const std::string& address, const std::string& name)
{
    std::vector<BYTE> record(kRecordSize, 0);
    std::memcpy(record.data() + kId, &id, 4);
    std::memcpy(record.data() + kDeviceText, device.data(), device.size());
    const int32_t words[2] = {5, 6};
    std::memcpy(record.data() + kWord1, &words[0], 4);
    std::memcpy(record.data() + kWord2, &words[1], 4);
    std::memcpy(record.data() + kAddressText, address.data(), address.size());
    std::memcpy(record.data() + kNameText, name.data(), name.size());
    return record;
}

int32_t IntAt(const std::vector<BYTE>& record, std::size_t offset)
{
    int32_t value = 0;
    // Copied with memcpy because an offset into a byte record need not be aligned for an int.
    std::memcpy(&value, record.data() + offset, 4);
    return value;
}

TEST(ConfigInfoWaits, RequestCarriesTheRecordsFieldsAndAWaitingIdSendsNothing)
{
    CConfigInfoWaits waits;
    const std::vector<BYTE> record = Record(3, "2009", "192.168.2.18", "Gate DVR 9");
    const auto request = waits.Post(record.data(), kRecordSize);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->code, 420);
    EXPECT_EQ(request->GetInt(kRequestId), 3);
    EXPECT_EQ(request->GetInt(kRequestWord1), 5);
    EXPECT_EQ(request->GetInt(kRequestWord2), 6);
    EXPECT_EQ(request->GetDeviceId(), "2009");
    EXPECT_EQ(request->GetText(kRequestTexts, 256), "192.168.2.18");
    // The address has 12 characters and its zero is the 13th byte, so the name starts at offset
    // 13. The texts are packed one after the other and not kept at fixed places.
    EXPECT_EQ(request->GetText(kRequestTexts + 13, 256), "Gate DVR 9") << "the name right after the address's zero";

    EXPECT_FALSE(waits.Post(record.data(), kRecordSize)) << "the same id is still waiting";
    EXPECT_FALSE(waits.Post(record.data(), kRecordSize - 1)) << "a record of another size";
    // Neither refused call added a wait or removed the first one.
    EXPECT_EQ(waits.WaitingCount(), 1u);
}

TEST(ConfigInfoWaits, AnswerFillsTheRecordOnceAndAFailureZeroesTheValues)
{
    // Both rows are answered with 4 and 37777; the row with result -1 must still give zeros, so
    // values that come with a failure never reach the record.
    const struct
    {
        int result;
        int value1;
        int value2;
    } cases[] = {{0, 4, 37777}, {-1, 0, 0}};
    for (const auto& c : cases) {
        CConfigInfoWaits waits;
        const std::vector<BYTE> record = Record(8, "2009", "a", "n");
        ASSERT_TRUE(waits.Post(record.data(), kRecordSize));
        // An answer for an unknown id gives nothing back and leaves the wait for id 8 in place,
        // which the next call depends on.
        EXPECT_FALSE(waits.Answer(9, 0, 1, 2)) << "an id nobody waits for";
        const auto filled = waits.Answer(8, c.result, 4, 37777);
        ASSERT_TRUE(filled);
        EXPECT_EQ(IntAt(*filled, kValue1), c.value1);
        EXPECT_EQ(IntAt(*filled, kValue2), c.value2);
        EXPECT_EQ(IntAt(*filled, kResult), c.result);
        EXPECT_EQ(IntAt(*filled, kId), 8);
        EXPECT_FALSE(waits.Answer(8, 0, 1, 2)) << "answered once, then forgotten";
    }
}

TEST(ConfigInfoWaits, OverlongTextsStayWithinTheirFields)
{
    CConfigInfoWaits waits;
    // No field has a terminator here, so a copy that looked for a zero would run on into the next
    // field. Only the first four bytes are cleared, which makes the id 0.
    std::vector<BYTE> record(kRecordSize, 'x');
    std::memset(record.data(), 0, 4);
    const auto request = waits.Post(record.data(), kRecordSize);
    ASSERT_TRUE(request);
    // One byte of the 256 is left for the terminating zero.
    EXPECT_EQ(request->GetText(kRequestDevice, 256).size(), 255u);
    const std::string texts = request->GetText(kRequestTexts, 768);
    EXPECT_EQ(texts.size(), 766u) << "no zero in the record: the address takes the whole field";
}

} // namespace
