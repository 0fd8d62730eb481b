#include "shell/LoginSecrets.h"

#include "shell/ConfigFile.h"

#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/OwnerOnlyFile.h"

namespace {

std::string Utf8(const CString& text)
{
    return kavo::ToNarrow(text.GetString(), CP_UTF8);
}

CString FromUtf8(const std::string& text)
{
    return CString(kavo::ToWide(text, CP_UTF8).c_str());
}

// Moves one user's password into the keyring; the ini file's copies go once
// the keyring holds it.
bool MoveToKeyring(kavo::ISecretStore& store, const CString& iniPath, const CString& userName,
                   const CString& password)
{
    if (userName.IsEmpty() || !store.Write(LoginSecretKey(userName), Utf8(password)))
        return false;
    ClearIniPasswords(iniPath, userName);
    return true;
}

} // namespace

std::string LoginSecretKey(const CString& userName)
{
    return "login/" + Utf8(userName);
}

bool MoveSavedPasswordsToKeyring(kavo::ISecretStore& store, const CString& iniPath, tagLoginStart& start)
{
    // The keyring is asked only when there is a password to move or to read:
    // finding out whether one runs can take a while at start-up.
    bool anyHex = false;
    for (const auto& [name, hex] : start.savedUsers)
        anyHex = anyHex || !hex.IsEmpty();
    CString lastUser;
    CString lastHex;
    const bool lastSaved = ReadLoginValue(iniPath, L"UserName", lastUser) &&
                           ReadLoginValue(iniPath, L"Password", lastHex) && !lastHex.IsEmpty();
    const bool importedWithout = start.imported && !start.passwordStored && !start.userName.IsEmpty();
    if ((!anyHex && !lastSaved && !start.savePassword && !importedWithout) || !store.Available())
        return false;
    for (auto& [name, hex] : start.savedUsers) {
        if (!hex.IsEmpty() && MoveToKeyring(store, iniPath, name, DecodeHexText(hex)))
            hex.Empty();
    }
    if (lastSaved)
        MoveToKeyring(store, iniPath, lastUser, DecodeHexText(lastHex));

    // The record's password, read into the start: it goes to the keyring too.
    bool recordHeldOne = false;
    if (start.savePassword && !start.imported && !start.password.IsEmpty())
        recordHeldOne = store.Write(LoginSecretKey(start.userName), Utf8(start.password));
    if (start.savePassword && start.password.IsEmpty() && !start.imported) {
        std::string secret;
        if (store.Read(LoginSecretKey(start.userName), &secret))
            start.password = FromUtf8(secret);
    }
    // An imported file holds no password the keyring kept: the imported user
    // logs in at once only when this keyring keeps one for him.
    if (importedWithout) {
        std::string secret;
        if (store.Read(LoginSecretKey(start.userName), &secret)) {
            start.password = FromUtf8(secret);
            start.passwordStored = true;
            start.loginNow = true;
        }
    }
    return recordHeldOne;
}

CString StoreLoginPassword(kavo::ISecretStore& store, const CString& userName, const CString& password, bool save)
{
    if (store.Available()) {
        if (!save) {
            store.Remove(LoginSecretKey(userName));
            return CString();
        }
        if (store.Write(LoginSecretKey(userName), Utf8(password)))
            return CString();
    }
    return save ? EncodeHexText(password) : CString();
}

int LookUpSavedPassword(kavo::ISecretStore& store, const std::map<CString, CString>& savedUsers,
                        const CString& name, CString* password)
{
    const int found = LookUpSavedUser(savedUsers, name, password);
    if (found != 0 || !store.Available())
        return found;
    std::string secret;
    if (!store.Read(LoginSecretKey(name), &secret))
        return 0;
    if (password)
        *password = FromUtf8(secret);
    return 1;
}

void RestrictToOwner(const CString& path)
{
    kavo::MakeOwnerOnly(kavo::NativePath(path), false);
}
