#include "core/context/RequestDoor.h"

#include "core/context/ContextServices.h"
#include "core/context/OrgFlags.h"
#include "core/context/RequestRules.h"
#include "core/context/WallText.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/win/Time.h"
#include "platform/win/XmlParse.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr int kNoModule = -1;
// A TreeArmRecord's device classes and the alarm code of a device's input.
constexpr int kClassAlarmHost = 2;
constexpr int kClassIDms = 3;
constexpr int kAlarmInput = 2;

std::string Text(const char* text)
{
    return text ? std::string(text) : std::string();
}

std::string LogTime()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[32];
    std::snprintf(text, sizeof(text), "%04u%02u%02u_%02u%02u%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);
    return text;
}

std::string SourceParams(const tagSourceRef& source)
{
    const char* name = source.kind == SourceRefKind::Server ? "ServerId=" : "DevId=";
    std::string params = name + source.id;
    if (source.channel >= 0)
        params += "\nChl=" + std::to_string(source.channel);
    return params;
}

tagSourceRef ArmedSource(const TreeArmRecord& record)
{
    tagSourceRef source;
    source.id = std::string(record.deviceId, strnlen(record.deviceId, sizeof record.deviceId));
    source.channel = record.channel;
    source.kind = record.deviceClass == kClassAlarmHost ? SourceRefKind::AlarmHost
                  : record.deviceClass == kClassIDms    ? SourceRefKind::IDms
                                                        : SourceRefKind::Device;
    source.alarmInput = source.kind == SourceRefKind::Device && record.alarmCode == kAlarmInput;
    return source;
}

tagSourceRef DeviceSource(const char* deviceId, int channel)
{
    return tagSourceRef{SourceRefKind::Device, Text(deviceId), channel, false};
}

} // namespace

CRequestDoor::CRequestDoor(DirectorySource directory, LogSink log)
    : m_directory(std::move(directory)), m_log(std::move(log))
{
}

void CRequestDoor::SetModule(IDorvan* module)
{
    m_module = module;
}

bool CRequestDoor::Granted(const tagSourceRef& source, SourceUse use) const
{
    IOrgDirectoryService* directory = m_directory ? m_directory() : nullptr;
    return directory && directory->MayUse(source, use);
}

bool CRequestDoor::Admit(const tagSourceRef& source, SourceUse use, const char* operation)
{
    // While his grants are in doubt nothing new is let through.
    if (!grantsInDoubt.load() && Granted(source, use))
        return true;
    LogRefusal(operation, SourceParams(source));
    return false;
}

void CRequestDoor::LogRefusal(const char* operation, const std::string& params) const
{
    LogLine(operation, kDorvanResultNoRight, params);
}

void CRequestDoor::LogLine(const char* operation, int32_t result, const std::string& params) const
{
    std::string line = "Time=" + LogTime() + "\nOp=" + operation + "\nRet=" + std::to_string(result);
    if (!params.empty())
        line += "\n" + params;
    if (m_log)
        m_log(line);
    else
        std::fprintf(stderr, "request refused: %s\n", line.c_str());
}

void CRequestDoor::LogRefusal(const char* operation, const tagSourceRef& source) const
{
    LogRefusal(operation, SourceParams(source));
}

void CRequestDoor::Answer(const tagLogicMsg& event) const
{
    if (DorvanMsgCallback callback = m_callback.load())
        callback(&event, m_callbackUser.load());
}

int CRequestDoor::SetMsgCallback(DorvanMsgCallback callback, void* user)
{
    m_callbackUser = user;
    m_callback = callback;
    IDorvan* module = Module();
    return module ? module->SetMsgCallback(callback ? &CRequestDoor::ModuleEvent : nullptr, this) : kNoModule;
}

void CRequestDoor::Stop()
{
    if (IDorvan* module = Module())
        module->Stop();
}

