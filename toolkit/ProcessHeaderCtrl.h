#pragma once

// CProcessHeaderCtrl: the column header of the process list, painting its
// items itself in two colours once MakeOwnerDraw has made them owner-drawn.

#include "platform/win/HeaderCtrl.h"

class CProcessHeaderCtrl : public CHeaderCtrl
{
public:
    CProcessHeaderCtrl();
    ~CProcessHeaderCtrl() override;

    // Sets the owner-draw flag on every item, then repaints.
    void MakeOwnerDraw();
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    COLORREF m_clrHeadBk;
    COLORREF m_clrHeadText;
};
