/*
 * Stands between the windows and the module and checks what is asked against the user's grants.
 * PostRequest finds the request's rule, reads its sources, then sends, holds or refuses it;
 * several direct calls ask Admit instead, and others go straight to the module. Arming asked
 * before the grants are known queues until GrantsLoaded, which carries it out in order and then
 * decides the held wall linkages anew. Notices are queued and shown later by DoWork. Without a
 * module, calls return kNoModule or a neutral value such as 0 or false.
 */
#include "core/context/RequestDoor.h"

#include "core/context/ContextServices.h"
#include "core/context/OrgFlags.h"
#include "core/context/RequestRules.h"
#include "core/context/WallText.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/win/CodePage.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr int kNoModule = -1;
// A notice's result in the log: outside the log's table, it reads "Error".
constexpr int kNotDone = -1;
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

// The lines that name a source in the log: channel 3 of device 12 gives DevId=12 and then Chl=3 on
// a line of its own. A source named as a whole has channel -1 and gets no Chl line.
std::string SourceParams(const tagSourceRef& source)
{
    const char* name = source.kind == SourceRefKind::Server ? "SevId=" : "DevId=";
    std::string params = name + source.id;
    if (source.channel >= 0)
        params += "\nChl=" + std::to_string(source.channel);
    return params;
}

tagSourceRef ArmedSource(const TreeArmRecord& record)
{
    tagSourceRef source;
    // The id may fill its array with no closing zero, so the length is bounded by the array's
    // size.
    source.id = std::string(record.deviceId, strnlen(record.deviceId, sizeof record.deviceId));
    source.channel = record.channel;
    source.kind = record.deviceClass == kClassAlarmHost ? SourceRefKind::AlarmHost
                  : record.deviceClass == kClassIDms    ? SourceRefKind::IDms
                                                        : SourceRefKind::Device;
    // Only a device's record can mean an input: alarm code 2 with class 2 or 3 leaves the flag
    // off.
    source.alarmInput = source.kind == SourceRefKind::Device && record.alarmCode == kAlarmInput;
    return source;
}

tagSourceRef DeviceSource(const char* deviceId, int channel)
{
    return tagSourceRef{SourceRefKind::Device, Text(deviceId), channel, false};
}

const wchar_t kRefusedText[] = L"What was asked of a device you may not use now was refused; the program's log names it.";
const wchar_t kLinkageNotSentText[] =
    L"An alarm's TV wall linkage held while your grants were in doubt was not sent; the program's log names it.";

} // namespace

CRequestDoor::CRequestDoor(DirectorySource directory, LogSink log)
    : m_directory(std::move(directory)), m_log(std::move(log)),
      m_notice([this](const wchar_t* text) { TellNotice(text, std::string()); })
{
}

void CRequestDoor::SetNotice(NoticeSink notice)
{
    m_showNotice = std::move(notice);
}

void CRequestDoor::LogNotice(DorvanLogOp operation, bool failure, const CString& text) const
{
    LogNotice(operation, failure, std::string(), text);
}

void CRequestDoor::LogNotice(DorvanLogOp operation, bool failure, const std::string& params,
                             const CString& text) const
{
    // A failure is logged as -1, a success as 0. With params SevId=4 the entry ends in SevId=4 and
    // then Text= with the notice; with none the Text line follows the result at once.
    LogResult(operation, failure ? kNotDone : 0,
              (params.empty() ? std::string() : params + "\n") + "Text=" +
                  kavo::ToNarrow(std::wstring_view(text.GetString(), text.GetLength())));
}

void CRequestDoor::SetWorkWindow(HWND window)
{
    m_workWindow = window;
    m_tourFiles.SetWake(window, WM_KAVO_DOOR_WORK);
}

// Told after the work that found it, not inside it: a box here would run
// its own loop inside a reload or a timer's tick, under which windows the
// work has not told yet are used.
void CRequestDoor::TellNotice(const wchar_t* text, const std::string& params)
{
    LogNotice(DorvanLogOp::WallPacket, true, params, LangText(text));
    ShowAfterWork(text);
}

void CRequestDoor::ShowAfterWork(const wchar_t* text)
{
    {
        std::lock_guard hold(m_noticeLock);
        // Compared by content, not by pointer. A text still waiting is not queued again and posts
        // nothing, so ten refusals during one reload show a single box.
        if (std::find(m_notices.begin(), m_notices.end(), text) != m_notices.end())
            return;
        m_notices.emplace_back(text);
    }
    if (const HWND window = m_workWindow.load())
        ::PostMessage(window, WM_KAVO_DOOR_WORK, 0, 0);
}

