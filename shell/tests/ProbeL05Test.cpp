// Each input of the local settings, the stored record and the frame's
// placement, changed alone: the control, the record field or the place it
// gives.

#include "shell/ConfigFile.h"
#include "shell/CpuMeter.h"
#include "shell/FramePlacement.h"
#include "shell/KavoVideoMonitorApp.h"
#include "shell/MainFrm.h"
#include "shell/LocalConfig.h"
#include "shell/LocalSetDlg.h"
#include "shell/LocalSetHost.h"
#include "shell/LocalSettings.h"
#include "shell/LoginInterface.h"
#include "shell/ScreenLockFilter.h"
#include "shell/tests/LoginFixture.h"
#include "shell/tests/TempFolder.h"

#include "platform/win/Profile.h"
#include "core/events/RoutingMessages.h"

#include "platform/testing/WinTest.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/UiHook.h"

#include "res/resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Ends in a slash because folder names are appended to it directly, which gives "/opt/kavo/Record"
// for the recordings.
const CString kFolder = L"/opt/kavo/";

// Stands in for the parts of the program that a save acts on and keeps the arguments of each call
// as plain numbers. A later call overwrites an earlier one, except for StoreRecord, which adds to
// a list, so an untouched start value or an empty list shows that the call was never made.
class CProbeTargets : public ILocalSetTargets
{
public:
    void SetTransferMode(int mode) override { transfer = mode; }
    void SetStartWithSystem(bool on) override { startWithSystem = on ? 1 : 0; }
    void SetMapOptions(int names, int mode) override { map = {names, mode}; }
    void SyncDeviceTime(int interval, int bound) override { time = {interval, bound}; }
    void LayoutLampSections(const LampSwitchArray& s) override { lamps.assign(s.begin(), s.end()); }
    void SetVideoDisplayOptions(COLORREF back, COLORREF text, int size, int position, int state) override
    {
        // Order of the list: back colour, text colour, size, position, state. The expected texts
        // of the save test are written in the same order.
        osd = {static_cast<int>(back), static_cast<int>(text), size, position, state};
    }
    void ReopenBoard(int port, int baud, int parity, int bytes, int stop) override
    {
        // Order: port, baud rate, parity, data bits, stop bits; "1,9600,2,8,0," is the first port
        // with even parity.
        board = {port, baud, parity, bytes, stop};
    }
    std::optional<tagStoreFailure> StoreRecord(const tagLocalConfig& record) override
    {
        // Records pile up here, and the empty result reports success, so the save goes on as after
        // a good write.
        stored.push_back(record);
        return std::nullopt;
    }
    std::optional<tagStoreFailure> WriteLanguage(int code) override
    {
        language = code;
        return std::nullopt;
    }

    // TransferModeOf gives -1 for an unknown text, so -2 is free to mean that no mode was handed
    // over.
    int transfer = -2;
    int startWithSystem = -1;
    int language = 0;
    std::vector<int> map, time, lamps, osd, board;
    std::vector<tagLocalConfig> stored;
};

// Feeds the dialog from plain members: first-run settings, two monitors, two tasks and, unless a
// case changes it, two serial ports. Since Settings returns a reference, what a save changes can
// be read back from the same object.
class CProbeHost : public ILocalSetHost
{
public:
    CProbeHost() { LoadLocalSettings(settings, nullptr, kFolder); }
    CLocalSettings& Settings() override { return settings; }
    CString ProgramFolder() const override { return kFolder; }
    int MaxScreen() const override { return maxScreen; }
    int MonitorCount() const override { return 2; }
    // Ids and names both differ, so a choice can be checked by either; in the combo the tasks
    // stand at entries 1 and 2, behind entry 0, which a mismatch selects.
    std::vector<std::pair<int, CString>> Tasks() const override { return {{7, L"Lobby"}, {9, L"Gate"}}; }
    int Language() const override { return 2; }
    int SerialPortCount() const override { return ports; }
    int CurrentTransferMode() const override { return nowMode; }
    ILocalSetTargets& Targets() override { return targets; }

    CLocalSettings settings;
    CProbeTargets targets;
    int maxScreen = 0;
    // A count of -1 stands for a missing serial port object and leaves the port combo empty.
    int ports = 2;
    int nowMode = 2;
};

// One dialog over its own host; the settings are changed before the load.
struct tagOpened
{
    // The change has to come first, because LoadSettings is what copies the settings into the
    // controls; a change made after it would not show. When the window cannot be created, created
    // stays false and the tests stop on it.
    explicit tagOpened(const std::function<void(CProbeHost&)>& change)
    {
        change(host);
        created = dlg.Create(CLocalSetDlg::IDD, nullptr);
        if (created)
            dlg.LoadSettings();
    }
    // The window is destroyed while dlg and host still exist, as the members go only after the
    // destructor's body.
    ~tagOpened()
    {
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
    }
    CComboBox* Combo(int id) { return static_cast<CComboBox*>(dlg.GetDlgItem(id)); }
    int Sel(int id) { return Combo(id)->GetCurSel(); }
    // An unselected combo has index -1 and no entry text to fetch; it gives an empty text here.
    CString SelText(int id)
    {
        CString text;
        const int sel = Sel(id);
        if (sel >= 0)
            Combo(id)->GetLBText(sel, text);
        return text;
    }
    CString Text(int id)
    {
        CString text;
        dlg.GetDlgItemText(id, text);
        return text;
    }
    // Sends the button's click message and returns when the handler is done, so the stored record
    // can be read straight afterwards.
    void Save() { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOCALSET_SAVE, BN_CLICKED)); }

    // The members are built from top to bottom: the responder is in force before the dialog exists
    // and is lifted after it is gone, and host is there before dlg, which is built on it.
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scope{ui};
    CProbeHost host;
    CLocalSetDlg dlg{host};
    bool created = false;
};

// Keeps the low byte of each character, which is enough for the plain ASCII texts compared here.
std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out += static_cast<char>(text[i]);
    return out;
}

} // namespace

