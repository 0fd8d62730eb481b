#pragma once

// The tree's fake service, also answering channel alarms and stream rates:
// the state list's and the lamp panel's tests set them per channel.

#include "organisation/tests/TreeTestWorld.h"

#include <map>
#include <string>
#include <tuple>
#include <utility>

class CStateFakeDorvan : public CTreeFakeDorvan
{
public:
    std::map<std::tuple<std::string, int, int>, char> channelAlarms;
    std::map<std::pair<std::string, int>, int> rates;

    int GetChannelAlarmState(const char* id, int channel, int kind, char* state, int) override
    {
        auto it = channelAlarms.find({id, channel, kind});
        *state = it == channelAlarms.end() ? 0 : it->second;
        return 0;
    }
    int GetStreamRate(const char* id, int channel, int, int* value) override
    {
        auto it = rates.find({id, channel});
        if (it != rates.end())
            *value = it->second;
        return 0;
    }
};
