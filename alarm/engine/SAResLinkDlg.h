#pragma once

// CSAResLinkDlg: the linked resources of one alarm record, a row per alarm
// video window, each with a jump to the playback of the alarm's span.

#include "core/base/AlarmRecordEntry.h"
#include "platform/win/Dialog.h"
#include "toolkit/ProcessListCtrl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSAResLinkDlg : public CDialog
{
public:
    enum { IDD = 233, IDC_SARL_LIST = 1286, IDC_SARL_PLAY_ALL = 145 };

    // What a jump asks of the playback window: id text, kind (1 device,
    // 0 channel), start and end time.
    using JumpFn = std::function<void(const std::string& id, int isDevice, int64_t start, int64_t end)>;

    CSAResLinkDlg();
    ~CSAResLinkDlg() override;

    BOOL Create(CWnd* pParentWnd);
    void Load(int64_t start, int64_t end, const std::vector<tagAlarmRecordLink>& entries);
    void FillList();
    // Row of a window number (0..3): device and channel names, empty when none.
    CString RowText(int row, int column) const;
    // A cell button press: column 3 jumps, others do nothing.
    void SwitchTo(int column, int row);
    // Replaces the jump to the playback window (tests).
    void SetJump(JumpFn jump) { m_jump = std::move(jump); }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    LRESULT OnSwitchTo(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Jump(const std::string& id, int isDevice);

    CProcessListCtrl m_list;
    std::vector<tagAlarmRecordLink> m_entries;
    int64_t m_start = 0;
    int64_t m_end = 0;
    JumpFn m_jump;
};