// Each setting, set alone to a value other than the first-run one, shows in
// its own control; a value outside a combo's choices leaves it unselected.
TEST(ProbeL05LocalSet, EachSettingShowsInItsControl)
{
    // One row holds the change made before the dialog opens, the way to read the control and the
    // expected text. Numbers are turned into text as well, so that combos, check boxes and edit
    // fields fit in one table.
    struct tagCase
    {
        const char* name;
        std::function<void(CProbeHost&)> change;
        std::function<std::string(tagOpened&)> shown;
        std::string expected;
    };
    // Each helper takes a control id and returns the reader for it. The id is captured by value,
    // since the reader runs later, in the loop.
    auto sel = [](int id) { return [id](tagOpened& o) { return std::to_string(o.Sel(id)); }; };
    auto text = [](int id) { return [id](tagOpened& o) { return Narrow(o.Text(id)); }; };
    auto selText = [](int id) { return [id](tagOpened& o) { return Narrow(o.SelText(id)); }; };
    auto check = [](int id) { return [id](tagOpened& o) { return std::to_string(o.dlg.IsDlgButtonChecked(id)); }; };
    // The counts show how MaxScreen limits the start screen choices: 16 leaves 8 of the 13, 99
    // leaves 12 because only 100 is still above it, and -3 sets no limit and leaves all 13.
    auto count = [](int id) { return [id](tagOpened& o) { return std::to_string(o.Combo(id)->GetCount()); }; };
    // Some settings do not map straight onto their control. The map check box is the reverse of
    // its setting, so "0" shows it ticked. An empty tree level shows 0, and 0 playback minutes
    // show 10. A main monitor beyond the two present falls back to entry 0, but an unknown
    // transfer mode, parity or port leaves the combo at -1.
    const std::vector<tagCase> cases = {
        {"map shown in full", [](CProbeHost& h) { h.settings.m_strMapShowMode = L"0"; }, check(1077), "1"},
        {"map not shown in full", [](CProbeHost& h) { h.settings.m_strMapShowMode = L"1"; }, check(1077), "0"},
        {"device names off", [](CProbeHost& h) { h.settings.m_strShowDevName = L"0"; }, check(1076), "0"},
        {"talk download on", [](CProbeHost& h) { h.settings.m_strTalkRecord = L"1"; }, check(1078), "1"},
        {"window tool bar off", [](CProbeHost& h) { h.settings.m_strWindowToolbar = L"0"; }, check(1079), "0"},
        {"full-screen start on", [](CProbeHost& h) { h.settings.m_strStartFullScreen = L"1"; }, check(1074), "1"},
        {"OnlyRead on", [](CProbeHost& h) { h.settings.m_strOnlyRead = L"1"; }, check(1075), "1"},
        {"lamp detect off", [](CProbeHost& h) { h.settings.m_bDevRunDetect = 0; }, check(1081), "0"},
        {"lamp external off", [](CProbeHost& h) { h.settings.m_bDevRunExternal = 0; }, check(1084), "0"},
        {"playback monitor 1", [](CProbeHost& h) { h.settings.m_nPlaybackPage = 1; }, sel(1260), "1"},
        {"playback monitor leaves map", [](CProbeHost& h) { h.settings.m_nPlaybackPage = 1; }, sel(1261), "0"},
        {"map monitor 2", [](CProbeHost& h) { h.settings.m_nPicPage = 2; }, sel(1261), "2"},
        {"map monitor leaves playback", [](CProbeHost& h) { h.settings.m_nPicPage = 2; }, sel(1260), "0"},
        {"alarm monitor 2", [](CProbeHost& h) { h.settings.m_nAlarmCPage = 2; }, sel(1262), "2"},
        {"main monitor 2", [](CProbeHost& h) { h.settings.m_nManagePage = 2; }, sel(1254), "2"},
        {"main monitor 3 of 2", [](CProbeHost& h) { h.settings.m_nManagePage = 3; }, sel(1254), "0"},
        {"monitor entries", [](CProbeHost&) {}, [](tagOpened& o) {
             // Joins all entries, so one text checks their number, order and wording; entry 0 is
             // the choice for no monitor, and monitor 2 stands at entry 2.
             std::string all;
             for (int i = 0; i < o.Combo(1261)->GetCount(); ++i) {
                 CString t;
                 o.Combo(1261)->GetLBText(i, t);
                 all += Narrow(t) + "|";
             }
             return all;
         }, "NotConfig|Screen1|Screen2|"},
        {"tree level empty", [](CProbeHost& h) { h.settings.m_strTreeLevel = L""; }, text(1041), "0"},
        {"tree level 5", [](CProbeHost& h) { h.settings.m_strTreeLevel = L"5"; }, text(1041), "5"},
        {"playback minutes 0", [](CProbeHost& h) { h.settings.m_nGoToPlaybackBefore = 0; }, text(1264), "10"},
        {"playback minutes 25", [](CProbeHost& h) { h.settings.m_nGoToPlaybackBefore = 25; }, text(1264), "25"},
        {"interval 12", [](CProbeHost& h) { h.settings.m_nTimeInterval = 12; }, text(1269), "12"},
        {"bound 4", [](CProbeHost& h) { h.settings.m_nTimeBound = 4; }, text(1272), "4"},
        {"log count 700", [](CProbeHost& h) { h.settings.m_nLogQueryMax = 700; }, text(1040), "700"},
        {"text size small", [](CProbeHost& h) { h.settings.m_nOsdTextSize = 2; }, check(1095), "1"},
        {"text size small clears middle", [](CProbeHost& h) { h.settings.m_nOsdTextSize = 2; }, check(1094), "0"},
        {"position left-down", [](CProbeHost& h) { h.settings.m_nOsdPosition = 1; }, check(1097), "1"},
        {"text off", [](CProbeHost& h) { h.settings.m_nOsdState = 1; }, check(1102), "1"},
        {"text off clears enable", [](CProbeHost& h) { h.settings.m_nOsdState = 1; }, check(1101), "0"},
        {"transfer automatic", [](CProbeHost& h) { h.settings.m_strTransferMode = L"0"; }, sel(1244), "0"},
        {"transfer UDP", [](CProbeHost& h) { h.settings.m_strTransferMode = L"1"; }, sel(1244), "1"},
        {"transfer 5", [](CProbeHost& h) { h.settings.m_strTransferMode = L"5"; }, sel(1244), "-1"},
        {"now UDP", [](CProbeHost& h) { h.nowMode = 1; }, text(1237), "Now:UDP"},
        {"now TCP", [](CProbeHost& h) { h.nowMode = 2; }, text(1237), "Now:TCP"},
        {"now automatic", [](CProbeHost& h) { h.nowMode = 0; }, text(1237), "Now:"},
        {"start screen 16", [](CProbeHost& h) { h.settings.m_strStartScreenCount = L"16"; }, selText(1239), "16"},
        {"start screen 1", [](CProbeHost& h) { h.settings.m_strStartScreenCount = L"1"; }, selText(1239), "1"},
        {"start screen 7", [](CProbeHost& h) { h.settings.m_strStartScreenCount = L"7"; }, sel(1239), "-1"},
        {"MaxScreen 16", [](CProbeHost& h) { h.maxScreen = 16; }, count(1239), "8"},
        {"MaxScreen 70", [](CProbeHost& h) { h.maxScreen = 70; }, count(1239), "12"},
        {"MaxScreen 1", [](CProbeHost& h) { h.maxScreen = 1; }, count(1239), "1"},
        {"MaxScreen 99", [](CProbeHost& h) { h.maxScreen = 99; }, count(1239), "12"},
        {"MaxScreen 100", [](CProbeHost& h) { h.maxScreen = 100; }, count(1239), "13"},
        {"MaxScreen -3", [](CProbeHost& h) { h.maxScreen = -3; }, count(1239), "13"},
        {"second task", [](CProbeHost& h) {
             // Id and name belong together: 9 with "Gate" selects entry 2, while 9 with "Lobby" in
             // the next row falls back to entry 0.
             h.settings.m_nAutoTaskId = 9;
             h.settings.m_strAutoTaskName = L"Gate";
         }, sel(1246), "2"},
        {"task id with another name", [](CProbeHost& h) {
             h.settings.m_nAutoTaskId = 9;
             h.settings.m_strAutoTaskName = L"Lobby";
         }, sel(1246), "0"},
        {"baud 115200", [](CProbeHost& h) { h.settings.m_nBoardBaudRate = 115200; }, selText(1107), "115200"},
        {"baud 1200", [](CProbeHost& h) { h.settings.m_nBoardBaudRate = 1200; }, selText(1107), "1200"},
        {"parity space", [](CProbeHost& h) { h.settings.m_nBoardParity = 4; }, sel(1108), "4"},
        {"parity 5", [](CProbeHost& h) { h.settings.m_nBoardParity = 5; }, sel(1108), "-1"},
        {"data bits 6", [](CProbeHost& h) { h.settings.m_nBoardByteSize = 6; }, selText(1109), "6"},
        {"stop bits 2", [](CProbeHost& h) { h.settings.m_nBoardStopBits = 2; }, sel(1110), "2"},
        {"port 2", [](CProbeHost& h) { h.settings.m_nBoardComm = 2; }, sel(1106), "1"},
        {"port 3 of 2", [](CProbeHost& h) { h.settings.m_nBoardComm = 3; }, sel(1106), "-1"},
        {"no serial port object", [](CProbeHost& h) { h.ports = -1; }, count(1106), "0"},
        {"ports numbered by position", [](CProbeHost& h) { h.ports = 3; }, [](tagOpened& o) {
             // The third entry has index 2 and is named COM3, so the port number is the index plus
             // one; for the same reason port 2 selects entry 1 above.
             CString t;
             o.Combo(1106)->GetLBText(2, t);
             return Narrow(t);
         }, "COM3"},
    };
    for (const tagCase& c : cases) {
        // A new dialog and host for each row, so no change reaches the next row.
        tagOpened o(c.change);
        ASSERT_TRUE(o.created);
        EXPECT_EQ(c.shown(o), c.expected) << c.name;
    }
}

