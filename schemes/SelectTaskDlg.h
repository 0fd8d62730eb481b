#pragma once

// CSelectTaskDlg: the import picker. It owns the scheme read from the chosen
// ".kplan" file, shows one check box per task and per plan, and on OK hands
// the choice to the bottom bar's merge. Owned by the bar; closing hides it.

#include "schemes/MonitorScheme.h"

#include "platform/win/Button.h"
#include "platform/win/Dialog.h"

#include <memory>
#include <vector>

class CSelectTaskDlg : public CDialog
{
public:
    enum { IDD = 212 };
    // Kinds of GetCheckedNames.
    static constexpr int kTasks = 1;
    static constexpr int kPlans = 2;

    CSelectTaskDlg();
    ~CSelectTaskDlg() override;

    // One check box per task, then per plan of the import scheme, all checked.
    void BuildCheckBoxes();
    // The ids of the checked tasks (kind 1) or plans (any other kind).
    std::vector<int> GetCheckedNames(int kind) const;

    CMonitorScheme m_ImportScheme;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override { ShowWindow(SW_HIDE); }

private:
    struct tagCheckItem
    {
        int kind;
        int id;
        std::unique_ptr<CButton> box;
    };
    std::vector<tagCheckItem> m_Items;
};
