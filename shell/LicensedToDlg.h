#pragma once

#include "shell/RightsEditModel.h"
#include "shell/UserRights.h"

#include "platform/win/CString.h"
#include "platform/win/Dialog.h"
#include "platform/win/TreeCtrl.h"
#include "res/resource.h"

#include <array>

// The rights editor: a tree of the function groups with a check box on
// each, for the user logged in at this station. OK stores the record in the
// application's rights and in the user's rights file.
class CLicensedToDlg : public CDialog
{
public:
    enum { IDD = 214 };

    // rights: the record edited (the application's); the file is the one of
    // that server and user under the program folder.
    CLicensedToDlg(tagUserRights& rights, const CString& programFolder, const CString& server, const CString& user,
                   CWnd* pParent = nullptr);

    CTreeCtrl& Tree() { return m_tree; }
    HTREEITEM Item(int index) const { return m_items[static_cast<std::size_t>(index)]; }

protected:
    DECLARE_MESSAGE_MAP()

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnTreeClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSelectAll();

private:
    void ShowChecks();
    // One byte per item from the check boxes; byte 27 stays 0.
    tagUserRights TreeRights() const;

    tagUserRights& m_rights;
    CString m_strProgramFolder;
    CString m_strServer;
    CString m_strUser;
    CRightsEditModel m_model;
    CTreeCtrl m_tree;
    std::array<HTREEITEM, CRightsEditModel::kItemCount> m_items{};
};