// Each control, changed alone before "Save", lands in its setting, its record
// field and, where the save applies it at once, in the call that applies it.
TEST(ProbeL05LocalSet, EachControlSavesIntoItsSettingAndField)
{
    // Here the change is made to the open dialog, and saved reads the outcome from the host: a
    // setting, a field of the stored record or the arguments of a call to the targets.
    struct tagCase
    {
        const char* name;
        std::function<void(tagOpened&)> change;
        std::function<std::string(tagOpened&)> saved;
        std::string expected;
    };
    // Takes a pointer to a record member, so one helper serves the int fields. "none" keeps a
    // refused save, which stores nothing, apart from a stored 0.
    auto rec = [](auto field) {
        return [field](tagOpened& o) {
            return o.host.targets.stored.empty() ? std::string("none") : std::to_string(o.host.targets.stored[0].*field);
        };
    };
    auto recText = [](auto field) {
        return [field](tagOpened& o) {
            return o.host.targets.stored.empty() ? std::string("none") : std::string(o.host.targets.stored[0].*field);
        };
    };
    // Entry -1 clears the selection. SetCurSel sends the dialog no selection message, and the
    // CheckDlgButton calls below send no click, so the save has to read the controls themselves.
    auto select = [](int id, int entry) { return [id, entry](tagOpened& o) { o.Combo(id)->SetCurSel(entry); }; };
    auto uncheck = [](int id) { return [id](tagOpened& o) { o.dlg.CheckDlgButton(id, BST_UNCHECKED); }; };
    auto checkOn = [](int id) { return [id](tagOpened& o) { o.dlg.CheckDlgButton(id, BST_CHECKED); }; };
    // Marks id and clears the other buttons from first to last, as a click in the group would.
    auto radio = [](int first, int last, int id) {
        return [first, last, id](tagOpened& o) { o.dlg.CheckRadioButton(first, last, id); };
    };
    // Ends each number with a comma; an empty text means that the call was not made.
    auto list = [](const std::vector<int>& v) {
        std::string s;
        for (int x : v)
            s += std::to_string(x) + ",";
        return s;
    };
    // An unselected start screen is saved as 60. OnlyRead drives the start with Windows in both
    // directions. An unselected transfer mode leaves an empty setting but a 0 in the record, the
    // same number as automatic. The interval is read as a number, so "007" becomes 7. Nine record
    // minutes or a log count of 50001 are refused, and then no record is stored at all.
    const std::vector<tagCase> cases = {
        {"map full show cleared: record", uncheck(1077), rec(&tagLocalConfig::mapShowMode), "1"},
        {"map full show cleared: setting", uncheck(1077),
         [](tagOpened& o) { return Narrow(o.host.settings.m_strMapShowMode); }, "1"},
        {"device names cleared", uncheck(1076), rec(&tagLocalConfig::showDevName), "0"},
        {"map full show cleared: map told", uncheck(1077), [&](tagOpened& o) { return list(o.host.targets.map); },
         "1,1,"},
        {"device names cleared: map told", uncheck(1076), [&](tagOpened& o) { return list(o.host.targets.map); },
         "0,0,"},
        {"talk download set", checkOn(1078), rec(&tagLocalConfig::talkRecord), "1"},
        {"tool bar cleared", uncheck(1079), [](tagOpened& o) { return Narrow(o.host.settings.m_strWindowToolbar); },
         "0"},
        {"full-screen start set", checkOn(1074), rec(&tagLocalConfig::startFullScreen), "1"},
        {"OnlyRead set: record", checkOn(1075), rec(&tagLocalConfig::onlyRead), "1"},
        {"OnlyRead set: start with Windows", checkOn(1075),
         [](tagOpened& o) { return std::to_string(o.host.targets.startWithSystem); }, "1"},
        {"OnlyRead cleared: start with Windows removed", uncheck(1075),
         [](tagOpened& o) { return std::to_string(o.host.targets.startWithSystem); }, "0"},
        {"playback monitor 2: record", select(1260, 2), rec(&tagLocalConfig::playbackPage), "2"},
        {"playback monitor 2: setting", select(1260, 2),
         [](tagOpened& o) { return std::to_string(o.host.settings.m_nPlaybackPage); }, "2"},
        {"playback monitor 2 leaves map", select(1260, 2), rec(&tagLocalConfig::picPage), "0"},
        {"map monitor 1: record", select(1261, 1), rec(&tagLocalConfig::picPage), "1"},
        {"map monitor 1: setting", select(1261, 1),
         [](tagOpened& o) { return std::to_string(o.host.settings.m_nPicPage); }, "1"},
        {"alarm monitor 2", select(1262, 2), rec(&tagLocalConfig::alarmCPage), "2"},
        {"main monitor 1", select(1254, 1), rec(&tagLocalConfig::managePage), "1"},
        {"start screen 9", [](tagOpened& o) { o.Combo(1239)->SelectString(-1, L"9"); },
         recText(&tagLocalConfig::startScreenCount), "9"},
        {"start screen unselected: record", select(1239, -1), recText(&tagLocalConfig::startScreenCount), "60"},
        {"start screen unselected: setting", select(1239, -1),
         [](tagOpened& o) { return Narrow(o.host.settings.m_strStartScreenCount); }, "60"},
        {"transfer UDP: handed over", select(1244, 1),
         [](tagOpened& o) { return std::to_string(o.host.targets.transfer); }, "1"},
        {"transfer automatic: record", select(1244, 0), rec(&tagLocalConfig::transferMode), "0"},
        {"transfer unselected: setting", select(1244, -1),
         [](tagOpened& o) { return Narrow(o.host.settings.m_strTransferMode); }, ""},
        {"transfer unselected: record", select(1244, -1), rec(&tagLocalConfig::transferMode), "0"},
        {"text size big", radio(1093, 1095, 1093), rec(&tagLocalConfig::osdTextSize), "0"},
        {"text size small", radio(1093, 1095, 1095), rec(&tagLocalConfig::osdTextSize), "2"},
        {"position right-up", radio(1096, 1100, 1099), rec(&tagLocalConfig::osdPosition), "3"},
        {"text off", radio(1101, 1102, 1102), rec(&tagLocalConfig::osdState), "1"},
        {"text off: applied", radio(1101, 1102, 1102), [&](tagOpened& o) { return list(o.host.targets.osd); },
         std::to_string(0x323232) + "," + std::to_string(0xFFFFFF) + ",1,0,1,"},
        {"no text-size radio keeps the setting", [](tagOpened& o) {
             // With none of the three buttons marked there is no choice to read, so the save must
             // keep the first-run size 1.
             for (int id = 1093; id <= 1095; ++id)
                 o.dlg.CheckDlgButton(id, BST_UNCHECKED);
         }, rec(&tagLocalConfig::osdTextSize), "1"},
        {"lamp cover cleared: applied", uncheck(1082), [&](tagOpened& o) { return list(o.host.targets.lamps); },
         "1,1,0,1,1,"},
        {"lamp external cleared: record", uncheck(1084), rec(&tagLocalConfig::devRunExternal), "0"},
        {"interval 007", [](tagOpened& o) { o.dlg.SetDlgItemText(1269, L"007"); },
         [&](tagOpened& o) { return list(o.host.targets.time); }, "7,0,"},
        {"bound 3", [](tagOpened& o) { o.dlg.SetDlgItemText(1272, L"3"); }, rec(&tagLocalConfig::timeBound), "3"},
        {"playback minutes 60", [](tagOpened& o) { o.dlg.SetDlgItemText(1264, L"60"); },
         rec(&tagLocalConfig::goToPlaybackBefore), "60"},
        {"tree level empty", [](tagOpened& o) { o.dlg.SetDlgItemText(1041, L""); }, rec(&tagLocalConfig::treeLevel),
         "0"},
        {"tree level 9", [](tagOpened& o) { o.dlg.SetDlgItemText(1041, L"9"); },
         [](tagOpened& o) { return Narrow(o.host.settings.m_strTreeLevel); }, "9"},
        {"record minutes 10", [](tagOpened& o) { o.dlg.SetDlgItemText(1038, L"10"); },
         rec(&tagLocalConfig::recordMinutes), "10"},
        {"record minutes 9 refused", [](tagOpened& o) { o.dlg.SetDlgItemText(1038, L"9"); },
         rec(&tagLocalConfig::recordMinutes), "none"},
        {"log count 50000", [](tagOpened& o) { o.dlg.SetDlgItemText(1040, L"50000"); },
         [](tagOpened& o) { return std::to_string(o.host.settings.m_nLogQueryMax); }, "50000"},
        {"log count 50001 refused", [](tagOpened& o) { o.dlg.SetDlgItemText(1040, L"50001"); },
         rec(&tagLocalConfig::logQueryMax), "none"},
        {"second task: id", select(1246, 2), rec(&tagLocalConfig::autoTaskId), "9"},
        {"second task: name", select(1246, 2), recText(&tagLocalConfig::autoTaskName), "Gate"},
        {"parity even: record", select(1108, 2), rec(&tagLocalConfig::boardParity), "2"},
        {"parity even: port reopened", select(1108, 2), [&](tagOpened& o) { return list(o.host.targets.board); },
         "1,9600,2,8,0,"},
        {"baud 115200: port reopened", [](tagOpened& o) { o.Combo(1107)->SelectString(-1, L"115200"); },
         [&](tagOpened& o) { return list(o.host.targets.board); }, "1,115200,0,8,0,"},
        {"port 2: record", select(1106, 1), rec(&tagLocalConfig::boardComm), "2"},
        {"data bits 7: record", [](tagOpened& o) { o.Combo(1109)->SelectString(-1, L"7"); },
         rec(&tagLocalConfig::boardByteSize), "7"},
        {"stop bits 1.5: port reopened", select(1110, 1), [&](tagOpened& o) { return list(o.host.targets.board); },
         "1,9600,0,8,1,"},
        {"serial unchanged: port not reopened", [](tagOpened&) {},
         [&](tagOpened& o) { return list(o.host.targets.board); }, ""},
    };
    for (const tagCase& c : cases) {
        tagOpened o([](CProbeHost&) {});
        ASSERT_TRUE(o.created);
        // Made after the load and before the save. The last row changes nothing, and its board
        // list stays empty, because the port is not reopened for unchanged serial values.
        c.change(o);
        o.Save();
        EXPECT_EQ(c.saved(o), c.expected) << c.name;
    }
}

