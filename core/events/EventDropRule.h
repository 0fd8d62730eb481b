#pragma once

#include "platform/dorvan/LogicMsg.h"

// Which records the event queue may drop when it is full: the device
// service's notices that a device's state or details changed, which carry no
// memory block and which the next such notice or the next state query makes
// good (the windows ask live state when they draw it). Alarms, their ends and
// arming reports are never dropped, nor answers to the client's requests, which
// a window may be waiting for, nor records carrying a block.
bool IsDroppableNotice(const tagLogicMsg& record);
