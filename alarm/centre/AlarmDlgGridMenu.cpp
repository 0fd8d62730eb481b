#include "alarm/centre/AlarmDlg.h"

#include "alarm/centre/SaveToConfig.h"
#include "core/context/CommonData.h"
#include "core/events/AlarmCommand.h"
#include "core/language/InitLanguage.h"
#include "core/roles/DeviceTreeTargets.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "platform/win/Cursor.h"
#include "platform/win/Time.h"
#include "platform/win/WinApp.h"

#include <cstdio>
#include <cstring>
#include <vector>

// The device grid's context menu: the clicked source is remembered and the
// matching sub-menu shown; its commands save the armed sources as a task,
// preview a source's linkage, arm or disarm the source and clear a host.

namespace {

constexpr int kRightAlarmOnOff = 18;
constexpr int kLinkageItem = 0;
constexpr int kIpcClass = 2;
constexpr int kInputClass = 4;
constexpr int kHostClass = 5;
// The slot of m_lastClickTick the grid's toggles keep (0 and 1 are the task and plan lists').
constexpr int kGridClick = 2;

bool MayArm()
{
    auto* app = dynamic_cast<IDeviceTreeApp*>(AfxGetApp());
    return app && app->HasUserRight(kRightAlarmOnOff);
}

// The engine's class of a remembered device source.
int SourceClass(int sourceType)
{
    switch (sourceType) {
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    default: return 0;
    }
}

}  // namespace

void CAlarmDlg::OnRClickDeviceGrid(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    POINT cursor{};
    GetCursorPos(&cursor);
    CPoint point(cursor);
    m_deviceGrid.ScreenToClient(&point);
    LVHITTESTINFO hit{};
    hit.pt = point;
    m_deviceGrid.SubItemHitTest(&hit);
    ShowGridMenu(hit.iItem, hit.iSubItem, cursor);
}