int CRequestDoor::PostRequest(const tagLogicMsg* record)
{
    IDorvan* module = Module();
    if (!module || !record)
        return kNoModule;
    const tagRequestRule* rule = FindRequestRule(record->code);
    if (!rule) {
        LogRefusal("Unknown_Request", "Num=" + std::to_string(record->code));
        return kDorvanResultNoRight;
    }
    // Read before the check: a change adopted and withdrawn while the grants
    // are checked leaves the start under the count before it, so its answer
    // is checked again.
    const unsigned grantChanges = m_grantChanges.load();
    const std::optional<std::vector<tagSourceNeed>> needs = SourcesOf(*rule, *record);
    const tagSourceNeed* refused = nullptr;
    if (needs)
        for (const tagSourceNeed& need : *needs)
            if (!refused && (grantsInDoubt.load() || !Granted(need.source, need.use)))
                refused = &need;
    if (needs && !refused) {
        m_ledger.NoteAsked(*record, grantChanges);
        return module->PostRequest(record);
    }

    LogRefusal(rule->logOperation, refused ? SourceParams(refused->source) : "Num=" + std::to_string(record->code));
    // A Tunnel text handed over with the request is the module's to free.
    if (HandsOverTunnelText(*rule))
        DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(record->GetInt(TunnelField::kText))));
    if (rule->answer)
        if (const std::optional<tagLogicMsg> event = rule->answer(*record))
            Answer(*event);
    return kDorvanResultNoRight;
}

// Once something is held, all that is asked after it waits behind it until
// it is carried out, whatever thread asks and whenever the directory's fill
// ends meanwhile.
bool CRequestDoor::HoldUntilGrantsKnown(const tagHeldArming& arming)
{
    IOrgDirectoryService* directory = m_directory ? m_directory() : nullptr;
    std::lock_guard hold(m_heldLock);
    if (m_grantsKnown || !directory || (!m_holding && directory->ReloadCount() > 0))
        return false;
    m_holding = true;
    m_heldArming.push_back(arming);
    return true;
}

void CRequestDoor::GrantsLoaded()
{
    for (;;) {
        std::vector<tagHeldArming> held;
        {
            std::lock_guard hold(m_heldLock);
            if (m_heldArming.empty()) {
                m_grantsKnown = true;
                m_holding = false;
                return;
            }
            held.swap(m_heldArming);
        }
        for (const tagHeldArming& arming : held)
            CarryOutArming(arming);
    }
}

void CRequestDoor::NoteTourSent(const std::string& serverId, int handle, const std::string& path)
{
    std::string text;
    if (kavo::ReadXmlFileBytes(path, text))
        m_ledger.NoteTour(CDoorLedger::tagTour{serverId, handle, path, std::move(text)});
}

int CRequestDoor::VmsStartRealPlay(const char* serverId, int handle, const char* deviceId,
                                   const TOLBEX_DevInfo* device, int channel, int output, int window, int stream,
                                   int sequence)
{
    if (!device)
        return TOLBEX_E_PARAM;
    const tagSourceRef wall{SourceRefKind::Server, Text(serverId), output, false};
    const tagSourceRef shown = DeviceSource(deviceId, channel);
    if (!Admit(wall, SourceUse::Wall, "VMS_Play") || !Admit(shown, SourceUse::Wall, "VMS_Play"))
        return TOLBEX_E_NO_RIGHT;
    const int result = TOLBEX_StartRealPlay(handle, device, channel, output, window, stream, sequence);
    if (result >= 0)
        m_ledger.NoteVmsPlay(CDoorLedger::tagVmsPlay{handle, *device, shown.id, channel, output, window, sequence});
    return result;
}

int CRequestDoor::VmsStopRealPlay(int handle, const TOLBEX_DevInfo* device, int channel, int output, int window,
                                  int sequence)
{
    m_ledger.NoteVmsStop(handle, device, channel, output, sequence);
    return TOLBEX_StopRealPlay(handle, device, channel, output, window, sequence);
}

int CRequestDoor::VmsSendTour(const char* serverId, int handle, const char* path)
{
    const std::string server = Text(serverId);
    if (!Admit(tagSourceRef{SourceRefKind::Server, server, -1, false}, SourceUse::Wall, "VMS_SendTour"))
        return TOLBEX_E_NO_RIGHT;
    const std::optional<tagTourFile> tour = ReadTourFile(Text(path));
    // A file that cannot be read, or a plan on no screen, is no tour the server would run.
    if (!tour)
        return TOLBEX_E_PARAM;
    // A screen is an output of the server's walls, counted from 0 as a direct send names it.
    for (int screen : tour->screens)
        if (!Admit(tagSourceRef{SourceRefKind::Server, server, screen - 1, false}, SourceUse::Wall, "VMS_SendTour"))
            return TOLBEX_E_NO_RIGHT;
    for (const tagSourceRef& channel : tour->channels)
        if (!Admit(channel, SourceUse::Wall, "VMS_SendTour"))
            return TOLBEX_E_NO_RIGHT;
    const int result = TOLBEX_SendTourXML(handle, path);
    if (result == 0)
        NoteTourSent(Text(serverId), handle, Text(path));
    return result;
}

