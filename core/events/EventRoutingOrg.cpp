#include "core/context/CommonData.h"
#include "core/context/OrgFlags.h"
#include "core/events/EventRouting.h"
#include "core/events/OrgFillFailed.h"
#include "core/events/RoutingMessages.h"
#include "core/language/InitLanguage.h"
#include "platform/win/Clock.h"

#include <utility>

namespace {

// The windows that hold an organisation tree, in the order they refill.
constexpr WindowSlot kTreeHolders[] = {
    SLOT_CONFIG_ALARM, SLOT_RELATE_ALARM, SLOT_ALARM_RELATE_CHANNEL, SLOT_RELATE_CHL_TREE,
    SLOT_CONFIG_TV_WALL, SLOT_ALARM, SLOT_LOG_TREE,
};

// The windows told of device state changes by message.
constexpr WindowSlot kDeviceStateListeners[] = {
    SLOT_DEVICE_TREE, SLOT_PLAYBACK, SLOT_VIDEO_DOWNLOAD, SLOT_LOCAL_FILE_SEARCH, SLOT_CONFIG_TV_WALL,
};

} // namespace

void CEventRouting::StartReload(const tagLogicMsg& record)
{
    // One reload at a time: one asked while another fills (routed from
    // outside the event window) follows it.
    EndWait(true);
    m_fillMark = m_context.m_msgWnd.ReceivedMark();
    m_reloadRecord = record;
    if (m_parts.startReload)
        m_fill = m_parts.startReload();
    if (!m_fill) {
        tagLogicMsg asked = record;
        FinishReload(asked, -1);
        return;
    }
    // A fill that is over already (one with nothing to wait for) is taken now.
    EndWait(false);
}

bool CEventRouting::IsWaiting() const
{
    return m_fill != nullptr || m_retry.IsDue(kavo::CClock::TickMs());
}

void CEventRouting::EndWait(bool block)
{
    // A failed fill's try again starts at the first wait after it is due.
    if (!m_fill && m_retry.TakeDue(kavo::CClock::TickMs())) {
        m_retrying = true;
        StartReload(m_retryRecord);
    }
    if (!m_fill || (!block && !m_fill->Ended()))
        return;
    const int first = m_fill->Adopt();
    m_fill.reset();
    tagLogicMsg record = m_reloadRecord;
    FinishReload(record, first);
}

void CEventRouting::FinishReload(tagLogicMsg& record, int first)
{
    const bool tryAgain = std::exchange(m_retrying, false);
    // A fill that failed tells nothing of his grants: the last organisation
    // stays, nothing is withdrawn, nothing held is carried out, and nothing
    // new passes the door until a fill succeeds.
    if (first == kOrganisationFillFailed) {
        FillFailed(record);
        // The windows went on with the failure the first time already.
        if (tryAgain)
            return;
    } else {
        if (m_retry.Failing()) {
            m_retry.Succeeded();
            m_context.GetRequestDoor().LogNotice(DorvanLogOp::DevOrgChange, false,
                                                 LangText(L"The organization was loaded again; the grants are up to date."));
        }
        grantsInDoubt = false;
        m_reloaded = true;
        m_reloadMark = m_fillMark;
        // The grants came with the organisation: what waited for them goes
        // on, what they no longer cover stops now.
        m_context.GetRequestDoor().GrantsLoaded();
        m_context.GetRequestDoor().WithdrawUngranted();
    }
    if (record.code == DORVAN_ORGANISATION_CHANGED)
        AfterOrganisationChanged(record, first != kOrganisationFillFailed);
    else
        AfterLoginReload(first);
}

void CEventRouting::FillFailed(const tagLogicMsg& record)
{
    const bool firstFailure = !m_retry.Failing();
    m_retry.Failed(kavo::CClock::TickMs());
    m_retryRecord = record;
    grantsInDoubt = true;
    // Each try is written to the program's log; the message bar says it on
    // while it lasts.
    const CString format = m_reloaded ? LangText(L"The organization could not be loaded again; it is tried again in %d s.")
                                       : LangText(L"The organization could not be loaded; it is tried again in %d s.");
    CString text;
    text.Format(format, static_cast<int>(m_retry.Wait() / 1000));
    m_context.GetRequestDoor().LogNotice(DorvanLogOp::DevOrgChange, true, text);
    // Told once.
    if (firstFailure)
        m_context.m_msgWnd.PostMessage(WM_KAVO_ORG_FILL_FAILED, m_reloaded ? kOrgFillFailedAgain : kOrgFillFailedFirst);
}

