#pragma once

// CAlarmRelateChannelDlg: the older linked-channel page: channels moved from
// a tree into a list of at most four. The rule editor creates it hidden; no
// command of the program shows it.

#include "alarm/engine/AlarmRecords.h"
#include "organisation/tree/MyTreeCtrl.h"
#include "platform/win/Dialog.h"
#include "toolkit/ProcessListCtrl.h"

#include <map>

class CAlarmRelateChannelDlg : public CDialog
{
public:
    enum { IDD = 115 };

    CAlarmRelateChannelDlg();
    ~CAlarmRelateChannelDlg() override;

    void OnAddChannels();
    void OnRemove();
    void OnClickOK();
    void ClosePage();

    int m_bModified = 0;

    CMyTreeCtrl& Tree() { return m_tree; }
    CProcessListCtrl& List() { return m_list; }
    const std::map<int, tagRelateChannel>& Channels() const { return m_mapChannel; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override { OnClickOK(); }
    void OnCancel() override { ClosePage(); }
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnClose();
    void OnSize(UINT nType, int cx, int cy);
    LRESULT OnRefreshTree(WPARAM wParam, LPARAM lParam);
    void OnTreeGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

private:
    bool HasChannel(const tagRelateChannel& channel) const;
    // false when the id table is full.
    bool AddChannel(tagRelateChannel channel);

    CMyTreeCtrl m_tree;
    CProcessListCtrl m_list;
    std::map<int, tagRelateChannel> m_mapChannel;
};
