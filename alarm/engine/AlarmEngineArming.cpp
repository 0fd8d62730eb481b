/*
 * Switches alarm sources on and off on the devices and keeps the stored tasks and plans in step
 * with that. A task holds sources, and starting or stopping it sends an arming record for each
 * alarm code of each source. A plan holds daily windows for tasks, which EvaluatePlans turns into
 * task starts and stops. RearmAll resets the arming and builds it anew from the tasks in use.
 * Tasks and plans change under the data lock and are marked for the delayed save; the bypass lists
 * have a lock of their own, taken inside the data lock.
 */
#include "alarm/engine/AlarmEngine.h"

#include "alarm/engine/AlarmArming.h"
#include "alarm/engine/AlarmDeviceOps.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "alarm/engine/AlarmText.h"
#include "alarm/engine/SectionLock.h"
#include "platform/win/Clock.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string_view>

namespace {

constexpr int kNoTask = -1;
constexpr int kWholeUnit = -1;
constexpr int kOn = 1;

std::string_view DeviceIdOf(const char (&field)[32])
{
    return FieldView(field, sizeof(field));
}

bool SameSource(const tagAlarmParam& source, const char* deviceId, int channel, int devtype)
{
    // deviceId must not be null, as it is compared as text. SetTreeArm returns on null before it
    // gets here.
    return source.chlindex == channel && source.devtype == devtype && DeviceIdOf(source.devid) == deviceId;
}

// The channel a task entry is armed on: the whole unit for an alarm host.
int ArmChannel(const tagAlarmParam& source)
{
    return source.devtype == kSourceAlarmHost ? kWholeUnit : source.chlindex;
}

} // namespace

IDorvan* CAlarmEngine::Module() const
{
    return m_links.module ? m_links.module() : nullptr;
}

void CAlarmEngine::NotifyValues(int code, int first, int second)
{
    // The first number travels as the pointer value itself: task 7 arrives as a pointer equal to
    // 7, to be cast back and not read through.
    Notify(code, reinterpret_cast<const void*>(static_cast<intptr_t>(first)), second);
}

void CAlarmEngine::SendLogRequest(int code, const wchar_t* name)
{
    if (Module() == nullptr)
        return;
    CAlarmDeviceOps(Module()).PostRequest(BuildAlarmLogRequest(code, name));
}

// Arms one source, with one record per alarm code it is set up for. With a task id, codes on that
// task's bypass list are skipped; kNoTask arms them all.
void CAlarmEngine::ArmSource(int devtype, int taskId, const char* deviceId, int channel, int alarmtype,
                             const uint8_t (&idmsalarm)[kIdmsAlarmBytes])
{
    if (deviceId == nullptr)
        return;
    const CAlarmDeviceOps ops(Module());
    for (int code : ArmedAlarmCodes(devtype, alarmtype, idmsalarm)) {
        if (taskId != kNoTask) {
            int found = 0;
            // Used as a look-up: with remove false the entries stay and only found is set.
            RemoveBypass(taskId, deviceId, channel, devtype, code, &found, false);
            if (found != 0)
                continue;
        }
        ops.SetArming(MakeArmRecord(deviceId, channel, code, DeviceClassOfSource(devtype), true));
    }
}

void CAlarmEngine::DisarmSource(int devtype, const char* deviceId, int channel, int alarmtype,
                                const uint8_t (&idmsalarm)[kIdmsAlarmBytes])
{
    if (deviceId == nullptr)
        return;
    const CAlarmDeviceOps ops(Module());
    for (int code : ArmedAlarmCodes(devtype, alarmtype, idmsalarm))
        ops.SetArming(MakeArmRecord(deviceId, channel, code, DeviceClassOfSource(devtype), false));
}

