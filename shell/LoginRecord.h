#pragma once

#include "platform/win/WinTypes.h"

#include <array>
#include <cstddef>

// The last-login record the storage module keeps: 328 bytes, little-endian;
// texts in the ANSI code page, zero-terminated and zero-padded. Packed and
// unpacked field by field.
struct tagLoginRecord
{
    int savePassword;
    int autoLogin;
    char userName[64];
    // Hex text of the password; all zero when the password is not saved.
    char password[256];
};

inline constexpr std::size_t kLoginRecordBytes = 328;
using LoginRecordBytes = std::array<BYTE, kLoginRecordBytes>;

namespace LoginRecordOffset {
inline constexpr std::size_t kSavePassword = 0;
inline constexpr std::size_t kAutoLogin = 4;
inline constexpr std::size_t kUserName = 8;
inline constexpr std::size_t kPassword = 72;
} // namespace LoginRecordOffset

LoginRecordBytes PackLoginRecord(const tagLoginRecord& record);
// Texts come back terminated even when the stored bytes lack the zero.
tagLoginRecord UnpackLoginRecord(const LoginRecordBytes& bytes);
