#pragma once

// A throw-away program folder for the language tests: "Language/<name>.ini"
// and "KSoft_Config.ini" written as UTF-8, and the language object pointed at
// it for the test's lifetime.

#include "core/language/InitLanguage.h"
#include "platform/win/Profile.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

class CLangTestFolder
{
public:
    CLangTestFolder()
    {
        static std::atomic<int> serial{0};
        m_dir = std::filesystem::temp_directory_path() /
                ("kavo_lang_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
        std::filesystem::create_directories(m_dir / "Language");
    }
    ~CLangTestFolder()
    {
        // The language object outlives the folder: point it at no folder and
        // English, so the texts it kept from here go at once and the next test
        // reads the English wording (the object looks at a file once a second).
        CInitLanguage* language = CInitLanguage::GetInstance();
        language->Init(L"");
        language->SetLanguage(2);
        kavo::FlushProfileCache();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    CLangTestFolder(const CLangTestFolder&) = delete;
    CLangTestFolder& operator=(const CLangTestFolder&) = delete;

    // The folder with its trailing separator, as the language object takes it.
    CString Base() const { return CString((m_dir.string() + "/").c_str()); }

    void WriteLanguage(const std::string& name, const std::string& body) const
    {
        Write(m_dir / "Language" / (name + ".ini"), body);
    }
    void WriteConfig(const std::string& body) const { Write(m_dir / "KSoft_Config.ini", body); }

    // Points the process-wide language object at this folder and language.
    void Select(int code) const
    {
        CInitLanguage* language = CInitLanguage::GetInstance();
        language->SetSectionName(L"Interface");
        language->Init(Base());
        language->SetLanguage(code);
    }

private:
    static void Write(const std::filesystem::path& path, const std::string& body)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << body;
        kavo::FlushProfileCache();
    }

    std::filesystem::path m_dir;
};