// The stored record, read at start-up: each field fills its own setting.
TEST(ProbeL05LocalConfig, EachFieldFillsItsSetting)
{
    // The four monitor fields get 1 to 4 and the four folders a letter of their own, so two fields
    // exchanged in the loader show up as well as one left out.
    tagLocalConfig r{};
    std::strcpy(r.startScreenCount, "16");
    r.treeLevel = 3;
    r.managePage = 1;
    r.playbackPage = 2;
    r.picPage = 3;
    r.alarmCPage = 4;
    r.autoTaskId = 9;
    std::strcpy(r.autoTaskName, "Gate");
    r.startFullScreen = 1;
    r.onlyRead = 1;
    std::strcpy(r.recordPath, "/r");
    std::strcpy(r.picturePath, "/p");
    std::strcpy(r.talkPath, "/t");
    std::strcpy(r.downloadPath, "/d");
    r.recordMinutes = 30;
    r.talkRecord = 1;
    r.windowToolbar = 0;
    r.showDevName = 0;
    r.mapShowMode = 1;
    r.logQueryMax = 800;
    r.transferMode = 1;
    // The 0 stays 0 in the setting; it is the dialog that shows 10 in its place.
    r.goToPlaybackBefore = 0;
    r.timeInterval = 5;
    r.timeBound = 6;
    r.devRunRecord = 0;
    // The lamp settings are on or off, so the 5 is expected back as 1, unlike the plain numbers
    // around it.
    r.devRunDetect = 5;
    r.devRunCover = 0;
    r.devRunLose = 1;
    r.devRunExternal = 0;
    r.osdPosition = 4;
    r.osdTextSize = 2;
    r.osdState = 1;
    // Hex text read as one number, with no need for leading zeros: "ff" is 0x0000FF, and "ff0000"
    // is pure blue, since COLORREF has red in its low byte.
    std::strcpy(r.osdBackColor, "ff");
    std::strcpy(r.osdTextColor, "ff0000");
    r.boardComm = 3;
    r.boardBaudRate = 4800;
    r.boardParity = 2;
    r.boardByteSize = 7;
    r.boardStopBits = 2;
    CLocalSettings s;
    LoadLocalSettings(s, &r, kFolder);
    EXPECT_EQ(s.m_strStartScreenCount, L"16");
    EXPECT_EQ(s.m_strTreeLevel, L"3");
    EXPECT_EQ((std::vector<int>{s.m_nManagePage, s.m_nPlaybackPage, s.m_nPicPage, s.m_nAlarmCPage}),
              (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(s.m_nAutoTaskId, 9);
    EXPECT_EQ(s.m_strAutoTaskName, L"Gate");
    EXPECT_EQ(s.m_strStartFullScreen, L"1");
    EXPECT_EQ(s.m_strOnlyRead, L"1");
    EXPECT_EQ((std::vector<CString>{s.m_strRecordPath, s.m_strPicturePath, s.m_strTalkPath, s.m_strDownloadPath}),
              (std::vector<CString>{L"/r", L"/p", L"/t", L"/d"}));
    EXPECT_EQ(s.m_strRecordMinutes, L"30");
    EXPECT_EQ(s.m_strTalkRecord, L"1");
    EXPECT_EQ(s.m_strWindowToolbar, L"0");
    EXPECT_EQ(s.m_strShowDevName, L"0");
    EXPECT_EQ(s.m_strMapShowMode, L"1");
    EXPECT_EQ(s.m_nLogQueryMax, 800);
    EXPECT_EQ(s.m_strTransferMode, L"1");
    EXPECT_EQ(s.m_nGoToPlaybackBefore, 0) << "an int other than a text member is copied as it is";
    EXPECT_EQ(s.m_nTimeInterval, 5);
    EXPECT_EQ(s.m_nTimeBound, 6);
    EXPECT_EQ((std::vector<int>{s.m_bDevRunRecord, s.m_bDevRunDetect, s.m_bDevRunCover, s.m_bDevRunLose,
                                s.m_bDevRunExternal}),
              (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(s.m_nOsdPosition, 4);
    EXPECT_EQ(s.m_nOsdTextSize, 2);
    EXPECT_EQ(s.m_nOsdState, 1);
    EXPECT_EQ(s.m_clrOsdBack, COLORREF(0xFF)) << "\"ff\" is pure red in 0x00BBGGRR";
    EXPECT_EQ(s.m_clrOsdText, COLORREF(0xFF0000));
    EXPECT_EQ((std::vector<int>{s.m_nBoardComm, s.m_nBoardBaudRate, s.m_nBoardParity, s.m_nBoardByteSize,
                                s.m_nBoardStopBits}),
              (std::vector<int>{3, 4800, 2, 7, 2}));
}

// No record: the first-run values, the program folder's four folders.
TEST(ProbeL05LocalConfig, NoRecordGivesTheFirstRunValues)
{
    // A null record means the first run. CProbeHost starts from the same call, so rows of the
    // dialog tests rest on these values, such as 9600 baud and 8 data bits in the reopened port.
    CLocalSettings s;
    LoadLocalSettings(s, nullptr, kFolder);
    EXPECT_EQ(s.m_strStartScreenCount, L"4");
    EXPECT_EQ(s.m_strTreeLevel, L"0");
    EXPECT_EQ(s.m_strRecordPath, L"/opt/kavo/Record");
    EXPECT_EQ(s.m_strPicturePath, L"/opt/kavo/PIC");
    EXPECT_EQ(s.m_strTalkPath, L"/opt/kavo/Talk");
    EXPECT_EQ(s.m_strDownloadPath, L"/opt/kavo/Download");
    EXPECT_EQ(s.m_strRecordMinutes, L"60");
    EXPECT_EQ(s.m_strTransferMode, L"2");
    EXPECT_EQ(s.m_nGoToPlaybackBefore, 10);
    EXPECT_EQ(s.m_strWindowToolbar, L"1");
    EXPECT_EQ(s.m_strShowDevName, L"1");
    EXPECT_EQ(s.m_strMapShowMode, L"0");
    EXPECT_EQ(s.m_nLogQueryMax, 3000);
    EXPECT_EQ(s.m_nBoardBaudRate, 9600);
    EXPECT_EQ(s.m_nBoardByteSize, 8);
    EXPECT_EQ(s.m_nOsdTextSize, 1);
    EXPECT_EQ(s.m_clrOsdBack, COLORREF(0x323232));
    EXPECT_EQ(s.m_clrOsdText, COLORREF(0xFFFFFF));
    // Of these texts only the digits 0 to 2 are modes. "3" and the empty text give -1, and an
    // empty text is what the dialog leaves when no mode is selected.
    for (const auto& [text, mode] : std::vector<std::pair<CString, int>>{
             {L"0", 0}, {L"1", 1}, {L"2", 2}, {L"3", -1}, {L"", -1}})
        EXPECT_EQ(TransferModeOf(text), mode) << Narrow(text);
}

// Every int field at its own offset of the 2788 bytes.
TEST(ProbeL05LocalConfig, EachIntFieldAtItsOffset)
{
    tagLocalConfig r{};
    // Pairs each int member with its byte offset in the packed record. The offsets are written out
    // as numbers, so a layout change that would misread stored records fails here. Gaps in the
    // list belong to other fields: the task name, for one, starts at 60 and ends before 124.
    const std::vector<std::pair<int tagLocalConfig::*, std::size_t>> fields = {
        {&tagLocalConfig::treeLevel, 36},         {&tagLocalConfig::managePage, 40},
        {&tagLocalConfig::playbackPage, 44},      {&tagLocalConfig::picPage, 48},
        {&tagLocalConfig::alarmCPage, 52},        {&tagLocalConfig::autoTaskId, 56},
        {&tagLocalConfig::startFullScreen, 124},  {&tagLocalConfig::onlyRead, 128},
        {&tagLocalConfig::recordMinutes, 2180},   {&tagLocalConfig::talkRecord, 2184},
        {&tagLocalConfig::windowToolbar, 2188},   {&tagLocalConfig::showDevName, 2192},
        {&tagLocalConfig::mapShowMode, 2196},     {&tagLocalConfig::logQueryMax, 2200},
        {&tagLocalConfig::transferMode, 2204},    {&tagLocalConfig::goToPlaybackBefore, 2208},
        {&tagLocalConfig::timeInterval, 2212},    {&tagLocalConfig::timeBound, 2216},
        {&tagLocalConfig::devRunRecord, 2220},    {&tagLocalConfig::devRunDetect, 2224},
        {&tagLocalConfig::devRunCover, 2228},     {&tagLocalConfig::devRunLose, 2232},
        {&tagLocalConfig::devRunExternal, 2236},  {&tagLocalConfig::osdPosition, 2244},
        {&tagLocalConfig::osdTextSize, 2248},     {&tagLocalConfig::osdState, 2252},
        {&tagLocalConfig::boardComm, 2768},       {&tagLocalConfig::boardBaudRate, 2772},
        {&tagLocalConfig::boardParity, 2776},     {&tagLocalConfig::boardByteSize, 2780},
        {&tagLocalConfig::boardStopBits, 2784},
    };
    // Counts up from 1000, so each field holds a number of its own and two exchanged fields cannot
    // pass.
    int value = 1000;
    for (const auto& [field, offset] : fields)
        r.*field = value++;
    // Set to something other than 0, so the 0 found at offset 2240 must come from the packing.
    r.reserved = 77;
    std::strcpy(r.osdBackColor, "abc");
    std::strcpy(r.osdTextColor, "def");
    std::strcpy(r.autoTaskName, "Gate");
    const LocalConfigBytes bytes = PackLocalConfig(r);
    // The second loop walks the same list in the same order, so the same count gives the expected
    // numbers again.
    value = 1000;
    for (const auto& [field, offset] : fields) {
        // Builds the number from the low byte up: 1000 is stored as E8 03 00 00. The top byte is
        // made unsigned before the shift by 24, where a signed int could overflow.
        const int stored = static_cast<int>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                                            static_cast<unsigned>(bytes[offset + 3]) << 24);
        EXPECT_EQ(stored, value++) << "offset " << offset;
    }
    EXPECT_EQ(bytes[2240], 0) << "the reserved field is always written 0";
    // The offsets leave 256 bytes for each colour text: 2256 to 2511 and 2512 to 2767, up to
    // boardComm at 2768.
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 2256), "abc");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 2512), "def");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 60), "Gate");
    // Reading back is checked on two fields, one near the start and the very last at 2784, which
    // ends the 2788 bytes.
    const tagLocalConfig back = UnpackLocalConfig(bytes);
    EXPECT_EQ(back.boardStopBits, r.boardStopBits);
    EXPECT_EQ(back.playbackPage, r.playbackPage);
}

