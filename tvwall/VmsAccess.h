#pragma once

// What of the VMS servers and their tours the logged-in user may use. The
// tour-plan file of a VMS is one for every user of the station: a row of a
// channel he may not watch live is another user's, kept as it stands and
// neither shown to him nor sent by him. He works only with the VMS servers of
// his organisation whose walls he may use, and a row on a screen of its walls
// that the platform withholds from him is sent by none of his tours.

#include "tvwall/VmsSchemeStore.h"

#include <functional>

class CFLServer;
class COrganizationDirectory;

// The row's device is in the directory and he may watch the row's channel
// live (an IP camera as a whole).
bool MayWatchTourEntry(COrganizationDirectory& directory, const tagVmsLinkChannel& entry);
// A VMS server of his organisation at that address and port (any port for
// -1) whose walls he may use; null when none.
const CFLServer* FindOwnVms(COrganizationDirectory& directory, const char* ip, int port);
bool IsOwnVms(COrganizationDirectory& directory, const char* ip, int port);
// A screen (from 1) of the walls of his VMS at that address and port that he
// may put video on, by the rule a direct send to it follows.
bool MayUseVmsScreen(COrganizationDirectory& directory, const char* ip, int port, int screen);

struct tagTourAccess
{
    std::function<bool(const tagVmsLinkChannel& entry)> mayWatch;
    std::function<bool(const char* ip, int port)> mayUseVms;
    std::function<bool(const char* ip, int port, int screen)> mayUseScreen;
};

// Sends the tour file to the VMS at that address through the request door,
// which asks again that the server, every screen and every channel of the
// file are his.
int SendOwnTour(const char* ip, int port, int handle, const char* path);

// The logged-in user's, asked of the context's directory at each call;
// without a directory nothing is his.
tagTourAccess DirectoryTourAccess();
