/*
 * Converts a settings page to and from the stored setting of one alarm kind and tells whether the
 * two differ. LoadGlobalPage unpacks action and option bits into page fields; GatherGlobalPage
 * packs them again and corrects out-of-range numbers in the page as it goes. The gathered setting
 * then goes to CompareGlobalSetting or IsGlobalPageChanged, and ReplaceGlobalSetting puts it into
 * the list. Settings are matched by alarmtype, and nothing is remembered between calls.
 */
#include "alarm/engine/AlarmGlobalPageRules.h"

#include "alarm/engine/AlarmText.h"
#include "platform/win/CodePage.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace {

constexpr int kMaxSeconds = 10000;
// The replacement for a negative entry, not a lower limit: 0 to 9 seconds are accepted as typed.
constexpr int kSecondsBelowZero = 10;
constexpr int kMaxRecordMinutes = 5;
constexpr int kMinRecordMinutes = 1;

// These bits are combined in actions: sound plus recording gives 0x41.
constexpr int kActionSound = 0x1;
constexpr int kActionVideo = 0x2;
constexpr int kActionAssist = 0x4;
constexpr int kActionRelate = 0x8;
constexpr int kActionMap = 0x10;
constexpr int kActionOutput = 0x20;
constexpr int kActionRecord = 0x40;
constexpr int kOptionChoice = 0x1;
constexpr int kOptionSeconds = 0x2;
// Shares soundOptions with the two duration bits: a sound file with fixed seconds gives 0x10002.
constexpr int kOptionFile = 0x10000;
constexpr int kRecordMinutesSet = 0x2;

// wcstol stops at the first character that is no digit, so "12s" gives 12, and text without a
// leading number gives 0.
int Number(const std::wstring& text)
{
    return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}

// The one stored number has two meanings: with kOptionSeconds it is a time in seconds, otherwise a
// choice in the list. A stored 30 with that bit becomes the text "30" and the choice
// kDurationFixSecond; the seconds bit wins if both are set.
void LoadDuration(tagGlobalDuration& block, bool on, int options, int duration)
{
    block.on = on;
    block.fixSecond = (options & kOptionSeconds) != 0;
    if (block.fixSecond) {
        block.seconds = std::to_wstring(duration);
        block.choice = kDurationFixSecond;
    } else {
        block.seconds.clear();
        block.choice = (options & kOptionChoice) ? duration : kDurationUntilConfirm;
        // A stored choice outside the list's range falls back to the same value as a missing one.
        if (block.choice < kDurationAlarmTime || block.choice > kDurationUntilConfirm)
            block.choice = kDurationUntilConfirm;
    }
}

// False when the block's choice has none selected: gathering stops there.
bool GatherDuration(tagGlobalDuration& block, int& options, int& duration)
{
    if (block.choice < 0)
        return false;
    duration = block.choice;
    if (!block.fixSecond) {
        options |= kOptionChoice;
        return true;
    }
    if (!block.seconds.empty()) {
        duration = Number(block.seconds);
        // The corrected value goes back into the page too, so the field shows what is stored:
        // 20000 becomes 10000, -5 becomes 10.
        if (duration > kMaxSeconds) {
            duration = kMaxSeconds;
            block.seconds = std::to_wstring(kMaxSeconds);
        } else if (duration < 0) {
            duration = kSecondsBelowZero;
            block.seconds = std::to_wstring(kSecondsBelowZero);
        }
    }
    options |= kOptionSeconds;
    return true;
}

void GatherRest(tagGlobalPage& page, tagAlarmGlobal& setting)
{
    if (page.record) {
        setting.actions |= kActionRecord;
        // An empty field leaves the new setting's own length. Otherwise the result is kept within
        // 1..5 and written back: "9" becomes 5, and "0" or plain letters become 1.
        if (!page.recordMinutes.empty()) {
            setting.recordMinutes = Number(page.recordMinutes);
            if (setting.recordMinutes > kMaxRecordMinutes) {
                setting.recordMinutes = kMaxRecordMinutes;
                page.recordMinutes = std::to_wstring(kMaxRecordMinutes);
            } else if (setting.recordMinutes <= 0) {
                setting.recordMinutes = kMinRecordMinutes;
                page.recordMinutes = std::to_wstring(kMinRecordMinutes);
            }
        }
        setting.recordOptions |= kRecordMinutesSet;
    }
    if (page.relate)
        setting.actions |= kActionRelate;
    if (page.output)
        setting.actions |= kActionOutput;
    if (page.map)
        setting.actions |= kActionMap;
    // An empty field keeps the default limit; a number is taken without a range check.
    if (!page.popupLimit.empty())
        setting.popupLimit = Number(page.popupLimit);
}

