#pragma once

#include "organisation/tree/TreeSearch.h"
#include "platform/win/Dialog.h"
#include "toolkit/AutoSelectCmb.h"

#include <vector>

class CMyTreeCtrl;

// A small find-next dialog over a list of search entries: entries whose text
// contains the search text (letter case counts) and whose kind is ticked are
// selected in turn in the owner's device tree (window-table slot 17).
class CSearchDLg : public CDialog
{
    DECLARE_DYNAMIC(CSearchDLg)

public:
    enum { IDD = 166 };

    CSearchDLg() = default;

    void SetTree(CMyTreeCtrl* tree) { m_pTree = tree; }
    std::vector<tagSearchItem>& SearchList() { return m_searchList; }
    void OnFindNext();

protected:
    BOOL OnInitDialog() override;
    void OnDropDown();
    void OnCancelButton();
    DECLARE_MESSAGE_MAP()

private:
    // The search text; typing selects the entry holding it earliest.
    CAutoSelectCmb m_searchText;
    std::vector<tagSearchItem> m_searchList;
    CKindSearch m_search;
    CMyTreeCtrl* m_pTree = nullptr;
};

// Widens a combo box's drop-down list to its widest entry plus a scroll bar
// and the width of "0".
void WidenDropDown(CWnd* combo);