// Any value of on other than 1 stops the task. A start sets show to 1, a stop leaves it as it was.
// Bypassed sources are armed too, since no task id is passed on; RestartTask spares them.
void CAlarmEngine::StartStopTask(int taskId, int on)
{
    CSectionLock lock(m_csData);
    const auto it = m_mapTask.find(taskId);
    if (it == m_mapTask.end())
        return;
    tagAlarmTask& task = it->second;
    const bool start = on == kOn;
    task.used = start ? 1 : 0;
    if (start)
        task.show = 1;
    SendLogRequest(start ? kLogTaskStarted : kLogTaskStopped, task.name);
    bool hasChannelSource = false;
    for (const tagAlarmParam& source : task.channels) {
        // Alarm hosts do not count here: a task made up of them alone, or an empty task, is
        // switched and saved without the menu and state notifications.
        hasChannelSource = hasChannelSource || source.devtype != kSourceAlarmHost;
        const std::string id(DeviceIdOf(source.devid));
        if (start)
            ArmSource(source.devtype, kNoTask, id.c_str(), ArmChannel(source), source.alarmtype, source.idmsalarm);
        else
            DisarmSource(source.devtype, id.c_str(), ArmChannel(source), source.alarmtype, source.idmsalarm);
    }
    MarkDirty();
    if (hasChannelSource) {
        NotifyValues(DORVAN_TASK_MENU_CHECK, taskId, on);
        Notify(DORVAN_ALARM_STATES_CHANGED);
    }
}

void CAlarmEngine::RestartTask(int taskId, int show)
{
    CSectionLock lock(m_csData);
    const auto it = m_mapTask.find(taskId);
    if (it == m_mapTask.end())
        return;
    tagAlarmTask& task = it->second;
    task.used = 1;
    task.show = show;
    bool hasChannelSource = false;
    for (const tagAlarmParam& source : task.channels) {
        hasChannelSource = hasChannelSource || source.devtype != kSourceAlarmHost;
        const std::string id(DeviceIdOf(source.devid));
        // Passing the task id makes ArmSource leave out bypassed codes. They are not disarmed
        // here, only not armed again.
        ArmSource(source.devtype, taskId, id.c_str(), ArmChannel(source), source.alarmtype, source.idmsalarm);
    }
    MarkDirty();
    if (hasChannelSource) {
        NotifyValues(DORVAN_TASK_MENU_CHECK, taskId, kOn);
        Notify(DORVAN_ALARM_STATES_CHANGED);
    }
}

void CAlarmEngine::SetTaskShow(int taskId, int value)
{
    {
        CSectionLock lock(m_csData);
        const auto it = m_mapTask.find(taskId);
        if (it == m_mapTask.end())
            return;
        it->second.show = value;
    }
    MarkDirty();
    NotifyValues(DORVAN_ALARM_VIEW_RESET, taskId, value);
}

// Changes the plan's mark only; its tasks follow when EvaluatePlans next runs. After a stop they
// stay as they are unless another plan in use names them, because plans not in use are passed over
// there.
void CAlarmEngine::StartStopPlan(int planId, int on)
{
    std::wstring name;
    {
        CSectionLock lock(m_csData);
        const auto it = m_mapPlan.find(planId);
        if (it == m_mapPlan.end())
            return;
        it->second.used = on == kOn ? 1 : 0;
        // Copied out because the plan may change once the lock is released; the bound of 32 covers
        // a name that fills its field without a terminator.
        name.assign(it->second.name, wcsnlen(it->second.name, 32));
    }
    MarkDirty();
    SendLogRequest(on == kOn ? kLogPlanStarted : kLogPlanStopped, name.c_str());
    NotifyValues(DORVAN_PLAN_MENU_CHECK, planId, on);
}

void CAlarmEngine::RearmAll()
{
    CAlarmDeviceOps(Module()).ResetArming();
    std::vector<tagAlarmParam> sources;
    {
        CSectionLock lock(m_csData);
        CollectArmedSources(sources);
    }
    for (const tagAlarmParam& source : sources) {
        const std::string id(DeviceIdOf(source.devid));
        ArmSource(source.devtype, kNoTask, id.c_str(), ArmChannel(source), source.alarmtype, source.idmsalarm);
    }
    Notify(DORVAN_TASK_STATES_CHANGED);
    Notify(DORVAN_ALARM_STATES_CHANGED);
}

