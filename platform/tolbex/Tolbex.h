#pragma once

// The VMS client module: logins to video management servers, tours as XML
// text, channels put on wall screens. This stand-in acts on the simulated
// world's VMS servers: a login succeeds while the world's server at that
// address and port is online and the client holds a platform session; the
// login serves that session's user, and the server plays and tours only
// what his grants let him watch, on a server of his organisation. When the
// world takes the server down (or a test drops the login) the disconnect
// callback comes on the module's own thread and the login is gone. Calls
// are safe from any thread.

#include <cstdint>

// Results: 0 or a positive handle on success, negative on failure.
inline constexpr int TOLBEX_E_NOT_INIT = -1;
inline constexpr int TOLBEX_E_PARAM = -2;
inline constexpr int TOLBEX_E_CONNECT = -3;
inline constexpr int TOLBEX_E_HANDLE = -4;
// The login's user may not do that: no platform session to log in for, a
// server not in his organisation, a channel he may not watch.
inline constexpr int TOLBEX_E_NO_RIGHT = -5;

// Called on the module's thread with the login that was lost.
using TolbexDisconnectCallback = void (*)(const char* address, int port, int handle, void* user);
// Messages of a server (tour states); called on the module's thread.
using TolbexMessageCallback = void (*)(int handle, const char* text, void* user);

int TOLBEX_Init();
void TOLBEX_CleanUp();
// A handle above 0, the server's login value in *value; negative on failure.
int TOLBEX_Login(const char* address, int port, int* value);
int TOLBEX_Logout(int handle);
int TOLBEX_SetDisconnectCallback(int handle, TolbexDisconnectCallback callback, void* user);
int TOLBEX_SetMessageCallback(int handle, TolbexMessageCallback callback, void* user);
// The tour-plan file at path, read and kept by the server, which from then
// on runs it on its wall screens with the entries' dwell times; the file
// counts a device's channels from 1. A file that is no tour is refused
// (TOLBEX_E_PARAM), a tour naming a channel the login's user may not watch
// too (TOLBEX_E_NO_RIGHT); the server then keeps its old tour.
int TOLBEX_SendTourXML(int handle, const char* path);
// The tour the login's server runs: the server's number of it (each tour it
// takes gets the next; 0 when it runs none, or after a stop) and the handle
// of the login that sent it, live or not.
struct TOLBEX_TourState
{
    int32_t number;
    int32_t sender;
};
int TOLBEX_GetTourState(int handle, TOLBEX_TourState* state);
// Ends the tour of that number when the login's server runs it: its screens
// no longer show what the tour put there. 0 also when the server runs it no
// more (another tour, or none, runs): a tour of another number is left.
int TOLBEX_StopTour(int handle, int number);
// The device a channel is played from, as the organisation delivers it
// (260 bytes): the maker tag, then its connection fields.
struct TOLBEX_DevInfo
{
    char vendor[64];
    char address[64];
    int32_t port;
    char text2[64];
    char text3[64];
};
static_assert(sizeof(TOLBEX_DevInfo) == 260);

// Adds the device's channel (its number on the device, from 0) to the
// output (screen index from 0) of the server, as play number sequence; window and stream are the server's
// choice (-1, 0). The device is found by its address and port; a channel the
// login's user may not watch is refused (TOLBEX_E_NO_RIGHT).
int TOLBEX_StartRealPlay(int handle, const TOLBEX_DevInfo* device, int channel, int output, int window, int stream,
                         int sequence);
// Takes the play of that sequence, device, channel and output off its
// output, when this login started it or the login that did is gone; with no
// device and channel -1, every such play of the server. Another live login's
// play is left as it runs.
int TOLBEX_StopRealPlay(int handle, const TOLBEX_DevInfo* device, int channel, int output, int window, int sequence);
