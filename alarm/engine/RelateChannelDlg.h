/*
 * Declares a dialog whose state is split between the list cells, a channel map and a used flag for
 * each row. Callers load the page with LoadChannels, let the user confirm, and then collect the
 * result with GetChannels; the message handlers keep the three in step meanwhile.
 */
#pragma once

// CRelateChannelDlg: the linked-channel page of the linkage rule editor: four
// rows, one per alarm video window, each with a channel picked from the
// picker CRelateChlTreeDlg, a preset, and light, assist and record switches.

#include "alarm/engine/AlarmRecords.h"
#include "alarm/engine/RelateChlTreeDlg.h"
#include "platform/win/Dialog.h"
#include "toolkit/ProcessListCtrl.h"

#include <map>
#include <vector>

class CRelateChannelDlg : public CDialog
{
public:
    enum { IDD = 196 };
    // These values index the list columns directly. The four switch columns must stay adjacent,
    // because their bit is computed as the column minus kColLight.
    enum : int
    {
        kColWindow = 0,
        kColDepartment = 1,
        kColDevice = 2,
        kColChannel = 3,
        kColPreset = 4,
        kColLight = 5,
        kColAssist1 = 6,
        kColAssist2 = 7,
        kColRecord = 8,
        kColClean = 9,
    };

    CRelateChannelDlg();
    ~CRelateChannelDlg() override;

    void LoadChannels(const std::vector<tagRelateChannel>& channels, int ruleId, const char* deviceId);
    int GetChannels(std::vector<tagRelateChannel>& channels) const;

    void OnClickOK();
    void OnClickCancel();

    // Set by a pick, a clean or a check toggle and cleared by cancelling; LoadChannels leaves it
    // as it is.
    int m_bModified = 0;

    // For the tests and the walk.
    CProcessListCtrl& List() { return m_list; }
    CRelateChlTreeDlg& Picker() { return m_picker; }
    const std::map<int, tagRelateChannel>& Channels() const { return m_mapChannel; }

    LRESULT OnCellClick(WPARAM wParam, LPARAM lParam);
    LRESULT OnChannelPicked(WPARAM wParam, LPARAM lParam);
    LRESULT OnCleanRow(WPARAM wParam, LPARAM lParam);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Routes the standard dialog commands through the same paths as the page's own buttons.
    void OnOK() override { OnClickOK(); }
    void OnCancel() override { OnClickCancel(); }
    void OnSize(UINT nType, int cx, int cy);
    void OnLButtonDown(UINT nFlags, CPoint point);
    LRESULT OnCellCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnRowClicked(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    bool FillRow(int row, tagRelateChannel& channel);
    void ResetRow(int row);
    void FitNameColumns();
    void SetRowCells(int row, const char* point, int bits);
    void EmptyRowTexts(int row);

    CProcessListCtrl m_list;
    CRelateChlTreeDlg m_picker;
    // Keyed by window number 1 to 4, one more than the row index.
    std::map<int, tagRelateChannel> m_mapChannel;
    int m_nRuleId = -1;
    char m_szDevId[32] = {};
    // Indexed by row; nonzero while the row holds a real channel, not a blank entry.
    int m_used[4] = {};
    int m_bSelectPending = 0;
};
