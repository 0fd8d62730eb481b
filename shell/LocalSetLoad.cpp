/*
 * Works out which split counts the start-screen box offers and which monitor entry is selected.
 */
#include "shell/LocalSetLoad.h"

#include "shell/ConfigFile.h"

std::vector<int> StartScreenChoices(int maxScreen)
{
    const bool limited = maxScreen >= 1 && maxScreen <= 99;
    std::vector<int> choices;
    for (int count : kSplitCounts) {
        if (!limited || count <= maxScreen)
            choices.push_back(count);
    }
    // When the limit lies below every count, 1 is still offered, so the list is never empty.
    if (choices.empty())
        choices.push_back(1);
    return choices;
}

int MonitorEntry(int setting, int monitorCount)
{
    return setting >= 0 && setting <= monitorCount ? setting : 0;
}
