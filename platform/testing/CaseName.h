#pragma once

// Readable names for the cases of a table test. A case type gets a PrintTo
// that says what the case is; failed assertions print it, and PrintedName
// turns it into the case's test name (ctest lists it), so a table never
// shows up as memory bytes or bare indexes.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kavo::test {

// Letters, digits and underscores of text; every other run of characters
// becomes one underscore, a minus before a digit "m", other bytes their hex.
std::string CaseName(std::string_view text);
// Wide text of a case as UTF-8, for its PrintTo; null as "null".
std::string Utf8(const wchar_t* text);

// The name generator of INSTANTIATE_TEST_SUITE_P: the printed case, as a name.
struct PrintedName
{
    template <class Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const
    {
        return CaseName(testing::PrintToString(info.param));
    }
};

} // namespace kavo::test