void CEventRouting::AfterLoginReload(int first)
{
    if (first < 0)
        return;
    RefreshAfterReload(nullptr);
    Send(SlotWindow(SLOT_SEARCH_ALARM, true), WM_KAVO_ORG_RELOADED);
    if (auto* ptz = Find<IPTZControlDlgRouting>(SLOT_PTZ_CONTROL))
        ptz->RefreshForCurrentWnd();
    if (auto* manage = Find<IManageDlgRouting>(SLOT_MANAGE))
        manage->RefreshPlayingWnds();
}

bool CEventRouting::ChangeAlreadyLoaded() const
{
    return m_reloaded && m_context.m_msgWnd.RoutesRecordFrom(m_reloadMark);
}

void CEventRouting::RefreshAfterReload(tagLogicMsg* mapRecord)
{
    Send(SLOT_DEVICE_TREE, WM_KAVO_ORG_RELOADED);
    if (auto* tree = Find<IDeviceTreeDlgRouting>(SLOT_DEVICE_TREE))
        tree->RebuildSearchIndex();
    Send(SLOT_MANAGE, WM_KAVO_ORG_RELOADED);
    constexpr WindowSlot kRecordPages[] = {SLOT_PLAYBACK, SLOT_VIDEO_DOWNLOAD, SLOT_LOCAL_FILE_SEARCH};
    for (WindowSlot page : kRecordPages) {
        Send(page, WM_KAVO_ORG_RELOADED);
        if (auto* tree = Find<IDeviceTreePageRouting>(page))
            tree->ClearDeviceTree();
    }
    for (WindowSlot page : kRecordPages) {
        if (auto* tree = Find<IDeviceTreePageRouting>(page))
            tree->RebuildTreeNameIndex();
    }
    for (WindowSlot holder : kTreeHolders)
        Send(holder, WM_KAVO_ORG_RELOADED);
    Send(SLOT_TASK, WM_KAVO_ORG_RELOADED);
    if (mapRecord != nullptr)
        if (auto* map = Find<IPictureDlgRouting>(SLOT_PICTURE))
            map->OnMsgArea(*mapRecord);
    if (auto* manage = Find<IManageDlgRouting>(SLOT_MANAGE))
        manage->OpenChannelInWindow(0, 0);
    m_context.CheckSoundChannel();
    if (auto* state = Find<IDeviceStateRouting>(SLOT_DEVICE_STATE, true))
        state->ReloadDeviceList();
    if (auto* alarm = Find<IAlarmDlgRouting>(SLOT_ALARM, true))
        alarm->FillDeviceListInSlices();
}

void CEventRouting::RouteOrganisationChanged(tagLogicMsg& record)
{
    // The login's reload (event 103) comes right before the login's 402: a
    // change the tree holds already costs no second reload, and the windows
    // keep what they built from it.
    if (ChangeAlreadyLoaded()) {
        orgLoaded = true;
        if (auto* map = Find<IPictureDlgRouting>(SLOT_PICTURE))
            map->OnMsgArea(record);
        AfterOrganisationChanged(record, false);
    } else {
        StartReload(record);
    }
}

void CEventRouting::AfterOrganisationChanged(tagLogicMsg& record, bool reloaded)
{
    // The alarm engine goes on with the organisation in place, not while the
    // module fills the next one.
    orgLoaded = true;
    auto* manage = Find<IManageDlgRouting>(SLOT_MANAGE);
    if (reloaded) {
        RefreshAfterReload(&record);
        if (auto* ptz = Find<IPTZControlDlgRouting>(SLOT_PTZ_CONTROL))
            ptz->RefreshForCurrentWnd();
        if (manage)
            manage->RefreshPlayingWnds();
        // The rebuild drops the alarms whose source left; the kind the
        // operator chose to look at stays chosen.
        if (auto* alarm = Find<IAlarmDlgRouting>(SLOT_ALARM, true))
            alarm->FilterAlarmList(alarm->AlarmFilter());
        Send(SlotWindow(SLOT_SEARCH_ALARM, true), WM_KAVO_ORG_RELOADED);
    }
    if (manage)
        manage->OnTvWallConfig(nullptr, 0);
    if (!firstOrgDone && !m_firstLoadRunning)
        RunFirstLoadSteps();
    if (auto* panel = Find<IDevStateShowDlgRouting>(SLOT_DEV_STATE_SHOW))
        panel->RefreshDevice(nullptr);
}

