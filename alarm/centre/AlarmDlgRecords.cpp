/*
 * Follows an alarm from its start to its end or confirmation and turns it into log requests and
 * lines of the alarm record file. RecordAlarmEvent takes the steps: a start opens an entry in
 * m_records with names and linked channels, and a later end or confirmation may complete it.
 * Completed entries go to WriteAlarmRecord, which needs a record file with a login, and
 * FlushAlarmRecords writes out what is still open. Device, channel and alarm type together make
 * the key that ties the steps of one alarm.
 */
#include "alarm/centre/AlarmDlg.h"

#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "core/events/IdmsAlarm.h"
#include "core/language/InitLanguage.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/WindowSlots.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinApp.h"
#include "platform/win/FileApi.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kAlarmRaisedRequest = 1034;
constexpr int kAlarmConfirmedRequest = 1035;
// The values of step that RecordAlarmEvent accepts; another value does nothing there.
constexpr int kStepStart = 0;
constexpr int kStepEnd = 1;
constexpr int kStepConfirm = 2;

CString Tr(const wchar_t* key)
{
    return CInitLanguage::GetInstance()->GetText(key);
}

// K of the log lines: the kind text of an alarm type.
CString LogKindText(int alarmType)
{
    // Types from ALARM_TYPE_IDMS_FIRST upwards have their own name table; the lower ones go
    // through a language key.
    if (alarmType >= ALARM_TYPE_IDMS_FIRST)
        return GetIDmsAlarmName(alarmType);
    const wchar_t* key = AlarmRecordKindKey(alarmType);
    // A type without a key gives an empty text, and the empty key is never passed to the
    // translation.
    return *key ? Tr(key) : CString();
}

// Chooses the kind of node under which the display name is looked up. The source class decides
// first, so an external alarm of a host is still looked up as a host zone; only for the remaining
// classes does the alarm type matter.
int DisplayNodeOf(int alarmType, int sourceClass)
{
    if (sourceClass == ALARM_SOURCE_IDMS)
        return DISPLAY_NODE_IDMS_CHANNEL;
    if (sourceClass == ALARM_SOURCE_HOST)
        return DISPLAY_NODE_HOST_ZONE;
    return alarmType == ALARM_TYPE_EXTERNAL ? DISPLAY_NODE_ALARM_INPUT : DISPLAY_NODE_CHANNEL;
}

} // namespace

CString CAlarmDlg::AlarmLogText(bool confirm, const char* deviceId, int channel, int alarmType, int sourceClass)
{
    // Both names start as the translated "Nothing", so the line stays complete when the main
    // window isn't there to fill them in.
    CString device = Tr(L"Nothing");
    CString channelName = device;
    CCommonData* context = CCommonData::PeekInstance();
    if (auto* manage = dynamic_cast<IManageDlgRouting*>(context ? context->GetWindow(SLOT_MANAGE) : nullptr))
        manage->GetChannelDisplayName(deviceId, channel, DisplayNodeOf(alarmType, sourceClass), &device,
                                      &channelName);
    CString text = confirm ? Tr(L"Alarm confirm") + L":" : CString();
    text += LogKindText(alarmType) + L" " + Tr(L"Device") + L":" + device;
    // A disconnect concerns the whole device, so the channel is left out. The exception is an IDMS
    // source with a real channel: a disconnect of its channel 3 names the channel, one with
    // channel -1 doesn't.
    const bool wholeDevice = alarmType == ALARM_TYPE_DISCONNECT && !(sourceClass == ALARM_SOURCE_IDMS && channel != -1);
    if (!wholeDevice)
        text += L" " + Tr(L"Channel") + L":" + channelName;
    return text;
}

namespace {

void PostLogRequest(int code, const char* deviceId, int channel, int alarmType, int64_t start, int64_t confirm,
                    const CString& text)
{
    // Without a context or its service the request is dropped and nothing is reported to the
    // caller.
    CCommonData* context = CCommonData::PeekInstance();
    if (context == nullptr || context->m_dorvan == nullptr)
        return;
    tagLogicMsg request = MakeLogicMsg(code);
    request.arg1 = channel;
    request.arg2 = alarmType;
    request.SetInt64(32, start);
    // Only the confirmed request carries a second time, beside the start time at 32.
    if (code == kAlarmConfirmedRequest)
        request.SetInt64(40, confirm);
    request.SetDeviceId(deviceId ? deviceId : "");
    request.SetLongText(kavo::ToNarrow(std::wstring_view(text.GetString(), text.GetLength()), CP_UTF8));
    context->m_dorvan->PostRequest(&request);
}

} // namespace

