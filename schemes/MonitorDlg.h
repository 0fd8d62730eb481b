#pragma once

// CMonitorDlg: the task and plan panel, a child of the live view. Docked in
// the live view or floating beside the right strip in full-screen mode, it
// lists the tasks and plans with a "running" box each and forwards every
// button and box to the bottom bar's runner; it holds no state of its own.

#include "core/context/SkinColors.h"
#include "platform/win/Dialog.h"
#include "schemes/MonitorPanelRules.h"
#include "toolkit/ProcessListCtrl.h"
#include "toolkit/StaticEx.h"
#include "toolkit/xSkinButton.h"

#include <array>

class CMonitorDlg : public CDialog
{
    DECLARE_DYNAMIC(CMonitorDlg)

public:
    enum { IDD = 243 };

    CMonitorDlg();
    ~CMonitorDlg() override;

    // Lays the panel out (extra: the live view's height minus 768, or 0 when
    // floating) and has the runner refill it.
    void Relayout(int extra);
    // Enables the buttons by the user's rights, then has the runner refill it.
    void UpdateButtonRights();
    // The runner's paused and nothing-running flags; refills both lists.
    void SetPauseText(bool paused, bool idle);
    void FillLists();

    // Set by the live view in full-screen mode: the floating layout.
    int m_bFullScreen = 0;
    std::array<CxSkinButton, PANEL_BUTTONS> m_buttons;
    CxSkinButton m_btnClose;
    CStaticEx m_title;
    tagSkinColor m_color{};
    CProcessListCtrl m_listTasks;
    CProcessListCtrl m_listPlans;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnMove(int x, int y);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnPanelButton(UINT nID);
    void OnClosePanel();
    LRESULT OnTaskBoxToggled(WPARAM wParam, LPARAM lParam);
    LRESULT OnPlanBoxToggled(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void CreateButtons();
    void ApplyWindowRegion(const tagPanelLayout& layout);
    void FillList(CProcessListCtrl& list, const std::vector<tagPanelRow>& rows);
    // The runner's command of a row, sent to the bar, then its refill.
    void RunRowCommand(CProcessListCtrl& list, WPARAM cell);
    void RefreshRunner();
    tagPanelRights Rights() const;
};
