/*
 * Feeds the TV wall windows with their configuration and pictures, and reads the text messages
 * that come through the tunnel. A change notice brings no configuration with it: it sends a
 * request, whose answer comes back under the configuration code.
 */
#include "core/context/CommonData.h"
#include "core/events/EventRouting.h"

namespace {

// The order matters: a picture record picks its window by position in this array.
constexpr WindowSlot kWallPictures[] = {SLOT_TV_WALL, SLOT_ALARM_TV, SLOT_ALARM_OUT_TV, SLOT_CONFIG_TV};

constexpr int kTunnelAlarm = 1001;
constexpr int kTunnelAlarmVerify = 1002;
constexpr int kTunnelVmsOperate = 1500;

} // namespace

void CEventRouting::RouteTvWall(tagLogicMsg& record)
{
    switch (record.code) {
    case DORVAN_TV_WALL_CONFIG: {
        auto* manage = Find<IManageDlgRouting>(SLOT_MANAGE);
        if (record.arg1 != 0) {
            if (manage)
                manage->OnTvWallConfig(nullptr, 0);
            break;
        }
        // The old selections are cleared before the main window gets the new configuration.
        for (WindowSlot slot : kWallPictures)
            if (auto* wall = Find<ITvWallPictureRouting>(slot))
                wall->ResetSelectedWall();
        const auto block = static_cast<uint32_t>(record.arg3);
        if (manage)
            manage->OnTvWallConfig(Block(block), record.arg2);
        FreeBlock(block);
        break;
    }
    case DORVAN_TV_WALL_PICTURE: {
        const int which = record.arg3;
        // arg3 counts from 1, so 3 picks entry 2, SLOT_ALARM_OUT_TV. The range test keeps 0 or 5
        // from reading outside the array.
        if (which >= 1 && which <= 4)
            if (auto* wall = Find<ITvWallPictureRouting>(kWallPictures[which - 1]))
                wall->OnPictureDownloaded(record.result, record.arg1);
        break;
    }
    case DORVAN_TV_WALL_CHANGED:
        SendRequest(MakeLogicMsg(DORVAN_TV_WALL_CONFIG));
        break;
    default:
        break;
    }
}

void CEventRouting::RouteTunnel(tagLogicMsg& record)
{
    const auto block = static_cast<uint32_t>(record.arg3);
    if (Block(block) == nullptr)
        return;
    const std::string text = BlockText(block);
    // Without the function the type is 0, which matches no known command, so no message is made.
    const int cmdType = m_parts.getTunnelCmdType ? m_parts.getTunnelCmdType(text.c_str()) : 0;
    std::unique_ptr<ITunnelMessage> message;
    if ((cmdType == kTunnelAlarm || cmdType == kTunnelAlarmVerify || cmdType == kTunnelVmsOperate)
        && m_parts.createTunnelMessage)
        message = m_parts.createTunnelMessage(cmdType);
    // Only type 1500 is applied; 1001 and 1002 are parsed and go no further.
    if (message && message->Parse(text.c_str()) && message->GetCmdType() == kTunnelVmsOperate)
        if (auto* config = Find<IConfigTvWallDlgRouting>(SLOT_CONFIG_TV_WALL))
            config->ApplyVmsOperate(*message, record.arg2);
    message.reset();
    // Reached for unknown types and failed parses too, so the block is freed in each case.
    FreeBlock(block);
}
