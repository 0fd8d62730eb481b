#pragma once

#include "platform/win/WinTypes.h"

#include <vector>

// The volume bar of the local recordings page: a strip of 5-pixel pieces with
// 1-pixel gaps filled up to the volume, and the volume a click sets. Both
// scale in floating point (integer division would give 0 for any volume
// below the maximum). Window-free.
class CLocalVolumeBar
{
public:
    static constexpr int kMaxVolume = 65535;
    static constexpr COLORREF kFillColour = 0xBD7724;
    static constexpr RECT kDefaultRect = {933, 545, 992, 553};

    explicit CLocalVolumeBar(const RECT& rect = kDefaultRect) : m_rect(rect) {}

    const RECT& Rect() const { return m_rect; }
    bool Contains(POINT point) const;
    // Pixels of the bar's width the volume covers, truncated.
    int FilledWidth(int volume) const;
    // The pieces to fill for a volume, left to right.
    std::vector<RECT> Pieces(int volume) const;
    // The volume of a click at x inside the bar, truncated.
    int VolumeAt(int x) const;

private:
    RECT m_rect;
};
