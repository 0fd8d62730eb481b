/*
 * Computes rectangles and widths from plain numbers, so each result depends on the arguments
 * alone. AlarmExtraHeights comes first: it splits the window height, and its values feed the
 * functions that answer control ids with rectangles. Those need the extras of the same window
 * size, or their areas no longer meet. The restored window and the plan list columns are worked
 * out independently.
 */
#include "alarm/centre/AlarmLayout.h"

#include <algorithm>

namespace {

CRect Xywh(int x, int y, int width, int height)
{
    return CRect(x, y, x + width, y + height);
}

// The kind filter buttons left to right: "AllInfo", "RelateInfo", "Detect",
// "Cover", "Lose", "External", "Host", "Disconnect".
constexpr UINT kFilterIds[] = {1173, 1180, 1174, 1177, 1175, 1176, 1179, 1178};
// Read by the same index as kFilterIds, so both arrays need the same length.
constexpr int kFilterLefts[] = {287, 346, 405, 464, 523, 582, 641, 701};

} // namespace

tagAlarmExtraHeights AlarmExtraHeights(int width, int height)
{
    tagAlarmExtraHeights extra;
    // Keeps control 1132, w - 300 wide and b + 543 high, at 4:3 and gives the list the rest: 1280
    // x 1024 yields 192 and 65. At 1920 x 1080 the list would get -359, so it becomes 0 and the
    // device area 313, giving up the 4:3 shape. Either way the two add up to height - 767.
    extra.device = (3 * width - 900) / 4 - 543;
    extra.list = height - extra.device - 767;
    if (extra.list < 0) {
        extra.list = 0;
        extra.device = height - 767;
    }
    return extra;
}

std::vector<tagControlPlace> AlarmFramePlaces(int w, int h, const tagAlarmExtraHeights& extra)
{
    const int b = extra.device;
    const int c = extra.list;
    // Control 1131 starts higher as c grows but ends at h - 16 for every c. The tool strip is
    // centred in 1132, because (w - 658) / 2 is half of what its 358 pixels leave of w - 300, and
    // both end at b + 611.
    return {
        {1086, Xywh(24, 70, 171, 16)},
        {1088, Xywh(291, 70, 371, 16)},
        {1089, Xywh(24, h - c - 209, 196, 16)},
        {1131, Xywh(12, h - c - 188, 250, c + 172)},
        {1095, Xywh(290, 91, w - 304, b + 513)},
        {1099, Xywh(w - 182, 2, 57, 21)},
        {1100, Xywh(w - 125, 2, 56, 21)},
        {1098, Xywh(w - 69, 2, 57, 21)},
        {1132, Xywh(288, 68, w - 300, b + 543)},
        {5067, Xywh(w - 237, 66, 40, 23)},
        {5068, Xywh(w - 195, 66, 54, 23)},
        {5069, Xywh(w - 139, 66, 54, 23)},
        {5070, Xywh(w - 83, 66, 39, 23)},
        {5071, Xywh(w - 42, 66, 30, 23)},
        {5072, Xywh(w - 42, 66, 30, 23)},
        {kToolStripPlaceId, Xywh(288 + (w - 658) / 2, b + 563, 358, 48)},
    };
}

