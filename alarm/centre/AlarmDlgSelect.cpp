/*
 * Keeps the list selection, the detail text and the linked videos on the same alarm, and hands
 * those videos to the main panel. m_detailId is the alarm whose videos are shown, while
 * m_detailTextKey is the one whose text is shown; the two can differ, as an alarm without videos
 * changes only the text. Stepping to a neighbouring alarm selects its row first and then goes
 * through ShowSelectedAlarm, which reads the selection back from the list. Videos for the main
 * panel wait in m_remoteQueue and leave it one at a time.
 */
#include "alarm/centre/AlarmDlg.h"

#include "core/context/CommonData.h"
#include "core/events/IdmsAlarm.h"
#include "core/language/InitLanguage.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/WindowSlots.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/win/CodePage.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Cursor.h"

#include <algorithm>
#include <cstring>

namespace {

// Request 201: open a channel in a main-panel window.
constexpr int kOpenInWindowRequest = 201;
constexpr int kOpenInWindowMode = 8;
// Stands in for alarm types to which EngineAlarmKind gives a negative kind.
constexpr int kDetailKindOther = 255;

CString Wide(const char* text, size_t width)
{
    // The directory's texts are fixed-width fields; strnlen stops at the width when a field is
    // full and has no terminator.
    return CString(kavo::ToWide(std::string_view(text, strnlen(text, width))).c_str());
}

// Null when the context or the window is missing or the window isn't of this type, so callers must
// test it.
IManageDlgAlarmTarget* MainPanel()
{
    CCommonData* context = CCommonData::PeekInstance();
    return dynamic_cast<IManageDlgAlarmTarget*>(context ? context->GetWindow(SLOT_MANAGE) : nullptr);
}

} // namespace

// Writes the kind and the source's description into the detail text. False means that the source
// isn't in the directory; the text and m_detailTextKey then stay as they were.
bool CAlarmDlg::SetSourceDetail(const CString& kindText, const char* deviceId, int sourceClass, int rowKey)
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    if (directory == nullptr)
        return false;
    CString description;
    if (sourceClass == ALARM_SOURCE_IDMS) {
        CFLiDms* unit = directory->FindIDms(deviceId);
        if (unit == nullptr)
            return false;
        description = Wide(unit->auxText2, sizeof(unit->auxText2));
    } else if (sourceClass == ALARM_SOURCE_HOST) {
        CFLAlarmHost* host = directory->FindAlarmHost(deviceId);
        if (host == nullptr)
            return false;
        description = Wide(host->auxText1, sizeof(host->auxText1));
    } else {
        CFLDevice* device = directory->FindDevice(deviceId);
        if (device == nullptr)
            return false;
        description = Wide(device->description, sizeof(device->description));
    }
    if (CWnd* detail = GetDlgItem(kDetailTextId))
        detail->SetWindowText(kindText + L"\r\n" + description);
    // Remembers whose text is shown, so that ForgetDetailOf can clear it when that row goes.
    m_detailTextKey = rowKey;
    return true;
}

void CAlarmDlg::ClearDetailText()
{
    if (CWnd* detail = GetDlgItem(kDetailTextId))
        detail->SetWindowText(L"");
    m_detailTextKey = -1;
}

void CAlarmDlg::ForgetDetailOf(int rowKey)
{
    // The first test keeps -1 from matching the -1 that stands for no text.
    if (rowKey >= 0 && rowKey == m_detailTextKey)
        ClearDetailText();
}

void CAlarmDlg::SetRowDetail(const tagAlarmInfo& row)
{
    int kind = EngineAlarmKind(row.alarmType);
    if (kind < 0)
        kind = kDetailKindOther;
    CString text = GetAlarmKindText(kind, row.sourceClass);
    // An IDMS alarm takes its name from its own type; only its disconnect keeps the general kind
    // text.
    if (row.sourceClass == ALARM_SOURCE_IDMS && row.alarmType != ALARM_TYPE_DISCONNECT)
        text = GetIDmsAlarmName(row.alarmType);
    else if (row.alarmType == ALARM_TYPE_DISK_FULL || row.alarmType == ALARM_TYPE_DISK_ERROR)
        // A disk alarm has no engine kind: it is named as its row names it.
        text = CInitLanguage::GetInstance()->GetText(AlarmRowLook(row.alarmType, false).kindKey);
    SetSourceDetail(text, row.deviceId, row.sourceClass, row.key);
}

