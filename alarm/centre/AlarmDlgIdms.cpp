/*
 * Keeps an index of iDms alarm records, saved in a file that belongs to the logged-in user, and
 * turns a new record into a log request and, when it is linked, a row in the alarm list.
 * AddIdmsAlarmInfo stores the record and returns its key; OnIdmsAlarm looks a record up by such a
 * key, so the record has to be in the index first. Loading and saving both get their path from
 * IdmsRecordPath and do nothing while it is empty. The information window reads the same index,
 * and is filled afresh at each opening.
 */
#include "alarm/centre/AlarmDlg.h"

#include "alarm/centre/iDmsAlarmInfoDlg.h"
#include "core/context/CommonData.h"
#include "core/events/IdmsAlarm.h"
#include "core/roles/AlarmLinkSource.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr int kIdmsNodeType = 8;
// Request 1041.
constexpr size_t kLogSecondInfo = 20;
constexpr size_t kLogTime = 32;
constexpr size_t kLogOperationsWidth = 768;

// Gives null both without a context and when the alarm engine does not implement the link role,
// because dynamic_cast of a null pointer is null. Callers need only one check.
IAlarmLinkSource* LinkSource()
{
    CCommonData* context = CCommonData::PeekInstance();
    return dynamic_cast<IAlarmLinkSource*>(context ? context->GetAlarmEngine() : nullptr);
}

// Builds the log request from the record's own fields, with its list of operations as a second
// text of limited width. Without a context or service connection the request is dropped, while the
// record itself stays in the index.
void PostIdmsLogRequest(const tagIdmsRecord& record, const CString& text)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (context == nullptr || context->m_dorvan == nullptr)
        return;
    tagLogicMsg request = MakeLogicMsg(DORVAN_LOG_IDMS_ALARM);
    request.arg1 = record.channel;
    request.arg2 = record.alarmType;
    request.arg3 = record.firstInfo;
    request.SetInt(kLogSecondInfo, record.secondInfo);
    request.SetInt64(kLogTime, record.handledTime);
    request.SetDeviceId(record.unitId);
    request.SetText(tagLogicMsg::kTextOffset, kLogOperationsWidth, IdmsOperationList(record));
    // The view is built with the string's length, and the text is sent as UTF-8, so it does not
    // depend on the machine's code page.
    request.SetLongText(kavo::ToNarrow(std::wstring_view(text.GetString(), text.GetLength()), CP_UTF8));
    context->m_dorvan->PostRequest(&request);
}

} // namespace

// The login is cached first, because the path is only asked for once the record file has one. An
// empty result means there is no login yet, and both LoadIdmsRecords and SaveIdmsRecords then
// leave the disk alone.
std::string CAlarmDlg::IdmsRecordPath()
{
    CacheRecordLogin();
    if (!m_recordFile || !m_recordFile->HasLogin())
        return {};
    return m_recordFile->IdmsPath();
}

void CAlarmDlg::AppendIdmsRecord()
{
    // Only the first organisation change of the run reads the file.
    if (!m_idmsRecords.IsLoaded())
        LoadIdmsRecords();
}

void CAlarmDlg::LoadIdmsRecords()
{
    const std::string path = IdmsRecordPath();
    if (path.empty())
        return;
    // The folder is created before reading, so that a later save finds it even on a first run with
    // no file.
    SHCreateDirectoryExW(HWND(), kavo::WidePath(std::filesystem::path(path).parent_path()), nullptr);
    std::string error;
    if (!m_idmsRecords.Load(path, _time64(nullptr), &error))
        std::fprintf(stderr, "alarm centre: iDms records not read: %s\n", error.c_str());
}

void CAlarmDlg::SaveIdmsRecords()
{
    const std::string path = IdmsRecordPath();
    if (path.empty())
        return;
    // A run that ends before the first organisation change still keeps the
    // older records: they are read in before the file is rewritten.
    if (!m_idmsRecords.IsLoaded()) {
        // Nothing was read and nothing was added, so the file on disk is already right and is not
        // rewritten.
        if (m_idmsRecords.Count() == 0)
            return;
        LoadIdmsRecords();
    }
    std::string error;
    if (!m_idmsRecords.Save(path, &error))
        std::fprintf(stderr, "alarm centre: iDms records not written: %s\n", error.c_str());
}

