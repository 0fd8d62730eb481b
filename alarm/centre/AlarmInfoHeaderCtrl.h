#pragma once

// CAlarmInfoHeaderCtrl: the column header of the alarm list, its items
// drawn in the system's grey-text colour with a dark frame and centred
// button-text captions: the look of the process list's header.

#include "toolkit/ProcessHeaderCtrl.h"

class CAlarmInfoHeaderCtrl : public CProcessHeaderCtrl
{
};
