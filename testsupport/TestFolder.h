#pragma once

// A folder of one test's own under the system's temporary folder, named by
// process and test and removed with the test: tests run side by side (each
// in its own process under ctest) and must never share files on disk.

#include "platform/win/CString.h"
#include "platform/win/FileApi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

class CTestFolder
{
public:
    explicit CTestFolder(const std::string& prefix)
    {
        std::string name = prefix + "_" + std::to_string(::getpid());
        if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info())
            name += std::string("_") + test->test_suite_name() + "." + test->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(m_path, m_ignored);
        std::filesystem::create_directories(m_path);
    }
    ~CTestFolder() { std::filesystem::remove_all(m_path, m_ignored); }
    CTestFolder(const CTestFolder&) = delete;
    CTestFolder& operator=(const CTestFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The folder as the code under test takes it, without a trailing separator.
    CString Folder() const { return kavo::WidePath(m_path); }

private:
    std::filesystem::path m_path;
    std::error_code m_ignored;
};
