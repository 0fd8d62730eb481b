/*
 * Reads and writes the unlock password in one of two places, the secret store or hex text in the
 * ini file. A marker key in the ini file says which one counts, so each change has to keep marker
 * and secret in step.
 */
#include "shell/UnlockSecret.h"

#include "shell/ConfigFile.h"

#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/OwnerOnlyFile.h"
#include "platform/win/Profile.h"

#include <string>

namespace {

constexpr const char* kSecretKey = "unlock";
constexpr const wchar_t* kSection = L"Ex";
constexpr const wchar_t* kHexKey = L"License";
constexpr const wchar_t* kKeptKey = L"LicenseKept";
constexpr const wchar_t* kInKeyring = L"keyring";

bool KeptInKeyring(const CString& iniPath)
{
    wchar_t kept[16] = {};
    GetPrivateProfileStringW(kSection, kKeptKey, L"", kept, 16, iniPath);
    return CString(kept) == kInKeyring;
}

} // namespace

CString LoadUnlockPassword(kavo::ISecretStore& store, const CString& iniPath)
{
    if (KeptInKeyring(iniPath)) {
        std::string secret;
        // A failed read falls through to the hex text.
        if (store.Read(kSecretKey, &secret))
            return CString(kavo::ToWide(secret, CP_UTF8).c_str());
    }
    wchar_t hex[1024] = {};
    GetPrivateProfileStringW(kSection, kHexKey, L"", hex, 1024, iniPath);
    return DecodeHexText(hex);
}

bool StoreUnlockPassword(kavo::ISecretStore& store, const CString& iniPath, const CString& password)
{
    const bool wasKept = KeptInKeyring(iniPath);
    bool written = true;
    const auto write = [&](LPCWSTR key, LPCWSTR value) {
        // After one failed write the later ones are skipped and the result stays false.
        written = written && WritePrivateProfileStringW(kSection, key, value, iniPath);
    };
    if (password.IsEmpty()) {
        if (wasKept)
            store.Remove(kSecretKey);
        write(kHexKey, L"");
        // A null value deletes the key.
        if (wasKept)
            write(kKeptKey, nullptr);
        return written;
    }
    if (store.Available() && store.Write(kSecretKey, kavo::ToNarrow(password.GetString(), CP_UTF8))) {
        write(kHexKey, L"");
        write(kKeptKey, kInKeyring);
        return written;
    }
    kavo::MakeOwnerOnly(kavo::NativePath(iniPath));
    write(kHexKey, EncodeHexText(password));
    // A marker left standing would make the next load prefer the keyring's old secret to this
    // text.
    if (wasKept)
        write(kKeptKey, nullptr);
    return written;
}
