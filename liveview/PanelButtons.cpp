/*
 * Holds the fixed layout data of the main panel and works out where the pieces of its background
 * go. The button and split tables are constants, while the background is computed from the window
 * size because its middle parts stretch.
 */
#include "liveview/PanelButtons.h"

// The four numbers are left, top, right and bottom. In the "Screen" group the split buttons are 26
// wide and start 32 apart: 27 to 53, then 59 to 85. Rows from other groups may reuse the same
// numbers.
const std::array<tagPanelButton, kPanelButtonCount> kPanelButtons = {{
    {IDC_MANAGE_MINIMIZE, L"ManageQuit", {2, 0, 58, 21}, L""},
    {IDC_MANAGE_MAXIMIZE, L"ManageQuit", {58, 0, 114, 21}, L""},
    {IDC_MANAGE_QUIT, L"ManageQuit", {114, 0, 170, 21}, L""},
    {IDC_SIDE_CHANNEL_LIST, L"ManageList", {0, 0, 170, 29}, L"ChannelList"},
    {IDC_SIDE_PTZ_CONTROL, L"ManageList", {0, 0, 170, 29}, L"PTZControl"},
    {IDC_SIDE_MONITOR_PROJECT, L"ManageList", {0, 0, 170, 29}, L"MonitorProject"},
    {IDC_SIDE_SETTING, L"ManageList", {0, 0, 170, 29}, L"Setting"},
    {IDC_MANAGE_ALARM_CENTRE, L"ManageBottom", {0, 1, 120, 39}, L"AlarmConfigS"},
    {IDC_MANAGE_PLAYBACK, L"ManageBottom", {120, 1, 228, 39}, L"PlaybackS"},
    {IDC_MANAGE_MAP, L"ManageBottom", {228, 1, 336, 39}, L"ElectricMapS"},
    {IDC_MANAGE_DEV_STATE, L"ManageBottom", {336, 1, 444, 39}, L"DevStateS"},
    {IDC_MANAGE_TV_WALL, L"ManageBottom", {444, 1, 564, 39}, L"TvWallS"},
    {IDC_MANAGE_LIGHT_ON, L"manage_light_on.bmp", {0, 0, 23, 27}, L""},
    {IDC_MANAGE_LIGHT_OFF, L"manage_light_off.bmp", {0, 0, 23, 27}, L""},
    {IDC_SPLIT_FIRST_SCREEN, L"Screen", {0, 0, 21, 22}, L"FirstScreen"},
    {IDC_SPLIT_1, L"Screen", {27, 0, 53, 22}, L"OneScreen"},
    {IDC_SPLIT_4, L"Screen", {59, 0, 85, 22}, L"FourScreen"},
    {IDC_SPLIT_6, L"Screen", {91, 0, 117, 22}, L"SixScreen"},
    {IDC_SPLIT_8, L"Screen", {123, 0, 149, 22}, L"EightScreen"},
    {IDC_SPLIT_9, L"Screen", {155, 0, 181, 22}, L"NineScreen"},
    {IDC_SPLIT_10, L"Screen", {187, 0, 213, 22}, L"TenScreen"},
    {IDC_SPLIT_13, L"Screen", {219, 0, 245, 22}, L"ThirteenScreen"},
    {IDC_SPLIT_16, L"Screen", {251, 0, 277, 22}, L"SixteenScreen"},
    {IDC_SPLIT_20, L"Screen", {283, 0, 309, 22}, L"TwentyScreen"},
    {IDC_SPLIT_25, L"Screen", {315, 0, 341, 22}, L"TwentyFiveScreen"},
    {IDC_SPLIT_36, L"Screen", {347, 0, 373, 22}, L"ThirtySixScreen"},
    {IDC_MANAGE_FULL_SCREEN, L"Screen", {443, 0, 469, 22}, L"FullScreen"},
    {IDC_MANAGE_CLOSE_ALL, L"Manageclose", {0, 0, 22, 22}, L"CloseAllWindow"},
    {IDC_SIDE_USER_DEFINED, L"ManageList", {0, 0, 170, 29}, L"UserDefined"},
    {IDC_SIDE_DEV_RUNNING, L"ManageList", {0, 0, 170, 29}, L"DevRunning"},
    {IDC_MANAGE_LAST_RELATE, L"Managelastrelate", {0, 0, 66, 67}, L"LastRelate"},
    {IDC_MANAGE_ZOOM_MODE, L"Multi", {0, 0, 22, 22}, L"a part Multi"},
    {IDC_SPLIT_64, L"Screen", {379, 0, 405, 22}, L"SixtyFourScreen"},
    {ID_BAR_TASK_MENU, L"ManageBottom", {0, 1, 120, 36}, L"Monitor"},
    {ID_BAR_SYSTEM_MENU, L"ManageBottom", {120, 1, 228, 36}, L"Others"},
}};

// Paired by position with kSplitButtonCommands: the fifth entry, 9, belongs to IDC_SPLIT_9. A new
// split needs an entry at the same place in both, and missing initialisers would silently become
// 0.
const std::array<int, kSplitButtonCount> kSplitButtonCounts = {1, 4, 6, 8, 9, 10, 13, 16, 20, 25, 36, 64};
const std::array<UINT, kSplitButtonCount> kSplitButtonCommands = {
    IDC_SPLIT_1, IDC_SPLIT_4, IDC_SPLIT_6, IDC_SPLIT_8, IDC_SPLIT_9, IDC_SPLIT_10,
    IDC_SPLIT_13, IDC_SPLIT_16, IDC_SPLIT_20, IDC_SPLIT_25, IDC_SPLIT_36, IDC_SPLIT_64};

std::array<tagBackgroundPiece, 9> BackgroundPieces(bool maximised, int width, int height)
{
    // x and y are where the right column and bottom row begin. The normal size ignores width and
    // height and gives 760 + 264 = 1024 by 651 + 117 = 768.
    const int x = maximised ? width - 264 : 760;
    const int y = maximised ? height - 117 : 651;
    // Corners keep their bitmap size, while middle pieces stretch a strip one pixel thick.
    // Maximised at 1920 by 1080, x is 1656 and y is 963, so the gap between the corners is 897
    // wide and 313 high. Below 1023 by 767 the middle rectangles would turn inside out.
    return {{
        {L"manage_left_up.bmp", {0, 0, 759, 650}, {759, 650}},
        {L"manage_left_down.bmp", {0, y, 759, y + 117}, {759, 117}},
        {L"manage_right_up.bmp", {x, 0, x + 264, 650}, {264, 650}},
        {L"manage_right_down.bmp", {x, y, x + 264, y + 117}, {264, 117}},
        {L"manage_mid_left.bmp", {0, 650, 759, y}, {759, 1}},
        {L"manage_mid_right.bmp", {x, 650, x + 264, y}, {264, 1}},
        {L"manage_mid_up.bmp", {759, 0, x, 650}, {1, 650}},
        {L"manage_mid_down.bmp", {759, y, x, y + 117}, {1, 117}},
        {L"manage_mid.bmp", {759, 650, x, y}, {1, 1}},
    }};
}
