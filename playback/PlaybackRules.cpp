/*
 * Turns pane states, combo choices and sizes into what the playback window displays, as pure
 * functions without shared state. For the control bar two of them are chained: ControlBarRow picks
 * a row from the pane's state, and ControlBarEnables looks up a button in that row.
 */
#include "playback/PlaybackRules.h"

#include "core/language/InitLanguage.h"

namespace playback_rules {

int LeftPageWidth(int windowWidth)
{
    // Two sevenths of the width less 40, multiplied before dividing to keep precision: 1400 gives
    // 1400 - 1000 - 40 = 360. The result is not clamped, so 100 gives -11.
    return windowWidth - windowWidth * 5 / 7 - 40;
}

namespace {

const wchar_t* SpeedSuffix(int step)
{
    switch (step) {
    case 6:
        return L" MIN";
    case 7:
        return L" -4X";
    case 8:
        return L" -3X";
    case 9:
        return L" -2X";
    case 11:
        return L" 2X";
    case 12:
        return L" 3X";
    case 13:
        return L" 4X";
    case 14:
        return L" MAX";
    // Normal speed, step 10, also ends here; StatusText writes a word for it instead of calling
    // this.
    default:
        return L"";
    }
}

} // namespace

CString StatusText(int pane, int state, int speedStep, bool querying)
{
    CString prefix;
    // Panes count from 0 but are shown from 1.
    prefix.Format(L"%s%d ", static_cast<LPCTSTR>(LangText(L"Window")), pane + 1);
    switch (state) {
    case 3: {
        CString text = prefix + LangText(L"Play Speed");
        if (speedStep == 10)
            text += CString(L" ") + LangText(L"single");
        else
            text += SpeedSuffix(speedStep);
        return text.Left(255);
    }
    case 4:
        return (prefix + LangText(L"Pause")).Left(255);
    case 2:
        return (prefix + LangText(querying ? L"Querying record" : L"Wait play")).Left(255);
    default:
        return CString();
    }
}

std::vector<RECT> VolumeBars(const RECT& meter, int level)
{
    std::vector<RECT> bars;
    if (level <= 0)
        return bars;
    // With left 0 and a wide meter, level 11 gives bars 0-4 and 6-10, then x is 12, the gap starts
    // at 10 and 10-11 is filled. At level 12 a third bar 12-16 is drawn whole, so a bar may reach
    // past the level.
    const int end = meter.left + level;
    int x = meter.left;
    for (; x <= end && x < meter.right; x += 6)
        bars.push_back(RECT{x, meter.top, std::min<int>(x + 4, meter.right), meter.bottom});
    const int gap = x - 2;
    if (gap < end)
        bars.push_back(RECT{gap, meter.top, std::min<int>(end, meter.right), meter.bottom});
    return bars;
}

int SourceCodeOfChoice(int index)
{
    return index == 0 || index == 1 ? index + 2 : -1;
}

int TypeCodeOfChoice(int index)
{
    static const int kCodes[] = {1, 2, 3, 6};
    // Checked before indexing, so a combo without a selection (-1) stays outside the table.
    return index >= 0 && index < 4 ? kCodes[index] : -1;
}

int ControlBarRow(int state, bool hasEntries)
{
    switch (state) {
    case 2:
        return hasEntries ? 1 : 0;
    case 3:
        return 2;
    case 4:
        return 4;
    default:
        return 0;
    }
}

bool ControlBarEnables(int row, int button)
{
    // Columns follow ControlBarButton, so reordering that enum means reordering these. Row 4,
    // paused, leaves play, stop, next frame, record and slider enabled.
    static const bool kRows[5][CB_COUNT] = {
        {0, 0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1},
        {1, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 1, 1, 1},
    };
    if (row < 0 || row > 4 || button < 0 || button >= CB_COUNT)
        return false;
    return kRows[row][button];
}

} // namespace playback_rules
