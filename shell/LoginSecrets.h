#pragma once

#include "shell/LoginIni.h"

#include "platform/win/CString.h"
#include "platform/win/SecretStore.h"

#include <map>
#include <string>

// Saved passwords are kept in the desktop keyring when one runs, one secret
// per user, and the password fields of "KSoft_Config.ini" and of the
// last-login record are then left empty, as for a password not saved, so
// both keep their form. Without a keyring the files keep the password as hex
// text, and the files that hold one are made readable by their owner alone.

// The keyring's key of a user's saved password.
std::string LoginSecretKey(const CString& userName);

// Keyring road, when the dialog starts: hex passwords the files still hold
// (a file brought from elsewhere) are moved into the keyring and emptied in
// the ini file, and the start's password is read from the keyring (for an
// import, the imported user's, which then allows the login at once). True when
// the last-login record held one: the caller stores the record again
// without it. Nothing changes without a keyring or when a move fails.
bool MoveSavedPasswordsToKeyring(kavo::ISecretStore& store, const CString& iniPath, tagLoginStart& start);

// After a successful login: the keyring updated for the user (set when
// saved, removed when not); returns the hex text the files are to store,
// empty unless the password is saved and no keyring took it.
CString StoreLoginPassword(kavo::ISecretStore& store, const CString& userName, const CString& password, bool save);

// LookUpSavedUser, the keyring answering for a saved user whose entry in the
// files is empty.
int LookUpSavedPassword(kavo::ISecretStore& store, const std::map<CString, CString>& savedUsers,
                        const CString& name, CString* password);

// Takes read and write rights on the file from everyone but its owner.
void RestrictToOwner(const CString& path);
