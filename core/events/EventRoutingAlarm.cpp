/*
 * Routes alarm and arming records to the engine, the alarm window, the map and the other windows
 * that show alarms. Device and bank-terminal alarms must first pass IsAlarmWithheld; then the
 * engine gets its command before any window is called. Reports and alarms from the engine take the
 * other two handlers, which only update windows. Windows are looked up anew for each record, and a
 * missing one is skipped without stopping the rest. Where a handler reads a record's block, it
 * frees it after the window call that uses it.
 */
#include "core/context/CommonData.h"
#include "core/events/EventRouting.h"
#include "platform/win/HandleTable.h"
#include "platform/win/Time.h"

namespace {

// Alarm kinds of event 801 that the live view and the lists treat apart.
constexpr int kOuterAlarm = 2;
// Kept from the map, the channel and device state views and the alarm cells; RouteAlarm passes
// this kind only to the engine and to OnAlarmArrived.
constexpr int kDisconnectAlarm = 7;

// Targets of an engine alarm's linkage at offset 12 of 1536, 1537 and 1551.
constexpr int kLinkAlarmCentre = 2;
// Acted on when a linkage starts; its end and its timeout have no branch for this target.
constexpr int kLinkPopUp = 3;
constexpr int kLinkMap = 4;

// Source class of bank-terminal units, whose engine alarms also reach OnHostAlarmEvent.
constexpr int kIdmsSource = 3;

} // namespace

// Without a directory nothing is withheld, so the alarm goes through. The source class is a
// parameter because 801 reads it from the record while 807 passes the fixed kIdmsSource.
bool CEventRouting::IsAlarmWithheld(const tagLogicMsg& record, int sourceClass) const
{
    IOrgDirectoryService* directory = m_context.GetDirectory();
    return directory && directory->IsAlarmWithheld(record.GetDeviceId().c_str(), record.GetInt(AlarmField::kChannel),
                                                    record.arg1, sourceClass);
}

void CEventRouting::RouteAlarm(tagLogicMsg& record)
{
    const std::string deviceId = record.GetDeviceId();
    // A nonzero arg2 updates the one host the record names; 0 refreshes the arm states of all
    // hosts without using the record's fields.
    if (record.code == DORVAN_HOST_ARM_STATE) {
        if (auto* alarm = Find<IAlarmDlgRouting>(SLOT_ALARM)) {
            if (record.arg2 != 0)
                alarm->OnHostArmState(deviceId.c_str(), record.GetInt(AlarmField::kChannel),
                                      record.GetInt(AlarmField::kSourceClass));
            else
                alarm->RefreshHostArmStates();
        }
        return;
    }
    if (record.code == DORVAN_ARMING) {
        SendArmLog(record);
        return;
    }

    // 801: an alarm of a device.
    const int kind = record.arg1;
    const int channel = record.GetInt(AlarmField::kChannel);
    const int sourceClass = record.GetInt(AlarmField::kSourceClass);
    // This test has to stay ahead of every call below, or a withheld alarm would reach the engine
    // or a window.
    if (IsAlarmWithheld(record, sourceClass))
        return;
    PushAlarmCommand(record, record.arg2, sourceClass);
    if (kind != kDisconnectAlarm)
        if (auto* map = Find<IPictureDlgRouting>(SLOT_PICTURE))
            map->OnMsgArea(record);
    // An outer alarm, kind 2, skips this window but still reaches the map, the device state view
    // and the alarm cells.
    if (kind != kOuterAlarm && kind != kDisconnectAlarm)
        if (auto* manage = Find<IManageDlgRouting>(SLOT_MANAGE))
            manage->OnChannelAlarm(deviceId.c_str(), channel, kind);
    // Source class 2 counts here only with a nonzero host flag: class 2 with flag 0 is skipped,
    // class 1 with flag 0 passes. The window must exist, not just its object.
    if ((sourceClass != 2 || record.GetInt(AlarmField::kHostFlag) != 0) && kind != kDisconnectAlarm)
        if (auto* state = Find<IDeviceStateRouting>(SLOT_DEVICE_STATE, true))
            state->OnAlarm(deviceId.c_str(), channel, record.arg2, kind);
    if (kind != kDisconnectAlarm)
        if (auto* alarm = Find<IAlarmDlgRouting>(SLOT_ALARM, true))
            alarm->UpdateAlarmCell(deviceId.c_str(), channel, record.arg2, kind, sourceClass);
    // Runs for each kind that was not withheld, even before the alarm window is created. The time
    // passed is this machine's clock at routing, not a time from the record.
    if (auto* alarm = Find<IAlarmDlgRouting>(SLOT_ALARM))
        alarm->OnAlarmArrived(record, _time64(nullptr));
}

