#pragma once

// CGlobalAlarmDlg: the global alarm settings, owned by the bottom bar and
// opened over the alarm centre: per alarm kind what an alarm of that kind
// does, and on the TV-wall page which wall screens receive alarm video with
// their splits. It edits its own copy of the engine's list and hands the
// whole copy back on save.
//   GlobalAlarmDlg.cpp        life cycle, pages, save and close
//   GlobalAlarmDlgTvWall.cpp  the TV-wall page and its split buttons

#include "alarm/engine/AlarmGlobalPageRules.h"
#include "alarm/engine/AlarmRecords.h"
#include "alarm/engine/AlarmTvWnd.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/AlarmAppOptions.h"
#include "core/roles/RoutedWindows.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Dialog.h"
#include "platform/win/TabCtrl.h"
#include "toolkit/xSkinButton.h"
#include "tvwall/TvWallHosts.h"

#include <array>
#include <vector>

class CGlobalAlarmDlg : public CDialog,
                        public IAlarmEditorRole,
                        public ISaveWaitRouting,
                        public IAlarmWallCellOwner,
                        public IAlarmSplitButtonOwner,
                        public ITvWallListConsumer
{
public:
    enum { IDD = 113 };
    static constexpr UINT kTvWallCellId = 1;

    CGlobalAlarmDlg();
    ~CGlobalAlarmDlg() override;

    // The bar's command: the engine's list copied in, the page loaded; an
    // editor hidden with unsaved edits (not closed) shows them again instead.
    void PrepareToShow() override;
    // Edits not yet handed to the engine: kept pages or the shown page.
    bool HasUnsavedEdits() const;
    // Notification 1528: Save and OK enabled again, the changed mark cleared.
    void OnSaveFinished() override;

    void LoadPage();
    void UpdateControlStates();
    void SelectKind(int kind);
    // Keeps the page in the working copy (keep) or asks on close (!keep).
    void SavePageIfChanged(bool keep);
    void Commit();
    void OnSave();
    void OnOkButton();
    void OnExit();
    void OnBrowse();

    // The TV-wall page (GlobalAlarmDlgTvWall.cpp).
    void RefreshTvWalls() override;
    void SetSplitButtons(int windows) override;
    void RestoreConfirmedWall() override;
    void ConfirmRequestedWall() override;
    void SelectTvWall(int wallKey);
    void OnSplitCommand(UINT nID);

    // For the tests.
    int GetKind() const { return m_nKind; }
    bool IsChanged() const { return m_bChanged != 0; }
    const AlarmGlobalList& Settings() const { return m_settings; }
    AlarmGlobalList& Settings() { return m_settings; }
    tagGlobalPage ReadPage() const;
    void WritePage(const tagGlobalPage& page);
    CAlarmTvWnd& TvWallCell() { return m_tvWnd; }
    CxSkinButton& SplitButton(int index) { return m_splitButtons[static_cast<size_t>(index)]; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnClose();
    void OnOK() override {}
    void OnCancel() override { OnClose(); }
    void OnTabChanged(NMHDR* pNMHDR, LRESULT* pResult);
    void OnKindCommand(UINT nID);
    void OnCheckClicked();
    void OnDurationChanged(UINT nID);
    void OnTvWallChanged();

    DECLARE_MESSAGE_MAP()

private:
    void ResetPage();
    tagAlarmGlobal GatherPage();
    void ShowPageControls(bool show);
    void LoadTvWallPage(bool handScreens);
    void FillTvWallCombo();
    void EnableControl(UINT id, bool enable);
    bool IsChecked(UINT id) const;
    void SetChecked(UINT id, bool checked);
    CString ControlText(UINT id) const;
    void SetControlText(UINT id, const std::wstring& text);
    // The duration choice combo of a control id; null for another id.
    CComboBox* DurationCombo(UINT id);
    const CComboBox* DurationCombo(UINT id) const;
    int ComboChoice(UINT id) const;
    void SelectComboByData(UINT id, int data);

    AlarmGlobalList m_settings;
    int m_nKind = -1;
    int m_nCommittedChoice = -1;
    int m_nCurrentChoice = -1;
    int m_bChanged = 0;
    // Shown by the bar and not closed since: a hide by another window's
    // opening leaves it set.
    bool m_bOpen = false;
    CTabCtrl m_tab;
    CComboBox m_comboTvWall;
    // Sound, video and assist: bound to their template controls, which are
    // plain windows until then.
    std::array<CComboBox, 3> m_durationCombos;
    CAlarmTvWnd m_tvWnd;
    std::array<CxSkinButton, 8> m_splitButtons;
    std::vector<tagGlobalTab> m_tabs;
};