// The frame's corner: the configured monitor first, then the saved rectangle
// whose centre lies on a monitor, else the primary work area.
TEST(ProbeL05Frame, PlacementByMonitorSavedRectangleOrWorkArea)
{
    // The second monitor lies to the right of the first and is smaller, 1280 by 1024, so each
    // gives a centred corner of its own: 448, 156 and 2048, 128.
    const std::vector<RECT> two = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    const RECT work = {0, 0, 1920, 1040};
    const RECT savedOnFirst = {100, 50, 1124, 818};
    struct tagCase
    {
        const char* name;
        std::vector<RECT> monitors;
        int managePage;
        RECT saved;
        POINT expected;
    };
    // Monitor 3 of 2 is skipped and the saved rectangle used. A saved width of 0 still has a
    // centre, 100, 434, and is used, whereas all zeros are not. For 1023 by 767 the difference is
    // -1, and -1 / 2 is 0 in C++, where a right shift would give -1.
    const std::vector<tagCase> cases = {
        {"second monitor over the saved rectangle", two, 2, savedOnFirst, {2048, 128}},
        {"first monitor", two, 1, savedOnFirst, {448, 156}},
        {"monitor 3 of 2 falls to the saved rectangle", two, 3, savedOnFirst, {100, 50}},
        {"none configured: saved rectangle", two, 0, savedOnFirst, {100, 50}},
        {"saved on the second monitor", two, 0, {2000, 100, 3024, 868}, {2000, 100}},
        {"saved centre on no monitor", two, 0, {-1500, 100, -476, 868}, {448, 136}},
        {"empty saved rectangle", two, 0, {0, 0, 0, 0}, {448, 136}},
        {"saved rectangle of width 0 is not empty", two, 0, {100, 50, 100, 818}, {100, 50}},
        {"smaller monitor gives a negative corner", {{0, 0, 800, 600}}, 1, savedOnFirst, {-112, -84}},
        {"odd difference divides toward zero", {{0, 0, 1023, 767}}, 1, savedOnFirst, {0, 0}},
    };
    for (const tagCase& c : cases) {
        const POINT p = ChooseMainFramePosition(c.monitors, c.managePage, c.saved, work);
        EXPECT_EQ(std::make_pair(p.x, p.y), std::make_pair(c.expected.x, c.expected.y)) << c.name;
    }
}

