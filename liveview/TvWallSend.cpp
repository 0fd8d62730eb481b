/*
 * Pure decisions for sending windows to TV walls, with no state kept between calls. It shares
 * windows among targets, tells from the follow mode whether there is something to send, and turns
 * maker tags and position texts into numbers.
 */
#include "liveview/TvWallSend.h"

#include <cstdlib>
#include <cstring>

namespace {

struct tagMaker
{
    const char* tag;
    int code;
};

constexpr tagMaker kMakers[] = {
    {"dahua", 1}, {"hik", 2}, {"blue", 3}, {"axdh", 4}, {"axhk", 5}, {"dali", 6},
    {"zl", 8},    {"xm", 9},  {"bk", 10},  {"qy", 11},  {"tvt", 12},
};

} // namespace

std::vector<int> SplitTvWallShares(int windows, int targets)
{
    std::vector<int> shares;
    if (targets <= 0 || windows < 0)
        return shares;
    // With 7 windows and 3 targets the shares are 3, 2, 2, which add up to 7 again.
    for (int i = 0; i < targets; ++i)
        shares.push_back(windows / targets + (i < windows % targets ? 1 : 0));
    return shares;
}

bool FollowRuleSends(int followMode, int followedWnd, int window)
{
    if (followMode < 0)
        return false;
    return followMode != 0 || window == followedWnd;
}

bool HasTvWallTargets(int followMode, int followedWnd, size_t targetCount)
{
    return followMode >= 0 && targetCount > 0 && (followMode != 0 || followedWnd >= 0);
}

int TvWallMakerCode(const char* tag)
{
    if (!tag)
        return 0;
    for (const tagMaker& maker : kMakers)
        if (std::strcmp(maker.tag, tag) == 0)
            return maker.code;
    return 0;
}

void SplitScreenPosition(const char* text, int* x, int* y)
{
    *x = 0;
    *y = 0;
    if (!text)
        return;
    *x = std::atoi(text);
    // atoi stops at the colon, so "2:3" gives x 2 and y 3.
    if (const char* colon = std::strchr(text, ':'))
        *y = std::atoi(colon + 1);
}
