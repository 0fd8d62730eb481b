#pragma once

// While it lives the desktop shows a task bar, or none, whatever the screen
// the test runs on: the finder installed before it comes back at its end.

#include "platform/win/AppBar.h"

#include <utility>

namespace kavo::test {

class CScopedTaskBar
{
public:
    explicit CScopedTaskBar(bool shown)
        : m_previous(InstallTaskBarFinder([shown](RECT*, UINT*) { return shown; }))
    {
    }
    ~CScopedTaskBar() { InstallTaskBarFinder(std::move(m_previous)); }
    CScopedTaskBar(const CScopedTaskBar&) = delete;
    CScopedTaskBar& operator=(const CScopedTaskBar&) = delete;

private:
    TaskBarFinder m_previous;
};

} // namespace kavo::test
