#pragma once

// Test API of the VMS client stand-in.

#include <string>
#include <vector>

// Drops the login as a lost connection would: the disconnect callback comes
// on the module's thread. False for an unknown handle.
bool TolbexInjectDrop(int handle);
// Handles of the logins that are live now.
std::vector<int> TolbexLiveLogins();
// What the screen (from 1) of the world's server shows, in rotation order.
std::vector<std::string> TolbexScreenContent(const std::string& serverId, int screen);
// The last tour text sent to the server.
std::string TolbexLastTour(const std::string& serverId);
