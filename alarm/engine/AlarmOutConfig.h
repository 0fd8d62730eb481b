#pragma once

// CAlarmOutConfig: the alarm output page of the linkage rule editor. It edits
// a copy of one rule's CDS, voice, message and TV-wall targets and hands them
// over when the editor asks, after its OK reported WM_USER+310.

#include "alarm/engine/AlarmOutTvWnd.h"
#include "alarm/engine/AlarmRecords.h"
#include "alarm/engine/RelateMessages.h"
#include "platform/win/Button.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Dialog.h"
#include "platform/win/TabCtrl.h"
#include "toolkit/ProcessListCtrl.h"
#include "tvwall/VmsLogins.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

// The application's VMS login sessions, in order.
using VmsSessionSource = std::function<std::vector<tagVmsLoginEntry>()>;

class CAlarmOutConfig : public CDialog
{
public:
    enum { IDD = 200 };
    enum : int
    {
        kTabMessages = 0,
        kTabVoice = 1,
        kTabVms = 2,
    };

    CAlarmOutConfig();
    ~CAlarmOutConfig() override;

    void SetVmsSessionSource(VmsSessionSource source) { m_vmsSessions = std::move(source); }

    void LoadRelation(const tagAlarmRelate& rule, int ruleId);
    // The TV-wall vector gets one target only when a VMS session is chosen
    // and the screen number is 1 or more.
    void GetOutputs(std::vector<int32_t>& cds, std::vector<tagRelateTts>& tts, std::vector<tagRelateSend>& send,
                    std::vector<tagRelateTvWall>& tvwall, int& ruleId) const;
    int IsCdsChanged() const;
    // The TV-wall cell's marks: changed since the load, and cleared when the
    // rule's "TvWall" cell is unchecked.
    int IsTvWallChanged() const;
    void ClearTvWallLinks();
    void FillTvWallCombo();
    // Tells the live view that this page shows its TV-wall list, or no more.
    void FollowTvWallList(bool follow);
    void ShowTab(int tab);

    void OnAdd();
    void OnDelete();
    void OnOkButton();
    void OnCancelButton();

    int m_bModified = 0;
    int m_bLoaded = 0;

    // For the tests and the walk.
    CTabCtrl& Tab() { return m_tab; }
    CProcessListCtrl& MessageList() { return m_listSend; }
    CProcessListCtrl& VoiceList() { return m_listTts; }
    CComboBox& VmsCombo() { return m_comboVms; }
    CButton* CdsButton(int32_t cdsId) const;
    CAlarmOutTvWnd& TvWallCell() { return m_tvWnd; }
    int ScreenNumber() const { return m_nScreen; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override { OnOkButton(); }
    void OnCancel() override { OnCancelButton(); }
    void OnClose();
    void OnSize(UINT nType, int cx, int cy);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
    void OnVmsSelChange();

    DECLARE_MESSAGE_MAP()

private:
    void ClearCdsButtons();
    int MakeCdsButtons();
    void PlaceControls(int lastBoxBottom);
    void FillVoiceRow(int row, const tagRelateTts* entry);
    void FillMessageRow(int row, const tagRelateSend* entry);
    void AddVmsSessions();

    CTabCtrl m_tab;
    CProcessListCtrl m_listSend;
    CProcessListCtrl m_listTts;
    CComboBox m_comboVms;
    CAlarmOutTvWnd m_tvWnd;

    std::map<int, int32_t> m_mapCds;
    std::map<int, tagRelateTts> m_mapTts;
    std::map<int, tagRelateSend> m_mapSend;
    std::map<int32_t, int> m_mapCdsLoad;
    std::map<int32_t, std::unique_ptr<CButton>> m_mapCdsButton;
    int m_nVmsCommitted = -1;
    int m_nVmsCurrent = -1;
    bool m_bFollowingTvWalls = false;
    int m_nRuleId = 0;
    int m_nScreen = 0;
    int m_nWnd = 0;
    uint32_t m_nVmsAddress = 0;
    bool m_bVmsChosen = false;
    VmsSessionSource m_vmsSessions;
    // The sessions the combo lists; item data is the index here.
    std::vector<tagVmsLoginEntry> m_sessions;
};
