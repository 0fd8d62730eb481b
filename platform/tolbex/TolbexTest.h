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
// The text of the last tour file the server took.
std::string TolbexLastTour(const std::string& serverId);
// Puts the screens in step with the tours now (the module's thread does it
// on each of its passes); tests call it after stepping the world's clock.
void TolbexRunTours();
