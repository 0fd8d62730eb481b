#include "platform/dorvan/detail/DorvanModule.h"

#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/MemoryBlock.h"

#include <cstring>

namespace {

// The alarm information block of a bank-terminal unit: numbers of the
// report, then five channel blocks of four ints and five operation blocks.
constexpr size_t kHeaderSize = 288;
constexpr size_t kChannelBlockSize = 10396;
constexpr size_t kOperationBlockSize = 2076;
constexpr size_t kBlockSize = kHeaderSize + 5 * kChannelBlockSize;
constexpr size_t kSecondNumber = 4;
constexpr size_t kFirstNumber = 12;
constexpr size_t kOperations = 16;
// Event 807.
constexpr size_t kEventBlock = 16;
constexpr size_t kEventChannel = 32;

struct tagSimOperation
{
    int number;
    int value;
    const char* name;
    char code;
    const char* place;
    const char* detail;
    const char* note;
};

// What a terminal reports it saw around the alarm.
constexpr tagSimOperation kOperationsSeen[] = {
    {1, 1, "Card inserted", 'C', "Terminal", "A card was inserted into the reader", "Reader"},
    {2, 500, "Cash requested", 'W', "Terminal", "A withdrawal was requested", "Dispenser"},
};

void PutInt(uint8_t* bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes + offset, &value, sizeof(value));
}

void PutText(uint8_t* bytes, size_t offset, const char* text)
{
    std::memcpy(bytes + offset, text, std::strlen(text));
}

} // namespace

// 807 with its information block: one channel block for the alarm's channel
// and the operations the terminal saw. The client frees the block.
tagLogicMsg CDorvan::MakeIdmsAlarmEvent(const std::string& unitId, int channel, int kind)
{
    const int number = ++m_idmsReports;
    auto* block = static_cast<uint8_t*>(NewMemory(static_cast<int>(kBlockSize)));
    if (block) {
        std::memset(block, 0, kBlockSize);
        PutInt(block, kSecondNumber, number);
        PutInt(block, kFirstNumber, kind);
        uint8_t* channelBlock = block + kHeaderSize;
        PutInt(channelBlock, 0, 1);
        PutInt(channelBlock, 4, channel);
        PutInt(channelBlock, 8, kind);
        PutInt(channelBlock, 12, number);
        for (size_t i = 0; i < std::size(kOperationsSeen); ++i) {
            const tagSimOperation& seen = kOperationsSeen[i];
            uint8_t* operation = channelBlock + kOperations + i * kOperationBlockSize;
            PutInt(operation, 0, seen.number);
            PutInt(operation, 4, seen.value);
            PutText(operation, 8, seen.name);
            operation[44] = static_cast<uint8_t>(seen.code);
            PutText(operation, 81, seen.place);
            PutText(operation, 114, seen.detail);
            PutText(operation, 370, seen.note);
        }
    }
    tagLogicMsg event = MakeLogicMsg(DORVAN_IDMS_ALARM);
    event.arg1 = kind;
    event.SetInt(kEventBlock, static_cast<int32_t>(DorvanBlockHandle(block)));
    event.SetInt(kEventChannel, channel);
    event.SetDeviceId(unitId);
    return event;
}
