/*
 * Turns the kind and live state of a device or channel into an icon index by scanning a constant
 * table. The two entry points only reduce a type text to a kind number and pass the state on to
 * the shared lookup, so a new state or icon is a change to the table and not to the code. A null
 * type text is answered before the table is consulted.
 */
#include "organisation/tree/TreeImages.h"

#include <cstring>

namespace {

// An offline row matches whatever the play and record states.
constexpr int kAny = -1;

// Columns are kind, online, playing, recording, image. No two rows match the same state, so their
// order does not matter.
constexpr tagTreeImageRow TreeImageTable[] = {
    {1, 1, 1, 0, 15}, {1, 1, 1, 1, 23}, {1, 1, 0, 1, 22}, {1, 1, 0, 0, 14},
    {1, 1, 2, 1, 22}, {1, 1, 2, 0, 14}, {1, 0, kAny, kAny, 16},
    {2, 1, 1, 0, 0},  {2, 1, 1, 1, 32}, {2, 1, 0, 1, 32}, {2, 1, 0, 0, 0},
    {2, 1, 2, 1, 32}, {2, 1, 2, 0, 0},  {2, 0, kAny, kAny, 1},
    {3, 1, 1, 0, 3},  {3, 1, 1, 1, 25}, {3, 1, 0, 1, 24}, {3, 1, 0, 0, 2},
    {3, 1, 2, 1, 24}, {3, 1, 2, 0, 2},  {3, 0, kAny, kAny, 2},
    {4, 1, 1, 0, 11}, {4, 1, 1, 1, 29}, {4, 1, 0, 1, 28}, {4, 1, 0, 0, 10},
    {4, 1, 2, 1, 28}, {4, 1, 2, 0, 10}, {4, 0, kAny, kAny, 10},
    {5, 1, 1, 0, 13}, {5, 1, 1, 1, 31}, {5, 1, 0, 1, 30}, {5, 1, 0, 0, 12},
    {5, 1, 2, 1, 30}, {5, 1, 2, 0, 12}, {5, 0, kAny, kAny, 12},
};

// Type texts are fixed 32-byte fields: never read past them.
bool TypeIs(const char* type, const char* expected)
{
    return std::strncmp(type, expected, 32) == 0;
}

} // namespace

int LookUpTreeImage(int kind, int online, int playing, int recording)
{
    for (const tagTreeImageRow& row : TreeImageTable) {
        if (row.kind != kind || row.online != online)
            continue;
        // For example kind 4, online, playing 1, recording 1 passes over {4, 1, 1, 0, 11} and
        // takes 29 from the next row; kind 4 offline gives 10 whatever the other two are.
        if (online == 0 || (row.playing == playing && row.recording == recording))
            return row.image;
    }
    return -1;
}

int GetDeviceImage(int recording, int playing, int online, const char* deviceType)
{
    if (deviceType == nullptr)
        return 1;
    return LookUpTreeImage(TypeIs(deviceType, "IPC") ? 1 : 2, online, playing, recording);
}

int GetChannelImage(int recording, int playing, int online, const char* channelType)
{
    if (channelType == nullptr)
        return 2;
    int kind = 3;
    if (TypeIs(channelType, "2"))
        kind = 4;
    else if (TypeIs(channelType, "3"))
        kind = 5;
    return LookUpTreeImage(kind, online, playing, recording);
}
