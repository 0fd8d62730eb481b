#pragma once

// Window-free rules of the alarm output page: where the CDS check boxes go
// and how the page grows with them, the TV-wall target its OK hands back,
// and the VMS address between its text and its number.

#include "alarm/engine/AlarmRecords.h"
#include "platform/win/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>

// The check box of the n-th CDS server (n from 0), in page pixels.
CRect CdsBoxRect(int n);

// The page's layout for the bottom of its last CDS box (0 without boxes)
// and the VMS combo's height.
struct tagOutPageLayout
{
    int extra = 0;          // how far the boxes reach below the page's normal height
    int width = 430;
    int height = 392;
    CRect tvCell;           // the TV-wall cell
    CRect lists;            // both target lists
    int buttonsY = 325;     // Add, Del, OK, Cancel, 54 x 23
};
tagOutPageLayout OutPageLayout(int lastBoxBottom, int comboHeight);
// Left edges of Add, Del, OK and Cancel.
constexpr int kOutPageButtonX[4] = {91, 155, 219, 283};

// The TV-wall target of the page's OK: only with a chosen VMS session and a
// screen number of 1 or more; the target names screen number - 1.
std::optional<tagRelateTvWall> MakeTvWallTarget(bool vmsChosen, uint32_t address, int screenNumber);

// A dotted IPv4 text as a number in host order; 0 for anything else.
uint32_t ParseIpv4(const std::string& text);
// A host-order address as dotted text.
std::string Ipv4Text(uint32_t address);
