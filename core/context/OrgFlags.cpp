/*
 * Defines the organisation load's flags and its count, all starting unset.
 */
#include "core/context/OrgFlags.h"

std::atomic<bool> orgLoaded{false};
std::atomic<bool> firstOrgDone{false};
std::atomic<bool> grantsInDoubt{false};
std::atomic<int> organisationFillsRunning{0};
