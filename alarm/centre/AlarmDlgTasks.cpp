#include "alarm/centre/AlarmDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "core/roles/DeviceTreeTargets.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinApp.h"

// The rights of the logged-in user on the window's buttons and menu items,
// and the log line of a task switched on from its row.

namespace {

constexpr int kRightAlarmGlobal = 12;
constexpr int kRightAlarmRelate = 13;
constexpr int kRightAlarmTask = 15;
constexpr int kRightAlarmPlan = 16;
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
