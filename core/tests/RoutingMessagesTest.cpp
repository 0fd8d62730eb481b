/*
 * Pins the numeric value of the program's window messages as offsets from WM_USER. A single table
 * holds name, value and expected offset, and two tests walk it: one compares value with offset,
 * the other looks for a number used twice. A third test stands apart and compares the text of a
 * message name, which has no fixed number to pin.
 */
#include "core/events/RoutingMessages.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <set>

namespace {

// Each message and its offset from WM_USER, as the windows of the program know it.
struct tagPinnedMessage
{
    const char* name;
    UINT message;
    UINT offset;
};

// #name takes the argument before macro expansion, so a failure prints the constant's identifier
// while the second use yields its value.
#define PIN(name, offset) tagPinnedMessage{#name, name, offset}

const tagPinnedMessage kMessages[] = {
    PIN(WM_KAVO_DISPATCH, 303),
    PIN(WM_KAVO_LOGIN_ANSWER, 304),
    PIN(WM_KAVO_ORG_RELOADED, 305),
    PIN(WM_KAVO_DEVICE_STATE, 313),
    PIN(WM_KAVO_DEVICE_UPDATED, 314),
    PIN(WM_KAVO_ALL_DEVICE_STATES, 316),
    PIN(WM_KAVO_ALL_DEVICES_UPDATED, 317),
    PIN(WM_KAVO_LOG_EVENT, 522),
    PIN(WM_KAVO_BOARD_FRAMES, 318),
    PIN(WM_KAVO_BOARD_SILENT, 319),
    PIN(WM_KAVO_PTZ_RELEASED, 529),
    PIN(WM_KAVO_BOTTOM_PTZ_NOTICE, 530),
    PIN(WM_KAVO_KEYPAD_HIDDEN, 531),
    PIN(WM_KAVO_KEYPAD_SHOWN, 532),
    PIN(WM_KAVO_TALK_ENDED, 533),
    PIN(WM_KAVO_TALK_STARTED, 534),
    PIN(WM_KAVO_LEAVE_FULLSCREEN, 535),
    PIN(WM_KAVO_RESTORE_VIEW, 554),
    PIN(WM_KAVO_EXIT_PROGRAM, 556),
    PIN(WM_SKINSLIDER_POS, 300),
    PIN(WM_PLIST_CHECKTOGGLED, 308),
    PIN(WM_PLIST_LABELBUTTON, 309),
    PIN(WM_PLIST_COLORROW, 311),
    PIN(WM_PLIST_CLICKLAST, 315),
    PIN(WM_PLIST_CHECKAREA, 320),
    PIN(WM_PLIST_CHECKTOGGLED6, 321),
    PIN(WM_PLIST_CHECKTOGGLED7, 322),
    PIN(WM_PLIST_CLICKFIRST, 537),
    PIN(WM_PLIST_COMBOCHANGED, 538),
    PIN(WM_LISTCELL_NUMBERCHANGED, 553),
    PIN(WM_LISTCELL_BEGINEDIT, 1002),
    // Playback window
    PIN(WM_KAVO_MONTHGRID_COMMIT, 527),
    PIN(WM_KAVO_TIMEBAR_PICK, 528),
    PIN(WM_KAVO_TIMEBAR_RANGE, 546),
};

#undef PIN

} // namespace

TEST(RoutingMessages, EveryMessageKeepsItsNumber)
{
    for (const tagPinnedMessage& pin : kMessages)
        EXPECT_EQ(pin.message, WM_USER + pin.offset) << pin.name;
}

TEST(RoutingMessages, NoTwoMessagesShareANumber)
{
    std::set<UINT> seen;
    // insert answers false in second when the number is already in the set, so the name printed is
    // the later of the two rows that clash.
    for (const tagPinnedMessage& pin : kMessages)
        EXPECT_TRUE(seen.insert(pin.message).second) << pin.name;
}

TEST(RoutingMessages, TheRegisteredMessageKeepsItsName)
{
    EXPECT_EQ(std::wcscmp(kResizeSupportMessageName, L"WMU_RESIZESUPPORT"), 0);
}
