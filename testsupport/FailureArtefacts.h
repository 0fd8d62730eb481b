#pragma once

// Pictures a test takes of its windows for a person to look at are written
// under "artefacts" of the folder the test runs in only when that test fails:
// a passing run leaves nothing behind.

#include <gtest/gtest.h>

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
            const std::filesystem::path folder = std::filesystem::current_path() / "artefacts";
            std::filesystem::create_directories(folder);
            for (const auto& [name, write] : m_pending)
                write(folder / name);
        }
        m_pending.clear();
    }

private:
    std::vector<std::pair<std::string, Writer>> m_pending;
};

} // namespace kavo::test
