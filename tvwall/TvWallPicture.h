#pragma once

// What the TV-wall picture windows share (the send dialog's wall, the tour
// configuration's wall and the alarm pages' wall cells): the picture folder
// "vms" of the program folder, loading a wall's picture from it or asking
// the TV-wall server for it, the screen buttons laid over the picture by its
// scale, and whether a screen's server may be driven by this user.
// Interface thread.

#include "tvwall/TvWallRecord.h"

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <functional>
#include <memory>
#include <vector>

class CDC;
class CRect;
class CVmsChannelButton;
class CWnd;

using TvWallButtons = std::vector<std::unique_ptr<CVmsChannelButton>>;

// The folder, created when missing.
CString PrepareTvWallPictureFolder();
// "<folder>/<picture name>".
CString TvWallPicturePath(const CString& folder, const TvWallRecord& wall);
// The picture as a bitmap the caller owns; null when it cannot be read.
HBITMAP LoadTvWallPicture(const CString& path);
void DeleteTvWallPicture(HBITMAP* picture);
// The wall's picture from the folder in place of *picture; when the file is
// missing, or the name is not a plain file name, the old picture stays. True
// when a picture was read.
bool LoadTvWallPictureOf(const CString& folder, const TvWallRecord& wall, HBITMAP* picture);
// Request 904 for the wall's picture into the folder, for that requester
// kind. A name that is not a plain file name asks for nothing.
void RequestTvWallPicture(int wallKey, int requesterKind, const CStringA& serverUrl, const CStringA& serverUrl2,
                          const CString& folder, const char* pictureName);
// The picture's failure text, with the owner of the window as its parent.
void WarnTvWallPicture(CWnd* owner, LPCTSTR text);

// What an answer to request 904 did for the wall window.
enum TvWallPictureArrival : int
{
    TVWALL_PICTURE_FAILED,     // said over the owner: the owner's combo goes back
    TVWALL_PICTURE_STALE,      // for a wall no longer asked for: nothing changes
    TVWALL_PICTURE_GONE,       // the wall left the map: the request is confirmed
    TVWALL_PICTURE_LOADED,     // the picture replaces the old one: shown and confirmed
};
// The answer (wallKey, result) to the request for pendingWall: the wall's
// picture read from the folder into *picture.
TvWallPictureArrival TakeTvWallPicture(CWnd* owner, int wallKey, int result, int pendingWall, const TvWallMap& walls,
                                       const CString& folder, HBITMAP* picture);

// A hidden, disabled button per screen of every wall, child of the cell with
// its parent's font; each screen is given its button (null when none).
void MakeTvWallButtons(CWnd* cell, TvWallMap* walls, TvWallButtons* buttons, bool showLink);
void HideTvWallButtons(const TvWallButtons& buttons);
// Every screen's button of the wall, moved over the picture by its scale and
// shown when there is a picture, and unmarked; then `placed` for it.
void PlaceTvWallButtons(const CRect& client, HBITMAP picture, TvWallRecord* wall,
                        const std::function<void(TvWallScreen&, CVmsChannelButton&)>& placed);
// The picture scaled to fit the client and centred on white.
void PaintTvWallPicture(CDC* dc, const CRect& client, HBITMAP picture);

// The screen's server is in the directory, answers its state query with a
// state, is listed, and the user holds the right on the screen's output.
bool IsTvWallScreenUsable(const TvWallScreen& screen);
