/*
 * Holds the layout of the settings pages as one constant table and hands it out through
 * LocalSetRows. Each row names its page, an optional label and the items beside it, which are
 * either existing controls or texts. Three small constexpr helpers build the items, keeping the
 * table short. The dialog creates its row labels and unit texts from this table.
 */
#include "shell/LocalSetPages.h"

#include "res/resource.h"

namespace {

// A control item carries an id and no text; the two text helpers below do the opposite, with id 0.
constexpr tagLocalSetItem C(int id)
{
    return tagLocalSetItem{id, nullptr, false};
}
constexpr tagLocalSetItem T(LPCTSTR text)
{
    return tagLocalSetItem{0, text, false};
}
// Differs from a plain text only in the last flag, which marks it as a unit text standing after
// its control.
constexpr tagLocalSetItem U(LPCTSTR text)
{
    return tagLocalSetItem{0, text, true};
}

// Pages count from 0 to 5 and the rows of a page stand together. A null label gives a row without
// words of its own, as where the lamps or page boxes run on to a second row. The longest row,
// OSDPosition, has five items, so tagLocalSetRow must have room for that many. Ranges in the unit
// texts, such as 10-120, are only words here; the table enforces nothing.
const tagLocalSetRow kRows[] = {
    {0, L"RecordSavePath", {C(IDC_LOCALSET_RECORD_PATH), C(IDC_LOCALSET_RECORD_BROWSE), C(IDC_LOCALSET_RECORD_DEFAULT)}},
    {0, L"Download Path",
     {C(IDC_LOCALSET_DOWNLOAD_PATH), C(IDC_LOCALSET_DOWNLOAD_BROWSE), C(IDC_LOCALSET_DOWNLOAD_DEFAULT)}},
    {0, L"CatchPIC Path", {C(IDC_LOCALSET_PIC_PATH), C(IDC_LOCALSET_PIC_BROWSE), C(IDC_LOCALSET_PIC_DEFAULT)}},
    {0, L"TalkDownload Path", {C(IDC_LOCALSET_TALK_PATH), C(IDC_LOCALSET_TALK_BROWSE), C(IDC_LOCALSET_TALK_DEFAULT)}},
    {0, L"RecordTime", {C(IDC_LOCALSET_RECORD_MINUTES), U(L"Minute(10-120)")}},
    {0, L"Talk DownLoad", {C(IDC_LOCALSET_TALK_RECORD)}},
    {1, L"Window Toolbar", {C(IDC_LOCALSET_WND_TOOLBAR)}},
    {1, L"DevName", {C(IDC_LOCALSET_DEV_NAME)}},
    {1, L"MapShow", {C(IDC_LOCALSET_MAP_FULL)}},
    {1, L"LogNum", {C(IDC_LOCALSET_LOG_COUNT), U(L"Number(500-50000)")}},
    {1, nullptr, {C(IDC_LOCALSET_NOW_MODE)}},
    {1, L"Media Transfer Protocal", {C(IDC_LOCALSET_TRANSFER)}},
    {2, L"StartScreen", {C(IDC_LOCALSET_START_SCREEN)}},
    {2, L"TreeLevel", {C(IDC_LOCALSET_TREE_LEVEL), U(L"TreeLevelInfo")}},
    {2, L"MuilPage",
     {T(L"ManagePage"), C(IDC_LOCALSET_MANAGE_PAGE), T(L"PlaybackPage"), C(IDC_LOCALSET_PLAYBACK_PAGE)}},
    {2, nullptr, {T(L"PicPage"), C(IDC_LOCALSET_PIC_PAGE), T(L"AlarmCPage"), C(IDC_LOCALSET_ALARM_PAGE)}},
    {2, L"Auto Task", {C(IDC_LOCALSET_AUTO_TASK)}},
    {2, L"SystemStyle", {C(IDC_LOCALSET_FULL_SCREEN), C(IDC_LOCALSET_ONLY_READ)}},
    {3, L"GoToPlaybackBefor", {C(IDC_LOCALSET_PLAYBACK_MIN), U(L"Min(1-60)")}},
    {3, L"TimeInterval", {C(IDC_LOCALSET_TIME_INTERVAL), U(L"HourTime")}},
    {3, L"TimeBound", {C(IDC_LOCALSET_TIME_BOUND), U(L"MinuterTime")}},
    {3, L"DevRunning", {C(IDC_LOCALSET_LAMP_RECORD), C(IDC_LOCALSET_LAMP_DETECT)}},
    {3, nullptr, {C(IDC_LOCALSET_LAMP_COVER), C(IDC_LOCALSET_LAMP_LOSE), C(IDC_LOCALSET_LAMP_EXTERNAL)}},
    {3, L"Language", {C(IDC_LOCALSET_LANGUAGE)}},
    {4, L"OSDBkColor", {C(IDC_LOCALSET_OSD_BACK)}},
    {4, L"OSDTextColor", {C(IDC_LOCALSET_OSD_TEXT)}},
    {4, L"OSDTextSize", {C(IDC_LOCALSET_OSD_BIG), C(IDC_LOCALSET_OSD_MIDDLE), C(IDC_LOCALSET_OSD_SMALL)}},
    {4,
     L"OSDPosition",
     {C(IDC_LOCALSET_OSD_LEFTU), C(IDC_LOCALSET_OSD_LEFTD), C(IDC_LOCALSET_OSD_MID), C(IDC_LOCALSET_OSD_RIGHTU),
      C(IDC_LOCALSET_OSD_RIGHTD)}},
    {4, L"OSDAble", {C(IDC_LOCALSET_OSD_ENABLE), C(IDC_LOCALSET_OSD_DISABLE)}},
    {5, nullptr, {C(IDC_LOCALSET_VERSION)}},
};

} // namespace

// The span refers to the static table, so it stays valid for the whole run and copies nothing.
std::span<const tagLocalSetRow> LocalSetRows()
{
    return kRows;
}