// Selects and focuses the list row of the key (none for -1), deselecting the
// others; with highlight the row also gets the list's alarm icon.
void CAlarmDlg::SelectListRow(int key, bool highlight)
{
    if (!m_alarmList.GetSafeHwnd())
        return;
    // The loop doesn't stop at the match, because the remaining rows still have to be deselected.
    for (int item = m_alarmList.GetItemCount() - 1; item >= 0; --item) {
        const int itemKey = static_cast<int>(m_alarmList.GetItemData(item));
        if (itemKey == key) {
            m_alarmList.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_alarmList.EnsureVisible(item, FALSE);
            if (highlight)
                m_alarmList.SetHighlightRow(item, false);
        } else {
            m_alarmList.SetItemState(item, 0, LVIS_SELECTED);
        }
    }
}

void CAlarmDlg::ShowAlarmDetail()
{
    // Cleared first, so the text stays empty when the alarm is gone or has no linkage.
    ClearDetailText();
    const auto found = m_alarms.find(m_detailId);
    if (found == m_alarms.end() || found->second.linkage == 0)
        return;
    for (auto& [key, row] : m_alarms)
        row.highlight = key == m_detailId ? 1 : 0;
    SelectListRow(m_detailId, true);
    SetRowDetail(found->second);
}

void CAlarmDlg::RefreshShownDetail()
{
    ShowAlarmDetail();
}

// Shows the text of the selected row and, with switchVideos 1, its linked videos too. With force 0
// a row that is already m_detailId is left alone.
void CAlarmDlg::ShowSelectedAlarm(int switchVideos, int force)
{
    if (!m_alarmList.GetSafeHwnd())
        return;
    const int item = m_alarmList.GetNextItem(-1, LVNI_SELECTED);
    if (item < 0)
        return;
    const int key = static_cast<int>(m_alarmList.GetItemData(item));
    if (key == m_detailId && force == 0)
        return;
    const auto found = m_alarms.find(key);
    if (found == m_alarms.end())
        return;
    SetRowDetail(found->second);
    if (switchVideos != 1)
        return;
    const auto shown = std::find_if(m_alarmVideoItems.begin(), m_alarmVideoItems.end(),
                                    [key](const tagAlarmVideoItem& entry) { return entry.rowKey == key; });
    // An alarm without a video entry leaves m_detailId, the highlight and the running videos with
    // the previous alarm.
    if (shown == m_alarmVideoItems.end())
        return;
    // Stops at the first marked row, which relies on no more than one row being highlighted at a
    // time.
    for (auto& [rowKey, row] : m_alarms)
        if (row.highlight != 0) {
            row.highlight = 0;
            break;
        }
    m_detailId = key;
    found->second.highlight = 1;
    m_alarmList.SetHighlightRow(item, false);
    // The jobs need the pane and channel of the old links, so they are posted before the list is
    // cleared and the new item is shown.
    for (const tagAlarmVideoLink& link : m_alarmVideoLinks)
        if (link.placeholder == 0)
            PostAlarmVideoJob(link.pane, link.linkedDeviceId, link.linkedChannel, 0, false);
    m_alarmVideoLinks.clear();
    if (m_talkFromAlarmVideo != 0)
        EndAlarmVideoTalk();
    ShowAlarmVideoItem(*shown);
}

