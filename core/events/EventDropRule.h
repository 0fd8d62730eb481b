#pragma once

#include "platform/dorvan/LogicMsg.h"

// Which records the event queue may drop when it stays full: notices the
// device service sends of its own accord, that carry no memory block and
// that a later notice or the next state query makes good (device state,
// device alarms and arm states). Answers to the client's requests, which a
// window may be waiting for, and records carrying a block are never dropped.
bool IsDroppableNotice(const tagLogicMsg& record);
