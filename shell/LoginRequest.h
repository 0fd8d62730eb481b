#pragma once

#include "platform/dorvan/LogicMsg.h"
#include "platform/win/CString.h"

// Request 101, the platform login, and the code of the configuration
// module's user check it carries.


// 0 stays 0; -10, -9, -8 and -7 become the platform's 423, 424, 426 and 425;
// any other result is carried as it is.
int LoginCheckCode(int checkResult);

// Texts in the ANSI code page, each cut at a character boundary so that the
// user name, the password and both zeros fit their area.
tagLogicMsg BuildLoginRequest(int port, int checkCode, const CString& server, const CString& user,
                              const CString& password);
