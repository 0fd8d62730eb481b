/*
 * Pairs each configuration request with its later answer by the id inside the record. Post
 * validates and copies the caller's record, builds the request from the copy and keeps the copy in
 * m_waiting; Answer takes it out again, fills in the results and hands it back. An id can
 * therefore wait only once at a time, and is free for reuse after its answer.
 */
#include "liveview/ConfigInfoWaits.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

int32_t ReadInt(const std::vector<BYTE>& record, std::size_t offset)
{
    // Copied bytewise, so offset needs no alignment. There is no bounds check here: Post's exact
    // size test has to come first.
    int32_t value = 0;
    std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}

void WriteInt(std::vector<BYTE>& record, std::size_t offset, int32_t value)
{
    std::memcpy(record.data() + offset, &value, sizeof value);
}

// The text at offset up to its zero, at most maxChars and never past the record.
std::string ReadText(const std::vector<BYTE>& record, std::size_t offset, std::size_t maxChars)
{
    const char* text = reinterpret_cast<const char*>(record.data() + offset);
    return std::string(text, strnlen(text, std::min(maxChars, record.size() - offset)));
}

} // namespace

std::optional<tagLogicMsg> CConfigInfoWaits::Post(const BYTE* record, int size)
{
    using namespace ConfigInfoField;
    if (!record || size != kRecordSize)
        return std::nullopt;
    std::vector<BYTE> copy(record, record + size);
    const int id = ReadInt(copy, kId);
    if (m_waiting.count(id))
        return std::nullopt;

    tagLogicMsg request = MakeLogicMsg(DORVAN_DEVICE_CONFIG_INFO);
    request.SetInt(kRequestId, id);
    request.SetInt(kRequestWord1, ReadInt(copy, kWord1));
    request.SetInt(kRequestWord2, ReadInt(copy, kWord2));
    request.SetText(kRequestDevice, kRequestDeviceChars + 1, ReadText(copy, kDeviceText, kRequestDeviceChars));
    // The name follows the address's zero; both together stay within the field.
    const std::string address = ReadText(copy, kAddressText, kRequestTextsChars);
    // The name gets what the address leaves: a 10-character address allows kRequestTextsChars -
    // 10, and one that fills the limit leaves the name empty.
    const std::string name = ReadText(copy, kNameText, kRequestTextsChars - address.size());
    std::string texts = address;
    texts.push_back('\0');
    texts += name;
    texts.push_back('\0');
    request.SetBytes(kRequestTexts, texts.data(), texts.size());

    // Moved last, because the request is still being read from copy up to here.
    m_waiting.emplace(id, std::move(copy));
    return request;
}

std::optional<std::vector<BYTE>> CConfigInfoWaits::Answer(int id, int result, int value1, int value2)
{
    using namespace ConfigInfoField;
    const auto waiting = m_waiting.find(id);
    if (waiting == m_waiting.end())
        return std::nullopt;
    // The record is moved out before the erase destroys its entry; a second answer for the same id
    // finds nothing.
    std::vector<BYTE> record = std::move(waiting->second);
    m_waiting.erase(waiting);
    // A negative result still returns the record, but with both values zeroed and the result code
    // kept.
    WriteInt(record, kValue1, result < 0 ? 0 : value1);
    WriteInt(record, kValue2, result < 0 ? 0 : value2);
    WriteInt(record, kResult, result);
    return record;
}
