#pragma once

#include "platform/win/WinUser.h"

// Messages the event routing sends, synchronously, to the windows of the
// window table. A device id in wParam is the address of its text, valid for
// the duration of the call.
constexpr UINT WM_KAVO_LOGIN_ANSWER = WM_USER + 304;      // wParam: the login result
constexpr UINT WM_KAVO_ORG_RELOADED = WM_USER + 305;      // refill the organisation tree in place
constexpr UINT WM_KAVO_DEVICE_STATE = WM_USER + 313;      // wParam: device id; its state changed
constexpr UINT WM_KAVO_DEVICE_UPDATED = WM_USER + 314;    // wParam: device id; event 404 for it
constexpr UINT WM_KAVO_ALL_DEVICE_STATES = WM_USER + 316; // every device's state changed
constexpr UINT WM_KAVO_ALL_DEVICES_UPDATED = WM_USER + 317; // event 404 for all devices
constexpr UINT WM_KAVO_LOG_EVENT = WM_USER + 522;         // to the log window; wParam: the event's state
