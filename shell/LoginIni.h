#pragma once

#include "shell/LoginRecord.h"

#include "platform/win/CString.h"

#include <map>
#include <vector>

// What the login keeps in section "Login_Info" of "KSoft_Config.ini": the
// saved users ("UserName%d", "Password%d" for n from 1 to "UserNum"), the
// last login ("UserName", "Password"), the monitor-state choice ("State")
// and the one-shot "Load" of a configuration import. Passwords are hex text.

inline constexpr LPCTSTR kLoginSection = L"Login_Info";
// A damaged "UserNum" is read no further than this.
inline constexpr int kMaxSavedUsers = 1000;

// False when the key is absent.
bool ReadLoginValue(const CString& iniPath, LPCTSTR key, CString& value);

// How the dialog starts: read from the ini file and the last-login record.
struct tagLoginStart
{
    int savePassword = 0;
    int autoLogin = 0;
    CString userName;
    CString password;
    // Entries of the user combo and the selected one (-1: none).
    std::vector<CString> users;
    int selectedUser = -1;
    // Saved user name -> hex password ("" when not saved).
    std::map<CString, CString> savedUsers;
    int monitorState = 0;
    // A configuration import asked for a login with its user ("Load").
    bool imported = false;
    // The imported user's password was found stored (in the file or the keyring).
    bool passwordStored = false;
    // Log in without waiting for the operator.
    bool loginNow = false;
};

// Reads "Load" and writes it back as "0" at once. record is null when the
// storage module had none. autoLoginSetting is the configuration file's
// "AutoLogin". After an import the login starts at once only with a stored
// password; otherwise the dialog waits with the imported user filled, since
// logging in with an empty password would only be refused.
tagLoginStart ReadLoginStart(const CString& iniPath, const tagLoginRecord* record, int autoLoginSetting);

// The saved user names, "UserName1" to "UserName<UserNum>" in order.
std::vector<CString> ReadSavedUserNames(const CString& iniPath);

// Writes the last login and the user's saved entry after a successful login.
// A new user is appended as "UserName<UserNum + 1>"; the saved entry's
// password, and "Password", are empty unless the password is to be saved.
void WriteLoginToIni(const CString& iniPath, const CString& userName, const CString& hexPassword, bool savePassword);

// Empties the user's saved password ("Password<n>"), and "Password" when the
// last login was the user's; the names stay.
void ClearIniPasswords(const CString& iniPath, const CString& userName);

// The record stored after a successful login; the password only when saved.
tagLoginRecord MakeLoginRecord(int savePassword, int autoLogin, const CString& userName, const CString& hexPassword);

// The monitor-state choice written to "State" at once ("%d").
void WriteMonitorState(const CString& iniPath, int choice);

// A saved user looked up exactly. Found with a password: 1 and the decoded
// password; found without one: 0; not found: -1. password is set only for 1.
int LookUpSavedUser(const std::map<CString, CString>& savedUsers, const CString& name, CString* password);
