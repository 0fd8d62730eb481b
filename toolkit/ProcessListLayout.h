#pragma once

// The arithmetic of the process list that needs no window: the cell word
// sent to the owner, the areas of check boxes and label buttons by list kind,
// the text alignment rule and the progress texts.

#include "core/events/RoutingMessages.h"
#include "platform/win/CString.h"
#include "platform/win/Geometry.h"
#include "platform/win/WinTypes.h"
#include "platform/win/WinUser.h"


inline constexpr int kProcessListColumns = 32;

namespace processlist {

// (column << 16) | (row & 0xFFFF), as the owner unpacks it.
WPARAM PackCell(int row, int column);

// The message that reports a toggled check box in a list of this kind.
UINT ToggleMessage(int listKind);

// Middle of a cell, the division truncating toward zero.
int CellMiddle(const CRect& cell);

// Where a click toggles the cell's check box.
CRect CheckClickRect(int listKind, const CRect& cell);
// Where the box is drawn.
CRect CheckDrawRect(int listKind, const CRect& cell);
// Where a row's own check box is drawn in its area of column 0: the size of a
// cell's box, kept inside the area.
CRect StateCheckDrawRect(const CRect& area);
// Where a click reaches a label button.
CRect LabelClickRect(int listKind, const CRect& cell);
// The caption's and the green label's rectangles of a label button.
CRect LabelCaptionRect(int listKind, int column, const CRect& cell);
CRect LabelBoxRect(int listKind, int column, const CRect& cell);

// Draw-text flags of an item text: single line, vertically centred, no
// prefix; centred only in a kind-1 list for right- or centre-aligned columns.
UINT TextFormat(int listKind, int columnFormat);

// "12.50KB/s" or "1.20MB/s" from kilobytes moved in elapsed milliseconds.
CString SpeedText(long long amount, DWORD elapsed);
// "37%  <speed>" while value < total, else "Finish".
CString ProgressText(int value, int total, const CString& speedText);
// Width of the green part of a bar of this width.
int ProgressFill(int width, int value, int total);

}  // namespace processlist