void CAlarmEngine::CollectArmedSources(std::vector<tagAlarmParam>& sources)
{
    for (const auto& [id, plan] : m_mapPlan)
        if (plan.used == 1)
            SendLogRequest(kLogPlanStarted, plan.name);
    for (const auto& [id, task] : m_mapTask) {
        if (task.used != 1)
            continue;
        SendLogRequest(kLogTaskStarted, task.name);
        for (const tagAlarmParam& source : task.channels) {
            const std::string deviceId(DeviceIdOf(source.devid));
            // A source used by several tasks is armed once with the alarm types joined: 0x1 in one
            // task and 0x4 in another give 0x5.
            const auto same = std::find_if(sources.begin(), sources.end(), [&](const tagAlarmParam& known) {
                return SameSource(known, deviceId.c_str(), source.chlindex, source.devtype);
            });
            if (same == sources.end())
                sources.push_back(source);
            else
                same->alarmtype |= source.alarmtype;
        }
    }
}

void CAlarmEngine::EvaluatePlans()
{
    CSectionLock lock(m_csData);
    // Holds the tasks named by plans in use: 1 when one of their windows is open now, else 0. A
    // task that is in no such plan is missing here and is not touched.
    std::map<int, int> wanted;
    for (const auto& [planId, plan] : m_mapPlan) {
        if (plan.used != 1)
            continue;
        const std::time_t now = static_cast<std::time_t>(kavo::CClock::NowMs() / 1000);
        for (const tagAlarmTask& entry : plan.entries) {
            // try_emplace keeps a 1 set by an earlier entry, so a closed window cannot cancel an
            // open one: open in one plan and closed in the next still gives 1.
            int& want = wanted.try_emplace(entry.id, 0).first->second;
            if (IsInDailyWindow(now, entry.start, entry.end))
                want = 1;
        }
    }
    for (const auto& [taskId, want] : wanted) {
        const auto it = m_mapTask.find(taskId);
        if (it == m_mapTask.end())
            continue;
        // Acts on a change only, so a task already in the wanted state is not logged and armed
        // again on each run. A task started by hand outside its windows is stopped here.
        if (it->second.used == 1 && want == 0)
            StartStopTask(taskId, 0);
        else if (it->second.used == 0 && want == 1)
            StartStopTask(taskId, kOn);
    }
}

int CAlarmEngine::SetTreeArm(const char* deviceId, int channel, int deviceType, int alarmCode, int on, bool keep)
{
    CSectionLock lock(m_csData);
    const bool arm = on == kOn;
    // Goes out even when keep is false; the change is then not stored, and a later RearmAll does
    // not bring it back.
    CAlarmDeviceOps(Module()).SetArming(
        MakeArmRecord(deviceId, channel, alarmCode, DeviceClassOfSource(deviceType), arm));
    if (!keep || deviceId == nullptr)
        return 0;
    auto treeTask = m_mapTask.find(kTreeTaskId);
    if (treeTask == m_mapTask.end()) {
        tagAlarmTask task;
        task.id = kTreeTaskId;
        std::wcsncpy(task.name, L"ALARMTREETASK", std::size(task.name) - 1);
        task.change = 1;
        task.used = 1;
        treeTask = m_mapTask.emplace(kTreeTaskId, task).first;
    }
    std::vector<tagAlarmParam>& sources = treeTask->second.channels;
    auto source = std::find_if(sources.begin(), sources.end(), [&](const tagAlarmParam& known) {
        return SameSource(known, deviceId, channel, deviceType);
    });
    if (source == sources.end()) {
        tagAlarmParam added;
        added.id = AllocAlarmSourceId();
        added.chlindex = channel;
        added.devtype = deviceType;
        SetAnsiField(added.devid, sizeof(added.devid), deviceId);
        sources.push_back(added);
        // push_back may move the vector's memory, so the iterator is taken anew.
        source = std::prev(sources.end());
    }
    if (deviceType == kSourceIdms) {
        SetAlarmKindBit(source->alarmtype, kAlarmInput, arm);
        // A negative index means the code has no byte in the array; the write is skipped, since it
        // would fall before the array's start.
        const int index = IdmsByteOfCode(alarmCode);
        if (index >= 0)
            source->idmsalarm[index] = arm ? 1 : 0;
    } else {
        SetAlarmKindBit(source->alarmtype, alarmCode, arm);
    }
    MarkDirty();
    return 0;
}

