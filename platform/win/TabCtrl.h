#pragma once

// CTabCtrl: the tab control ("SysTabControl32"): tabs with text, image and
// item data in one row, or wrapped into rows with TCS_MULTILINE (the row of
// the selected tab moves next to the page, as on Windows). A user's choice
// asks the parent with TCN_SELCHANGING (non-zero refuses) and then tells it
// TCN_SELCHANGE; a selection made in code notifies nobody.

#include "platform/win/CommCtrl.h"
#include "platform/win/Wnd.h"

class CImageList;

class CTabCtrl : public CWnd
{
    DECLARE_DYNAMIC(CTabCtrl)

public:
    CTabCtrl() = default;
    ~CTabCtrl() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    LONG InsertItem(int nItem, TCITEM* pTabCtrlItem);
    LONG InsertItem(int nItem, LPCTSTR lpszItem);
    LONG InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    LONG InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const;
    BOOL SetItem(int nItem, TCITEM* pTabCtrlItem);

    int GetCurSel() const;
    // Returns the previous selection, or -1.
    int SetCurSel(int nItem);
    int GetCurFocus() const;
    void SetCurFocus(int nItem);

    BOOL GetItemRect(int nItem, LPRECT lpRect) const;
    int HitTest(TCHITTESTINFO* pHitTestInfo) const;
    // bLarger FALSE: the page area inside a window rectangle; TRUE: the reverse.
    void AdjustRect(BOOL bLarger, LPRECT lpRect);
    int GetRowCount() const;
    CSize SetItemSize(CSize size);
    void SetPadding(CSize size);
    int SetMinTabWidth(int cx);

    CImageList* GetImageList() const;
    CImageList* SetImageList(CImageList* pImageList);
};
