/*
 * Hands each event record to the one handler for its code and holds the helpers the handlers
 * share. Route picks the handler, which looks up its windows through Find and SlotWindow, calls
 * them directly or through Send, and passes follow-up commands to SendRequest. A memory block
 * travels in a record as a 32-bit handle, which Block turns into a pointer and FreeBlock gives
 * back. The login family is handled here too, and its platform connection record can start an
 * organisation reload.
 */
#include "core/events/EventRouting.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/win/HandleTable.h"

#include <cstring>

// The context is kept by reference and must outlive this object. The parts are moved in, so their
// callbacks live as long as the routing does.
CEventRouting::CEventRouting(CCommonData& context, tagRouterParts parts)
    : m_context(context), m_parts(std::move(parts))
{
}

// Each code has a single case, so a record reaches one family only. A family with several codes
// tells them apart again by record.code, so a new code needs its case here and, where the family
// branches, its branch there.
void CEventRouting::Route(tagLogicMsg& record)
{
    switch (record.code) {
    case DORVAN_LOGIN:
    case DORVAN_PLATFORM_CONNECTION:
    case DORVAN_USER_CHANGED:
        RouteLogin(record);
        break;
    case DORVAN_OPEN_VIDEO:
    case DORVAN_STREAM_CLOSED:
    case DORVAN_CLOSE_VIDEO:
    case DORVAN_STREAM_STATE:
        RouteStream(record);
        break;
    case DORVAN_START_RECORDING:
    case DORVAN_STOP_RECORDING:
    case DORVAN_START_SERVICE_RECORDING:
    case DORVAN_STOP_SERVICE_RECORDING:
        RouteRecording(record);
        break;
    case DORVAN_BLOCK_RETURNED:
    case DORVAN_ZOOM_RECT:
        // Blocks the client handed to the module come back here.
        FreeBlock(static_cast<uint32_t>(record.arg3));
        break;
    // The record goes on whole. With the slot empty, or its window without this role, it ends
    // here.
    case DORVAN_MAP_DOWNLOAD_LIST:
    case DORVAN_MAP_DOWNLOAD_PICTURE:
    case DORVAN_MAP_DOWNLOAD_DONE:
    case DORVAN_MAP_EVENT:
        if (auto* map = Find<IPictureDlgRouting>(SLOT_PICTURE))
            map->OnMsgArea(record);
        break;
    case DORVAN_ORGANISATION_CHANGED:
        RouteOrganisationChanged(record);
        break;
    case DORVAN_DEVICE_STATE:
    case DORVAN_DEVICE_UPDATED:
        RouteDeviceState(record);
        break;
    case DORVAN_ALARM_DEVICE_STATUS:
    case DORVAN_MODIFY_PASSWORD:
    case DORVAN_CLIENT_UPDATE:
    case DORVAN_CLIENT_UPDATE_FILES:
    case DORVAN_LOG_EVENT:
    case DORVAN_ALARM_HOST_CONNECTION:
    case DORVAN_GET_DEVICE_TIME:
    case DORVAN_SET_DEVICE_TIME:
    case DORVAN_DEVICE_CONFIG_INFO:
    case DORVAN_DEVICE_STATE_REPORT:
        RouteDevice(record);
        break;
    case DORVAN_RECORD_SEARCH:
    case DORVAN_START_DOWNLOAD:
    case DORVAN_STOP_DOWNLOAD:
    case DORVAN_DOWNLOAD_PROGRESS:
    case DORVAN_SLICE_ANALYSE_STEP:
    case DORVAN_SLICE_PLAY_CONTROL:
        RouteRecordSearch(record);
        break;
    case DORVAN_START_PLAYBACK:
    case DORVAN_PAUSE_PLAYBACK:
    case DORVAN_STOP_PLAYBACK:
    case DORVAN_PLAY_PROGRESS:
        RoutePlaybackResult(record);
        break;
    case DORVAN_PTZ_PRESET:
    case DORVAN_PRESET_LIST:
    case DORVAN_CRUISE_LIST:
    case DORVAN_CRUISE_CHANGE:
        RoutePtz(record);
        break;
    case DORVAN_START_TALK:
    case DORVAN_STOP_TALK:
        RouteTalk(record);
        break;
    case DORVAN_DEVICE_ALARM:
    case DORVAN_HOST_ARM_STATE:
    case DORVAN_ARMING:
        RouteAlarm(record);
        break;
    case DORVAN_IDMS_ALARM:
    case DORVAN_IDMS_CHANNEL_STATE:
        RouteIdmsAlarm(record);
        break;
    case DORVAN_TV_WALL_CONFIG:
    case DORVAN_TV_WALL_PICTURE:
    case DORVAN_TV_WALL_CHANGED:
        RouteTvWall(record);
        break;
    case DORVAN_TV_WALL_SEND:
        RouteTunnel(record);
        break;
    case DORVAN_FACE_DETECT_ON:
    case DORVAN_FACE_DETECT_OFF:
    case DORVAN_FACE_FOUND:
        RouteFace(record);
        break;
    case DORVAN_TASKS_REARMED:
    case DORVAN_TASKS_SAVED:
    case DORVAN_GLOBAL_ALARM_SAVED:
    case DORVAN_TASK_MENU_CHECK:
    case DORVAN_RELATE_ALARM_SAVED:
    case DORVAN_ALARM_STATES_CHANGED:
    case DORVAN_PLAN_TASKS_CHANGED:
    case DORVAN_PLANS_SAVED:
    case DORVAN_PLAN_MENU_CHECK:
    case DORVAN_ALARM_VIDEOS_REOPEN:
    case DORVAN_ALARM_VIEW_RESET:
    case DORVAN_DELETE_CONFIG_FILES:
        RouteEngineReport(record);
        break;
    case DORVAN_ALARM_LINKAGE:
    case DORVAN_ALARM_LINKAGE_END:
    case DORVAN_ENGINE_ALARM:
    case DORVAN_ALARM_LINKAGE_TIMEOUT:
    case DORVAN_ENGINE_ALARM_NO_LINKS:
        RouteEngineAlarm(record);
        break;
    default:
        // 409, 512, 1524, 1527, 1543 and every code not named above.
        break;
    }
}

