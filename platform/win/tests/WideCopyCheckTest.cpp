// In a build with AddressSanitizer a wide copy past its buffer is reported
// as a byte copy is; other builds have nothing to check here.

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Sizes the compiler cannot see, so the copies are made at run time.
volatile std::size_t g_room = 4;
volatile std::size_t g_count = 5;

TEST(WideCopyCheck, ACopyPastItsBufferIsReported)
{
    if (!kAddressSanitizer)
        GTEST_SKIP() << "only a build with AddressSanitizer checks copies";
    const wchar_t text[] = L"12345678";
    const struct
    {
        const char* name;
        void (*copy)(wchar_t* to, const wchar_t* from);
    } copies[] = {
        {"wmemcpy", [](wchar_t* to, const wchar_t* from) { std::wmemcpy(to, from, g_count); }},
        {"wmemmove", [](wchar_t* to, const wchar_t* from) { std::wmemmove(to, from, g_count); }},
        {"wmemset", [](wchar_t* to, const wchar_t*) { std::wmemset(to, L'x', g_count); }},
        {"wcscpy", [](wchar_t* to, const wchar_t* from) { std::wcscpy(to, from); }},
        {"wcsncpy", [](wchar_t* to, const wchar_t* from) { std::wcsncpy(to, from, g_count); }},
    };
    for (const auto& c : copies) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(
            {
                std::unique_ptr<wchar_t[]> room(new wchar_t[g_room]);
                c.copy(room.get(), text);
            },
            "heap-buffer-overflow");
    }
}

} // namespace
