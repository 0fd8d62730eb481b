#pragma once

// CEdit: the edit control ("Edit"), single or multi line. Positions are
// character positions as on Windows; EN_CHANGE, EN_SETFOCUS and EN_KILLFOCUS
// reach the parent as WM_COMMAND. Cut, paste and clear arrive as WM_CUT,
// WM_PASTE and WM_CLEAR, so a subclass that handles them itself can refuse them.
// Its colours come from the parent's WM_CTLCOLOREDIT answer (WM_CTLCOLORSTATIC
// when read-only or disabled), as on Windows.

#include "platform/win/Wnd.h"

class CEdit : public CWnd
{
    DECLARE_DYNAMIC(CEdit)

public:
    CEdit() = default;
    ~CEdit() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void GetSel(int& nStartChar, int& nEndChar) const;
    DWORD GetSel() const;
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    void Clear();
    void Copy();
    void Cut();
    void Paste();
    BOOL Undo();
    BOOL CanUndo() const;
    void LimitText(int nChars = 0);
    void SetLimitText(UINT nMax);
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    int GetLineCount() const;
    void SetPasswordChar(TCHAR ch);
    void LineScroll(int nLines, int nChars = 0);
};
