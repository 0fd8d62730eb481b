#pragma once

#include "platform/dorvan/LogicMsg.h"
#include "platform/win/CString.h"

// Request 101, the platform login, and the code of the configuration
// module's user check it carries.

namespace LoginRequestOffset {
inline constexpr std::size_t kPort = 8;
inline constexpr std::size_t kCheck = 12;
inline constexpr std::size_t kFlag = 32;       // always 1
inline constexpr std::size_t kFlag2 = 36;      // always 0
inline constexpr std::size_t kServer = 48;
inline constexpr std::size_t kServerWidth = 256;
// The user name, its zero, the password and its zero share this area.
inline constexpr std::size_t kCredentials = 304;
inline constexpr std::size_t kCredentialsWidth = 768;
} // namespace LoginRequestOffset

// 0 stays 0; -10, -9, -8 and -7 become the platform's 423, 424, 426 and 425;
// any other result is carried as it is.
int LoginCheckCode(int checkResult);

// Texts in the ANSI code page, each cut at a character boundary so that the
// user name, the password and both zeros fit their area.
tagLogicMsg BuildLoginRequest(int port, int checkCode, const CString& server, const CString& user,
                              const CString& password);