void CEventRouting::RouteIdmsAlarm(tagLogicMsg& record)
{
    auto* alarm = Find<IAlarmDlgRouting>(SLOT_ALARM);
    if (record.code == DORVAN_IDMS_CHANNEL_STATE) {
        if (alarm)
            alarm->UpdateIdmsChannelState(record.GetDeviceId().c_str(), record.GetPathText().c_str(),
                                          record.GetLongText().c_str(), record.result);
        return;
    }

    // 807: an alarm of a bank-terminal unit, with its information block.
    const auto block = static_cast<uint32_t>(record.arg3);
    // The early return skips the free further down, so the block has to be freed here.
    if (IsAlarmWithheld(record, kIdmsSource)) {
        FreeBlock(block);
        return;
    }
    // Read once, so that AddIdmsAlarmInfo and OnIdmsAlarm get the same time for one alarm.
    const int64_t now = _time64(nullptr);
    PushAlarmCommand(record, 1, 3);
    // Stays empty without an alarm window; otherwise it carries the result of AddIdmsAlarmInfo
    // over to OnIdmsAlarm.
    CString key;
    if (alarm)
        key = alarm->AddIdmsAlarmInfo(Block(block), kavo::CBlockTable::Size(block), record.GetDeviceId().c_str(),
                                      record.GetInt(AlarmField::kChannel), record.arg1, now);
    // Freed with or without an alarm window, and only after AddIdmsAlarmInfo has had the pointer.
    FreeBlock(block);
    if (alarm)
        alarm->OnIdmsAlarm(record, key, now);
}

// The cases do their own updates and set fillLists where the task and plan lists must follow. The
// lists are then filled once, at the end, after the combos and the reloaded tasks.
void CEventRouting::RouteEngineReport(tagLogicMsg& record)
{
    auto* alarm = Find<IAlarmDlgRouting>(SLOT_ALARM);
    auto* plans = Find<IAlarmPlanDlgRouting>(SLOT_ALARM_PLAN);
    auto* bottom = Find<IBottomToolDlgRouting>(SLOT_BOTTOM_TOOL);
    bool fillLists = false;
    switch (record.code) {
    case DORVAN_TASKS_REARMED:
    case DORVAN_ALARM_VIEW_RESET:
        fillLists = true;
        break;
    case DORVAN_TASKS_SAVED:
        if (auto* config = Find<IConfigAlarmDlgRouting>(SLOT_CONFIG_ALARM))
            config->FillTaskCombo();
        if (plans)
            plans->FillPlanCombo();
        fillLists = true;
        break;
    // Both editors have the same role, so the code only decides which slot is told that its save
    // is over.
    case DORVAN_GLOBAL_ALARM_SAVED:
    case DORVAN_RELATE_ALARM_SAVED:
        if (auto* editor = Find<ISaveWaitRouting>(record.code == DORVAN_GLOBAL_ALARM_SAVED ? SLOT_GLOBAL_ALARM
                                                                                           : SLOT_RELATE_ALARM))
            editor->OnSaveFinished();
        break;
    // Both codes set the menu check, but only the plan's check also refills the lists.
    case DORVAN_TASK_MENU_CHECK:
    case DORVAN_PLAN_MENU_CHECK:
        if (bottom)
            bottom->SetTaskMenuCheck(record.arg1, record.arg2);
        fillLists = record.code == DORVAN_PLAN_MENU_CHECK;
        break;
    case DORVAN_ALARM_STATES_CHANGED:
        if (auto* state = Find<IDeviceStateRouting>(SLOT_DEVICE_STATE, true))
            state->RefreshRows();
        if (alarm)
            alarm->RefreshAlarmCells();
        break;
    case DORVAN_PLAN_TASKS_CHANGED:
        if (plans)
            plans->ReloadTasks();
        fillLists = true;
        break;
    case DORVAN_PLANS_SAVED:
        if (plans)
            plans->FillPlanCombo();
        fillLists = true;
        break;
    case DORVAN_ALARM_VIDEOS_REOPEN:
        if (alarm)
            alarm->ReopenAlarmVideos();
        break;
    case DORVAN_DELETE_CONFIG_FILES:
        if (alarm)
            alarm->DeleteConfigFiles();
        break;
    default:
        break;
    }
    if (fillLists && alarm)
        alarm->FillTaskAndPlanLists();
}

