#pragma once

#include "organisation/tree/MyTreeCtrl.h"

#include "platform/win/CString.h"
#include "platform/win/Dialog.h"
#include "res/resource.h"

#include <functional>
#include <optional>
#include <string>

class CFLXmlNode;

// The device filter of a log query: a device, server, alarm host or iDms
// unit of the organisation.
struct tagLogDevice
{
    std::string id;
    int kind = 0;   // 2, 5, 6 or 8
    CString name;
};

// The filter a node gives; none for departments, channels and the rest.
std::optional<tagLogDevice> LogDeviceOfNode(const CFLXmlNode* node);

// The log window's device popup: the organisation tree; a double click on a
// device, server, alarm host or iDms unit picks it. It hides itself when it
// loses activation and is refilled when the organisation changes.
class CLogTreeDlg : public CDialog
{
public:
    enum { IDD = IDD_LOG_TREE };

    struct tagCallbacks
    {
        std::function<void(const tagLogDevice&)> picked;
        // The organisation changed: the log window forgets its filter.
        std::function<void()> reloaded;
    };

    explicit CLogTreeDlg(tagCallbacks callbacks);

    BOOL CreateHidden(CWnd* parent);
    // Empties the tree and fills it again from the organisation.
    void FillTree();
    // What a double click on the item picks (also the test's way in).
    void PickItem(HTREEITEM item);

    CMyTreeCtrl& Tree() { return m_tree; }

protected:
    DECLARE_MESSAGE_MAP()

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { ShowWindow(SW_HIDE); }
    void OnSize(UINT nType, int cx, int cy);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnTreeDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnOrganisationReloaded(WPARAM wParam, LPARAM lParam);
    void OnDestroy();

private:
    tagCallbacks m_callbacks;
    CMyTreeCtrl m_tree;
};