// Adds the record, logs it and hides the information window, whose list is now out of date. The
// log request is made from the stored record, found again by its key, rather than from the
// arguments. The key is returned even when that lookup finds nothing.
CString CAlarmDlg::AddIdmsAlarmInfo(const void* block, size_t blockSize, const char* unitId, int channel,
                                    int alarmKind, int64_t alarmTime)
{
    const CString key =
        m_idmsRecords.Add(MakeIdmsRecord(block, blockSize, unitId, channel, alarmKind, alarmTime));
    if (const tagIdmsRecord* record = m_idmsRecords.Find(key))
        PostIdmsLogRequest(*record, AlarmLogText(false, record->unitId, record->channel, record->alarmType,
                                                 ALARM_SOURCE_IDMS));
    HideIdmsAlarmInfo();
    return key;
}

// The information window lists the index as it was when opened, so a new
// record takes it away; the editors and pages open beside it stay as they
// are, with what the operator has typed and not yet saved.
void CAlarmDlg::HideIdmsAlarmInfo()
{
    // The window is hidden, not destroyed, so ShowIdmsAlarmInfo can use it again. RemovePopup
    // undoes the AddPopup made when it was shown.
    if (!m_idmsInfo || !m_idmsInfo->GetSafeHwnd())
        return;
    m_idmsInfo->ShowWindow(SW_HIDE);
    if (CCommonData* context = CCommonData::PeekInstance())
        context->RemovePopup(m_idmsInfo->GetSafeHwnd());
}

// Puts a row in the alarm list only if three things hold: the record is in the index, the global
// entry for iDms has linked video or alarm output switched on, and a relation exists for exactly
// this unit, channel and kind. Failing one of them, the record stays in the index without a row.
void CAlarmDlg::OnIdmsAlarm(tagLogicMsg&, const CString& recordKey, int64_t alarmTime)
{
    tagIdmsRecord* record = m_idmsRecords.Find(recordKey);
    IAlarmLinkSource* source = LinkSource();
    if (record == nullptr || source == nullptr)
        return;
    std::vector<tagCentreGlobal> globals;
    source->GetCentreGlobals(globals);
    const auto global = std::find_if(globals.begin(), globals.end(),
                                     [](const tagCentreGlobal& entry) { return entry.kind == kIdmsFirstSlot; });
    // One of the two flags is enough; the alarm is passed over only when both are off.
    if (global == globals.end() || (global->flags & (kGlobalLinkedVideo | kGlobalAlarmOutput)) == 0)
        return;
    std::vector<tagCentreRelation> relations;
    source->GetCentreRelationsOf(record->unitId, relations);
    // Relations hold the kind as an index while the record holds the alarm code, so the code is
    // converted before the two are compared.
    const int kind = AlarmCodeToIndex(record->alarmType);
    const bool related = std::any_of(relations.begin(), relations.end(), [&](const tagCentreRelation& relation) {
        // The comparison is bounded by the relation's field, so an id that fills it without a
        // terminator is not read past its end.
        return std::strncmp(relation.deviceId, record->unitId, sizeof(relation.deviceId)) == 0 &&
               relation.channel == record->channel && relation.kind == kind && relation.nodeType == kIdmsNodeType;
    });
    if (!related)
        return;

    tagAlarmInfo alarm;
    CopyAlarmText(alarm.deviceId, record->unitId);
    alarm.channel = record->channel;
    alarm.alarmType = record->alarmType;
    alarm.state = 1;
    alarm.kind = kIdmsFirstSlot;
    alarm.key = NextAlarmSequence();
    alarm.sourceClass = ALARM_SOURCE_IDMS;
    alarm.time = alarmTime;
    const CString timeText = FormatAlarmTime(alarmTime);
    wcsncpy(alarm.timeText, timeText.GetString(), std::size(alarm.timeText) - 1);
    kavo::CopyToNarrowField(alarm.timeTextA, sizeof(alarm.timeTextA),
                            std::wstring_view(timeText.GetString(), timeText.GetLength()));
    // Types from ALARM_TYPE_IDMS_FIRST upwards are left out of the device alarm count.
    if (alarm.alarmType < ALARM_TYPE_IDMS_FIRST)
        ++m_deviceAlarmCount;
    StoreAlarm(alarm);
    // The record remembers the key of its row, which ties the index entry to the alarm list.
    record->rowKey = alarm.key;
}

