#include "core/events/EventDropRule.h"

bool IsDroppableNotice(const tagLogicMsg& record)
{
    switch (record.code) {
    case 403: // devices came online or went offline
    case 404: // device details changed
    case 801: // an alarm of a device
    case 803: // arm state of an alarm host
        return true;
    default:
        return false;
    }
}