bool CRequestDoor::IsOrganizationReady()
{
    IDorvan* module = Module();
    return module && module->IsOrganizationReady();
}

int CRequestDoor::IsBusy()
{
    IDorvan* module = Module();
    return module ? module->IsBusy() : 0;
}

int CRequestDoor::FillOrganization(IFLXmlNode* root)
{
    IDorvan* module = Module();
    return module ? module->FillOrganization(root) : kNoModule;
}

int CRequestDoor::GetDeviceState(const char* deviceId, int* state)
{
    IDorvan* module = Module();
    return module ? module->GetDeviceState(deviceId, state) : kNoModule;
}

int CRequestDoor::GetServerState(const char* serverId, int* state)
{
    IDorvan* module = Module();
    return module ? module->GetServerState(serverId, state) : kNoModule;
}

int CRequestDoor::GetAlarmHostState(const char* hostId, int* state)
{
    IDorvan* module = Module();
    return module ? module->GetAlarmHostState(hostId, state) : kNoModule;
}

int CRequestDoor::GetIDmsState(const char* iDmsId, int channel, int* state)
{
    IDorvan* module = Module();
    return module ? module->GetIDmsState(iDmsId, channel, state) : kNoModule;
}

int CRequestDoor::GetWndPlayInfo(int window, tagPlayInfo** list, int* count)
{
    IDorvan* module = Module();
    return module ? module->GetWndPlayInfo(window, list, count) : kNoModule;
}

int CRequestDoor::GetChannelPlayInfo(const char* deviceId, int channel, int streamClass, tagPlayInfo** list,
                                     int* count)
{
    IDorvan* module = Module();
    return module ? module->GetChannelPlayInfo(deviceId, channel, streamClass, list, count) : kNoModule;
}

int CRequestDoor::GetAllPlayInfo(tagPlayInfo** list, int* count)
{
    IDorvan* module = Module();
    return module ? module->GetAllPlayInfo(list, count) : kNoModule;
}

int CRequestDoor::GetStreamRate(const char* deviceId, int channel, int streamClass, int* value)
{
    IDorvan* module = Module();
    return module ? module->GetStreamRate(deviceId, channel, streamClass, value) : kNoModule;
}

int CRequestDoor::GetRecordState(const char* deviceId, int channel, int streamClass)
{
    IDorvan* module = Module();
    return module ? module->GetRecordState(deviceId, channel, streamClass) : kNoModule;
}

int CRequestDoor::SetTransferMode(int mode)
{
    IDorvan* module = Module();
    return module ? module->SetTransferMode(mode) : kNoModule;
}

int CRequestDoor::GetTransferMode()
{
    IDorvan* module = Module();
    return module ? module->GetTransferMode() : kNoModule;
}

double CRequestDoor::GetNetUsage()
{
    IDorvan* module = Module();
    return module ? module->GetNetUsage() : 0.0;
}

int CRequestDoor::OpenSound(int window)
{
    IDorvan* module = Module();
    return module ? module->OpenSound(window) : kNoModule;
}

int CRequestDoor::CloseSound()
{
    IDorvan* module = Module();
    return module ? module->CloseSound() : kNoModule;
}

int CRequestDoor::SetVolume(int window, int volume)
{
    IDorvan* module = Module();
    return module ? module->SetVolume(window, volume) : kNoModule;
}

int CRequestDoor::PlayFast(int window)
{
    IDorvan* module = Module();
    return module ? module->PlayFast(window) : kNoModule;
}

int CRequestDoor::PlaySlow(int window)
{
    IDorvan* module = Module();
    return module ? module->PlaySlow(window) : kNoModule;
}

int CRequestDoor::PlayNormal(int window)
{
    IDorvan* module = Module();
    return module ? module->PlayNormal(window) : kNoModule;
}

int CRequestDoor::PlayStep(int window, int direction)
{
    IDorvan* module = Module();
    return module ? module->PlayStep(window, direction) : kNoModule;
}