int CAlarmDlg::GetAlarmCount(const char* id, int channel, int type)
{
    return m_idmsRecords.GetAlarmCount(id, channel, type);
}

void CAlarmDlg::NotifyMapPath(const char*, const char*, const char*) {}

// Works on the source remembered by the last right click in the grid, which ShowGridMenu stored.
void CAlarmDlg::OnIdmsAlarmInfo()
{
    ShowIdmsAlarmInfo(m_menuSource.deviceId, m_menuSource.channel, m_menuSource.alarmKind);
}

// An unknown unit or channel ends the call before a window is created or changed. Otherwise the
// one window is reused: title, reset, rows, then position.
void CAlarmDlg::ShowIdmsAlarmInfo(const char* unitId, int channel, int alarmKind)
{
    CCommonData* context = CCommonData::PeekInstance();
    COrganizationDirectory* directory = GetOrgDirectory(context);
    CFLiDms* unit = directory ? directory->FindIDms(unitId) : nullptr;
    CFLiDmsChannel* unitChannel = unit ? directory->FindIDmsChannel(unit, channel) : nullptr;
    if (unitChannel == nullptr)
        return;
    if (!m_idmsInfo) {
        m_idmsInfo = std::make_unique<CiDmsAlarmInfoDlg>();
        if (!m_idmsInfo->Create(CiDmsAlarmInfoDlg::IDD, this)) {
            // A window that could not be created is dropped, so that the next call tries again
            // instead of using an object without a handle.
            m_idmsInfo.reset();
            return;
        }
    }
    m_idmsInfo->SetWindowText(CString(kavo::ToWide(unitChannel->channelName).c_str()) + L"-" + GetIDmsAlarmName(alarmKind));
    // The reset has to precede the fill, since FillIdmsInfoWindow only adds rows.
    m_idmsInfo->Reset(unitId, channel, alarmKind);
    FillIdmsInfoWindow(unitId, channel, alarmKind);
    CRect window;
    GetWindowRect(&window);
    // Centres on the alarm centre: with the centre at 100 and 1000 wide, a window 400 wide would
    // start at 100 + 600 / 2 = 400.
    const int left = window.left + (window.Width() - CiDmsAlarmInfoDlg::kWidth) / 2;
    const int top = window.top + (window.Height() - CiDmsAlarmInfoDlg::kHeight) / 2;
    // Shown first, so the size given is the whole window with its frame at
    // the first opening as at every later one.
    m_idmsInfo->ShowWindow(SW_SHOW);
    m_idmsInfo->SetWindowPos(&CWnd::wndTop, left, top, CiDmsAlarmInfoDlg::kWidth, CiDmsAlarmInfoDlg::kHeight,
                             SWP_SHOWWINDOW);
    if (context)
        context->AddPopup(m_idmsInfo->GetSafeHwnd());
}

// Adds one row per time entry of this unit, channel and kind. The window must exist already, as it
// does when ShowIdmsAlarmInfo calls.
void CAlarmDlg::FillIdmsInfoWindow(const char* unitId, int channel, int alarmKind)
{
    for (const auto& [timeText, number] : m_idmsRecords.TimeEntries(unitId, channel, alarmKind))
        m_idmsInfo->AddRow(timeText.c_str(), unitId, channel, number);
}
