#pragma once

// CRelateChlTreeDlg: the pop-up organisation tree of the linked-channel page.
// A double click on a channel or a network camera picks it for the row being
// edited; the page hears of it with WM_USER+539. Hidden when it loses the
// activation.

#include "alarm/engine/RelateMessages.h"
#include "organisation/tree/MyTreeCtrl.h"
#include "platform/win/Dialog.h"

class CFLXmlNode;

class CRelateChlTreeDlg : public CDialog
{
public:
    enum { IDD = 199 };
    enum : int
    {
        kPickChannel = 0,
        kPickIpc = 1,
    };

    CRelateChlTreeDlg();
    ~CRelateChlTreeDlg() override;

    void SelectDevice(const char* deviceId);
    // What a double click on an item picks; false (and nothing picked) for
    // anything but a channel with its device and department, or a network
    // camera with its department.
    bool PickItem(HTREEITEM item);

    CMyTreeCtrl& Tree() { return m_tree; }

    int m_nRow = -1;
    CFLXmlNode* m_pDepartment = nullptr;
    CFLXmlNode* m_pDevice = nullptr;
    CFLXmlNode* m_pChannel = nullptr;
    int m_nKind = kPickChannel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnSize(UINT nType, int cx, int cy);
    void OnTreeDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnRefreshTree(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void ClearPick();

    CMyTreeCtrl m_tree;
};
