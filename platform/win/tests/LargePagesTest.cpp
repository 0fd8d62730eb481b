#include "platform/win/LargePages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct tagTunablesCase
{
    const char* tunables;
    const char* mode;
    std::optional<std::string> restartWith;
};

TEST(LargePages, RestartsOnlyWhereLargePagesComeOnRequestAndNoneWereChosen)
{
    const tagTunablesCase cases[] = {
        {nullptr, "always [madvise] never", "glibc.malloc.hugetlb=1"},
        {"", "always [madvise] never", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.tcache_count=0", "always [madvise] never",
         "glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1"},
        // Chosen already: by the restart itself, or turned off by whoever started the program.
        {"glibc.malloc.hugetlb=1", "always [madvise] never", std::nullopt},
        {"glibc.malloc.top_pad=0:glibc.malloc.hugetlb=0", "always [madvise] never", std::nullopt},
        // Given to every program anyway, never given, or no such system setting.
        {nullptr, "[always] madvise never", std::nullopt},
        {nullptr, "always madvise [never]", std::nullopt},
        {nullptr, "", std::nullopt},
    };
    for (const tagTunablesCase& c : cases)
        EXPECT_EQ(LargePageTunables(c.tunables, c.mode), c.restartWith)
            << (c.tunables ? c.tunables : "(unset)") << " / " << c.mode;
}

} // namespace
