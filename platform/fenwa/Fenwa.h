#pragma once

// The window-skin module: draws the scroll bars of registered controls from the
// part pictures of one scheme. Controls that were not registered keep the plain
// scroll bars. Interface thread only.

#include "platform/win/WinTypes.h"

// The scheme the module asks while it paints; the program implements it.
class CSkinScheme
{
public:
    virtual ~CSkinScheme() = default;

    virtual COLORREF GetColor(int nColor) = 0;
    virtual HBRUSH GetColorBrush(int nColor) = 0;
    // The picture of a part (ScrollSkinPart), or null.
    virtual HBITMAP GetPartBitmap(int nPart) = 0;
    virtual HBRUSH GetPartBrush(int nPart) = 0;
    virtual int GetOption(int nOption) = 0;
};

// The parts the module asks for: V vertical, H horizontal; BG track, BT arrow
// button, TM thumb; each button and thumb piece in its idle, hovered and pressed look.
enum ScrollSkinPart : int
{
    SSP_V_BG_TOP = 111,
    SSP_V_BG_MID,
    SSP_V_BG_BOTTOM,
    SSP_V_BT_TOP_NORMAL,
    SSP_V_BT_TOP_OVER,
    SSP_V_BT_TOP_DOWN,
    SSP_V_BT_BOTTOM_NORMAL,
    SSP_V_BT_BOTTOM_OVER,
    SSP_V_BT_BOTTOM_DOWN,
    SSP_V_TM_TOP_NORMAL,
    SSP_V_TM_TOP_OVER,
    SSP_V_TM_TOP_DOWN,
    SSP_V_TM_MID_NORMAL,
    SSP_V_TM_MID_OVER,
    SSP_V_TM_MID_DOWN,
    SSP_V_TM_BOTTOM_NORMAL,
    SSP_V_TM_BOTTOM_OVER,
    SSP_V_TM_BOTTOM_DOWN,
    SSP_H_BG_LEFT,
    SSP_H_BG_MID,
    SSP_H_BG_RIGHT,
    SSP_H_BT_LEFT_NORMAL,
    SSP_H_BT_LEFT_OVER,
    SSP_H_BT_LEFT_DOWN,
    SSP_H_BT_RIGHT_NORMAL,
    SSP_H_BT_RIGHT_OVER,
    SSP_H_BT_RIGHT_DOWN,
    SSP_H_TM_LEFT_NORMAL,
    SSP_H_TM_LEFT_OVER,
    SSP_H_TM_LEFT_DOWN,
    SSP_H_TM_MID_NORMAL,
    SSP_H_TM_MID_OVER,
    SSP_H_TM_MID_DOWN,
    SSP_H_TM_RIGHT_NORMAL,
    SSP_H_TM_RIGHT_OVER,
    SSP_H_TM_RIGHT_DOWN,  // 146
};

void InitSkinDll();
// The scheme for every skinned scroll bar (not owned; null stops the skinning).
void SetSkinScheme(CSkinScheme* pScheme);
// Registers a control whose scroll bars the module draws. The two numbers are
// accepted for the callers' sake (they pass 1 and 0). FALSE when the window does
// not exist or has no scroll bars.
BOOL SetSwndProp(HWND hWnd, int nFlag1, int nFlag2);
// Unregisters the window and every registered control inside it.
BOOL RemoveSwndProp(HWND hWnd);
