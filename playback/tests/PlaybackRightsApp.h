#pragma once

#include "core/roles/WindowRights.h"
#include "platform/win/WinApp.h"

// The application object as the playback window asks it for the logged-in
// user's rights: an administrator's, every right, unless a test takes them.
class CPlaybackRightsApp : public CWinApp, public IUserRightsApp
{
public:
    bool allRights = true;
    bool HasUserRight(int) const override { return allRights; }
    bool HasAllRights() const override { return allRights; }
};