std::vector<tagControlPlace> AlarmLeftColumnPlaces(int view, int a)
{
    std::vector<tagControlPlace> places = {{1199, Xywh(10, 87, 256, 26)}};
    int classRow;
    int treeTop;
    int listTop;
    int bottom;
    // The content lies between the view buttons: view 2 has 1201 above it and 1202 below, view 3
    // has both above, and the other views have both below.
    if (view == 2) {
        places.push_back({1201, Xywh(10, 112, 256, 26)});
        places.push_back({1202, Xywh(10, a + 514, 256, 26)});
        classRow = 139;
        treeTop = 162;
        listTop = 139;
        bottom = a + 514;
    } else if (view == 3) {
        places.push_back({1201, Xywh(10, 112, 256, 25)});
        places.push_back({1202, Xywh(10, 137, 256, 26)});
        classRow = 164;
        treeTop = 187;
        listTop = 164;
        bottom = a + 539;
    } else {
        places.push_back({1201, Xywh(10, a + 489, 256, 25)});
        places.push_back({1202, Xywh(10, a + 514, 256, 26)});
        classRow = 113;
        treeTop = 137;
        listTop = 114;
        bottom = a + 489;
    }
    // The three device-class tabs share the row by their words' lengths, so
    // that "Alarm Hosts" and "iDms Units" keep clear of their edges.
    places.push_back({1197, Xywh(11, classRow, 80, 23)});
    places.push_back({1198, Xywh(91, classRow, 90, 23)});
    places.push_back({5073, Xywh(181, classRow, 84, 23)});
    places.push_back({1094, Xywh(12, treeTop, 250, bottom - treeTop)});
    // The lists start level with the tabs, not below them, and overlap the tree; all three get a
    // rectangle in every view.
    places.push_back({1093, Xywh(12, listTop, 250, bottom - listTop)});
    places.push_back({1096, Xywh(12, listTop, 250, bottom - listTop)});
    return places;
}

std::vector<tagControlPlace> AlarmInfoAreaPlaces(bool enlarged, int a, int w, int h)
{
    std::vector<tagControlPlace> places;
    int filterTop;
    if (enlarged) {
        places.push_back({1205, Xywh(284, 63, w - 291, 9)});
        places.push_back({1092, Xywh(290, 99, w - 304, h - 115)});
        places.push_back({1108, Xywh(w - 159, 71, 74, 28)});
        places.push_back({1166, Xywh(w - 85, 71, 74, 28)});
        filterTop = 80;
    } else {
        places.push_back({1206, Xywh(284, a + 621, w - 291, 9)});
        places.push_back({1092, Xywh(290, a + 659, w - 304, h - 16 - (a + 659))});
        places.push_back({1108, Xywh(w - 159, a + 631, 74, 28)});
        places.push_back({1166, Xywh(w - 85, a + 631, 74, 28)});
        // The filters are 9 pixels lower than the confirm buttons so that both end at the list's
        // top: 640 + 19 and 631 + 28 are both 659.
        filterTop = a + 640;
    }
    for (size_t i = 0; i < std::size(kFilterIds); ++i)
        places.push_back({kFilterIds[i], Xywh(kFilterLefts[i], filterTop, 59, 19)});
    return places;
}

CRect AlarmRestoredRect(const RECT& monitor)
{
    constexpr int kWidth = 1024;
    constexpr int kHeight = 768;
    const int spareX = monitor.right - monitor.left - kWidth;
    const int spareY = monitor.bottom - monitor.top - kHeight;
    // A monitor smaller than the window gives a negative spare, and the window then starts at the
    // monitor's edge. 1920 x 1080 at the origin gives left 448 and top 156.
    const int left = monitor.left + (spareX > 0 ? spareX / 2 : 0);
    const int top = monitor.top + (spareY > 0 ? spareY / 2 : 0);
    return Xywh(left, top, kWidth, kHeight);
}

tagPlanListColumns PlanListColumns(int clientWidth, int titleWidth)
{
    constexpr int kNameWidth = 190;
    constexpr int kRunningWidth = 50;
    // The header leaves 6 pixels of margin on either side of a title and
    // draws a 1-pixel line at its right edge.
    constexpr int kTitleMargin = 13;
    const int running = std::max(kRunningWidth, titleWidth + kTitleMargin);
    // With 246 client pixels and a title of 60, running takes 73 and the name 173. A client area
    // narrower than running leaves the name 0, not a negative width.
    const int name = clientWidth > 0 ? std::clamp(clientWidth - running, 0, kNameWidth) : kNameWidth;
    return {name, running};
}