TEST(ProbeL05Frame, WheelDirectionAndSteps)
{
    // Each row is the delta, then direction and steps; -119 falls one short of a step and still
    // turns in direction 2.
    const std::vector<std::pair<int, std::pair<int, int>>> cases = {
        {-240, {2, 2}}, {60, {1, 0}}, {0, {2, 0}}, {120, {1, 1}}, {-119, {2, 0}}, {360, {1, 3}}};
    for (const auto& [delta, expected] : cases) {
        const tagWheelTurn t = WheelTurn(delta);
        EXPECT_EQ(std::make_pair(t.direction, t.steps), expected) << delta;
    }
    // 1280 is 256 wider than 1024, and half of that is 128; 700 and 1000 fall short of 768 and
    // 1024 and give 0, not a negative origin.
    EXPECT_EQ(PanelOriginOnScreen(1280, 700).x, 128);
    EXPECT_EQ(PanelOriginOnScreen(1280, 700).y, 0);
    EXPECT_EQ(PanelOriginOnScreen(1000, 1024).x, 0);
}

// The stored monitor-state choice marks its own button when the login
// opens: 1 the first, 2 the second, 0 the third, any other value none.
class ProbeL05Login : public LoginFixture
{
protected:
    // The base set-up runs first; WriteSkin then puts the skin in place, so the login opens over
    // it.
    void SetUp() override
    {
        LoginFixture::SetUp();
        WriteSkin();
    }
};

