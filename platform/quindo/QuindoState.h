#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/quindo/QuindoArg.h"

// What the map control knows: the maps of the description it opened, the
// map shown, and per icon its visibility, state and flashing. Window-free, so
// the methods are tested without a widget.

// Icon families as the control's icons are drawn.
enum class EQuindoIcon { Camera, AlarmDev, SubMap };

struct tagQuindoIcon
{
    EQuindoIcon family = EQuindoIcon::Camera;
    std::string id;             // camera or alarm-device id, or the sub-map's id as text
    int type = 0;               // camera type, alarm-device type
    int x = 0;                  // on the picture, in its pixels
    int y = 0;
    std::string deviceId;
    int number = 0;             // 0-based channel or input
    std::string title;
};

struct tagQuindoMap
{
    int id = 0;
    int parentId = 0;           // 0 for a top-level map
    std::string name;
    std::string image;
    std::vector<tagQuindoIcon> icons;
};

struct tagQuindoFlash
{
    int kind = 0;
    std::string id;
    int mode = 0;
    int flag = 0;               // 1 for a device's own alarm, 0 otherwise
};

// Method ids of the map control, as the map window calls them.
enum EQuindoMethod
{
    kQuindoOpenMapFile = 3,       // BSTR path (empty: drop) -> I4, negative on failure
    kQuindoLocateIcon = 4,        // I4 kind, BSTR id -> I4
    kQuindoStartIconAlarm = 5,    // I4 kind, BSTR id, I4 mode, I4 flag -> I4 handle (> 0) or 0
    kQuindoStopIconAlarm = 6,     // I4 handle, BSTR "alarm"/"camera" (its icon's family) -> I4, -1 nothing stopped
    kQuindoShowMap = 7,           // I2 map id, I2 mode (-1: the picture could not be had) -> I2
    kQuindoPicturePath = 8,       // property, BSTR folder (set)
    kQuindoGetIconPos = 9,        // BSTR id, short* x, short* y, I2 -> I2 (1 found)
    kQuindoSetCameraVisible = 10, // BSTR id, I2 visible -> I2
    kQuindoSetMapVisible = 11,    // I2 map id, I2 visible -> I2
    kQuindoSetAlarmDevVisible = 12, // BSTR id, I2 visible -> I2
    kQuindoRefresh = 14,          // I4, I4 -> I4
    kQuindoSetIconState = 15,     // I4 kind, BSTR id, I4 state (0 online, 2 offline) -> I4
    kQuindoSetShowDeviceName = 18, // I4
    kQuindoSetIconFolders = 19,   // BSTR folder, BSTR host icon names
    kQuindoSetFullShow = 20,      // I4
    kQuindoSetFullMode = 21,      // BOOL
};

// Event ids the control fires.
enum EQuindoEvent
{
    kQuindoEventIconSelected = 1,    // I4 type, BSTR camera id
    kQuindoEventSubMapChanged = 2,   // I4 map id, I4 flag
    kQuindoEventOpenVideo = 3,       // I4 camera id, BSTR device id
    kQuindoEventPictureNeeded = 4,   // I4 map id, BSTR base, BSTR file name
    kQuindoEventMapShown = 5,        // I2 map id, I2 0
    kQuindoEventAlarmDevSelected = 8, // Str id, I2 type, I4 0
    kQuindoEventCameraMenu = 9,      // Str device id, I4 type, I4 channel id
    kQuindoEventTipQuery = 10,       // Str device id, I4 kind (5 camera, 6 alarm device), I4 number, Buffer text
    kQuindoEventFlashEnded = 11,     // I4 kind, I4 icon id
    kQuindoEventMapSwitch = 12,      // I4 map id, I4 mode (kQuindoSwitchSelect), I4 0, Str image, I4 0, I4 0
    kQuindoEventFullView = 13,       // none
    kQuindoEventDeviceClass = 14,    // Str device id, I4* out
};

// The mode of event 12 for a switch the control makes itself (a sub-map icon).
inline constexpr int kQuindoSwitchSelect = 4;

// Icon kinds of the methods: 1 camera (states), 6 alarm device; any other
// kind names a camera by its type.
inline constexpr int kQuindoKindAlarmDev = 6;
// The tip query's kind for a camera icon (an alarm device's is 6).
inline constexpr int kQuindoTipCamera = 5;

// A description the control read, with the bytes it came from.
struct tagQuindoRead
{
    std::string bytes;
    std::map<int, tagQuindoMap> maps;
    std::string base;
};

struct tagQuindoState
{
    std::string picturePath;
    std::string iconFolder;
    std::string base;                 // where the pictures are fetched from
    std::wstring hostIconNames;
    std::map<int, tagQuindoMap> maps;
    int current = 0;                  // map shown, 0 none
    bool pictureFailed = false;       // ShowMap with mode -1
    std::map<std::string, bool> cameraVisible;
    std::map<std::string, bool> alarmDevVisible;
    std::map<int, bool> mapVisible;
    std::map<std::string, int> cameraState;   // 0 online, 2 offline
    std::map<std::string, int> alarmDevState;
    std::map<int, tagQuindoFlash> flashes;    // handle -> icon
    int nextHandle = 1;
    std::string selected;             // icon id brought into view last
    int selectedKind = -1;            // the kind it was located with, -1 before any
    std::set<std::string> refused;    // icons whose flashing the control refuses (answer 0)
    int showDeviceName = 0;
    int fullShow = 0;
    bool fullMode = false;
    int refreshes = 0;
    // Where the picture lies in the control: client = offset + picture * scale.
    double scale = 1.0;
    int offsetX = 0;
    int offsetY = 0;
    // The last description read whole: the window drops the description and
    // opens the same file again at each showing, which then needs no parse.
    tagQuindoRead lastRead;

    // The current map's picture file (the folder and its image), "" when no map is shown.
    std::string PictureFile() const;
    const tagQuindoMap* CurrentMap() const;
    // Visible and shown as offline / flashing.
    bool IsVisible(const tagQuindoIcon& icon) const;
    bool IsOffline(const tagQuindoIcon& icon) const;
    bool IsFlashing(const tagQuindoIcon& icon) const;
    // The handle flashing this icon, 0 when none.
    int FlashHandle(const std::string& id) const;
    // The map holding the icon, 0 when none.
    int MapOfIcon(const std::string& id) const;
};

// Reads a map description in the map window's format into maps; false when
// it cannot be read (maps left empty).
// base gets the first base address followed by the image root.
bool ReadQuindoMaps(const std::string& path, std::map<int, tagQuindoMap>& maps, std::string* base);
// The same, taking the maps of last when the file holds the bytes last was
// read from, and keeping in last what a new read gave.
bool ReadQuindoMaps(const std::string& path, std::map<int, tagQuindoMap>& maps, std::string* base,
                    tagQuindoRead& last);

// What a method changed on the screen.
struct tagQuindoChange
{
    bool repaint = false;
    // Map ids whose picture the control lacks (event 4 follows).
    std::vector<int> picturesNeeded;
};

// Runs one method (or the property put, id 8). nullopt for an unknown id or
// arguments of the wrong number or kind.
std::optional<CQuindoArg> QuindoDispatch(tagQuindoState& state, int dispId, const CQuindoArgs& args,
                                         tagQuindoChange& change);
