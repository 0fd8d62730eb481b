#pragma once

#include "platform/win/CString.h"
#include "platform/win/SecretStore.h"

// The super-user's unlock password opens every right of the station, so it
// is kept as saved login passwords are: in the desktop keyring when one runs,
// with "Ex" "License" of "KSoft_Config.ini" left empty and "Ex" "LicenseKept"
// saying where it is; without a keyring as hex text in "License", the file
// then readable by its owner alone before the secret is written.

// The unlock password as stored: the keyring's when "LicenseKept" says so,
// else the hex text of "License" (empty when none was set).
CString LoadUnlockPassword(kavo::ISecretStore& store, const CString& iniPath);

// Stores the unlock password (at exit); an empty one removes it everywhere.
// False when "KSoft_Config.ini" could not be written.
bool StoreUnlockPassword(kavo::ISecretStore& store, const CString& iniPath, const CString& password);