TEST_F(ProbeL05Login, StoredStateMarksItsButton)
{
    // The state is not an index: 0 belongs to the third button, and 5 leaves all three unmarked.
    const std::vector<std::pair<const wchar_t*, std::vector<int>>> cases = {
        {L"1", {1, 0, 0}}, {L"2", {0, 1, 0}}, {L"0", {0, 0, 1}}, {L"5", {0, 0, 0}}};
    for (const auto& [state, marked] : cases) {
        // The state must be in the ini before the login opens, since that is when it marks a
        // button; each row overwrites the one before.
        WritePrivateProfileStringW(L"Login_Info", L"State", state, m_ini);
        CLoginDlg dlg(m_app);
        std::vector<int> shown;
        RunDialog(dlg, [&](CLoginDlg& d) {
            for (std::size_t i = 0; i < 3; ++i)
                shown.push_back(d.GetSkin().m_btnMonitor[i].m_bChecked ? 1 : 0);
        });
        EXPECT_EQ(shown, marked) << Narrow(state);
    }
}

TEST(ProbeL05LoginSkin, SkinFileByLanguage)
{
    // Eight language numbers share three skin files: 1 and 6 use C, 2, 7 and 8 use E, and 3 to 5
    // use I.
    const std::vector<std::pair<int, std::wstring>> cases = {
        {1, L"Login_config_C.ini"}, {2, L"Login_config_E.ini"}, {3, L"Login_config_I.ini"},
        {4, L"Login_config_I.ini"}, {5, L"Login_config_I.ini"}, {6, L"Login_config_C.ini"},
        {7, L"Login_config_E.ini"}, {8, L"Login_config_E.ini"}};
    for (const auto& [language, file] : cases)
        EXPECT_EQ(std::wstring(LoginSkinFile(language)), file) << language;
}

// While locked, only keyboard (0x0100 to 0x0109) and mouse (0x0200 to
// 0x020D) messages are input: the bounds swallowed, their neighbours passed.
TEST(ProbeL05ScreenLock, InputRangeBounds)
{
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr,
                              0));
    // 0x0201 is the left button press, the one row that also asks for the unlock; the right button
    // press 0x0204 is swallowed without it. Both bounds of each range stand next to a neighbour
    // just outside.
    const std::vector<std::pair<UINT, LockFilterResult>> cases = {
        {0x00FF, LOCK_PASS},    {0x0100, LOCK_SWALLOW}, {0x0109, LOCK_SWALLOW}, {0x010A, LOCK_PASS},
        {0x01FF, LOCK_PASS},    {0x0200, LOCK_SWALLOW}, {0x0204, LOCK_SWALLOW}, {0x020D, LOCK_SWALLOW},
        {0x020E, LOCK_PASS},    {0x0201, LOCK_SWALLOW_OPEN_UNLOCK}};
    for (const auto& [message, expected] : cases) {
        const MSG msg{main.GetSafeHwnd(), message, 0, 0, 0, {0, 0}};
        EXPECT_EQ(FilterWhileLocked(msg, HWND(), 0), expected) << std::hex << message;
        // The plain input test must agree with the filter: both kinds of swallowing count as
        // input.
        EXPECT_EQ(IsUserInputMessage(message), expected != LOCK_PASS) << std::hex << message;
    }
    main.DestroyWindow();
}

