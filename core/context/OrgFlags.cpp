#include "core/context/OrgFlags.h"

std::atomic<bool> orgLoaded{false};
std::atomic<bool> firstOrgDone{false};
