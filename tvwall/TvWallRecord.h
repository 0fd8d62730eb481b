#pragma once

// One TV wall as the TV-wall windows hold it: the picture, the title and the
// screens by their key ("order"), each with its place on the picture and the
// window's own button. Walls are held by their key ("order") too.

#include "platform/win/CString.h"

#include <map>

class CVmsChannelButton;

struct TvWallScreen
{
    char sid[32] = {};   // the screen's server; as a decimal number the receiver of 901
    int index = 0;       // output index on that server, from 0
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    CString name;
    CVmsChannelButton* button = nullptr;
};

struct TvWallRecord
{
    char pic[256] = {};
    char title[32] = {};
    int picWidth = 0;
    int picHeight = 0;
    std::map<int, TvWallScreen> screens;
};

using TvWallMap = std::map<int, TvWallRecord>;
