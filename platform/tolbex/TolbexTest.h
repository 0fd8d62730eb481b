#pragma once

// Test API of the VMS client stand-in.

#include <functional>
#include <string>
#include <vector>

// Drops the login as a lost connection would: the disconnect callback comes
// on the module's thread. False for an unknown handle.
bool TolbexInjectDrop(int handle);
// Handles of the logins that are live now.
std::vector<int> TolbexLiveLogins();
// What the screen (from 1) of the world's server shows, in rotation order:
// "device:channel", the channel counted from 0 whatever put it there.
std::vector<std::string> TolbexScreenContent(const std::string& serverId, int screen);
// The text of the last tour file the server took.
std::string TolbexLastTour(const std::string& serverId);
// Puts the screens in step with the tours now (the module's thread does it
// on each of its passes); tests call it after stepping the world's clock.
void TolbexRunTours();

// A play started by TOLBEX_StartRealPlay and not stopped yet.
struct tagTolbexRealPlay
{
    int sequence = 0;
    int screen = 0;          // from 1
    std::string channel;     // "device:channel"
};
std::vector<tagTolbexRealPlay> TolbexRealPlays(const std::string& serverId);
// Called inside every TOLBEX_StopRealPlay (empty: none), so a test can see
// what its caller holds meanwhile.
void TolbexSetStopHook(std::function<void()> hook);