void CAlarmDlg::CacheRecordLogin()
{
    // A file that has its login is kept for good. One without is built anew on the next call, so a
    // login made later is picked up; no lines are lost with the old object, as WriteAlarmRecord
    // queues only once there is a login.
    if (m_recordFile && m_recordFile->HasLogin())
        return;
    auto* app = dynamic_cast<IBottomToolApp*>(AfxGetApp());
    if (app == nullptr)
        return;
    const CString alarmFolder = CString(GetModulePathInfo(HINSTANCE()).folder) + L"Alarm";
    const std::string folder = kavo::NativePath(alarmFolder.GetString()).string();
    m_recordFile = std::make_unique<CAlarmRecordFile>(folder, app->GetLoginServer(), app->GetLoginUser());
    m_recordFile->SetFailureReport([](const std::string&, const std::string& why, bool) {
        std::fprintf(stderr, "alarm centre: the alarm record file cannot be written, lines kept: %s\n", why.c_str());
    });
}

void CAlarmDlg::GetAlarmLinkChannels(const char* deviceId, int channel, int alarmType, int sourceClass,
                                     std::vector<tagCentreLinkedChannel>& out)
{
    // Channel -1, the device as a whole, is matched against the relations as channel 0.
    if (channel == -1)
        channel = 0;
    // A host alarm (8) is a zone's external alarm: global setting 6, and the
    // zone's relation of kind 4, as the engine alarm of the zone matches it.
    const int kind = EngineAlarmKind(alarmType == ALARM_TYPE_HOST ? ALARM_TYPE_EXTERNAL : alarmType);
    const int index = alarmType == ALARM_TYPE_HOST ? ALARM_KIND_HOST : EngineGlobalIndex(kind, sourceClass);
    CCommonData* context = CCommonData::PeekInstance();
    auto* source = dynamic_cast<IAlarmLinkSource*>(context ? context->GetAlarmEngine() : nullptr);
    if (source == nullptr)
        return;
    std::vector<tagCentreGlobal> globals;
    std::vector<tagCentreRelation> relations;
    source->GetCentreGlobals(globals);
    source->GetCentreRelationsOf(deviceId, relations);
    // Without a global setting for this kind of alarm no relation is looked at, and out keeps what
    // the caller put in.
    if (FindCentreGlobal(globals, index) == nullptr)
        return;
    if (const tagCentreRelation* relation = MatchCentreRelation(relations, deviceId, channel, kind, sourceClass))
        out = relation->channels;
}