// Screens are looked up by devid, chlindex and wndnum, so their order does not matter. next and
// windows are not compared; ReplaceGlobalSetting carries them over from the stored screens.
bool SameScreens(const std::vector<tagAlarmTvScreen>& gathered, const std::vector<tagAlarmTvScreen>& stored)
{
    if (gathered.size() != stored.size())
        return false;
    for (const tagAlarmTvScreen& screen : gathered) {
        const bool found = std::any_of(stored.begin(), stored.end(), [&screen](const tagAlarmTvScreen& other) {
            return other.devid == screen.devid && other.chlindex == screen.chlindex && other.wndnum == screen.wndnum;
        });
        if (!found)
            return false;
    }
    return true;
}

// alarmtype is left out because the settings compared are of one kind. A field added to
// tagAlarmGlobal has to be added here too, or a change to it goes unnoticed.
bool SameSetting(const tagAlarmGlobal& a, const tagAlarmGlobal& b)
{
    return a.actions == b.actions && a.soundOptions == b.soundOptions && a.soundDuration == b.soundDuration &&
           std::memcmp(a.soundFile, b.soundFile, sizeof a.soundFile) == 0 && a.videoOptions == b.videoOptions &&
           a.videoDuration == b.videoDuration && a.videoExtra == b.videoExtra &&
           a.assistOptions == b.assistOptions && a.assistDuration == b.assistDuration &&
           a.assistExtra == b.assistExtra && a.recordOptions == b.recordOptions &&
           a.recordMinutes == b.recordMinutes && a.recordExtra == b.recordExtra && a.popupLimit == b.popupLimit &&
           a.extra == b.extra && std::memcmp(a.extraText, b.extraText, sizeof a.extraText) == 0 &&
           SameScreens(a.screens, b.screens);
}

} // namespace

// A tab's kind is not its position: the first tab has kind 3. Without the iDmsAlarm tab,
// Disconnect moves from index 6 to 5, so take the kind from the entry, not from the index.
std::vector<tagGlobalTab> GlobalAlarmTabs(bool idmsEnabled)
{
    std::vector<tagGlobalTab> tabs = {{L"Detect", 3}, {L"Cover", 2}, {L"Lose", 1}, {L"External", 4}, {L"Host", 6}};
    if (idmsEnabled)
        tabs.push_back({L"iDmsAlarm", kGlobalIdmsKind});
    tabs.push_back({L"Disconnect", 5});
    tabs.push_back({L"TvWall", kGlobalTvWallKind});
    return tabs;
}

int KindOfGlobalCommand(unsigned command)
{
    static constexpr struct
    {
        unsigned command;
        int kind;
    } kCommands[] = {{145, 4}, {1039, 3}, {1038, 1}, {1036, 2}, {146, 6}, {147, 5}};
    for (const auto& entry : kCommands)
        if (entry.command == command)
            return entry.kind;
    // None of the listed commands maps to 0, so it marks an unknown command.
    return 0;
}

// Returns the first match as a pointer into the list; ReplaceGlobalSetting erases and appends, so
// do not keep the pointer across that call.
const tagAlarmGlobal* FindGlobalSetting(const AlarmGlobalList& settings, int kind)
{
    for (const tagAlarmGlobal& setting : settings)
        if (setting.alarmtype == kind)
            return &setting;
    return nullptr;
}

tagGlobalPage LoadGlobalPage(const tagAlarmGlobal* setting)
{
    tagGlobalPage page;
    // A kind never saved shows the page's defaults, the same state IsGlobalPageChanged compares
    // against.
    if (!setting)
        return page;
    page.sound.on = (setting->actions & kActionSound) != 0;
    if (setting->soundOptions & kOptionFile)
        page.soundFile = kavo::ToWide(std::string(FieldView(setting->soundFile, sizeof setting->soundFile)));
    LoadDuration(page.sound, page.sound.on, setting->soundOptions, setting->soundDuration);
    LoadDuration(page.video, (setting->actions & kActionVideo) != 0, setting->videoOptions, setting->videoDuration);
    LoadDuration(page.assist, (setting->actions & kActionAssist) != 0, setting->assistOptions,
                 setting->assistDuration);
    page.record = (setting->actions & kActionRecord) != 0;
    // A kind saved without recording stores no length (0): its greyed field
    // keeps the length a tick starts from, as on a page never saved.
    const bool lengthStored = setting->recordMinutes >= kMinRecordMinutes && setting->recordMinutes <= kMaxRecordMinutes;
    // With recording on, even a length outside 1..5 is shown as stored; a stored 8 appears as "8"
    // and becomes 5 at the next gathering.
    if (page.record || lengthStored)
        page.recordMinutes = std::to_wstring(setting->recordMinutes);
    page.relate = (setting->actions & kActionRelate) != 0;
    page.output = (setting->actions & kActionOutput) != 0;
    page.map = (setting->actions & kActionMap) != 0;
    page.popupLimit = std::to_wstring(setting->popupLimit);
    page.screens = setting->screens;
    return page;
}

