// The language files: a program folder whose chosen language's file holds
// the bytes is started as the program starts (the language chosen from
// "KSoft_Config.ini", the file checked and, when unusable, moved aside
// whole), and every key of its texts is looked up: a text comes back at most
// 299 characters long, with no "#".

#include "fuzz/support/FuzzFolder.h"

#include "core/language/InitLanguage.h"

#include "platform/win/DamagedFile.h"
#include "platform/win/FileApi.h"
#include "platform/win/Profile.h"

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr DWORD kListChars = 1 << 16;
constexpr int kKeysLooked = 64;

void Check(const CString& text, const wchar_t* key)
{
    if (text.GetLength() > CInitLanguage::kMaxTextLength && text != key)
        kavo::fuzz::Lost("a translation is longer than a text may be");
    if (text != key && text.Find(L'#') >= 0)
        kavo::fuzz::Lost("a translation keeps a \"#\"");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool prepared = [] {
        kavo::fuzz::Write("KSoft_Config.ini", std::string("[Interface]\r\nSolution=3\r\n"));
        kavo::fuzz::Write("Language/English.ini", std::string("\xEF\xBB\xBF[String]\r\nSystem Prompt=System Prompt\r\n"));
        // What is kept aside is told nowhere in a run.
        kavo::SetDamagedFileNotice([](const std::filesystem::path&, const std::filesystem::path&) {});
        return true;
    }();
    (void)prepared;
    const CString file = kavo::WidePath(kavo::fuzz::Write("Language/Italian.ini", data, size));
    kavo::FlushProfileCache();
    CInitLanguage* language = CInitLanguage::GetInstance();
    language->InitFromConfig(kavo::WidePath(kavo::fuzz::Folder()) + L"/");
    // A file moved aside keeps every byte; one that could not be moved stays.
    for (const tagUnusableLanguageFile& unusable : language->SetAsideUnusableFiles()) {
        const bool whole = unusable.keptAs.IsEmpty() || kavo::fuzz::Read(kavo::NativePath(unusable.keptAs)) ==
                                                            std::string(reinterpret_cast<const char*>(data), size);
        if (!whole)
            kavo::fuzz::Lost("a language file moved aside lost bytes");
    }
    for (const wchar_t* key : {L"System Prompt", L"", L"#", L"String"})
        Check(language->GetText(key), key);
    std::vector<wchar_t> keys(kListChars);
    const DWORD read = GetPrivateProfileStringW(L"String", nullptr, L"", keys.data(), kListChars, file);
    // The first keys only: each lookup reads the file.
    int looked = 0;
    for (DWORD at = 0; at < read && keys[at] && looked < kKeysLooked; ++looked) {
        Check(language->GetText(&keys[at]), &keys[at]);
        at += static_cast<DWORD>(std::wcslen(&keys[at])) + 1;
    }
    // A fresh object for the next input: the texts kept are those of this one.
    CInitLanguage::DeleteInstance();
    std::error_code ignored;
    std::filesystem::remove(kavo::fuzz::Folder() / "Language" / "Italian.ini.bad", ignored);
    std::filesystem::remove(kavo::fuzz::Folder() / "Language" / "Italian.ini", ignored);
    return 0;
}
