#pragma once

// Helpers of the recording-plan tests: a scratch program folder with the plan
// files, and waits on the service's threads bounded in real time.

#include "platform/testing/Pump.h"
#include "platform/win/Clock.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <unistd.h>

namespace recordplan_test {

class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string& name)
        : m_path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path / "admin" / "xml");
    }
    ~ScratchFolder() { std::filesystem::remove_all(m_path); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The folder as the program folder is given: with its trailing separator.
    std::wstring Folder() const { return m_path.wstring() + L"/"; }
    void Write(const std::string& relative, const std::string& text) const
    {
        std::filesystem::create_directories((m_path / relative).parent_path());
        std::ofstream(m_path / relative, std::ios::binary | std::ios::trunc) << text;
    }

private:
    std::filesystem::path m_path;
};

// Waits until pred holds, stepping the frozen clock by stepMs between looks
// (0: the clock is left alone); false when only a hang would have kept it.
// Each step gives the service's threads a millisecond to notice it (the
// layer's waits look at a frozen clock every 2 ms), so the clock does not run
// ahead of them.
inline bool WaitUntil(const std::function<bool()>& pred, unsigned stepMs = 0)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kavo::test::kHangGuardMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        if (stepMs) {
            kavo::CClock::Advance(stepMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            std::this_thread::yield();
        }
    }
    return true;
}

// Steps the frozen clock count times by stepMs, the same way.
inline void StepClock(int count, unsigned stepMs)
{
    for (int i = 0; i < count; ++i) {
        kavo::CClock::Advance(stepMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace recordplan_test
