#pragma once

// Pictures a test takes of its windows for a person to look at are written
// only when that test fails, in a folder named after the test under
// "artefacts" of the folder the runner started the test program in (ctest:
// build/tests/artefacts), and the test's output names them: a passing run
// leaves nothing behind, and two failing tests never write one file.

#include "platform/testing/OwnFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kavo::test {

class CFailureArtefacts : public ::testing::EmptyTestEventListener
{
public:
    using Writer = std::function<void(const std::filesystem::path&)>;

    // `write` is called with the picture's path if the running test fails.
    static void Keep(const std::string& name, Writer write)
    {
        // Google Test owns the listener once appended.
        static CFailureArtefacts* const listener = [] {
            auto* made = new CFailureArtefacts;
            ::testing::UnitTest::GetInstance()->listeners().Append(made);
            return made;
        }();
        listener->m_pending.emplace_back(name, std::move(write));
    }

    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        if (test.result()->Failed() && !m_pending.empty()) {
            std::string testName = std::string(test.test_suite_name()) + "." + test.name();
            for (char& c : testName)
                if (c == '/')
                    c = '_';
            const std::filesystem::path folder = ArtefactsFolder() / testName;
            std::filesystem::create_directories(folder);
            for (const auto& [name, write] : m_pending) {
                write(folder / name);
                std::printf("Kept for a person to look at: %s\n", (folder / name).c_str());
            }
        }
        m_pending.clear();
    }

private:
    std::vector<std::pair<std::string, Writer>> m_pending;
};

} // namespace kavo::test
