/*
 * Keeps the login section of the ini file and works out from it how the login dialog starts. The
 * section holds the last user and password, the monitor choice, and a list of users numbered from
 * 1 whose length is in UserNum. ReadLoginStart combines these with the database record,
 * WriteLoginToIni stores a login, and ClearIniPasswords blanks one user's passwords. Passwords are
 * held as hex text and decoded only on the way out.
 */
#include "shell/LoginIni.h"

#include "shell/ConfigFile.h"

#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/OwnerOnlyFile.h"
#include "platform/win/Profile.h"
#include "platform/win/WinCrt.h"

namespace {

// Includes the terminating zero, so a longer value is cut to 1023 characters.
constexpr DWORD kReadChars = 1024;
// Never a value of the file: tells an absent key from an empty one.
constexpr LPCTSTR kAbsent = L"\x1f";

CString KeyOf(LPCTSTR name, int n)
{
    CString key;
    key.Format(L"%s%d", name, n);
    return key;
}

int ReadUserCount(const CString& iniPath)
{
    const int count = static_cast<int>(GetPrivateProfileIntW(kLoginSection, L"UserNum", 0, iniPath));
    // A damaged count must not drive the loops: -5 gives no users, and a huge number is cut to
    // kMaxSavedUsers.
    if (count < 0)
        return 0;
    return count > kMaxSavedUsers ? kMaxSavedUsers : count;
}

CString ReadOrEmpty(const CString& iniPath, const CString& key)
{
    CString value;
    ReadLoginValue(iniPath, key, value);
    return value;
}

} // namespace

// An empty entry gives true with an empty value; an absent key gives false and leaves value
// untouched.
bool ReadLoginValue(const CString& iniPath, LPCTSTR key, CString& value)
{
    wchar_t buffer[kReadChars] = {};
    GetPrivateProfileStringW(kLoginSection, key, kAbsent, buffer, kReadChars, iniPath);
    if (CString(buffer) == kAbsent)
        return false;
    value = buffer;
    return true;
}

std::vector<CString> ReadSavedUserNames(const CString& iniPath)
{
    std::vector<CString> names;
    const int count = ReadUserCount(iniPath);
    // Missing names stay in the list as empty strings, so that index i always belongs to number i
    // + 1.
    for (int n = 1; n <= count; ++n)
        names.push_back(ReadOrEmpty(iniPath, KeyOf(L"UserName", n)));
    return names;
}

tagLoginStart ReadLoginStart(const CString& iniPath, const tagLoginRecord* record, int autoLoginSetting)
{
    tagLoginStart start;
    const int load = static_cast<int>(GetPrivateProfileIntW(kLoginSection, L"Load", 0, iniPath));
    // Reset at once, so an import counts for one start only.
    WritePrivateProfileStringW(kLoginSection, L"Load", L"0", iniPath);
    start.imported = load != 0;
    if (record) {
        start.savePassword = record->savePassword;
        start.autoLogin = record->autoLogin;
    }

    CString value;
    if (start.imported) {
        if (ReadLoginValue(iniPath, L"UserName", value)) {
            start.userName = value;
            start.users.push_back(value);
            start.selectedUser = 0;
        }
        if (ReadLoginValue(iniPath, L"Password", value) && !value.IsEmpty()) {
            start.password = DecodeHexText(value);
            start.passwordStored = true;
        }
    } else if (record) {
        start.userName = CString(kavo::ToWide(record->userName).c_str());
        const std::vector<CString> names = ReadSavedUserNames(iniPath);
        // List positions and file numbers can differ: with an empty UserName2, the third user sits
        // at position 1 of start.users, yet the password comes from "Password3". When a name
        // occurs twice, the later entry wins.
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i].IsEmpty())
                continue;
            if (names[i] == start.userName)
                start.selectedUser = static_cast<int>(start.users.size());
            start.users.push_back(names[i]);
            start.savedUsers[names[i]] = ReadOrEmpty(iniPath, KeyOf(L"Password", static_cast<int>(i) + 1));
        }
        if (start.savePassword)
            start.password = DecodeHexText(CString(kavo::ToWide(record->password).c_str()));
    }

    // Read for both kinds of start. Text that is no number gives 0, which is also a valid choice.
    if (ReadLoginValue(iniPath, L"State", value))
        start.monitorState = _wtoi(value);
    // An import logs in when it brought a password. Otherwise the record's two flags and the
    // configuration must all agree: 1, 1 and a setting of 0 wait for the user.
    start.loginNow = start.imported ? start.passwordStored : start.savePassword && start.autoLogin && autoLoginSetting;
    return start;
}

