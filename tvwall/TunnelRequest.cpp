/*
 * Turns a Tunnel message into a logic command: the built text is copied into a memory block, and
 * the request carries the block's handle next to the receiver.
 */
#include "tvwall/TunnelRequest.h"

#include "core/context/CommonData.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/dorvan/MemoryBlock.h"

#include <cstdio>
#include <cstring>

bool SendTunnelRequest(CTNLProtocolBase& message, int requestCode, int receiverId)
{
    if (!message.Build()) {
        std::fprintf(stderr, "Tunnel message %d not sent: its text could not be built\n", message.GetCmdType());
        return false;
    }
    CCommonData* context = CCommonData::GetInstance();
    // A missing m_dorvan ends in false without a line, unlike the two failures that name the
    // message.
    if (!context->m_dorvan)
        return false;
    const char* text = message.GetText();
    const std::size_t length = std::strlen(text);
    // The extra byte holds the terminator: a text of 10 bytes takes a block of 11.
    void* block = NewMemory(static_cast<int>(length + 1));
    if (!block) {
        std::fprintf(stderr, "Tunnel message %d not sent: no memory for its text\n", message.GetCmdType());
        return false;
    }
    std::memcpy(block, text, length + 1);
    tagLogicMsg request = MakeLogicMsg(requestCode);
    request.SetInt(TunnelField::kReceiver, requestCode == DORVAN_TALK_NOTICE ? 0 : receiverId);
    request.SetInt(TunnelField::kText, static_cast<int32_t>(DorvanBlockHandle(block)));
    context->SendLogicCommand(&request);
    return true;
}