void CEventRouting::RouteEngineAlarm(tagLogicMsg& record)
{
    auto* alarm = Find<IAlarmDlgRouting>(SLOT_ALARM);
    auto* map = Find<IPictureDlgRouting>(SLOT_PICTURE);
    const int target = record.arg2;
    switch (record.code) {
    case DORVAN_ALARM_LINKAGE:
        if (target == kLinkAlarmCentre && alarm)
            alarm->QueueAlarmVideo(record);
        else if (target == kLinkPopUp && alarm)
            alarm->PopUpWindow();
        else if (target == kLinkMap && map)
            map->OnMapAlarm(record);
        return;
    // The alarm window learns through the flag whether the linkage ended or timed out; the map
    // gets the same call for both.
    case DORVAN_ALARM_LINKAGE_END:
    case DORVAN_ALARM_LINKAGE_TIMEOUT:
        if (target == kLinkAlarmCentre && alarm)
            alarm->OnAlarmLinkageEvent(record, record.code == DORVAN_ALARM_LINKAGE_TIMEOUT);
        else if (target == kLinkMap && map)
            map->OnMapAlarmEnd(record);
        return;
    default:
        break;
    }

    // 1545 and 1552: alarms the engine raised, one by one or a batch's end.
    const std::string tag = record.GetLongText();
    const bool voice = tag == "yuyan";
    const std::string deviceId = record.GetDeviceId();
    const std::string timeText = record.GetPathText();
    // These records keep the channel in a worker field, not in AlarmField::kChannel as 801 does,
    // and their time text in the path text.
    const int channel = record.GetInt(WorkerField::kWide1);
    const auto block = static_cast<uint32_t>(record.arg3);
    // Comes before the tag is tested, so the end of a batch pops the window up as well.
    if (alarm)
        alarm->PopUpWindow();
    // The end of a batch goes to OnLastAlarmEvent instead of OnAlarmEvent. Its block is freed even
    // when no alarm window is there to read it.
    if (tag == "Last") {
        if (alarm)
            alarm->OnLastAlarmEvent(Block(block), deviceId.c_str(), channel, record.arg1, timeText.c_str(),
                                    record.arg2, record.GetInt(WorkerField::kWide2));
        FreeBlock(block);
        return;
    }
    if (alarm == nullptr)
        return;
    const int noLinks = record.code == DORVAN_ENGINE_ALARM_NO_LINKS ? 1 : 0;
    alarm->OnAlarmEvent(timeText.c_str(), deviceId.c_str(), channel, record.arg1, record.arg2, noLinks, voice);
    // A bank-terminal alarm makes both calls: DORVAN_ENGINE_ALARM with arg2 3 reaches OnAlarmEvent
    // with noLinks 0, then this one. With DORVAN_ENGINE_ALARM_NO_LINKS the same arg2 gets
    // OnAlarmEvent alone, with noLinks 1.
    if (record.code == DORVAN_ENGINE_ALARM && record.arg2 == kIdmsSource)
        alarm->OnHostAlarmEvent(timeText.c_str(), deviceId.c_str(), channel, record.arg1, voice);
}
