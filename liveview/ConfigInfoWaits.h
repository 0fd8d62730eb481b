#pragma once

// The configuration records the configuration module asks the devices about
// (request 420), kept by their id until the device service answers (event
// 420) and the filled record goes back to the module.

#include "platform/dorvan/LogicMsg.h"
#include "platform/win/WinTypes.h"

#include <cstddef>
#include <map>
#include <optional>
#include <vector>

// The 4572-byte configuration-information record, by byte offset.
namespace ConfigInfoField {

constexpr int kRecordSize = 4572;
constexpr std::size_t kId = 0;
constexpr std::size_t kDeviceText = 4;      // at most 255 characters
constexpr std::size_t kWord1 = 68;
constexpr std::size_t kWord2 = 72;
constexpr std::size_t kAddressText = 76;    // at most 766 characters
constexpr std::size_t kNameText = 140;
constexpr std::size_t kValue1 = 208;
constexpr std::size_t kValue2 = 2260;
constexpr std::size_t kResult = 4568;

// Request 420: the id at 4, the two words at 8 and 12, the device text at 48,
// the address text at 304 with the name text right after its zero.
constexpr std::size_t kRequestId = 4;
constexpr std::size_t kRequestWord1 = 8;
constexpr std::size_t kRequestWord2 = 12;
constexpr std::size_t kRequestDevice = 48;
constexpr std::size_t kRequestDeviceChars = 255;
constexpr std::size_t kRequestTexts = 304;
constexpr std::size_t kRequestTextsChars = 766;

} // namespace ConfigInfoField

class CConfigInfoWaits
{
public:
    // Keeps a copy of the record under its id and gives request 420 for it;
    // nothing for a record of another size or an id that is still waiting.
    std::optional<tagLogicMsg> Post(const BYTE* record, int size);
    // The waiting record of that id filled with the answer (a negative result
    // gives 0 for both values) and forgotten; nothing for an id not waiting.
    std::optional<std::vector<BYTE>> Answer(int id, int result, int value1, int value2);
    std::size_t WaitingCount() const { return m_waiting.size(); }

private:
    std::map<int, std::vector<BYTE>> m_waiting;
};
