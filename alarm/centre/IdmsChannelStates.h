#pragma once

#include <vector>

// Event 808 names channels and their states in two "&"-joined lists of
// "%d" numbers, pair by pair.
struct IdmsChannelState
{
    int channel = 0;
    int state = 0;
};

// The pairs in list order; a pair whose channel or state is not a number is
// skipped, and the longer list's extra entries are ignored.
std::vector<IdmsChannelState> ParseIdmsChannelStates(const char* channels, const char* states);
