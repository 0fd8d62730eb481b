#include "core/events/EventRouting.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/win/HandleTable.h"

#include <cstring>

CEventRouting::CEventRouting(CCommonData& context, tagRouterParts parts)
    : m_context(context), m_parts(std::move(parts))
{
}

void CEventRouting::Route(tagLogicMsg& record)
{
    switch (record.code) {
    case 101: case 103: case 104:
        RouteLogin(record);
        break;
    case 201: case 202: case 203: case 209:
        RouteStream(record);
        break;
    case 206: case 207: case 212: case 213:
        RouteRecording(record);
        break;
    case 216: case 518:
        // Blocks the client handed to the module come back here.
        FreeBlock(static_cast<uint32_t>(record.arg3));
        break;
    case 301: case 302: case 303: case 1000401:
        if (auto* map = Find<IPictureDlgRouting>(SLOT_PICTURE))
            map->OnMsgArea(record);
        break;
    case 402:
        RouteOrganisationChanged(record);
        break;
    case 403: case 404:
        RouteDeviceState(record);
        break;
    case 405: case 408: case 410: case 411: case 412: case 413: case 417: case 418: case 420: case 421:
        RouteDevice(record);
        break;
    case 501: case 509: case 510: case 511: case 515: case 517:
        RouteRecordSearch(record);
        break;
    case 502: case 503: case 504: case 506:
        RoutePlaybackResult(record);
        break;
    case 603: case 604: case 605: case 606:
        RoutePtz(record);
        break;
    case 701: case 702:
        RouteTalk(record);
        break;
    case 801: case 803: case 806:
        RouteAlarm(record);
        break;
    case 807: case 808:
        RouteIdmsAlarm(record);
        break;
    case 903: case 904: case 905:
        RouteTvWall(record);
        break;
    case 906:
        RouteTunnel(record);
        break;
    case 1101: case 1102: case 1103:
        RouteFace(record);
        break;
    case 1525: case 1526: case 1528: case 1530: case 1531: case 1538: case 1540: case 1541: case 1542:
    case 1544: case 1549: case 1550:
        RouteEngineReport(record);
        break;
    case 1536: case 1537: case 1545: case 1551: case 1552:
        RouteEngineAlarm(record);
        break;
    default:
        // 409, 512, 1524, 1527, 1543 and every code not named above.
        break;
    }
}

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

void CEventRouting::Send(CWnd* window, UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (window != nullptr && ::IsWindow(window->GetSafeHwnd()))
        window->SendMessage(message, wParam, lParam);
}

void CEventRouting::SendRequest(const tagLogicMsg& request) const
{
    m_context.SendLogicCommand(&request);
}

void CEventRouting::FreeBlock(uint32_t handle)
{
    if (void* block = Block(handle))
        DeleteMemory(block);
}

void* CEventRouting::Block(uint32_t handle)
{
    return DorvanBlockFromHandle(handle);
}

std::string CEventRouting::BlockText(uint32_t handle)
{
    const auto* text = static_cast<const char*>(Block(handle));
    if (text == nullptr)
        return {};
    const size_t size = kavo::CBlockTable::Size(handle);
    const void* end = std::memchr(text, 0, size);
    return std::string(text, end ? static_cast<const char*>(end) - text : size);
}

void CEventRouting::HideRoomPane(WindowSlot slot, uint32_t pane) const
{
    CWnd* window = SlotWindow(slot, true);
    auto* room = dynamic_cast<IRoomPaneRouting*>(window);
    if (room != nullptr && room->GetPaneHandle() == pane)
        window->ShowWindow(SW_HIDE);
}

void CEventRouting::RouteLogin(tagLogicMsg& record)
{
    if (record.code == 101) {
        Send(SLOT_LOGIN, WM_KAVO_LOGIN_ANSWER, static_cast<WPARAM>(record.arg1));
        if (auto* map = Find<IPictureDlgRouting>(SLOT_PICTURE))
            map->OnMsgArea(record);
        return;
    }
    if (record.code == 104) {
        if (record.arg1 == 2 && m_parts.onUserDeleted)
            m_parts.onUserDeleted();
        return;
    }
    // 103: the platform connection, with the organisation after a login.
    if (auto* map = Find<IPictureDlgRouting>(SLOT_PICTURE))
        map->OnMsgArea(record);
    if (record.arg1 == 2 && record.arg2 == 0) {
        if (ReloadOrganisation() == -1)
            return;
        RefreshAfterReload(nullptr);
        Send(SlotWindow(SLOT_SEARCH_ALARM, true), WM_KAVO_ORG_RELOADED);
        if (auto* ptz = Find<IPTZControlDlgRouting>(SLOT_PTZ_CONTROL))
            ptz->RefreshForCurrentWnd();
        if (auto* manage = Find<IManageDlgRouting>(SLOT_MANAGE))
            manage->RefreshPlayingWnds();
    } else if (record.arg1 == 1 && record.arg2 == 2) {
        SendRequest(MakeLogicMsg(903));
    }
}