void CEventRouting::RunFirstLoadSteps()
{
    m_firstLoadRunning = true;
    if (m_parts.loginReady)
        m_parts.loginReady();
    if (auto* alarm = Find<IAlarmDlgRouting>(SLOT_ALARM))
        alarm->AppendIdmsRecord();
    auto* manage = Find<IManageDlgRouting>(SLOT_MANAGE);
    if (manage)
        manage->ReloadTvWallConfig();
    if (auto* bottom = Find<IBottomToolDlgRouting>(SLOT_BOTTOM_TOOL))
        bottom->OnLoginReady();
    if (manage && m_parts.layoutSetting && m_parts.layoutSetting() == L"0")
        manage->LayoutControls();
    if (auto* panel = Find<IDevStateShowDlgRouting>(SLOT_DEV_STATE_SHOW))
        panel->LayoutSections(m_parts.lampSectionSwitches ? m_parts.lampSectionSwitches() : LampSwitchArray{});
    firstOrgDone = true;
    m_firstLoadRunning = false;
}

void CEventRouting::RouteDeviceState(tagLogicMsg& record)
{
    const std::string id = record.GetDeviceId();
    const bool one = record.arg1 == 1;
    const char* deviceId = one ? id.c_str() : nullptr;
    if (record.code == DORVAN_DEVICE_UPDATED) {
        if (one)
            Send(SLOT_DEVICE_TREE, WM_KAVO_DEVICE_UPDATED, reinterpret_cast<WPARAM>(deviceId));
        else
            Send(SLOT_DEVICE_TREE, WM_KAVO_ALL_DEVICES_UPDATED, 0);
        Send(SLOT_MANAGE, WM_KAVO_ORG_RELOADED);
        return;
    }

    // 403: devices came online or went offline.
    for (WindowSlot listener : kDeviceStateListeners) {
        if (one)
            Send(listener, WM_KAVO_DEVICE_STATE, reinterpret_cast<WPARAM>(deviceId));
        else
            Send(listener, WM_KAVO_ALL_DEVICE_STATES);
    }
    auto* manage = Find<IManageDlgRouting>(SLOT_MANAGE);
    if (manage)
        manage->OpenChannelInWindow(0, 0);
    m_context.CheckSoundChannel();
    if (one && manage)
        manage->ReopenDeviceVideos(deviceId);
    if (auto* ptz = Find<IPTZControlDlgRouting>(SLOT_PTZ_CONTROL))
        ptz->RefreshForCurrentWnd();
    if (one) {
        if (auto* state = Find<IDeviceStateWatcher>(SLOT_DEVICE_STATE, true))
            state->OnDeviceStateChanged(deviceId);
        if (auto* alarm = Find<IAlarmDlgRouting>(SLOT_ALARM, true))
            alarm->UpdateDeviceConnection(deviceId);
    } else {
        if (auto* state = Find<IDeviceStateRouting>(SLOT_DEVICE_STATE, true))
            state->RefreshAllStates();
        if (auto* alarm = Find<IAlarmDlgRouting>(SLOT_ALARM, true))
            alarm->UpdateAllDeviceConnections();
    }
    if (auto* favourites = Find<IDeviceStateWatcher>(SLOT_USER_FAVORITE, true))
        favourites->OnDeviceStateChanged(deviceId);
    if (auto* history = Find<IDeviceStateWatcher>(SLOT_USER_HISTORY, true))
        history->OnDeviceStateChanged(deviceId);
    if (auto* map = Find<IPictureDlgRouting>(SLOT_PICTURE))
        map->OnMsgArea(record);
}