void CAlarmDlg::ShowGridMenu(int item, int column, POINT cursor)
{
    const int block = item >= 0 && item < m_deviceGrid.GetItemCount()
                          ? static_cast<int>(m_deviceGrid.GetItemData(item))
                          : -1;
    static const GridRowList kNoRows;
    m_menuSource = FindGridMenuSource(m_deviceRows ? m_deviceRows->rows : kNoRows, block >= 0 ? item : -1, column,
                                      block);
    CMenu* menu = m_gridMenu.GetSubMenu(m_menuSource.subMenu);
    if (!menu)
        return;
    const bool armed = m_menuSource.sourceType != 0 &&
                       IsSourceArmed(m_menuSource.ownerClass, m_menuSource.alarmKind, m_menuSource.channel,
                                     m_menuSource.deviceId);
    const CInitLanguage* language = CInitLanguage::GetInstance();
    if (m_menuSource.subMenu == 4) {
        const UINT id = menu->GetMenuItemID(kLinkageItem);
        menu->ModifyMenu(kLinkageItem, MF_BYPOSITION | MF_STRING, id,
                         language->GetText(m_menuSource.bypassCell ? L"Bypass" : L"Linkage"));
        menu->EnableMenuItem(kLinkageItem, MF_BYPOSITION | (MayArm() ? MF_ENABLED : MF_GRAYED));
        menu->CheckMenuItem(kLinkageItem, MF_BYPOSITION | (armed ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_menuSource.subMenu == 1) {
        // Greyed without the arming right, which the command checks as well.
        menu->EnableMenuItem(kGridArmCommand, MF_BYCOMMAND | (MayArm() ? MF_ENABLED : MF_GRAYED));
        menu->CheckMenuItem(kGridArmCommand, MF_BYCOMMAND | (armed ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_menuSource.subMenu == 0) {
        if (CMenu* order = menu->GetSubMenu(1))
            order->CheckMenuRadioItem(kOrderByTreeCommand, kOrderByStateCommand,
                                      kOrderByTreeCommand + static_cast<UINT>(m_deviceOrder), MF_BYCOMMAND);
    }
    menu->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
}

void CAlarmDlg::OnGridArmSource()
{
    // The item is greyed without the arming right; the command checks it as well.
    if (!RefuseWithoutRight(kRightAlarmOnOff))
        ToggleGridSource(m_menuSource);
}

void CAlarmDlg::ToggleGridSource(const GridMenuSource& source)
{
    CCommonData* context = CCommonData::PeekInstance();
    COrganizationDirectory* directory = GetOrgDirectory(context);
    if (!context || !directory || source.sourceType == 0)
        return;
    // Every road to a cell shares one guard: a second toggle within 100 ms is a bounce.
    if (!AcceptListClick(m_lastClickTick[kGridClick], GetTickCount()))
        return;
    if (source.ownerClass == 2) {
        const int on = IsSourceArmed(source.ownerClass, source.alarmKind, source.channel, source.deviceId) ? 0 : 1;
        if (source.bypassCell) {
            DefendHostZone(source.channel, source.deviceId, on);
            return;
        }
        // A zone's cell on the arm row is no source of its own: only the
        // row's switch arms the host, and not while a running task holds it.
        if (!source.wholeRow || IsHostHeldByActiveTask(m_tasks, source.deviceId) ||
            !MayArmSource(*directory, source.deviceId, -1, kHostClass, source.alarmKind))
            return;
        if (MarkHostZoneCells(6, on, source.deviceId, -1) != 1)
            return;
        TreeArmRecord record{};
        std::snprintf(record.deviceId, sizeof(record.deviceId), "%s", source.deviceId);
        record.channel = -1;
        record.alarmCode = 2;
        record.deviceClass = 2;
        record.on = on != 0;
        context->SetArming(&record);
        return;
    }
    const int deviceClass = SourceClass(source.sourceType);
    if (deviceClass == 0)
        return;
    int on = 0;
    if (source.channel >= 0) {
        // One source: a running task that holds it switches it through its by-pass list.
        on = IsSourceArmed(1, source.alarmKind, source.channel, source.deviceId) ? 0 : 1;
        if (!ToggleHeldSource(source.deviceId, source.channel, deviceClass, source.alarmKind, on))
            return;
    } else if (deviceClass == kIpcClass) {
        // The camera's row switch: its one source is channel 0, which the
        // tasks hold under that number; a held camera is left alone.
        if (IsHeldByActiveTask(m_tasks, source.deviceId, 0, deviceClass) ||
            !MayArmSource(*directory, source.deviceId, 0, deviceClass, source.alarmKind))
            return;
        on = IsSourceArmed(1, source.alarmKind, 0, source.deviceId) ? 0 : 1;
        context->SetTreeArm(source.deviceId, 0, deviceClass, source.alarmKind, on, true);
    } else if (m_deviceRows) {
        // A whole row: the device's sources of that row type that no running
        // task holds; when any of them is armed, all of them are disarmed.
        const int rowType = deviceClass == kInputClass ? GRID_ROW_ALARM_INPUT : GRID_ROW_CHANNEL;
        std::vector<int> free;
        for (const tagDeviceInfoList& row : m_deviceRows->rows)
            if (row.rowType == rowType && std::strcmp(row.deviceId, source.deviceId) == 0 &&
                !IsHeldByActiveTask(m_tasks, row.deviceId, row.channel, deviceClass) &&
                MayArmSource(*directory, row.deviceId, row.channel, deviceClass, source.alarmKind))
                free.push_back(row.channel);
        if (free.empty())
            return;
        on = 1;
        for (int channel : free)
            if (IsSourceArmed(1, source.alarmKind, channel, source.deviceId))
                on = 0;
        for (int channel : free)
            context->SetTreeArm(source.deviceId, channel, deviceClass, source.alarmKind, on, true);
    } else {
        return;
    }
    if (IAlarmTaskSource* engine = TaskSource())
        engine->PostCommand(5, 0, on);
}

void CAlarmDlg::OnClearHost()
{
    // Clearing a host's alarms is an arming action: it needs the same right.
    CCommonData* context = CCommonData::PeekInstance();
    COrganizationDirectory* directory = GetOrgDirectory(context);
    if (!context || !context->m_dorvan || !directory || m_menuSource.ownerClass != 2 ||
        m_menuSource.deviceId[0] == 0 || RefuseWithoutRight(kRightAlarmOnOff) ||
        !MayArmSource(*directory, m_menuSource.deviceId, -1, kHostClass, 0))
        return;
    context->m_dorvan->ClearAlarmHost(m_menuSource.deviceId);
}

int CAlarmDlg::FindFreeTaskIdOfCopy() const
{
    return FindFreeTaskId(m_tasks);
}

void CAlarmDlg::OnSaveToConfig()
{
    // The copy is refreshed first: an id free only in a stale copy would
    // replace a task made meanwhile.
    if (IAlarmTaskSource* engine = TaskSource())
        engine->GetTaskList(m_tasks);
    const int id = FindFreeTaskIdOfCopy();
    const CInitLanguage* language = CInitLanguage::GetInstance();
    if (id == -1) {
        MessageBox(language->GetText(L"Config Number can not more than 256!"), language->GetText(L"System Prompt"),
                   MB_ICONWARNING);
        return;
    }
    tagAlarmTask task;
    task.id = id;
    const CString name = NextTaskName(m_tasks, id, language->GetText(L"Subzone"));
    std::wcsncpy(task.name, name.GetString(), std::size(task.name) - 1);
    task.change = 1;
    task.used = 0;
    task.show = 0;
    if (!m_saveToConfig) {
        m_saveToConfig = std::make_unique<CSaveToConfig>(this);
        m_saveToConfig->Create(CSaveToConfig::IDD, this);
    }
    m_saveToConfig->m_task = task;
    m_saveToConfig->ShowName();
    CCommonData* context = CCommonData::PeekInstance();
    if (context)
        context->HideAllPopups();
    CRect own;
    GetWindowRect(&own);
    CRect dialog;
    m_saveToConfig->GetWindowRect(&dialog);
    m_saveToConfig->SetWindowPos(nullptr, own.left + (own.Width() - dialog.Width()) / 2,
                                 own.top + (own.Height() - dialog.Height()) / 2, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    if (CWnd* edit = m_saveToConfig->GetDlgItem(CSaveToConfig::kNameEditId))
        edit->SetFocus();
    if (context)
        context->AddPopup(m_saveToConfig->GetSafeHwnd());
}

void CAlarmDlg::OnRelatePreview()
{
    CCommonData* context = CCommonData::PeekInstance();
    if (!context || m_menuSource.sourceType == 0)
        return;
    const CTime now = CTime::GetCurrentTime();
    tagAlarmCommand command{};
    command.type = 100;
    command.param1 = m_menuSource.alarmKind;
    command.param2 = 1;
    std::snprintf(command.deviceId, sizeof(command.deviceId), "%s", m_menuSource.deviceId);
    char timeText[64] = {};
    std::snprintf(timeText, sizeof(timeText), "%04d-%02d-%02d %02d:%02d:%02d", now.GetYear(), now.GetMonth(),
                  now.GetDay(), now.GetHour(), now.GetMinute(), now.GetSecond());
    std::memcpy(command.timeText, timeText, sizeof(command.timeText) - 1);
    std::snprintf(command.tag, sizeof(command.tag), "%s", "yuyan");
    command.channel = m_menuSource.channel;
    command.valid = 0;
    command.deviceClass = m_menuSource.ownerClass;
    context->PushAlarmEvent(command);
}
