#pragma once

// The global alarm settings dialog's decisions, kept free of windows: the
// page of one alarm kind as plain values, how a stored setting fills it, how
// the page becomes a setting (with the clamps written back into the page),
// how a gathered setting compares with and replaces the stored one, and
// which controls are enabled.

#include "alarm/engine/AlarmRecords.h"

#include <string>
#include <vector>

// Item data of the three duration choices.
enum GlobalDurationChoice : int
{
    kDurationAlarmTime = 1,
    kDurationFixSecond = 2,
    kDurationUntilConfirm = 3,
};

// Kind of the TV-wall page.
constexpr int kGlobalTvWallKind = -1;
// Kind of the bank-terminal page: only the check boxes and the sound file.
constexpr int kGlobalIdmsKind = 7;

// One duration block of the page (sound, video, assist).
struct tagGlobalDuration
{
    bool on = false;
    int choice = kDurationUntilConfirm;  // item data of the combo's selection, -1 none
    bool fixSecond = false;              // the hidden "Fix Second" box
    std::wstring seconds;
};

struct tagGlobalPage
{
    tagGlobalDuration sound;
    std::wstring soundFile;
    tagGlobalDuration video;
    tagGlobalDuration assist;
    bool relate = false;
    bool output = false;
    bool map = false;
    bool record = false;
    std::wstring recordMinutes = L"1";
    std::wstring popupLimit = L"4";
    std::vector<tagAlarmTvScreen> screens;   // the TV-wall page's marked screens
};

// Tabs in order: the untranslated text and the kind it shows.
struct tagGlobalTab
{
    const wchar_t* text;
    int kind;
};
std::vector<tagGlobalTab> GlobalAlarmTabs(bool idmsEnabled);
// Commands 145, 1039, 1038, 1036, 146, 147 switch to kinds 4, 3, 1, 2, 6, 5;
// 0 for any other command.
int KindOfGlobalCommand(unsigned command);

// The stored setting of a kind, or null.
const tagAlarmGlobal* FindGlobalSetting(const AlarmGlobalList& settings, int kind);

// The page of a stored setting; a default page without one.
tagGlobalPage LoadGlobalPage(const tagAlarmGlobal* setting);

// The setting of the page; seconds and minutes outside their ranges are
// clamped and the page's texts show the clamped values.
tagAlarmGlobal GatherGlobalPage(int kind, tagGlobalPage& page);

// 2 when the list holds no setting of the kind, 0 when the stored one equals
// it, else 1.
int CompareGlobalSetting(const AlarmGlobalList& settings, const tagAlarmGlobal& gathered);

// The stored setting of the kind is replaced by the gathered one, which goes
// to the end of the list; the TV-wall setting's screens keep the run-time
// state of the stored screens they match. Nothing without a stored setting.
void ReplaceGlobalSetting(AlarmGlobalList& settings, tagAlarmGlobal gathered);

// Whether a page is worth a question on close: it differs from the stored
// setting, or, with none stored, from an untouched page.
bool IsGlobalPageChanged(const AlarmGlobalList& settings, int kind, const tagAlarmGlobal& gathered);

// Enabled controls of a page.
struct tagGlobalControlStates
{
    bool soundFix = false;
    bool browse = false;
    bool soundSeconds = false;
    bool soundChoice = false;
    bool videoFix = false;
    bool videoSeconds = false;
    bool videoChoice = false;
    bool assistFix = false;
    bool assistSeconds = false;
    bool assistChoice = false;
    bool recordMinutes = false;
};
tagGlobalControlStates GlobalControlStates(int kind, const tagGlobalPage& page);