// The page is not const because corrected numbers are written back into it. Blocks that are
// switched off leave their options and duration at the new setting's defaults.
tagAlarmGlobal GatherGlobalPage(int kind, tagGlobalPage& page)
{
    tagAlarmGlobal setting;
    setting.alarmtype = kind;
    // The TV wall kind carries only its screens; the action blocks of the page are ignored for it.
    if (kind == kGlobalTvWallKind) {
        setting.screens = page.screens;
        return setting;
    }
    if (page.sound.on) {
        setting.actions |= kActionSound;
        // A name that IsSoundFileName rejects leaves the file bit off, so LoadGlobalPage will not
        // show a file for this setting.
        if (!page.soundFile.empty() && IsSoundFileName(page.soundFile.c_str())) {
            setting.soundOptions |= kOptionFile;
            SetWideAsAnsiField(setting.soundFile, sizeof setting.soundFile, page.soundFile);
        }
        // With no choice selected, gathering ends here: the sound bit stays set, while video,
        // assist, recording and the popup limit keep their defaults.
        if (!GatherDuration(page.sound, setting.soundOptions, setting.soundDuration))
            return setting;
    }
    if (page.video.on) {
        setting.actions |= kActionVideo;
        if (!GatherDuration(page.video, setting.videoOptions, setting.videoDuration))
            return setting;
    }
    if (page.assist.on) {
        setting.actions |= kActionAssist;
        if (!GatherDuration(page.assist, setting.assistOptions, setting.assistDuration))
            return setting;
    }
    GatherRest(page, setting);
    return setting;
}

// Gives 0 for equal, 1 for different and 2 when no setting of this kind is stored.
int CompareGlobalSetting(const AlarmGlobalList& settings, const tagAlarmGlobal& gathered)
{
    const tagAlarmGlobal* stored = FindGlobalSetting(settings, gathered.alarmtype);
    if (!stored)
        return 2;
    return SameSetting(gathered, *stored) ? 0 : 1;
}

// Only replaces: a kind not yet in the list is not added. The new setting goes to the end, so the
// order of the list can change.
void ReplaceGlobalSetting(AlarmGlobalList& settings, tagAlarmGlobal gathered)
{
    const auto stored = std::find_if(settings.begin(), settings.end(), [&gathered](const tagAlarmGlobal& setting) {
        return setting.alarmtype == gathered.alarmtype;
    });
    if (stored == settings.end())
        return;
    // Matching ignores wndnum, so a screen whose window number was changed still keeps its next
    // and windows. This must come before the erase, which ends the life of the stored setting.
    if (gathered.alarmtype == kGlobalTvWallKind)
        for (tagAlarmTvScreen& screen : gathered.screens)
            for (const tagAlarmTvScreen& old : stored->screens)
                if (old.devid == screen.devid && old.chlindex == screen.chlindex) {
                    screen.next = old.next;
                    screen.windows = old.windows;
                }
    settings.erase(stored);
    settings.push_back(std::move(gathered));
}

bool IsGlobalPageChanged(const AlarmGlobalList& settings, int kind, const tagAlarmGlobal& gathered)
{
    const int compared = CompareGlobalSetting(settings, gathered);
    if (compared != 2)
        return compared == 1;
    // With nothing stored, the yardstick is what an untouched page would gather, so just opening a
    // page never saved is no change, while ticking sound is one.
    tagGlobalPage untouched;
    return !SameSetting(gathered, GatherGlobalPage(kind, untouched));
}

// A block's controls are enabled only while the block is on, and its seconds field only with fixed
// seconds as well. For kGlobalIdmsKind just the sound file's browse and the assist block's fix
// control are switched on here.
tagGlobalControlStates GlobalControlStates(int kind, const tagGlobalPage& page)
{
    tagGlobalControlStates states;
    const bool idms = kind == kGlobalIdmsKind;
    if (page.sound.on) {
        states.browse = true;
        states.soundFix = states.soundChoice = states.soundSeconds = !idms;
        states.soundSeconds = states.soundSeconds && page.sound.fixSecond;
    }
    if (page.video.on && !idms) {
        states.videoFix = states.videoChoice = true;
        states.videoSeconds = page.video.fixSecond;
    }
    if (page.assist.on) {
        states.assistFix = true;
        states.assistChoice = states.assistSeconds = !idms;
        states.assistSeconds = states.assistSeconds && page.assist.fixSecond;
    }
    states.recordMinutes = page.record && !idms;
    return states;
}
