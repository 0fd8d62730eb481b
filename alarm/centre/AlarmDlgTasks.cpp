#include "alarm/centre/AlarmDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "core/roles/AlarmEditorFollow.h"
#include "core/roles/DeviceTreeTargets.h"
#include "core/roles/WindowRights.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinApp.h"

// The rights of the logged-in user on the window's buttons and menu items,
// the log line of a task switched on from its row, and the messages of the
// rows of the task and plan lists.

namespace {

// The four editors' buttons follow the editors' own rights (WindowRights.h).
constexpr int kRightAlarmGlobal = WindowRightByte(GUARDED_ALARM_GLOBAL);
constexpr int kRightAlarmRelate = WindowRightByte(GUARDED_ALARM_RELATE);
constexpr int kRightAlarmTask = WindowRightByte(GUARDED_ALARM_TASK);
constexpr int kRightAlarmPlan = WindowRightByte(GUARDED_ALARM_PLAN);
constexpr int kRightAlarmInputOutput = 17;

struct tagRightItems
{
    int right;
    std::initializer_list<UINT> buttons;
    std::initializer_list<UINT> menuItems;
};

} // namespace

void CAlarmDlg::UpdateMenuState()
{
    auto* app = dynamic_cast<IDeviceTreeApp*>(AfxGetApp());
    // "ConfigRelate" of "DeviceInfo", "DeviceDis", "HostInfo", "HostChl" and
    // the host menu; the iDms relation entries; the "Defend" items.
    const tagRightItems table[] = {
        {kRightAlarmGlobal, {1104}, {}},
        {kRightAlarmRelate, {1103}, {32824, 32825, 32826, 32839, 32855, 32850, 32851}},
        {kRightAlarmTask, {1101, kSaveToConfigButton}, {kSaveToConfigCommand}},
        {kRightAlarmPlan, {1102}, {}},
        {kRightAlarmInputOutput, {1106, 1107}, {}},
        {kRightAlarmOnOff, {1181}, {kGridArmCommand, kGridDefendCommand, kHostDefendCommand, kIdmsDefendCommand}},
    };
    CMenu* menus[] = {&m_gridMenu, &m_hostMenu, &m_idmsMenu};
    for (const tagRightItems& entry : table) {
        const bool allowed = app && app->HasUserRight(entry.right);
        for (UINT id : entry.buttons)
            if (CxSkinButton* button = ButtonOfId(id); button && button->GetSafeHwnd())
                button->EnableWindow(allowed ? TRUE : FALSE);
        for (UINT id : entry.menuItems)
            for (CMenu* menu : menus)
                if (menu->GetSafeHmenu())
                    menu->EnableMenuItem(id, MF_BYCOMMAND | (allowed ? MF_ENABLED : MF_GRAYED));
    }
    FillTaskAndPlanLists();
}

void CAlarmDlg::SendTaskStartLog(const wchar_t* taskName)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (!context || !taskName)
        return;
    const std::wstring name(taskName);
    tagLogicMsg request = MakeLogicMsg(DORVAN_LOG_START_ALARM_TASK);
    request.SetText(tagLogicMsg::kDeviceIdOffset, tagLogicMsg::kTextOffset - tagLogicMsg::kDeviceIdOffset,
                    kavo::ToNarrow(name, CP_ACP));
    request.SetPathText(kavo::ToNarrow(name, CP_UTF8));
    const CString line = CInitLanguage::GetInstance()->GetText(L"Start config") + L":" + name.c_str();
    request.SetLongText(kavo::ToNarrow(line.GetString(), CP_UTF8));
    context->SendLogicCommand(&request);
}

LRESULT CAlarmDlg::OnTaskRowCheck(WPARAM wParam, LPARAM lParam)
{
    const int row = static_cast<int>(LOWORD(wParam));
    const int column = static_cast<int>(HIWORD(wParam));
    const int value = lParam != 0 ? 1 : 0;
    if (m_taskList.GetSafeHwnd() && (m_taskList.GetStyle() & WS_VISIBLE)) {
        ApplyTaskRowCheck(row, column, value);
    } else if (m_planList.GetSafeHwnd() && (m_planList.GetStyle() & WS_VISIBLE) && row < m_planList.GetItemCount()) {
        // Whatever the column: a plan row has one box.
        ApplyPlanRowCheck(static_cast<int>(m_planList.GetItemData(row)), value);
    }
    return 0;
}

LRESULT CAlarmDlg::OnTaskRowSelect(WPARAM wParam, LPARAM)
{
    // The list packs the clicked column above the row; -1 is no row.
    const int row = static_cast<short>(LOWORD(wParam));
    CCommonData* context = CCommonData::PeekInstance();
    if (row < 0 || !context)
        return 0;
    auto follow = [&](CProcessListCtrl& list, WindowSlot slot) {
        if (!list.GetSafeHwnd() || (list.GetStyle() & WS_VISIBLE) == 0 || row >= list.GetItemCount())
            return false;
        CWnd* editor = context->GetWindow(slot);
        if (auto* target = dynamic_cast<IAlarmEditorFollow*>(editor); target && editor->GetSafeHwnd())
            target->FollowCentreRow(static_cast<int>(list.GetItemData(row)));
        return true;
    };
    if (!follow(m_taskList, SLOT_CONFIG_ALARM))
        follow(m_planList, SLOT_ALARM_PLAN);
    return 0;
}
