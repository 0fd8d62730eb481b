#pragma once

#include "platform/win/CString.h"
#include "platform/win/detail/FileSyncer.h"

#include <filesystem>
#include <random>
#include <string>

// A fresh folder under the system's temporary folder, removed with the test.
class CTempFolder
{
public:
    CTempFolder()
    {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() / ("shell_test_" + std::to_string(random()));
        std::filesystem::create_directories(m_path);
    }
    ~CTempFolder()
    {
        // What the test wrote lands before the folder goes, not in a folder gone.
        kavo::win::detail::WaitAllLanded();
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The folder as the program folder is given: ending with its separator.
    CString Folder() const { return CString((m_path.string() + "/").c_str()); }

private:
    std::filesystem::path m_path;
};
