#include "liveview/PanelButtons.h"

const std::array<tagPanelButton, kPanelButtonCount> kPanelButtons = {{
    {4981, L"ManageQuit", {2, 0, 58, 21}, L""},
    {4982, L"ManageQuit", {58, 0, 114, 21}, L""},
    {4983, L"ManageQuit", {114, 0, 170, 21}, L""},
    {5273, L"ManageList", {0, 0, 170, 29}, L"ChannelList"},
    {5274, L"ManageList", {0, 0, 170, 29}, L"PTZControl"},
    {5275, L"ManageList", {0, 0, 170, 29}, L"MonitorProject"},
    {5276, L"ManageList", {0, 0, 170, 29}, L"Setting"},
    {4988, L"ManageBottom", {0, 1, 120, 39}, L"AlarmConfigS"},
    {4989, L"ManageBottom", {120, 1, 228, 39}, L"PlaybackS"},
    {4990, L"ManageBottom", {228, 1, 336, 39}, L"ElectricMapS"},
    {4991, L"ManageBottom", {336, 1, 444, 39}, L"DevStateS"},
    {4992, L"ManageBottom", {444, 1, 564, 39}, L"TvWallS"},
    {4993, L"manage_light_on.bmp", {0, 0, 23, 27}, L""},
    {4994, L"manage_light_off.bmp", {0, 0, 23, 27}, L""},
    {4995, L"Screen", {0, 0, 21, 22}, L"FirstScreen"},
    {4996, L"Screen", {27, 0, 53, 22}, L"OneScreen"},
    {4997, L"Screen", {59, 0, 85, 22}, L"FourScreen"},
    {4998, L"Screen", {91, 0, 117, 22}, L"SixScreen"},
    {4999, L"Screen", {123, 0, 149, 22}, L"EightScreen"},
    {5000, L"Screen", {155, 0, 181, 22}, L"NineScreen"},
    {5001, L"Screen", {187, 0, 213, 22}, L"TenScreen"},
    {5002, L"Screen", {219, 0, 245, 22}, L"ThirteenScreen"},
    {5003, L"Screen", {251, 0, 277, 22}, L"SixteenScreen"},
    {5004, L"Screen", {283, 0, 309, 22}, L"TwentyScreen"},
    {5005, L"Screen", {315, 0, 341, 22}, L"TwentyFiveScreen"},
    {5006, L"Screen", {347, 0, 373, 22}, L"ThirtySixScreen"},
    {5009, L"Screen", {443, 0, 469, 22}, L"FullScreen"},
    {4971, L"Manageclose", {0, 0, 22, 22}, L"CloseAllWindow"},
    {5277, L"ManageList", {0, 0, 170, 29}, L"UserDefined"},
    {5278, L"ManageList", {0, 0, 170, 29}, L"DevRunning"},
    {4984, L"Managelastrelate", {0, 0, 66, 67}, L"LastRelate"},
    {5685, L"Multi", {0, 0, 22, 22}, L"a part Multi"},
    {5007, L"Screen", {379, 0, 405, 22}, L"SixtyFourScreen"},
}};

const std::array<int, kSplitButtonCount> kSplitButtonCounts = {1, 4, 6, 8, 9, 10, 13, 16, 20, 25, 36, 64};
const std::array<UINT, kSplitButtonCount> kSplitButtonCommands = {4996, 4997, 4998, 4999, 5000, 5001,
                                                                  5002, 5003, 5004, 5005, 5006, 5007};

std::array<tagBackgroundPiece, 9> BackgroundPieces(bool maximised, int width, int height)
{
    const int x = maximised ? width - 264 : 760;
    const int y = maximised ? height - 117 : 651;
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