// The meaning of time depends on the step: the start, the end or the confirmation. The start
// parameter is read only when confirming, where it goes with the key to m_records.
void CAlarmDlg::RecordAlarmEvent(int step, const char* deviceId, int channel, int alarmType, int64_t time,
                                 int sourceClass, int64_t start)
{
    const CString key = MakeAlarmRecordKey(deviceId, channel, alarmType);
    AlarmRecordEntry completed;
    if (step == kStepStart) {
        PostLogRequest(kAlarmRaisedRequest, deviceId, channel, alarmType, time, 0,
                       AlarmLogText(false, deviceId, channel, alarmType, sourceClass));
        AlarmRecordEntry entry;
        CopyAlarmText(entry.deviceId, deviceId);
        entry.channel = channel;
        entry.alarmType = alarmType;
        entry.start = time;
        COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
        // Source class 1 is looked up as a device, the other classes as an alarm host. What isn't
        // found leaves its name fields unfilled, and the entry is still started.
        if (directory != nullptr && sourceClass == 1) {
            if (CFLDevice* device = directory->FindDevice(deviceId)) {
                CopyAlarmText(entry.deviceName, device->deviceName);
                // With channel -1 or an IPC there is no separate channel to name, so the device's
                // name serves as the channel's too.
                if (channel == -1 || std::strcmp(device->deviceType, "IPC") == 0)
                    CopyAlarmText(entry.channelName, device->deviceName);
                else if (alarmType == ALARM_TYPE_EXTERNAL) {
                    // For an external alarm the channel number counts alarm inputs, so the name
                    // comes from the input and not from a video channel.
                    if (CFLAlarm* input = directory->FindAlarmInput(device, channel))
                        CopyAlarmText(entry.channelName, input->alarmName);
                } else if (CFLChannel* found = directory->FindChannel(device, channel)) {
                    CopyAlarmText(entry.channelName, found->channelName);
                }
                if (auto* department = dynamic_cast<CFLDepartment*>(directory->FindParent(device)))
                    CopyAlarmText(entry.department, department->departmentName);
            }
        } else if (directory != nullptr) {
            if (CFLAlarmHost* host = directory->FindAlarmHost(deviceId)) {
                CopyAlarmText(entry.deviceName, host->hostName);
                if (channel == -1)
                    CopyAlarmText(entry.channelName, host->hostName);
                else if (CFLHostChannel* zone = directory->FindHostChannel(host, channel))
                    CopyAlarmText(entry.channelName, zone->channelName);
            }
        }
        // The linked channels are read at the start and kept in the entry, so a change of the
        // settings during the alarm doesn't alter its record.
        std::vector<tagCentreLinkedChannel> links;
        GetAlarmLinkChannels(deviceId, channel, alarmType, sourceClass, links);
        for (const tagCentreLinkedChannel& linked : links) {
            tagAlarmRecordLink link;
            link.window = linked.window;
            CopyAlarmText(link.deviceId, linked.deviceId);
            link.channel = linked.channel;
            // A linked device missing from the directory still gives a link, with window, id and
            // channel but without names.
            if (CFLDevice* device = directory ? directory->FindDevice(linked.deviceId) : nullptr) {
                CopyAlarmText(link.deviceTitle, device->deviceName);
                CopyAlarmText(link.maker, device->manufacturer);
                if (auto* department = dynamic_cast<CFLDepartment*>(directory->FindParent(device)))
                    CopyAlarmText(link.department, department->departmentName);
                if (std::strcmp(device->deviceType, "IPC") == 0)
                    CopyAlarmText(link.channelName, device->deviceName);
                else if (CFLChannel* found = directory->FindChannel(device, linked.channel))
                    CopyAlarmText(link.channelName, found->channelName);
            }
            entry.links.push_back(link);
        }
        m_records.Start(key, entry);
    } else if (step == kStepEnd) {
        // End fills completed only when it returns true; otherwise there is nothing to write at
        // this step.
        if (m_records.End(key, time, completed))
            WriteAlarmRecord(std::move(completed));
    } else if (step == kStepConfirm) {
        // The request is posted for each confirmation, whether or not m_records then has a
        // complete record.
        PostLogRequest(kAlarmConfirmedRequest, deviceId, channel, alarmType, start, time,
                       AlarmLogText(true, deviceId, channel, alarmType, sourceClass));
        if (m_records.Confirm(key, start, time, completed))
            WriteAlarmRecord(std::move(completed));
    }
}

void CAlarmDlg::WriteAlarmRecord(AlarmRecordEntry record)
{
    CacheRecordLogin();
    if (!m_recordFile || !m_recordFile->HasLogin())
        return;
    // The line is filed under the alarm's start time, not the time of writing.
    m_recordFile->Queue(record.start, FormatAlarmRecordLine(record, Tr));
    // During a run of rows the line is only queued, so confirming many alarms doesn't flush the
    // file once for each.
    if (m_rowRuns == 0)
        m_recordFile->Flush();
}

void CAlarmDlg::FlushAlarmRecords()
{
    // Tested before TakeAll, which would otherwise empty m_records into writes that go nowhere;
    // without a login the entries stay where they are.
    if (!m_recordFile || !m_recordFile->HasLogin())
        return;
    CRowRun run(*this);
    for (AlarmRecordEntry& record : m_records.TakeAll())
        WriteAlarmRecord(std::move(record));
}

void CAlarmDlg::FindRecordLinks(const char* deviceId, int channel, int alarmType, std::vector<AlarmRecordEntry>& out)
{
    // The key must be built just as in RecordAlarmEvent, or an entry started there isn't found.
    m_records.Find(MakeAlarmRecordKey(deviceId, channel, alarmType), out);
}
