#pragma once

// What the TV-wall picture windows share: the picture folder "vms" of the
// program folder, loading a wall's picture from it, and whether a screen's
// server may be driven by this user. Interface thread.

#include "tvwall/TvWallRecord.h"

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

// The folder, created when missing.
CString PrepareTvWallPictureFolder();
// "<folder>/<picture name>".
CString TvWallPicturePath(const CString& folder, const TvWallRecord& wall);
// The picture as a bitmap the caller owns; null when it cannot be read.
HBITMAP LoadTvWallPicture(const CString& path);
void DeleteTvWallPicture(HBITMAP* picture);
// The screen's server is in the directory, answers its state query with a
// state, is listed, and the user holds the right on the screen's output.
bool IsTvWallScreenUsable(const TvWallScreen& screen);
// The state query of the screen's server; 0 when offline or unknown.
int TvWallServerState(const TvWallScreen& screen);
