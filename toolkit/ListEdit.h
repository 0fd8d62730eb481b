#pragma once

// CListEdit: the small edit a process list shows over one of its cells. It
// hides itself when it loses the focus; with the limit 128 it takes only a
// whole number 1..128.

#include "platform/win/Edit.h"

class CListEdit : public CEdit
{
    DECLARE_DYNAMIC(CListEdit)

public:
    CListEdit() = default;
    ~CListEdit() override;

    // Whether typing ch over the selection [selStart, selEnd) of text keeps a
    // text the limit allows.
    static bool AcceptsChar(int limit, const CString& text, int selStart, int selEnd, UINT ch);

    int m_nLimit = 0;  // 0 free text, 128 a whole number 1..128

protected:
    DECLARE_MESSAGE_MAP()

    void OnKillFocus(CWnd* pNewWnd);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
};