// "KSoft_Config.ini", one key at a time: each present value reaches its
// member; the start count is held to MaxScreen only when it exceeds it.
TEST(ProbeL05ConfigFile, EachKeyReachesItsMember)
{
    // The ini is given as raw file text and not through the profile calls, so a row shows exactly
    // what stands in the file.
    struct tagCase
    {
        const char* name;
        std::string ini;
        std::function<std::string(const CConfigSettings&, const CLocalSettings&)> read;
        std::string expected;
    };
    // The start count is 16 before each load, so a MaxScreen of 12 brings it to 10 and 3 brings it
    // to 1, while 36 does not raise it.
    auto start = [](const CConfigSettings&, const CLocalSettings& l) { return Narrow(l.m_strStartScreenCount); };
    const std::vector<tagCase> cases = {
        {"MaxScreen 3 with 16", "[Hide]\nMaxScreen=3\n", start, "1"},
        {"MaxScreen 16 with 16", "[Hide]\nMaxScreen=16\n", start, "16"},
        {"MaxScreen 36 with 16", "[Hide]\nMaxScreen=36\n", start, "16"},
        {"MaxScreen 12 with 16", "[Hide]\nMaxScreen=12\n", start, "10"},
        {"MaxScreen absent", "[Ex]\nDefend=0\n", [](const CConfigSettings& c, const CLocalSettings&) {
             return Narrow(c.m_nMaxScreen);
         }, "100"},
        {"Assist2 present", "[Hide]\nAssist2=9\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(c.m_nAssist2); }, "9"},
        {"Board present", "[Hide]\nBoard=3\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(c.m_nBoard); }, "3"},
        {"Remote of 255 is present", "[Hide]\nRemote=" + std::string(255, 'r') + "\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(c.m_strRemote.GetLength()); },
         "255"},
        {"Rect with two numbers", "[Ex]\nRect=a&40a\n", [](const CConfigSettings& c, const CLocalSettings&) {
             // Left and right come first in the text, so two numbers fill 10 and 1034 and leave
             // top and bottom at 0.
             return std::to_string(c.m_rcMainWnd.left) + "," + std::to_string(c.m_rcMainWnd.right) + "," +
                    std::to_string(c.m_rcMainWnd.top) + "," + std::to_string(c.m_rcMainWnd.bottom);
         }, "10,1034,0,0"},
        {"LoginColor", "[Ex]\nLoginColor=255&000&001\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(c.m_clrLogin); },
         std::to_string(0x0100FF)},
        {"Face name cut to 63", "[Face_DB]\nname=" + std::string(70, 'n') + "\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(std::strlen(c.m_FaceConfig.name)); },
         "63"},
        {"Face user cut to 63", "[Face_DB]\nuser=" + std::string(70, 'u') + "\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(std::strlen(c.m_FaceConfig.user)); },
         "63"},
        {"Face pass cut to 31", "[Face_DB]\npass=" + std::string(40, 'p') + "\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(std::strlen(c.m_FaceConfig.pass)); },
         "31"},
        {"Face path cut to 127", "[Face_DB]\npath=" + std::string(140, 'x') + "\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(std::strlen(c.m_FaceConfig.path)); },
         "127"},
        {"MaxFaceSize", "[Face_Config]\nMaxFaceSize=250\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(c.m_FaceConfig.maxFaceSize); },
         "250"},
        {"MinFaceSize", "[Face_Config]\nMinFaceSize=20\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(c.m_FaceConfig.minFaceSize); },
         "20"},
        {"EyeConfidence", "[Face_Config]\nEyeConfidence=60\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(c.m_FaceConfig.eyeConfidence); },
         "60"},
        {"AutoLogin 0", "[Login_Info]\nAutoLogin=0\n",
         [](const CConfigSettings& c, const CLocalSettings&) { return std::to_string(c.m_nAutoLogin); }, "0"},
    };
    for (const tagCase& c : cases) {
        CTempFolder folder;
        // The unnamed stream closes at the end of the statement, so the text is in the file before
        // the load.
        std::ofstream(folder.Path() / "KSoft_Config.ini") << c.ini;
        // The file was written past the profile functions, so anything they still hold in memory
        // is dropped first.
        kavo::FlushProfileCache();
        CConfigSettings config;
        CLocalSettings local;
        local.m_strStartScreenCount = L"16";
        LoadConfigFile(config, local, folder.Folder());
        EXPECT_EQ(c.read(config, local), c.expected) << c.name;
    }
}

namespace {
// Globals, because the meter calls through a plain function pointer, which can carry no state of
// its own.
tagCpuTimes g_probeTimes{};
bool g_probeAnswer = true;
bool ProbeTimes(tagCpuTimes& times)
{
    // The times are filled in even when the answer is false, so the failed-query row shows that
    // they are not used.
    times = g_probeTimes;
    return g_probeAnswer;
}
} // namespace

// The load is rounded (+0.5), a failed query is -1 and keeps the last load,
// no time passed gives an idle share of 0.
TEST(ProbeL05Cpu, LoadRoundingFailedQueryAndNoElapsedTime)
{
    struct tagCase
    {
        const char* name;
        tagCpuTimes second;
        bool answer;
        int result;
        int load;
    };
    // Each pair is idle time, then total time, measured against the first sample of 1000 and
    // 10000. Idle 1 of 8 is 12.5 percent, so the load is 87.5, and adding 0.5 before cutting gives
    // 88. With no time passed the idle share is 0 and the load 100.
    const std::vector<tagCase> cases = {
        {"idle 1 of 8 gives 88", {1001, 10008}, true, 0, 88},
        {"idle 1 of 3 gives 67", {1001, 10003}, true, 0, 67},
        {"all idle gives 0", {1100, 10100}, true, 0, 0},
        {"failed query", {1001, 10008}, false, -1, 42},
        {"no time passed", {1000, 10000}, true, 0, 100},
    };
    for (const tagCase& c : cases) {
        CCpuMeter meter;
        meter.m_pfnQuerySystemInformation = &ProbeTimes;
        g_probeAnswer = true;
        g_probeTimes = {1000, 10000};
        // The first sample sets the base that the second one is measured against.
        ASSERT_EQ(meter.SampleCpuUsage(), 0);
        // A value that none of the calculated rows gives, so a kept load can be told from a new
        // one.
        meter.m_nCpuUsage = 42;
        g_probeTimes = c.second;
        g_probeAnswer = c.answer;
        EXPECT_EQ(meter.SampleCpuUsage(), c.result) << c.name;
        EXPECT_EQ(meter.m_nCpuUsage, c.load) << c.name;
    }
}

// Both placements set: the exit remembers the one from before the maximised
// rectangle, not the full-screen one; the size limits follow the placement.
TEST(ProbeL05Frame, ExitPrefersTheRectanglePlacementAndLimitsFollowThePlacement)
{
    CTempFolder folder;
    // Joined without a slash: unlike the folder of CTestFolder in the other probes, this one is
    // used as already ending in its separator.
    const CString ini = folder.Folder() + L"KSoft_Config.ini";
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE));
    // The rectangle the exit has to write: left 100, right 1124, top 50, bottom 818, in hex 64,
    // 464, 32 and 332.
    frame->MoveWindow(100, 50, 1024, 768);
    const auto Limits = [&] {
        MINMAXINFO info{};
        frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        return std::vector<int>{info.ptMaxSize.x, info.ptMaxSize.y, info.ptMaxTrackSize.x, info.ptMaxTrackSize.y};
    };
    EXPECT_EQ(Limits(), (std::vector<int>{1024, 768, 1024, 768})) << "normal";
    frame->MaximizeToRect(0, 0, 1600, 900, 1);
    EXPECT_EQ(Limits(), (std::vector<int>{1600, 900, 1600, 900})) << "maximised to a rectangle";
    // Full screen on top of the maximised rectangle, so there are now two earlier placements; the
    // one just before full screen is 0, 0, 1600, 900 and would be written as 0&640&0&384.
    frame->EnterFullScreen(0, 0, 1920, 1080);
    EXPECT_EQ(Limits(), (std::vector<int>{1920, 1080, 1920, 1080})) << "full screen";

    const CString iniBefore = theApp.m_strConfigIni;
    // The exit writes to the path held in theApp, so it is pointed at the test's folder first.
    theApp.m_strConfigIni = ini;
    frame->SendMessage(WM_KAVO_EXIT_PROGRAM);
    wchar_t rect[64] = {};
    GetPrivateProfileStringW(L"Ex", L"Rect", L"", rect, 63, ini);
    EXPECT_STREQ(rect, L"64&464&32&332") << "the placement saved by the maximised rectangle";
    // The exit sets the flag in the global theApp; left set, it would still be there for the tests
    // that follow.
    theApp.m_bExiting = 0;
    theApp.m_strConfigIni = iniBefore;
}