void WriteLoginToIni(const CString& iniPath, const CString& userName, const CString& hexPassword, bool savePassword)
{
    const CString saved = savePassword ? hexPassword : CString();
    // Restricted before the password is written, so that it does not reach a file others can still
    // read.
    if (!saved.IsEmpty())
        kavo::MakeOwnerOnly(kavo::NativePath(iniPath));
    WritePrivateProfileStringW(kLoginSection, L"UserName", userName, iniPath);
    WritePrivateProfileStringW(kLoginSection, L"Password", saved, iniPath);

    std::vector<CString> names = ReadSavedUserNames(iniPath);
    int number = 0;
    for (std::size_t i = 0; i < names.size() && number == 0; ++i)
        if (names[i] == userName)
            number = static_cast<int>(i) + 1;
    // A known user keeps the number found above; a new one goes after the last, so with UserNum at
    // 2 it becomes UserName3 and UserNum turns 3.
    if (number == 0) {
        number = static_cast<int>(names.size()) + 1;
        CString count;
        count.Format(L"%d", number);
        WritePrivateProfileStringW(kLoginSection, KeyOf(L"UserName", number), userName, iniPath);
        WritePrivateProfileStringW(kLoginSection, L"UserNum", count, iniPath);
    }
    // Written even when nothing is to be saved, which blanks a password kept from an earlier
    // login.
    WritePrivateProfileStringW(kLoginSection, KeyOf(L"Password", number), saved, iniPath);
}

void ClearIniPasswords(const CString& iniPath, const CString& userName)
{
    CString value;
    // The order matters, since value holds first the name and then the password. Only a password
    // that is there gets blanked, so no new keys appear.
    if (ReadLoginValue(iniPath, L"UserName", value) && value == userName && ReadLoginValue(iniPath, L"Password", value) &&
        !value.IsEmpty())
        WritePrivateProfileStringW(kLoginSection, L"Password", L"", iniPath);
    const std::vector<CString> names = ReadSavedUserNames(iniPath);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const CString key = KeyOf(L"Password", static_cast<int>(i) + 1);
        if (names[i] == userName && ReadLoginValue(iniPath, key, value) && !value.IsEmpty())
            WritePrivateProfileStringW(kLoginSection, key, L"", iniPath);
    }
}

tagLoginRecord MakeLoginRecord(int savePassword, int autoLogin, const CString& userName, const CString& hexPassword)
{
    // Zeroed first, so without savePassword the password field stays empty whatever hexPassword
    // holds.
    tagLoginRecord record{};
    record.savePassword = savePassword;
    record.autoLogin = autoLogin;
    kavo::CopyToNarrowField(record.userName, sizeof(record.userName), userName.GetString());
    if (savePassword)
        kavo::CopyToNarrowField(record.password, sizeof(record.password), hexPassword.GetString());
    return record;
}

void WriteMonitorState(const CString& iniPath, int choice)
{
    CString value;
    value.Format(L"%d", choice);
    WritePrivateProfileStringW(kLoginSection, L"State", value, iniPath);
}

// Returns -1 for an unknown name, 0 for a user without a saved password and 1 for one with it.
// Only 1 writes to password, which may be null when the code alone is wanted.
int LookUpSavedUser(const std::map<CString, CString>& savedUsers, const CString& name, CString* password)
{
    const auto found = savedUsers.find(name);
    if (found == savedUsers.end())
        return -1;
    if (found->second.IsEmpty())
        return 0;
    if (password)
        *password = DecodeHexText(found->second);
    return 1;
}