// Goes to the row above the shown alarm. With m_detailId in row 3, the pass with item 2 selects
// row 2 and deselects row 3. Rows must be walked upwards in number: row 2 was deselected one pass
// earlier, and a reverse walk would undo the selection. When the shown alarm is in row 0 nothing
// is selected and the videos stay.
void CAlarmDlg::SelectNextAlarm()
{
    if (m_alarmFilter != kAlarmFilterLinkage)
        FilterAlarmList(kAlarmFilterLinkage);
    const int count = m_alarmList.GetSafeHwnd() ? m_alarmList.GetItemCount() : 0;
    bool selected = false;
    for (int item = 0; item + 1 < count; ++item) {
        const int lowerKey = static_cast<int>(m_alarmList.GetItemData(item + 1));
        if (lowerKey == m_detailId) {
            m_alarmList.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_alarmList.EnsureVisible(item, FALSE);
            selected = true;
        }
        m_alarmList.SetItemState(item + 1, 0, LVIS_SELECTED);
        if (const auto row = m_alarms.find(lowerKey); row != m_alarms.end())
            row->second.highlight = 0;
    }
    if (selected)
        ShowSelectedAlarm(1, 0);
}

// The mirror of SelectNextAlarm, going to the row below, so the walk runs from the bottom: with
// m_detailId in row 2, row 3 is deselected in the pass with item 4 and selected in the next.
void CAlarmDlg::SelectPreviousAlarm()
{
    if (m_alarmFilter != kAlarmFilterLinkage)
        FilterAlarmList(kAlarmFilterLinkage);
    const int count = m_alarmList.GetSafeHwnd() ? m_alarmList.GetItemCount() : 0;
    bool selected = false;
    for (int item = count - 1; item >= 1 && count >= 2; --item) {
        const int upperKey = static_cast<int>(m_alarmList.GetItemData(item - 1));
        if (upperKey == m_detailId) {
            m_alarmList.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_alarmList.EnsureVisible(item, FALSE);
            selected = true;
        }
        m_alarmList.SetItemState(item - 1, 0, LVIS_SELECTED);
        if (const auto row = m_alarms.find(upperKey); row != m_alarms.end())
            row->second.highlight = 0;
    }
    if (selected)
        ShowSelectedAlarm(1, 0);
}

// The linked videos go to the main panel one per timer tick, 100 ms apart.
void CAlarmDlg::OpenAlarmVideosInMain()
{
    // A new request replaces whatever is still waiting from an earlier one.
    m_remoteQueue.clear();
    for (const tagAlarmVideoLink& link : m_alarmVideoLinks)
        if (link.placeholder == 0)
            m_remoteQueue.push_back(link);
    if (!m_remoteQueue.empty()) {
        // The first video goes at once and the timer starts only for the rest: of three links one
        // is sent here and two by ticks.
        SendNextAlarmVideoToRemote();
        if (!m_remoteQueue.empty())
            SetTimer(kRemoteSendTimer, kRemoteSendPeriod, nullptr);
    }
}

void CAlarmDlg::SendNextAlarmVideoToRemote()
{
    IManageDlgAlarmTarget* panel = MainPanel();
    // A free window is asked for at every send, as the panel may have changed since the last one.
    const int window = panel ? panel->FindFreeWnd() : -1;
    CCommonData* context = CCommonData::PeekInstance();
    if (m_remoteQueue.empty() || window < 0 || context == nullptr || context->m_dorvan == nullptr) {
        // Without a free window or the service the remaining videos are dropped, not tried again
        // later.
        m_remoteQueue.clear();
        KillTimer(kRemoteSendTimer);
        return;
    }
    // Copied, because the erase destroys the front element while its fields are still needed.
    const tagAlarmVideoLink link = m_remoteQueue.front();
    m_remoteQueue.erase(m_remoteQueue.begin());
    tagLogicMsg request = MakeLogicMsg(kOpenInWindowRequest);
    request.result = kOpenInWindowMode;
    request.arg1 = window;
    request.arg2 = link.linkedChannel;
    request.SetInt64(32, 0);
    request.SetDeviceId(std::string(link.linkedDeviceId, strnlen(link.linkedDeviceId, 32)));
    context->m_dorvan->PostRequest(&request);
    if (m_remoteQueue.empty())
        KillTimer(kRemoteSendTimer);
}

