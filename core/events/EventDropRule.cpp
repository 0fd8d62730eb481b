/*
 * Lets two device-notice codes be dropped and keeps all others, judging by code alone.
 */
#include "core/events/EventDropRule.h"

#include "platform/dorvan/LogicCodes.h"

bool IsDroppableNotice(const tagLogicMsg& record)
{
    switch (record.code) {
    case DORVAN_DEVICE_STATE:
    case DORVAN_DEVICE_UPDATED:
        return true;
    default:
        return false;
    }
}