int CRequestDoor::CapturePicture(int window, const char* path)
{
    IDorvan* module = Module();
    return module ? module->CapturePicture(window, path) : kNoModule;
}

int CRequestDoor::ResetArming()
{
    IDorvan* module = Module();
    if (!module)
        return kNoModule;
    tagHeldArming reset;
    reset.kind = ArmingKind::Reset;
    return HoldUntilGrantsKnown(reset) ? 0 : CarryOutArming(reset);
}

int CRequestDoor::SetArming(const TreeArmRecord* record, int flag)
{
    IDorvan* module = Module();
    if (!module || !record)
        return kNoModule;
    const tagHeldArming arming{ArmingKind::Arm, *record, flag};
    return HoldUntilGrantsKnown(arming) ? 0 : CarryOutArming(arming);
}

int CRequestDoor::CarryOutArming(const tagHeldArming& arming)
{
    IDorvan* module = Module();
    if (!module)
        return kNoModule;
    const TreeArmRecord& record = arming.record;
    switch (arming.kind) {
    case ArmingKind::Reset:
        return module->ResetArming();
    case ArmingKind::Arm: {
        const bool host = record.deviceClass == kClassAlarmHost;
        const char* operation = host ? (record.on ? "Alarm_Arm" : "Alarm_NoArm")
                                     : (record.on ? "Alarm_Link" : "Alarm_NoLink");
        if (!Admit(ArmedSource(record), record.on ? SourceUse::Arm : SourceUse::Disarm, operation))
            return kDorvanResultNoRight;
        return module->SetArming(&record, arming.flag);
    }
    case ArmingKind::Defend: {
        tagSourceRef zone = ArmedSource(record);
        zone.kind = SourceRefKind::AlarmHost;
        zone.alarmInput = false;
        if (!Admit(zone, SourceUse::Bypass, record.on ? "Alarm_ByPass" : "Alarm_NoByPass"))
            return kDorvanResultNoRight;
        return module->SetDefend(&record, arming.flag);
    }
    }
    return kNoModule;
}

int CRequestDoor::GetAlarmState(const char* id, int channel, int alarmType, char* state, int deviceClass)
{
    IDorvan* module = Module();
    return module ? module->GetAlarmState(id, channel, alarmType, state, deviceClass) : kNoModule;
}

int CRequestDoor::GetChannelAlarmState(const char* id, int channel, int alarmType, char* state, int deviceClass)
{
    IDorvan* module = Module();
    return module ? module->GetChannelAlarmState(id, channel, alarmType, state, deviceClass) : kNoModule;
}

int CRequestDoor::SetDefend(const TreeArmRecord* record, int flag)
{
    IDorvan* module = Module();
    if (!module || !record)
        return kNoModule;
    const tagHeldArming defend{ArmingKind::Defend, *record, flag};
    return HoldUntilGrantsKnown(defend) ? 0 : CarryOutArming(defend);
}

int CRequestDoor::GetAnyAlarmState(const char* id, int channel, int alarmType, char* state)
{
    IDorvan* module = Module();
    return module ? module->GetAnyAlarmState(id, channel, alarmType, state) : kNoModule;
}

int CRequestDoor::SetVideoColor(const char* deviceId, int channel, int brightness, int contrast, int saturation,
                                int hue)
{
    IDorvan* module = Module();
    if (!module)
        return kNoModule;
    if (!Admit(DeviceSource(deviceId, channel), SourceUse::Live, "RealPlay_Color"))
        return kDorvanResultNoRight;
    return module->SetVideoColor(deviceId, channel, brightness, contrast, saturation, hue);
}

int CRequestDoor::GetVideoColor(const char* deviceId, int channel, int* brightness, int* contrast, int* saturation,
                                int* hue)
{
    IDorvan* module = Module();
    return module ? module->GetVideoColor(deviceId, channel, brightness, contrast, saturation, hue) : kNoModule;
}

int CRequestDoor::ClearAlarmHost(const char* hostId)
{
    IDorvan* module = Module();
    if (!module)
        return kNoModule;
    if (!Admit(tagSourceRef{SourceRefKind::AlarmHost, Text(hostId), -1, false}, SourceUse::Control,
               "Alarm_ClearHost"))
        return kDorvanResultNoRight;
    return module->ClearAlarmHost(hostId);
}