void CRequestDoor::DoWork()
{
    HandOverWrittenTours();
    std::vector<std::wstring> notices;
    {
        // The texts are taken out under the lock and shown after it is let go. A box runs its own
        // message loop, in which another refusal may call ShowAfterWork on this same thread; with
        // the lock still held that could deadlock.
        std::lock_guard hold(m_noticeLock);
        notices.swap(m_notices);
    }
    for (const std::wstring& text : notices)
        if (m_showNotice)
            m_showNotice(text.c_str());
}

void CRequestDoor::SetVmsLogins(IVmsLoginTable* logins)
{
    m_vmsLogins = logins;
}

void CRequestDoor::SetModule(IDorvan* module)
{
    m_module = module;
    // What another module's login held is not this one's to send.
    m_heldLinkages.Clear();
    // No module answers what another was asked.
    std::lock_guard hold(m_screenLock);
    m_screenQuestions.clear();
}

bool CRequestDoor::Granted(const tagSourceRef& source, SourceUse use) const
{
    // The directory is asked for anew at each check. With no source set or no directory yet,
    // nothing is granted.
    IOrgDirectoryService* directory = m_directory ? m_directory() : nullptr;
    return directory && directory->MayUse(source, use);
}

// The check of the direct calls; it logs the refusal itself, so callers only return the result
// code. endsUse lifts the doubt but not the grant: with grantsInDoubt set, a stop on a granted
// device passes, a start on it is refused, and a stop on a device no longer granted is refused
// too.
bool CRequestDoor::Admit(const tagSourceRef& source, SourceUse use, std::optional<DorvanLogOp> operation,
                         bool endsUse)
{
    // While his grants are in doubt nothing new is let through.
    if ((endsUse || !grantsInDoubt.load()) && Granted(source, use))
        return true;
    LogRefusal(operation, SourceParams(source));
    return false;
}

void CRequestDoor::LogRefusal(std::optional<DorvanLogOp> operation, const std::string& params) const
{
    LogResult(operation, kDorvanResultNoRight, params);
}

// Without an operation only the params are written, to the error stream. Otherwise the entry is
// the lines Time, Op, Ret and the params, sent to the log sink or, when none is set, to the error
// stream.
void CRequestDoor::LogResult(std::optional<DorvanLogOp> operation, int result, const std::string& params) const
{
    if (!operation) {
        std::fprintf(stderr, "request door: %s\n", params.c_str());
        return;
    }
    std::string line =
        "Time=" + LogTime() + "\nOp=" + DorvanLogOpName(*operation) + "\nRet=" + std::to_string(result);
    if (!params.empty())
        line += "\n" + params;
    if (m_log)
        m_log(line);
    else
        std::fprintf(stderr, "request door: %s\n", line.c_str());
}

void CRequestDoor::LogRefusal(std::optional<DorvanLogOp> operation, const tagSourceRef& source) const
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
    // The user pointer is stored first: Answer loads the callback before the pointer, so once it
    // sees the new callback it also sees the pointer that belongs to it. The module is given
    // ModuleEvent and this door instead of the caller's pair, so its events come through here.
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

