#pragma once

#include "core/context/RequestRules.h"

#include <optional>
#include <string>
#include <vector>

// An alarm forward's Tunnel text (an alarm report or its confirmation) as
// the request door reads it: the receiver it goes to and the alarm's source,
// both seen by the user, then each channel the report links, watched live.
// A confirmation of every alarm names no source, and an entry of a linked
// channel whose device left the organisation names none. Null for a text
// that is no alarm forward.
std::optional<std::vector<tagSourceNeed>> ReadForwardText(int receiver, const std::string& text);
