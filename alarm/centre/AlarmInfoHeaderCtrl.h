#pragma once

// CAlarmInfoHeaderCtrl: the column header of the alarm list, its items
// drawn in the system's grey-text colour with a dark frame and centred
// button-text captions.

#include "platform/win/HeaderCtrl.h"

class CAlarmInfoHeaderCtrl : public CHeaderCtrl
{
public:
    CAlarmInfoHeaderCtrl();

    // Sets the owner-draw flag on every item (after the columns are made).
    void MakeOwnerDraw();
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    COLORREF m_background;
    COLORREF m_textColour;
};
