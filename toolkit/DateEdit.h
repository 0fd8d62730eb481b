#pragma once

// CDateEdit: an edit with a fixed input mask. In its "TIMEEDIT" format the
// field is "HH:MM": digits are typed over the template, the colon is stepped
// over, and a first hour digit that would make an invalid time resets the
// minutes, so the text is always a valid time or the key is refused. Cut,
// paste, clear, Delete and Insert change nothing.

#include "platform/win/Edit.h"

class CDateEdit : public CEdit
{
    DECLARE_DYNAMIC(CDateEdit)

public:
    CDateEdit();
    ~CDateEdit() override;

    void SetTimeMode();

    // The whole effect of one typed character on the text and selection of a
    // field in the time format (the window is not needed to decide it); true
    // when the key is refused with the system beep.
    static bool TypeTimeChar(CString& text, int& selStart, int& selEnd, UINT ch);
    // "HH:MM" from 00:00 to 23:59, with no blanks.
    static bool IsValidTime(const CString& text);

    BOOL m_bUseMask = FALSE;
    BOOL m_bTime = FALSE;
    CString m_strText;
    CString m_strMask;
    CString m_strTemplate;
    BOOL m_bTypingSeparator = FALSE;

protected:
    DECLARE_MESSAGE_MAP()

    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    LRESULT OnRefusedEdit(WPARAM wParam, LPARAM lParam);

private:
    void ResetFormat();
};
