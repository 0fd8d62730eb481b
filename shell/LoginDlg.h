#pragma once

#include "platform/win/CString.h"
#include "platform/win/WinUser.h"

// The login of start-up. Until the login dialog is built, start-up passes a
// login that accepts at once without a platform user.
class CLoginDlg
{
public:
    INT_PTR DoModal() { return IDOK; }

    CString m_strServerIP;
    CString m_strUserName;
};
