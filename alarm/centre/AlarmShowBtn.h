#pragma once

// CAlarmShowBtn: the tile that stands for one alarm source of the device grid
// in the alarm centre's tile view. The grid's cells tell their tile the
// source's alarm and arm state and whether it is the selected source; a
// state that did not change repaints nothing, one that did repaints only the
// tile's mark area.

#include "platform/win/Button.h"

class CAlarmShowBtn : public CButton
{
public:
    // The mark area, in tile client coordinates.
    static constexpr RECT kMarkRect = {6, 3, 22, 19};

    // 0 none, 1 alarm, 2 the dark phase of blinking.
    void SetAlarmState(int state);
    // 0 not armed, 1 armed.
    void SetArmState(int state);
    // Selected as the source chosen in the tree; repaints the whole tile.
    void SetSelected(bool selected);

    int m_alarmState = 0;
    int m_armState = 0;
    int m_selected = 0;

private:
    void InvalidateMark();
};
