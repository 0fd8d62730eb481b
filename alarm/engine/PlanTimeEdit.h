#pragma once

// CPlanTimeEdit: the alarm plan editor's in-place "HH:MM" editor of a start
// or end cell. Return ends the edit as leaving the cell does: the typed time
// goes into the cell, the editor closes and the entry list takes the focus.

#include "toolkit/ListCtrlDateEdit.h"

class CPlanTimeEdit : public CListCtrlDateEdit
{
public:
    BOOL PreTranslateMessage(MSG* pMsg) override;
};
