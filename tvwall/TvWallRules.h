#pragma once

// Window-free decisions of the TV-wall windows: how a wall picture and its
// screens fit a window, the picture request 904 and the names it may carry,
// the send dialog's interval and receiver rules, the model-name rules and the
// CDS dialog's layout.

#include "platform/dorvan/LogicMsg.h"
#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

// Requester kinds of request 904, echoed at offset 16 of its result.
enum TvWallPictureKind : int
{
    TVWALL_PICTURE_SEND = 1,
    TVWALL_PICTURE_GLOBAL_ALARM = 2,
    TVWALL_PICTURE_ALARM_OUT = 3,
    TVWALL_PICTURE_CONFIG = 4,
};

// The wall picture scaled to fit the client rectangle and centred.
struct tagTvWallFit
{
    float scale = 0.0f;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// A picture of w x h in the client rectangle; all zero for an empty picture.
tagTvWallFit FitTvWallPicture(const RECT& client, int w, int h);
// A screen at (x, y) of width x height picture pixels, placed by the same fit.
RECT PlaceTvWallScreen(const RECT& client, int w, int h, int x, int y, int width, int height);

// A picture name from the wall list names the file written into the picture
// folder: no separators, no ":", no "..", not empty and under 256 bytes.
bool IsSafeTvWallPictureName(const char* name);

// Request 904 for the wall's picture, or false (nothing built) when the name
// is refused or the local path does not fit its field.
bool MakeTvWallPictureRequest(int wallKey, int kind, const char* serverUrl, const char* serverUrl2,
                              const char* pictureName, const std::string& localPath, tagLogicMsg* request);

// Windows per screen: windows / screens each, the first windows % screens one more.
std::vector<int> SplitScreenShares(int windows, int screens);

// "Accede round" interval: digits only (empty counts as 0), 10 to 3600.
bool CheckSendInterval(const std::string& text, int* value);

// The receiver of request 901: the screen's sid as a decimal number; false
// for any other text (such a screen is skipped, not sent to receiver 0).
bool ReadScreenReceiver(const char* sid, int* receiver);

enum ModelNameResult : int
{
    MODEL_NAME_OK = 0,
    MODEL_NAME_QUOTE,    // "Model name can't use maohao!"
    MODEL_NAME_EMPTY,    // "You must input Model name!"
    MODEL_NAME_TOO_LONG, // "The Model name is too long!"
};
// Leading spaces are dropped (trailing ones stay); the ANSI name goes to out.
ModelNameResult CheckModelName(const std::wstring& text, std::string* ansiName);
// "Model1", "Model2", ...: the first whose name the predicate does not find.
template <typename Exists>
std::wstring ProposeModelName(const std::wstring& prefix, Exists exists)
{
    for (int n = 1;; ++n) {
        std::wstring name = prefix + std::to_wstring(n);
        if (!exists(name))
            return name;
    }
}

// CDS dialog: the k-th check box (two columns, rows 30 pixels apart) and the
// dialog's height and button row for the bottom of the last box (0 when none).
RECT CdsCheckBoxRect(int k);
struct tagCdsDialogLayout
{
    int width = 430;
    int height = 212;
    int buttonTop = 145;
};
tagCdsDialogLayout CdsDialogLayout(int lastBottom);
