#pragma once

// The alarm centre's look without its window: the skin pictures it is drawn
// from, the source rectangles its buttons are cut from, its 48 buttons, the
// fifteen frame pieces (at the 1024 x 768 design and stretched when
// maximised), and the factory that cuts a button's four state pictures.

#include "platform/win/Geometry.h"
#include "platform/win/WinTypes.h"

class CDC;
class CWnd;
class CxSkinButton;
#include "platform/win/CString.h"

inline constexpr int kAlarmImageCount = 79;
inline constexpr int kAlarmButtonRectCount = 41;
inline constexpr int kAlarmButtonCount = 48;
inline constexpr int kAlarmFramePieceCount = 15;
// The frame's design size.
inline constexpr int kAlarmDesignWidth = 1024;
inline constexpr int kAlarmDesignHeight = 768;

// `AlarmImageNameTable`: the pictures by index; 0..14 the frame pieces in
// painting order, the others button faces (several indexes share a name).
extern const wchar_t* const AlarmImageNameTable[kAlarmImageCount];
// `AlarmButtonRectTable`: parts of the button pictures, one per button state.
extern const RECT AlarmButtonRectTable[kAlarmButtonRectCount];

// One row of `AlarmButtonTable`: the control id, (image, rectangle) per state
// (normal, down, over, disabled) and the initial rectangle (all 0 where the
// window places the button itself).
struct tagAlarmButtonRow
{
    UINT id;
    int image[4];
    int rect[4];
    RECT initial;
};
extern const tagAlarmButtonRow AlarmButtonTable[kAlarmButtonCount];

// Where one frame piece goes and the size of its picture.
struct tagAlarmFramePiece
{
    CRect destination;
    SIZE source;
};
// The destination of piece 0..14 in a frame of that size; stretched lays the
// rows and columns out for the window's size, otherwise the design's. An
// unknown piece gives an empty destination.
tagAlarmFramePiece AlarmFramePieceRect(int piece, bool stretched, int width, int height);

// The cached skin picture of that index; none when the cache has none.
HBITMAP GetAlarmSkinImage(int index);
// Paints frame piece 0..14 (any other paints nothing) from its cached picture.
void PaintAlarmFramePiece(CDC* pDC, int piece, BOOL stretched, const RECT& rect);
// Pieces 0..14 in order.
void PaintAlarmFrame(CDC* pDC, BOOL stretched, const RECT& rect);
// Creates one button of the table as a visible owner-drawn child, with its
// four state pictures cut from the cached pictures; a caption (may be null or
// empty) and its colour. Rows 48 and above and a null button are ignored.
void CreateAlarmButton(int row, CWnd* parent, CDC* pDC, CxSkinButton* button, const CString* caption,
                       COLORREF textColour);
// A group's caption (rows 3, 7, 11 and 15): its words lie flat on the strip,
// in the strip's own colour, where the boxed picture of its row made it look
// like a button that did nothing when pressed.
void FlattenAlarmCaption(int row, CDC* pDC, CxSkinButton* button);

// Where a pop-up puts the window: 1024 x 768 centred on the alarm monitor
// when there is one, else centred on the primary screen while the live view
// is full screen, else centred on the monitor the maximised panel fills (as
// the bottom bar's button opens it there: over the whole maximised panel the
// window, drawn at its own size, stood in the screen's corner), else exactly
// over the live view's panel.
struct tagAlarmPopUpPlace
{
    bool monitorFound = false;
    RECT monitor = {};
    bool panelFullScreen = false;
    RECT primaryScreen = {};
    RECT panel = {};
    bool panelMaximised = false;
    RECT panelMonitor = {};
};
CRect AlarmPopUpRect(const tagAlarmPopUpPlace& place);