int CRequestDoor::AlarmCentreCall(const char* deviceId, int channel, int alarmType)
{
    IDorvan* module = Module();
    if (!module)
        return kNoModule;
    // A confirm names the alarm's source as a whole: whose alarms reach him, he confirms.
    if (!Admit(tagSourceRef{SourceRefKind::Any, Text(deviceId), -1, false}, SourceUse::See, "Alarm_Confirm"))
        return kDorvanResultNoRight;
    return module->AlarmCentreCall(deviceId, channel, alarmType);
}

bool CRequestDoor::CanTalk(const char* deviceId, int channel, int mode)
{
    IDorvan* module = Module();
    return module && module->CanTalk(deviceId, channel, mode);
}

bool CRequestDoor::IsDeviceRebooting(const char* deviceId)
{
    IDorvan* module = Module();
    return module && module->IsDeviceRebooting(deviceId);
}

int CRequestDoor::SetAdminPath(const char* path)
{
    IDorvan* module = Module();
    return module ? module->SetAdminPath(path) : kNoModule;
}

int CRequestDoor::SetLoginUserInfo(const unsigned char* entry, int index, int lastIndex, int flag1, int flag2)
{
    IDorvan* module = Module();
    return module ? module->SetLoginUserInfo(entry, index, lastIndex, flag1, flag2) : kNoModule;
}

int CRequestDoor::SetSystemParam(const char* text, int value1, int value2, int index, int count, int flag)
{
    IDorvan* module = Module();
    return module ? module->SetSystemParam(text, value1, value2, index, count, flag) : kNoModule;
}

bool CRequestDoor::RequestDeviceState(const char* deviceId)
{
    IDorvan* module = Module();
    return module && module->RequestDeviceState(deviceId);
}

bool CRequestDoor::IsDeviceLoggedIn(const char* deviceId)
{
    IDorvan* module = Module();
    return module && module->IsDeviceLoggedIn(deviceId);
}

int CRequestDoor::LoginDevice(const char* deviceId, int login)
{
    IDorvan* module = Module();
    if (!module)
        return kNoModule;
    if (!Admit(DeviceSource(deviceId, -1), SourceUse::Live, login ? "Device_Login" : "Device_Logout"))
        return kDorvanResultNoRight;
    return module->LoginDevice(deviceId, login);
}

int CRequestDoor::SetLocalConfig(const char* address, int port, const char* name, const char* user,
                                 const char* password, const char* path, int largestFace, int smallestFace,
                                 int faceConfidence, int eyeConfidence)
{
    IDorvan* module = Module();
    return module ? module->SetLocalConfig(address, port, name, user, password, path, largestFace, smallestFace,
                                           faceConfidence, eyeConfidence)
                  : kNoModule;
}

int CRequestDoor::IsTalking(const char* deviceId)
{
    IDorvan* module = Module();
    return module ? module->IsTalking(deviceId) : 0;
}

int CRequestDoor::GetDeviceCount(const char* vendor)
{
    IDorvan* module = Module();
    return module ? module->GetDeviceCount(vendor) : 0;
}

int CRequestDoor::GetDeviceList(const char* vendor, tagDorvanDeviceInfo* buffer, int count)
{
    IDorvan* module = Module();
    return module ? module->GetDeviceList(vendor, buffer, count) : 0;
}

int CRequestDoor::StartRecord(const char* deviceId, int channel, int streamClass, tagRecordStatus* status)
{
    IDorvan* module = Module();
    if (!module)
        return kNoModule;
    if (!Admit(DeviceSource(deviceId, channel), SourceUse::Record, "Record_Start"))
        return kDorvanResultNoRight;
    return module->StartRecord(deviceId, channel, streamClass, status);
}

int CRequestDoor::AlarmLinkageCall(const char* deviceId, int channel, int value, int64_t time)
{
    IDorvan* module = Module();
    return module ? module->AlarmLinkageCall(deviceId, channel, value, time) : kNoModule;
}

int CRequestDoor::GetRecordStatus(const char* deviceId, int channel, int streamClass, tagRecordStatus* status)
{
    IDorvan* module = Module();
    return module ? module->GetRecordStatus(deviceId, channel, streamClass, status) : kNoModule;
}

int CRequestDoor::IsFaceDetectOn(const char* deviceId, int channel, int window)
{
    IDorvan* module = Module();
    return module ? module->IsFaceDetectOn(deviceId, channel, window) : 0;
}
