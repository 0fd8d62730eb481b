#pragma once

// CRelateAlarmDlg: the alarm linkage rule editor, owned by the bottom bar and
// opened over the alarm centre. It edits its own copy of the engine's rules
// and hands the whole set back on every save; its pages (linked channels,
// type chooser, outputs) are children created hidden with it.
//   RelateAlarmDlg.cpp       life cycle, list rows, cells, delete, save, close
//   RelateAlarmDlgAdd.cpp    Add, rules made for a source, the alarm centre's
//                            entries, tree clicks, the pages' results

#include "alarm/engine/AlarmOutConfig.h"
#include "tvwall/TvWallHosts.h"
#include "alarm/engine/AlarmRelateChannelDlg.h"
#include "alarm/engine/ConfigiDmsDlg.h"
#include "alarm/engine/KeepAboveWhileUnsaved.h"
#include "alarm/engine/RelateChannelDlg.h"
#include "alarm/engine/RelateEditRules.h"
#include "alarm/engine/ReSelectTypeDlg.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/RelationEditorRole.h"
#include "core/roles/RoutedWindows.h"
#include "organisation/tree/MyTreeCtrl.h"
#include "platform/win/Dialog.h"
#include "toolkit/ProcessListCtrl.h"

#include <string>

class CRelateAlarmDlg : public CDialog,
                        public IAlarmEditorRole,
                        public IRelationEditorRole,
                        public IIDmsRelationChoiceTarget,
                        public ISaveWaitRouting,
                        public ITvWallListConsumer
{
public:
    enum { IDD = 114 };
    // Rule list columns.
    enum : int
    {
        kColDevice = 0,
        kColChannel = 1,
        kColType = 2,
        kColSound = 3,
        kColTvWall = 4,
        kColPage = 5,
        kColMap = 6,
        kColChannels = 7,
        kColOutput = 8,
    };

    CRelateAlarmDlg();
    ~CRelateAlarmDlg() override;

    void LoadRelations();
    // `LoadRelations` runs first: the bar's opening calls this alone.
    void PrepareToShow() override;
    void EditRelationFor(const char* sourceId, int chlindex, int devtype, int serviceKind) override;
    void EditIdmsRelation(int channel, int code, const char* unitId) override;
    // The iDms type chooser's confirmation: flags[i] == 1 adds the type of row i.
    void AddIdmsRelations(const char* unitId, int channel, const char* flags, int count);
    void SetRelationIDmsChoice(const char* key, int value, const char* kinds, int count) override
    {
        AddIdmsRelations(key, value, kinds, count);
    }
    void OnSaveFinished() override;

    void OnAdd();
    void OnDelete();
    void SaveRelations();
    void OnConfirm();
    void CloseEditor();

    // Where the output page finds the VMS logins.
    void SetVmsSessionSource(VmsSessionSource source) { m_OutConfig.SetVmsSessionSource(std::move(source)); }

    // For the tests and the walk.
    const RelateMap& Rules() const { return m_mapRelate; }
    bool IsModified() const { return m_nModified != 0; }
    CProcessListCtrl& List() { return m_list; }
    CMyTreeCtrl& Tree() { return m_tree; }
    CReSelectTypeDlg& TypeChooser() { return m_SelectType; }
    CRelateChannelDlg& ChannelPage() { return m_RelateChannel; }
    CAlarmOutConfig& OutputPage() { return m_OutConfig; }
    // The live view's TV-wall list changed while the output page follows it.
    void RefreshTvWalls() override
    {
        if (m_OutConfig.GetSafeHwnd() && m_OutConfig.IsWindowVisible())
            m_OutConfig.FillTvWallCombo();
    }
    CAlarmRelateChannelDlg& LegacyChannelPage() { return m_AlarmRelateChannel; }
    CConfigiDmsDlg& IdmsChooser() { return m_ConfigiDms; }

    LRESULT OnCellCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnCellButton(WPARAM wParam, LPARAM lParam);
    LRESULT OnPageConfirmed(WPARAM wParam, LPARAM lParam);
    LRESULT OnTypesChosen(WPARAM wParam, LPARAM lParam);
    // A click on a tree item, as NM_CLICK hit-tests it.
    void SelectRulesOfItem(HTREEITEM item);

    bool IsKeptAbove() const { return m_keepAbove.IsKeptAbove(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A ticked "AlarmPage" that the engine would not act on: the operator is
    // told which global setting it waits for.
    void TellWhatThePageNeeds(const tagAlarmRelate& rule);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override { CloseEditor(); }
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnClose();
    void OnSize(UINT nType, int cx, int cy);
    void OnTreeClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnRefreshTree(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void PostEngine(int command, int param1, int param2) const;
    void OpenFromBar();
    void EnableSaveButtons(bool enable);
    void CreatePages();
    void InsertRuleRow(tagAlarmRelate& rule, int row, bool selected);
    void CreateRules(int devtype, const char* sourceId, int chlindex);
    void AddIdmsRule(const char* unitId, int channel, int alarmtype);
    bool AddRule(tagAlarmRelate& rule);
    bool SourceOfItem(HTREEITEM item, int& devtype, std::string& devid, int& chlindex);
    bool FillSource(tagAlarmRelate& rule, int devtype, const char* sourceId, int chlindex);
    void ShowIdmsChooser(const UsedIdmsTypes& used, const char* unitId, int channel);
    void ShowRule(int id);
    void ClearRowSelection();
    tagAlarmRelate* RuleOfRow(int row);
    bool AnythingModified() const;

    CMyTreeCtrl m_tree;
    CProcessListCtrl m_list;
    RelateMap m_mapRelate;
    int m_nEditRow = -1;
    int m_nEditPage = -1;
    int m_nModified = 0;
    // Opened and not closed since (another window may have hidden it).
    bool m_bOpen = false;
    CRelateChannelDlg m_RelateChannel;
    CAlarmRelateChannelDlg m_AlarmRelateChannel;
    CReSelectTypeDlg m_SelectType;
    CAlarmOutConfig m_OutConfig;
    CConfigiDmsDlg m_ConfigiDms;
    CKeepAboveWhileUnsaved m_keepAbove{*this, [this] { return m_bOpen && AnythingModified(); }};
};
