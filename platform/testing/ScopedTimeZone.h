#pragma once

#include "platform/win/Time.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

// Fixes the process time zone for one test ("UTC", "Asia/Shanghai", ...) and
// restores the previous one afterwards.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        kavo::SetTimeZone(zone);
    }
    ~ScopedTimeZone()
    {
        kavo::SetTimeZone(m_old ? m_old->c_str() : nullptr);
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> m_old;
};
