/*
 * Converts the last-login record to and from its stored 328 bytes. Both directions use the same
 * offsets, so a field moved or resized must change in the struct and the offsets together: 8 + 64
 * gives 72, and 72 + 256 gives 328.
 */
#include "shell/LoginRecord.h"

#include <cstring>

namespace {

void PutInt(LoginRecordBytes& bytes, std::size_t offset, int value)
{
    // Shifting the unsigned value fixes the byte order whatever the machine's own: 1 is stored as
    // 01 00 00 00, and -1 as four FF bytes.
    const auto v = static_cast<uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<BYTE>(v >> (8 * i));
}

int GetInt(const LoginRecordBytes& bytes, std::size_t offset)
{
    uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<int>(v);
}

template <std::size_t N>
void PutText(LoginRecordBytes& bytes, std::size_t offset, const char (&field)[N])
{
    std::size_t length = 0;
    // Stops at N - 1, so a 64-byte field stores at most 63 characters.
    while (length < N - 1 && field[length] != '\0')
        ++length;
    std::memcpy(bytes.data() + offset, field, length);
}

template <std::size_t N>
void GetText(const LoginRecordBytes& bytes, std::size_t offset, char (&field)[N])
{
    std::memcpy(field, bytes.data() + offset, N - 1);
    field[N - 1] = '\0';
}

} // namespace

LoginRecordBytes PackLoginRecord(const tagLoginRecord& record)
{
    // Zeroed first: PutText writes no terminator or padding itself.
    LoginRecordBytes bytes{};
    PutInt(bytes, LoginRecordOffset::kSavePassword, record.savePassword);
    PutInt(bytes, LoginRecordOffset::kAutoLogin, record.autoLogin);
    PutText(bytes, LoginRecordOffset::kUserName, record.userName);
    PutText(bytes, LoginRecordOffset::kPassword, record.password);
    return bytes;
}

tagLoginRecord UnpackLoginRecord(const LoginRecordBytes& bytes)
{
    tagLoginRecord record{};
    record.savePassword = GetInt(bytes, LoginRecordOffset::kSavePassword);
    record.autoLogin = GetInt(bytes, LoginRecordOffset::kAutoLogin);
    GetText(bytes, LoginRecordOffset::kUserName, record.userName);
    GetText(bytes, LoginRecordOffset::kPassword, record.password);
    return record;
}
