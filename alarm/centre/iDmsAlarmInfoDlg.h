#pragma once

// CiDmsAlarmInfoDlg: the small pop-up of the alarm centre that lists the
// alarms recorded for one iDms channel and alarm type, oldest first, each row
// with a "CheckShow" button. Made on first use, hidden between uses, never
// closed by its close box, Esc or Enter.

#include "platform/win/Dialog.h"
#include "platform/win/Static.h"
#include "toolkit/ProcessListCtrl.h"

#include <memory>
#include <vector>

class CiDmsAlarmInfoDlg : public CDialog
{
public:
    enum { IDD = 249 };
    static constexpr UINT kListId = 1298;
    static constexpr int kWidth = 282;
    static constexpr int kHeight = 198;

    // What a row stands for: a record of the iDms record table.
    struct tagRowItem
    {
        char unitId[32] = {};
        int channel = 0;
        int recordNumber = 0;
    };

    // The shown set; every row and its item dropped.
    void Reset(const char* unitId, int channel, int alarmType);
    void AddRow(const char* timeText, const char* unitId, int channel, int recordNumber);
    // The row's item, null when the row has none (or no longer has one).
    const tagRowItem* RowItem(int row) const;

    CProcessListCtrl m_list;
    // Stands over the empty list and says that nothing is recorded.
    CStatic m_emptyNote;
    char m_unitId[32] = {};
    int m_channel = 0;
    int m_alarmType = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnSize(UINT nType, int cx, int cy);
    LRESULT OnCellButton(WPARAM wParam, LPARAM lParam);
    void OnClose();
    DECLARE_MESSAGE_MAP()

private:
    void ReleaseItems();
    void ShowEmptyNote();

    // Owned here and only pointed to by the rows' item data, so a row's item
    // is released once whatever the order of close and reset.
    std::vector<std::unique_ptr<tagRowItem>> m_items;
};