// Without `created` the result may be an object whose window does not exist, good for method calls
// but not for window messages. Find casts the result, and a null stays null through the cast, so a
// caller's one null test covers an empty slot, a missing window and a wrong role.
CWnd* CEventRouting::SlotWindow(WindowSlot slot, bool created) const
{
    CWnd* window = m_context.GetWindow(slot);
    if (window == nullptr || (created && !::IsWindow(window->GetSafeHwnd())))
        return nullptr;
    return window;
}

void CEventRouting::Send(WindowSlot slot, UINT message, WPARAM wParam, LPARAM lParam) const
{
    Send(m_context.GetWindow(slot), message, wParam, lParam);
}

// SendMessage returns only after the window has handled the message, so whatever a handler does
// next comes after that. Its result is dropped.
void CEventRouting::Send(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (window != nullptr && ::IsWindow(window->GetSafeHwnd()))
        window->SendMessage(message, wParam, lParam);
}

void CEventRouting::SendRequest(const tagLogicMsg& request) const
{
    m_context.SendLogicCommand(&request);
}

// The handle is looked up first, so one that yields no block frees nothing.
void CEventRouting::FreeBlock(uint32_t handle)
{
    if (void* block = Block(handle))
        DeleteMemory(block);
}

// The pointer is only borrowed: it must not be used once FreeBlock has run for the same handle.
void* CEventRouting::Block(uint32_t handle)
{
    return DorvanBlockFromHandle(handle);
}

// The text is copied out, so it stays valid after the block is freed. A block of 8 bytes holding
// "abc" and a zero gives 3 characters; 8 bytes without a zero give all 8. No block gives an empty
// string.
std::string CEventRouting::BlockText(uint32_t handle)
{
    const auto* text = static_cast<const char*>(Block(handle));
    if (text == nullptr)
        return {};
    const size_t size = kavo::CBlockTable::Size(handle);
    const void* end = std::memchr(text, 0, size);
    return std::string(text, end ? static_cast<const char*>(end) - text : size);
}

// The pane is compared first, so a window that meanwhile shows another pane stays visible. A null
// window makes the cast null as well, which is why testing room is enough before window is used.
void CEventRouting::HideRoomPane(WindowSlot slot, uint32_t pane) const
{
    CWnd* window = SlotWindow(slot, true);
    auto* room = dynamic_cast<IRoomPaneRouting*>(window);
    if (room != nullptr && room->GetPaneHandle() == pane)
        window->ShowWindow(SW_HIDE);
}

void CEventRouting::RouteLogin(tagLogicMsg& record)
{
    // The login window has finished with the answer before the map window sees the record.
    if (record.code == DORVAN_LOGIN) {
        Send(SLOT_LOGIN, WM_KAVO_LOGIN_ANSWER, static_cast<WPARAM>(record.arg1));
        if (auto* map = Find<IPictureDlgRouting>(SLOT_PICTURE))
            map->OnMsgArea(record);
        return;
    }
    // Only arg1 2 runs the callback; other user changes end here without effect.
    if (record.code == DORVAN_USER_CHANGED) {
        if (record.arg1 == 2 && m_parts.onUserDeleted)
            m_parts.onUserDeleted();
        return;
    }
    // 103: the platform connection, with the organisation after a login.
    if (auto* map = Find<IPictureDlgRouting>(SLOT_PICTURE))
        map->OnMsgArea(record);
    // The map window has already had the record by now. arg1 2 with arg2 0 starts the reload, arg1
    // 1 with arg2 2 only asks for the TV wall configuration, and a pair such as 2 and 1 does
    // nothing more.
    if (record.arg1 == 2 && record.arg2 == 0) {
        StartReload(record);
    } else if (record.arg1 == 1 && record.arg2 == 2) {
        SendRequest(MakeLogicMsg(DORVAN_TV_WALL_CONFIG));
    }
}
