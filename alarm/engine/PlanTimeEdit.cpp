/*
 * Handles Return itself while the cell editor is open, and returns TRUE so that the key is not
 * dispatched further.
 */
#include "alarm/engine/PlanTimeEdit.h"

#include "platform/win/ListCtrl.h"

BOOL CPlanTimeEdit::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && IsOpen() && HasWindows()) {
        EndEdit();
        m_pList->SetFocus();
        return TRUE;
    }
    return CListCtrlDateEdit::PreTranslateMessage(pMsg);
}
