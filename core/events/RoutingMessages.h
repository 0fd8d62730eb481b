#pragma once

#include "platform/win/WinUser.h"

// Every WM_USER message of the program and the name of its registered one,
// in one place, so that two windows never give one number two meanings.

// The hidden event window routes the record at the head of the event queue.
constexpr UINT WM_KAVO_DISPATCH = WM_USER + 303;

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

// Messages between the shell's windows.
constexpr UINT WM_KAVO_BOARD_FRAMES = WM_USER + 318;      // control-keyboard frames wait (to the log window)
constexpr UINT WM_KAVO_BOARD_SILENT = WM_USER + 319;      // an hour without frames (to the log window)
constexpr UINT WM_KAVO_PTZ_RELEASED = WM_USER + 529;      // to the bottom bar: PTZ control given up
constexpr UINT WM_KAVO_BOTTOM_PTZ_NOTICE = WM_USER + 530; // to the bottom bar: the PTZ mode of the keyboard
constexpr UINT WM_KAVO_KEYPAD_HIDDEN = WM_USER + 531;     // to the bottom bar: remote keypad hidden
constexpr UINT WM_KAVO_KEYPAD_SHOWN = WM_USER + 532;      // to the bottom bar: remote keypad shown
constexpr UINT WM_KAVO_TALK_ENDED = WM_USER + 533;        // to the bottom bar: the panel's voice talk ended
constexpr UINT WM_KAVO_TALK_STARTED = WM_USER + 534;      // to the bottom bar: the panel's voice talk started
constexpr UINT WM_KAVO_MISSING_CHANNELS = WM_USER + 48022; // to the bottom bar: tell what the plan's tick found missing
// Window recording
constexpr UINT WM_KAVO_RECORD_PATH_WRONG = WM_USER + 48000; // to the live view: a recorder could not make its day folder
constexpr UINT WM_KAVO_LEAVE_FULLSCREEN = WM_USER + 535;  // to the view: full screen left
constexpr UINT WM_KAVO_RESTORE_VIEW = WM_USER + 554;      // to the view: leave the maximised mode
constexpr UINT WM_KAVO_EXIT_PROGRAM = WM_USER + 556;      // to the main frame: end the program
constexpr UINT WM_KAVO_DAMAGED_FILES = WM_USER + 48001;   // to the main frame: damaged files were kept aside
constexpr UINT WM_KAVO_RUN_SLICE = WM_USER + 48002;       // to the slice queue: run the next slice of its work
constexpr UINT WM_KAVO_ORG_FILL_FAILED = WM_USER + 48003; // to the event window: an organisation was not loaded
constexpr UINT WM_KAVO_DOOR_WORK = WM_USER + 48004;       // to the event window: the request door left work (DoWork)
constexpr UINT WM_KAVO_USER_DELETED = WM_USER + 48020;    // to the main frame: the platform deleted the user
constexpr UINT WM_KAVO_DROPPED_ALARMS = WM_USER + 48021;  // to the alarm centre: wParam unconfirmed alarms dropped
constexpr UINT WM_KAVO_DEVICE_TIME_TOLD = WM_USER + 48023; // to the device tree: tell the device-time answers routed

// Messages the toolkit's controls send to their owners.
constexpr UINT WM_SKINSLIDER_POS = WM_USER + 300;         // wParam the slider, lParam the position and how
constexpr UINT WM_PLIST_CHECKTOGGLED = WM_USER + 308;
constexpr UINT WM_PLIST_LABELBUTTON = WM_USER + 309;
constexpr UINT WM_PLIST_COLORROW = WM_USER + 311;
constexpr UINT WM_PLIST_CLICKLAST = WM_USER + 315;
constexpr UINT WM_PLIST_CHECKAREA = WM_USER + 320;
constexpr UINT WM_PLIST_CHECKTOGGLED6 = WM_USER + 321;
constexpr UINT WM_PLIST_CHECKTOGGLED7 = WM_USER + 322;
constexpr UINT WM_PLIST_CLICKFIRST = WM_USER + 537;
constexpr UINT WM_PLIST_COMBOCHANGED = WM_USER + 538;
constexpr UINT WM_LISTCELL_NUMBERCHANGED = WM_USER + 553; // to the list's parent: wParam row, lParam column
constexpr UINT WM_LISTCELL_BEGINEDIT = WM_USER + 1002;    // to a cell editor: wParam row, lParam column

// Playback window: the time bar and the month grid tell their owner.
constexpr UINT WM_KAVO_MONTHGRID_COMMIT = WM_USER + 527;  // a day was committed by a double click
constexpr UINT WM_KAVO_TIMEBAR_PICK = WM_USER + 528;      // a time was picked; wParam 1: play at the located begin
constexpr UINT WM_KAVO_TIMEBAR_RANGE = WM_USER + 546;     // a range was dragged

// Registered message by which a window asks its child whether it resizes itself.
inline constexpr wchar_t kResizeSupportMessageName[] = L"WMU_RESIZESUPPORT";

// Alarm record search: a batch of results from the search thread to its page;
// lParam owns a tagAlarmSearchBatch.
constexpr UINT WM_KAVO_ALARM_SEARCH_BATCH = WM_USER + 5050;