// Returns kNoModule without a module or record, kDorvanResultNoRight when refused, 0 when held for
// the doubt, else the module's own result. A request passes only if its sources can be read and
// each is granted, or if it ends what his own request started.
int CRequestDoor::PostRequest(const tagLogicMsg* record)
{
    IDorvan* module = Module();
    if (!module || !record)
        return kNoModule;
    const tagRequestRule* rule = FindRequestRule(record->code);
    if (!rule) {
        LogRefusal(std::nullopt, "Num=" + std::to_string(record->code));
        return kDorvanResultNoRight;
    }
    // Read before the check: a change adopted and withdrawn while the grants
    // are checked leaves the start under the count before it, so its answer
    // is checked again.
    const unsigned grantChanges = m_grantChanges.load();
    // Null and empty differ: null means the sources could not be read and is refused, while an
    // empty list names no source and passes even in doubt.
    const std::optional<std::vector<tagSourceNeed>> needs = SourcesOf(*rule, *record);
    const bool endsUse = EndsUse(*rule, *record);
    // What his own requests started, his request may end, whatever his
    // grants say now.
    const bool endsOwnStart = endsUse && m_ledger.EndsOwnStart(*record);
    // What ends a use starts nothing: it passes while his grants are in doubt.
    const bool inDoubt = grantsInDoubt.load() && !endsUse;
    const tagSourceNeed* refused = nullptr;
    if (needs && !endsOwnStart)
        for (const tagSourceNeed& need : *needs)
            if (!refused && (inDoubt || !Granted(need.source, need.use)))
                refused = &need;
    // Done whether or not the release itself passes: the alarm's windows are to go, so a linkage
    // still held for it must not be sent later.
    DropReleasedLinkage(*record);
    if (needs && !refused) {
        // Noted before the module has it: the answer may come on another thread before PostRequest
        // returns, and must find the start waiting in the ledger.
        m_ledger.NoteAsked(*record, grantChanges);
        return module->PostRequest(record);
    }

    // Holding reads the text out of the request's block, so it has to come before the block is
    // deleted below. A held request is neither logged as refused nor answered with an event.
    const bool held = needs && inDoubt && HoldForTheDoubt(*record);
    if (!held)
        Refuse(*rule, refused ? SourceParams(refused->source) : "Num=" + std::to_string(record->code));
    // A Tunnel text handed over with the request is the module's to free.
    if (HandsOverTunnelText(*rule))
        DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(record->GetInt(TunnelField::kText))));
    if (held)
        return 0;
    if (rule->answer)
        if (const std::optional<tagLogicMsg> event = rule->answer(*record))
            Answer(*event);
    return kDorvanResultNoRight;
}

// Never on the error stream alone: a request the log's table has no
// operation for is logged as the change of the device's state it asked, and
// where no window is answered he is told after the work.
void CRequestDoor::Refuse(const tagRequestRule& rule, const std::string& params)
{
    LogRefusal(rule.logOperation.value_or(DorvanLogOp::DevStatChange), params);
    if (!rule.logOperation && !rule.answer)
        ShowAfterWork(kRefusedText);
}

// True only for an alarm's wall linkage whose needs are all covered by the grants last loaded, so
// that the doubt alone stood in its way. Other requests are refused at once and have to be asked
// again.
bool CRequestDoor::HoldForTheDoubt(const tagLogicMsg& request)
{
    if (request.code != DORVAN_TV_WALL_OPERATE)
        return false;
    const int server = request.GetInt(TunnelField::kReceiver);
    std::string text = TunnelBlockText(request);
    const std::optional<tagWallText> wall = ReadWallText(server, text);
    if (!wall || !wall->AlarmLinkage())
        return false;
    // Refused under the grants last loaded as well: not the doubt's doing.
    for (const tagSourceNeed& need : wall->needs)
        if (!Granted(need.source, need.use))
            return false;
    // With 32 held already, this one pushes out the oldest; its server is logged and he is told.
    if (const std::optional<CHeldLinkages::tagHeld> dropped =
            m_heldLinkages.Hold(CHeldLinkages::tagHeld{server, wall->alarmId, std::move(text)}))
        TellNotice(kLinkageNotSentText, "SevId=" + std::to_string(dropped->server));
    return true;
}

// Where a wall-operate text is an alarm's release, drops what is held for the same server and
// alarm id. The same alarm's linkage on another server stays held.
void CRequestDoor::DropReleasedLinkage(const tagLogicMsg& request)
{
    if (request.code != DORVAN_TV_WALL_OPERATE)
        return;
    const int server = request.GetInt(TunnelField::kReceiver);
    const std::optional<tagWallText> wall = ReadWallText(server, TunnelBlockText(request));
    if (wall && wall->AlarmRelease())
        m_heldLinkages.Released(server, wall->alarmId);
}

// Through the door again, now that the grants are known: sent if they
// allow it, else refused and told.
void CRequestDoor::DecideHeldLinkages()
{
    // TakeAll empties the store first, so a text that PostRequest holds again, because the doubt
    // has come back, waits for the next load and is not met again in this loop. That gives 0 and
    // no notice; a refusal, a missing module or a text that makes no request is told.
    for (const CHeldLinkages::tagHeld& held : m_heldLinkages.TakeAll()) {
        const std::optional<tagLogicMsg> send = WallTextRequest(held.server, held.text);
        if (!send || PostRequest(&*send) != 0)
            TellNotice(kLinkageNotSentText, "SevId=" + std::to_string(held.server));
    }
}

