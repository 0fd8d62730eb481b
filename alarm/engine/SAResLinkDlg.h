#pragma once

// CSAResLinkDlg: the linked resources of one alarm record, a row per alarm
// video window, each with a jump to the playback of the alarm's span, and
// "GoToAllPlayback" for all of them in turn.

#include "core/base/AlarmRecordEntry.h"
#include "platform/win/Dialog.h"
#include "toolkit/ProcessListCtrl.h"

#include <cstdint>
#include <vector>

class CSAResLinkDlg : public CDialog
{
public:
    enum { IDD = 233, IDC_SARL_LIST = 1286, IDC_SARL_PLAY_ALL = 145 };

    CSAResLinkDlg();
    ~CSAResLinkDlg() override;

    BOOL Create(CWnd* pParentWnd);
    void Load(int64_t start, int64_t end, const std::vector<tagAlarmRecordLink>& entries);
    void FillList();
    // Row of a window number (0..3): device and channel names, empty when none.
    CString RowText(int row, int column) const;
    CProcessListCtrl& List() { return m_list; }
    // A cell button press: column 3 jumps, others do nothing.
    void SwitchTo(int column, int row);
    // "GoToAllPlayback".
    void OnPlayAll();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    LRESULT OnSwitchTo(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Brings the playback window forward (through the bottom bar, else the
    // container that holds the search) before it is told where to go.
    // The playback window on its playback page; false when not opened.
    bool OpenPlayback();

    CProcessListCtrl m_list;
    std::vector<tagAlarmRecordLink> m_entries;
    int64_t m_start = 0;
    int64_t m_end = 0;
};
