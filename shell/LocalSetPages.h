#pragma once

#include "platform/win/WinTypes.h"

#include <span>

// One row of a local settings page: its label (null: none) and the controls
// that follow each other on it. A control id of 0 is a text of the row made
// by the dialog (the inline labels and unit texts); a unit text sits right
// after its input.
struct tagLocalSetItem
{
    int id;
    LPCTSTR text;
    bool unit;
};

struct tagLocalSetRow
{
    int page;
    LPCTSTR label;
    tagLocalSetItem items[5];
};

std::span<const tagLocalSetRow> LocalSetRows();

// The page's tab texts in order (English keys). The Others page has a key
// of its own: "Others" is the bottom bar's system menu too, with other words.
inline constexpr LPCTSTR kLocalSetTabs[] = {L"RecordConfig", L"DisplayConfig", L"SystemConfig",
                                            L"OtherConfig",  L"ScreenOut",     L"About"};
inline constexpr int kLocalSetPageCount = 6;

// Row placement: labels at x 10 from y 61, inputs at x 150 from y 56, rows
// 40 pixels apart (50 on page 4).
inline constexpr int kLocalSetLabelX = 10;
inline constexpr int kLocalSetLabelY = 61;
inline constexpr int kLocalSetInputX = 150;
inline constexpr int kLocalSetInputY = 56;
// The drop from one line of a row to its next.
inline constexpr int kLocalSetWrapPitch = 24;
inline int LocalSetRowPitch(int page)
{
    return page == 4 ? 50 : 40;
}
