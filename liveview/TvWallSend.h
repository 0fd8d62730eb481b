#pragma once

// What the live-view panel decides when it sends its windows to TV walls:
// the screen targets, how the windows are shared among them, when a stream
// event re-sends, and the maker code of a device.

#include <cstddef>
#include <vector>

// One screen of a wall as the panel keeps it (68 bytes, also the element of
// the chosen targets).
struct tagTvWallTarget
{
    char serverId[32];        // its numeric value is the target id of request 901
    int screen;               // within the wall, from 0
    int value1;               // the screen record's two values
    int value2;
    int posX;                 // the address text "x:y" of the screen, split
    int posY;
    int handles[4];           // button and picture handles owned by the entry
};
static_assert(sizeof(tagTvWallTarget) == 68, "a screen target is 68 bytes");

// The number of windows each target gets, in target order: windows / targets
// each, the first windows % targets one more. Empty without targets.
std::vector<int> SplitTvWallShares(int windows, int targets);

// Whether a stream event of that window re-sends: never without a follow
// mode (below 0); in mode 0 only for the followed window; else always.
bool FollowRuleSends(int followMode, int followedWnd, int window);

// Whether the follow state has anything to send to.
bool HasTvWallTargets(int followMode, int followedWnd, size_t targetCount);

// Maker code of a device's maker tag; 0 for any other tag.
int TvWallMakerCode(const char* tag);

// "x:y" split at its first colon into two numbers (0 for a missing part).
void SplitScreenPosition(const char* text, int* x, int* y);