// Once something is held, all that is asked after it waits behind it until
// it is carried out, whatever thread asks and whenever the directory's fill
// ends meanwhile.
bool CRequestDoor::HoldUntilGrantsKnown(const tagHeldArming& arming)
{
    // True means queued, so the caller must not carry it out. Say a reset is queued at ReloadCount
    // 0 and the count turns 1 before GrantsLoaded runs: m_holding still queues the next arm, which
    // would otherwise overtake the reset.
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
    // Empties the queue in batches. On the first load m_grantsKnown is still false while a batch
    // is carried out, so what is asked meanwhile queues behind it for the next pass. The flag is
    // set only when the queue is found empty under the same lock, so no request is left behind in
    // between.
    for (;;) {
        std::vector<tagHeldArming> held;
        {
            std::lock_guard hold(m_heldLock);
            if (m_heldArming.empty()) {
                m_grantsKnown = true;
                m_holding = false;
                break;
            }
            held.swap(m_heldArming);
        }
        // Run without m_heldLock, so other threads can go on queueing meanwhile. The result is
        // dropped: the asker already got 0, and a refusal is in the log.
        for (const tagHeldArming& arming : held)
            CarryOutArming(arming);
    }
    DecideHeldLinkages();
}

bool CRequestDoor::IsOrganizationReady()
{
    IDorvan* module = Module();
    return module && module->IsOrganizationReady();
}

int CRequestDoor::IsBusy()
{
    // Without a module the answer is 0, not kNoModule: -1 would read as busy to a caller that
    // tests for non-zero.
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

// The sound and playback calls from here to CapturePicture name at most a window and no source, so
// there is nothing to check against the grants.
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

// Names no source and so asks no grant, but shares the queue with arming and bypassing, which
// keeps the order they were asked in. A 0 may mean queued, not yet done by the module.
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
    // The record is copied whole, so the caller's may go as soon as this returns, even if the
    // arming is queued.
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
        // Class 2 is logged as arming or disarming a host, any other as setting or lifting a link.
        // A record of class 3 with on at 0 is logged as AlarmNoLink and needs the Disarm grant.
        const DorvanLogOp operation = host ? (record.on ? DorvanLogOp::AlarmArm : DorvanLogOp::AlarmNoArm)
                                            : (record.on ? DorvanLogOp::AlarmLink : DorvanLogOp::AlarmNoLink);
        if (!Admit(ArmedSource(record), record.on ? SourceUse::Arm : SourceUse::Disarm, operation))
            return kDorvanResultNoRight;
        return module->SetArming(&record, arming.flag);
    }
    case ArmingKind::Defend: {
        // A bypass is checked as a zone of an alarm host whatever class the record carries. A
        // record of class 0 and code 2 comes from ArmedSource as a device's input, so both the
        // kind and the flag are set anew here; otherwise a device's grant would be asked.
        tagSourceRef zone = ArmedSource(record);
        zone.kind = SourceRefKind::AlarmHost;
        zone.alarmInput = false;
        if (!Admit(zone, SourceUse::Bypass, record.on ? DorvanLogOp::AlarmByPass : DorvanLogOp::AlarmNoByPass))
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
    if (!Admit(DeviceSource(deviceId, channel), SourceUse::Live, std::nullopt))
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
               DorvanLogOp::AlarmClearHost))
        return kDorvanResultNoRight;
    return module->ClearAlarmHost(hostId);
}

int CRequestDoor::AlarmCentreCall(const char* deviceId, int channel, int alarmType)
{
    IDorvan* module = Module();
    if (!module)
        return kNoModule;
    // A confirm names the alarm's source as a whole: whose alarms reach him,
    // he confirms. It lowers nothing, so it passes while his grants are in
    // doubt, as a stop does.
    if (!Admit(tagSourceRef{SourceRefKind::Any, Text(deviceId), -1, false}, SourceUse::See, DorvanLogOp::AlarmConfirm,
               true))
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
    // A login of 0 is a logout and ends a use, so it passes while the grants are in doubt, though
    // the device must still be granted. Any other value is a start and is refused until the doubt
    // clears.
    if (!Admit(DeviceSource(deviceId, -1), SourceUse::Live, std::nullopt, !login))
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
    // Without a module the buffer is not touched and 0 entries are reported, a count a caller can
    // loop over.
    return module ? module->GetDeviceList(vendor, buffer, count) : 0;
}

int CRequestDoor::StartRecord(const char* deviceId, int channel, int streamClass, tagRecordStatus* status)
{
    IDorvan* module = Module();
    if (!module)
        return kNoModule;
    // Refused before the module is reached, so status keeps what the caller put in it.
    if (!Admit(DeviceSource(deviceId, channel), SourceUse::Record, DorvanLogOp::StartRecord))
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
