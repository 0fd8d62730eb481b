#pragma once

// Where the alarm dialogs find the engine, the alarm centre and their own
// window slot: all through the shared context, which may not exist yet.

#include "core/roles/WindowSlots.h"

class CAlarmEngine;
class CWnd;
class IAlarmTaskQuery;

CAlarmEngine* ContextAlarmEngine();
// The alarm centre's answers on running tasks and plans; null while it is not open.
IAlarmTaskQuery* ContextAlarmCentre();
void ClaimWindowSlot(WindowSlot slot, CWnd* window);
// Only while the slot still holds `window`: a newer window keeps its place.
void ReleaseWindowSlot(WindowSlot slot, CWnd* window);
