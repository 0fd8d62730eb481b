#pragma once

// CComboBox: the combo box ("ComboBox"): a drop-down list (CBS_DROPDOWNLIST)
// or an edit field with a list (CBS_DROPDOWN, CBS_SIMPLE). The edit field is a
// window of its own with id 1001, so it can be subclassed. Items carry data,
// may be sorted (CBS_SORT) and owner drawn (CBS_OWNERDRAWFIXED: MeasureItem,
// DrawItem for the list rows and for the selection field). The parent hears
// CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELENDOK/CBN_SELENDCANCEL, CBN_SELCHANGE (user
// changes only), CBN_EDITUPDATE/CBN_EDITCHANGE (typing), CBN_SETFOCUS and
// CBN_KILLFOCUS. The window is as high as its selection field; the height it
// is created or moved with sets the height of the dropped list. Colours come
// from the parent as on Windows: the selection field's from WM_CTLCOLOREDIT
// (WM_CTLCOLORSTATIC when disabled), the edit field's request passes through
// the combo, and the dropped list asks WM_CTLCOLORLISTBOX naming the combo
// (the list has no window of its own).

#include "platform/win/CString.h"
#include "platform/win/Wnd.h"

inline constexpr UINT CB_GETEDITSEL = 0x0140;
inline constexpr UINT CB_LIMITTEXT = 0x0141;
inline constexpr UINT CB_SETEDITSEL = 0x0142;
inline constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x0152;
inline constexpr UINT CB_SETITEMHEIGHT = 0x0153;
inline constexpr UINT CB_GETITEMHEIGHT = 0x0154;
inline constexpr UINT CB_GETTOPINDEX = 0x015B;
inline constexpr UINT CB_SETTOPINDEX = 0x015C;
inline constexpr UINT CB_GETDROPPEDWIDTH = 0x015F;
inline constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;
inline constexpr int CB_ERRSPACE = -2;
inline constexpr UINT ODS_COMBOBOXEDIT = 0x1000;
// The id of a combo box's edit field.
inline constexpr int IDC_COMBO_EDIT = 1001;

class CComboBox : public CWnd
{
    DECLARE_DYNAMIC(CComboBox)

public:
    CComboBox() = default;
    ~CComboBox() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    int GetLBText(int nIndex, LPTSTR lpszText) const;
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);

    int AddString(LPCTSTR lpszString);
    int InsertString(int nIndex, LPCTSTR lpszString);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int FindString(int nStartAfter, LPCTSTR lpszString) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszString);

    // nIndex -1 is the selection field, any other the list rows.
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetItemHeight(int nIndex) const;
    int SetDroppedWidth(UINT nWidth);
    int GetDroppedWidth() const;
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;
    void GetDroppedControlRect(LPRECT lprect) const;

    // The edit field's selection: start in the low word, end in the high word.
    DWORD GetEditSel() const;
    BOOL SetEditSel(int nStartChar, int nEndChar);
    BOOL LimitText(int nMaxChars);

    // Owner draw (CBS_OWNERDRAWFIXED).
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