int CAlarmEngine::AddBypass(int taskId, const char* deviceId, int channel, int devtype, int alarmCode)
{
    tagBypassEntry entry{};
    SetAnsiField(entry.deviceId, sizeof(entry.deviceId), deviceId ? deviceId : "");
    entry.channel = channel;
    entry.alarmCode = alarmCode;
    entry.devtype = devtype;
    CSectionLock lock(m_csBypass);
    auto [it, created] = m_mapBypass.try_emplace(taskId);
    // Duplicates are kept as separate entries; RemoveBypass takes out all that match at once.
    it->second.push_back(entry);
    return created ? 1 : 0;
}

int CAlarmEngine::RemoveBypass(int taskId, const char* deviceId, int channel, int devtype, int alarmCode, int* found,
                               bool remove)
{
    // Cleared before the early returns, so an unknown task leaves 0 and not the caller's old
    // value.
    if (found != nullptr)
        *found = 0;
    CSectionLock lock(m_csBypass);
    const auto it = m_mapBypass.find(taskId);
    if (it == m_mapBypass.end() || deviceId == nullptr)
        return 0;
    std::vector<tagBypassEntry>& entries = it->second;
    for (auto entry = entries.begin(); entry != entries.end();) {
        const bool same = entry->alarmCode == alarmCode && entry->channel == channel && entry->devtype == devtype &&
                          FieldView(entry->deviceId, sizeof(entry->deviceId)) == deviceId;
        if (same && found != nullptr)
            *found = 1;
        entry = same && remove ? entries.erase(entry) : std::next(entry);
    }
    if (!entries.empty())
        return 0;
    // An emptied list is erased so that the next AddBypass for this task counts as the first and
    // answers 1.
    m_mapBypass.erase(it);
    return 1;
}

int CAlarmEngine::ClearBypass(int taskId)
{
    CSectionLock lock(m_csBypass);
    return m_mapBypass.erase(taskId) > 0 ? 1 : 0;
}

void CAlarmEngine::OnRearmAll(const tagAlarmCommand&)
{
    RearmAll();
}

void CAlarmEngine::OnSwitchTask(const tagAlarmCommand& command)
{
    StartStopTask(command.param1, command.param2);
}

void CAlarmEngine::OnReportTreeTask(const tagAlarmCommand& command)
{
    // Repeats the state in param2 to the interface; neither the tree task nor the devices are
    // changed.
    NotifyValues(DORVAN_TASK_MENU_CHECK, kTreeTaskId, command.param2);
    Notify(DORVAN_ALARM_STATES_CHANGED);
}

void CAlarmEngine::OnShowTask(const tagAlarmCommand& command)
{
    SetTaskShow(command.param1, command.param2);
}

void CAlarmEngine::OnRestartTask(const tagAlarmCommand& command)
{
    // param2 is the show value here, not an on switch: a restart puts the task in use whatever it
    // holds.
    RestartTask(command.param1, command.param2);
}

void CAlarmEngine::OnSwitchPlan(const tagAlarmCommand& command)
{
    StartStopPlan(command.param1, command.param2);
}
