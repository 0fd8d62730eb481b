#pragma once

#include "shell/LocalSettings.h"

#include "core/language/StoreFailure.h"
#include "core/roles/RoutedWindows.h"
#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <array>
#include <optional>
#include <vector>

// What the local settings dialog hands to its save: every control's content
// after the data exchange. Combo entries are indices, -1 without a selection;
// a radio group with none checked is -1.
struct tagLocalSetEntries
{
    CString recordPath;
    CString picturePath;
    CString talkPath;
    CString downloadPath;
    CString playbackMinutes;
    CString timeInterval;
    CString timeBound;
    CString recordMinutes;
    CString logCount;
    CString treeLevel;
};

struct tagLocalSetChoices
{
    tagLocalSetEntries entries;
    CString startScreen;
    int transferEntry = -1;
    BOOL onlyRead = FALSE;
    BOOL startFullScreen = FALSE;
    BOOL showDevName = FALSE;
    BOOL mapFullShow = FALSE;
    BOOL talkRecord = FALSE;
    BOOL windowToolbar = FALSE;
    int autoTaskEntry = 0;
    CString autoTaskName;
    int autoTaskId = 0;
    int managePage = 0;
    int playbackPage = 0;
    int picPage = 0;
    int alarmCPage = 0;
    std::array<BOOL, 5> lamps{};
    int osdTextSize = -1;
    int osdPosition = -1;
    int osdState = -1;
    COLORREF osdBack = 0;
    COLORREF osdText = 0;
    int commEntry = -1;
    CString baudRate;
    int parityEntry = -1;
    CString byteSize;
    int stopBitsEntry = -1;
    int languageEntry = -1;
};

// The first entry that fails its check: its message key and the control that
// takes the focus, before the message or (numbers with their text selected)
// after it.
struct tagLocalSetRejection
{
    LPCTSTR message;
    int control;
    bool focusAfterMessage;
};

std::optional<tagLocalSetRejection> CheckLocalSetEntries(const tagLocalSetEntries& entries);

// The folder's default display form: the translated "DefaulPath", then the
// folder in brackets.
CString DefaultFolderDisplay(const CString& label, const CString& folder);

// The saved settings' record, whether the control-keyboard port must open
// again, and the chosen language (1 to 8; the current one without a choice).
struct tagLocalSetOutcome
{
    tagLocalConfig record{};
    bool boardChanged = false;
    int language = 0;
};

// Copies the checked choices into the settings and builds the record from
// them. A start screen without a selection becomes "60", a transfer mode
// without one empty; a serial value without a selection keeps its stored
// value (never port 0 or parity -1). label is the translated "DefaulPath".
tagLocalSetOutcome ApplyLocalSetChoices(CLocalSettings& settings, const tagLocalSetChoices& choices,
                                        const CString& programFolder, const CString& label, int currentLanguage);

// Where the save takes effect at once; the dialog hands the program's
// windows and modules, tests a recorder.
class ILocalSetTargets
{
public:
    virtual ~ILocalSetTargets() = default;
    // -1: no mode is handed over.
    virtual void SetTransferMode(int mode) = 0;
    // Start with the system: the autostart entry written or removed.
    virtual void SetStartWithSystem(bool on) = 0;
    // Only when the map window exists.
    virtual void SetMapOptions(int showDevName, int mapShowMode) = 0;
    virtual void SyncDeviceTime(int interval, int bound) = 0;
    virtual void LayoutLampSections(const LampSwitchArray& switches) = 0;
    virtual void SetVideoDisplayOptions(COLORREF back, COLORREF text, int size, int position, int state) = 0;
    virtual void ReopenBoard(int port, int baudRate, int parity, int byteSize, int stopBits) = 0;
    // The record in the local database, the language in "KSoft_Config.ini":
    // nothing when stored, else the file and why.
    virtual std::optional<tagStoreFailure> StoreRecord(const tagLocalConfig& record) = 0;
    virtual std::optional<tagStoreFailure> WriteLanguage(int language) = 0;
};

// Hands the saved settings to the targets in the order the save applies them;
// answers the stores that failed, in that order (none when all were stored).
std::vector<tagStoreFailure> RunLocalSetSave(ILocalSetTargets& targets, const CLocalSettings& settings,
                                             const tagLocalSetOutcome& outcome);
