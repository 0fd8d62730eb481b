/*
 * Turns two lists joined by "&" into pairs of channel and state, matched by position.
 */
#include "alarm/centre/IdmsChannelStates.h"

#include <cstdlib>
#include <string>

namespace {

std::vector<std::string> SplitAmpersands(const char* text)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char* c = text; *c; ++c) {
        if (*c == '&') {
            parts.push_back(part);
            part.clear();
        } else {
            part += *c;
        }
    }
    // The last part has no "&" after it. An empty text thus gives one empty part, and "1&&3" gives
    // "1", "" and "3", which keeps later positions aligned.
    parts.push_back(part);
    return parts;
}

bool ReadNumber(const std::string& text, int* value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const long number = std::strtol(text.c_str(), &end, 10);
    // Digits followed by anything else, as in "12a", are refused.
    if (*end != '\0')
        return false;
    *value = static_cast<int>(number);
    return true;
}

} // namespace

std::vector<IdmsChannelState> ParseIdmsChannelStates(const char* channels, const char* states)
{
    std::vector<IdmsChannelState> pairs;
    if (!channels || !states)
        return pairs;
    const std::vector<std::string> channelParts = SplitAmpersands(channels);
    const std::vector<std::string> stateParts = SplitAmpersands(states);
    for (size_t i = 0; i < channelParts.size() && i < stateParts.size(); ++i) {
        IdmsChannelState entry;
        // A bad number drops its own pair only.
        if (ReadNumber(channelParts[i], &entry.channel) && ReadNumber(stateParts[i], &entry.state))
            pairs.push_back(entry);
    }
    return pairs;
}
