// Each local setting, changed alone, shows in its own control when the
// dialog loads; each control, changed alone before "Save", lands in its
// setting, its record field and the call that applies it at once.

#include "shell/LocalConfig.h"
#include "shell/LocalSetDlg.h"
#include "shell/LocalSetHost.h"
#include "shell/LocalSettings.h"

#include "platform/testing/WinTest.h"
#include "platform/win/UiHook.h"

#include "res/resource.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Ends in a slash because the default folders are made by appending a name, as in
// "/opt/kavo/Record".
const CString kFolder = L"/opt/kavo/";

// Stands in for everything a save acts on and writes down what it was told. The single values and
// int lists keep the latest call, while stored records are collected one after another. Nothing
// here fails, so a save that stores no record was stopped by the dialog itself.
class CRecordedTargets : public ILocalSetTargets
{
public:
    void SetTransferMode(int mode) override { transfer = mode; }
    void SetStartWithSystem(bool on) override { startWithSystem = on ? 1 : 0; }
    void SetMapOptions(int names, int mode) override { map = {names, mode}; }
    void SyncDeviceTime(int interval, int bound) override { time = {interval, bound}; }
    // Keeps the order of the array, which the lamp case relies on: clearing the cover lamp must
    // give a 0 in third place.
    void LayoutLampSections(const LampSwitchArray& s) override { lamps.assign(s.begin(), s.end()); }
    // The list follows the order of the parameters: back, text, size, position, state. An expected
    // text in the save table has to use the same order.
    void SetVideoDisplayOptions(COLORREF back, COLORREF text, int size, int position, int state) override
    {
        osd = {static_cast<int>(back), static_cast<int>(text), size, position, state};
    }
    void ReopenBoard(int port, int baud, int parity, int bytes, int stop) override
    {
        board = {port, baud, parity, bytes, stop};
    }
    // An empty optional means that no failure happened, so the dialog carries on as after a
    // successful write.
    std::optional<tagStoreFailure> StoreRecord(const tagLocalConfig& record) override
    {
        stored.push_back(record);
        return std::nullopt;
    }
    std::optional<tagStoreFailure> WriteLanguage(int code) override
    {
        language = code;
        return std::nullopt;
    }

    // Starts at -2 because -1 already means "no valid mode" in TransferModeOf, so a call that was
    // never made stays recognisable.
    int transfer = -2;
    // A call leaves 0 or 1 here, so -1 means that the save did not touch the start with the
    // system.
    int startWithSystem = -1;
    int language = 0;
    // An empty list means that the call was not made; the case with unchanged serial settings
    // depends on this for board.
    std::vector<int> map, time, lamps, osd, board;
    std::vector<tagLocalConfig> stored;
};

// Supplies the dialog with fixed surroundings: two monitors, two tasks and, unless a case changes
// them, two serial ports. The settings are handed out by reference, so what the dialog saves can
// be read from this object afterwards.
class COneSettingHost : public ILocalSetHost
{
public:
    // With a null record the settings begin at their first-run values, so a case needs to change
    // just the one it is about.
    COneSettingHost() { LoadLocalSettings(settings, nullptr, kFolder); }
    CLocalSettings& Settings() override { return settings; }
    CString ProgramFolder() const override { return kFolder; }
    int MaxScreen() const override { return maxScreen; }
    // Two monitors make 1 and 2 valid choices and 3 the first one out of range.
    int MonitorCount() const override { return 2; }
    // The ids 7 and 9 differ from the positions in the list, so an entry number taken for a task
    // id would show up in the saved record.
    std::vector<std::pair<int, CString>> Tasks() const override { return {{7, L"Lobby"}, {9, L"Gate"}}; }
    int Language() const override { return 2; }
    int SerialPortCount() const override { return ports; }
    int CurrentTransferMode() const override { return nowMode; }
    ILocalSetTargets& Targets() override { return targets; }

    CLocalSettings settings;
    CRecordedTargets targets;
    // A limit of 0 still leaves large counts on offer: the case with 16 start screens runs with
    // this value and finds its entry.
    int maxScreen = 0;
    int ports = 2;
    int nowMode = 2;
};

// One dialog over its own host; the settings are changed before the load.
struct tagOpened
{
    // The change runs before the window is created and loaded, so the controls are filled from the
    // changed settings. A failed creation leaves created false and skips the load; the tests check
    // that flag before they touch a control.
    explicit tagOpened(const std::function<void(COneSettingHost&)>& change)
    {
        change(host);
        created = dlg.Create(CLocalSetDlg::IDD, nullptr);
        if (created)
            dlg.LoadSettings();
    }
    // Destroys the window while the dialog, the host and the responder still exist, since the
    // members are destroyed after this body has run.
    ~tagOpened()
    {
        if (dlg.GetSafeHwnd())
            dlg.DestroyWindow();
    }
    CComboBox* Combo(int id) { return static_cast<CComboBox*>(dlg.GetDlgItem(id)); }
    int Sel(int id) { return Combo(id)->GetCurSel(); }
    // Gives the text of the chosen entry, or an empty text when nothing is selected, because a
    // selection of -1 has no entry to ask for.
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
    // Sends the command a click on the button would send, with the id in the low word and the
    // notification in the high word. SendMessage returns after the message has been handled, so
    // the results can be read straight away.
    void Save() { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOCALSET_SAVE, BN_CLICKED)); }

    // The order of these members matters. They are built from top to bottom, scope needs ui and
    // dlg needs host; they are destroyed in reverse, so neither outlives what it was built from.
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scope{ui};
    COneSettingHost host;
    CLocalSetDlg dlg{host};
    bool created = false;
};

// Turns the text into a std::string that can be compared with the expected one and printed on
// failure. Each character is cut to one byte, which is enough for the plain ASCII texts used here.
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
TEST(LocalSetControls, EachSettingShowsInItsControl)
{
    // One row of the table: change prepares the host, shown reads one control of the loaded
    // dialog. The answer is always text, so check boxes, selections, counts and edit fields can
    // share one table.
    struct tagCase
    {
        const char* name;
        std::function<void(COneSettingHost&)> change;
        std::function<std::string(tagOpened&)> shown;
        std::string expected;
    };
    // These helpers make the reader for a control id. The id is captured by value because the
    // reader runs later, in the loop, with the dialog of that row. An unselected combo reads as
    // "-1".
    auto sel = [](int id) { return [id](tagOpened& o) { return std::to_string(o.Sel(id)); }; };
    auto text = [](int id) { return [id](tagOpened& o) { return Narrow(o.Text(id)); }; };
    auto selText = [](int id) { return [id](tagOpened& o) { return Narrow(o.SelText(id)); }; };
    auto check = [](int id) { return [id](tagOpened& o) { return std::to_string(o.dlg.IsDlgButtonChecked(id)); }; };
    auto count = [](int id) { return [id](tagOpened& o) { return std::to_string(o.Combo(id)->GetCount()); }; };
    // Some rows are less direct than they look. The box for the full map is inverted: a stored "0"
    // ticks it. Monitor entries begin with "NotConfig", so entry 2 is monitor 2, and monitor 3 of
    // 2 falls back to entry 0. Ports have no such first entry: port 2 is entry 1, and port 3 of 2
    // leaves nothing selected. Stored playback minutes of 0 show as 10. A MaxScreen of 100 gives
    // 13 entries, 99 gives 12, and -3 gives the full 13 again.
    const std::vector<tagCase> cases = {
        {"map shown in full", [](COneSettingHost& h) { h.settings.m_strMapShowMode = L"0"; }, check(1077), "1"},
        {"map not shown in full", [](COneSettingHost& h) { h.settings.m_strMapShowMode = L"1"; }, check(1077), "0"},
        {"device names off", [](COneSettingHost& h) { h.settings.m_strShowDevName = L"0"; }, check(1076), "0"},
        {"talk download on", [](COneSettingHost& h) { h.settings.m_strTalkRecord = L"1"; }, check(1078), "1"},
        {"window tool bar off", [](COneSettingHost& h) { h.settings.m_strWindowToolbar = L"0"; }, check(1079), "0"},
        {"full-screen start on", [](COneSettingHost& h) { h.settings.m_strStartFullScreen = L"1"; }, check(1074), "1"},
        {"OnlyRead on", [](COneSettingHost& h) { h.settings.m_strOnlyRead = L"1"; }, check(1075), "1"},
        {"lamp detect off", [](COneSettingHost& h) { h.settings.m_bDevRunDetect = 0; }, check(1081), "0"},
        {"lamp external off", [](COneSettingHost& h) { h.settings.m_bDevRunExternal = 0; }, check(1084), "0"},
        {"playback monitor 1", [](COneSettingHost& h) { h.settings.m_nPlaybackPage = 1; }, sel(1260), "1"},
        {"playback monitor leaves map", [](COneSettingHost& h) { h.settings.m_nPlaybackPage = 1; }, sel(1261), "0"},
        {"map monitor 2", [](COneSettingHost& h) { h.settings.m_nPicPage = 2; }, sel(1261), "2"},
        {"map monitor leaves playback", [](COneSettingHost& h) { h.settings.m_nPicPage = 2; }, sel(1260), "0"},
        {"alarm monitor 2", [](COneSettingHost& h) { h.settings.m_nAlarmCPage = 2; }, sel(1262), "2"},
        {"main monitor 2", [](COneSettingHost& h) { h.settings.m_nManagePage = 2; }, sel(1254), "2"},
        {"main monitor 3 of 2", [](COneSettingHost& h) { h.settings.m_nManagePage = 3; }, sel(1254), "0"},
        {"monitor entries", [](COneSettingHost&) {}, [](tagOpened& o) {
             // Joins the entries with a bar after each, so a single comparison covers their
             // number, their order and their wording.
             std::string all;
             for (int i = 0; i < o.Combo(1261)->GetCount(); ++i) {
                 CString t;
                 o.Combo(1261)->GetLBText(i, t);
                 all += Narrow(t) + "|";
             }
             return all;
         }, "NotConfig|Screen1|Screen2|"},
        {"tree level empty", [](COneSettingHost& h) { h.settings.m_strTreeLevel = L""; }, text(1041), "0"},
        {"tree level 5", [](COneSettingHost& h) { h.settings.m_strTreeLevel = L"5"; }, text(1041), "5"},
        {"playback minutes 0", [](COneSettingHost& h) { h.settings.m_nGoToPlaybackBefore = 0; }, text(1264), "10"},
        {"playback minutes 25", [](COneSettingHost& h) { h.settings.m_nGoToPlaybackBefore = 25; }, text(1264), "25"},
        {"interval 12", [](COneSettingHost& h) { h.settings.m_nTimeInterval = 12; }, text(1269), "12"},
        {"bound 4", [](COneSettingHost& h) { h.settings.m_nTimeBound = 4; }, text(1272), "4"},
        {"log count 700", [](COneSettingHost& h) { h.settings.m_nLogQueryMax = 700; }, text(1040), "700"},
        {"text size small", [](COneSettingHost& h) { h.settings.m_nOsdTextSize = 2; }, check(1095), "1"},
        {"text size small clears middle", [](COneSettingHost& h) { h.settings.m_nOsdTextSize = 2; }, check(1094), "0"},
        {"position left-down", [](COneSettingHost& h) { h.settings.m_nOsdPosition = 1; }, check(1097), "1"},
        {"text off", [](COneSettingHost& h) { h.settings.m_nOsdState = 1; }, check(1102), "1"},
        {"text off clears enable", [](COneSettingHost& h) { h.settings.m_nOsdState = 1; }, check(1101), "0"},
        {"transfer automatic", [](COneSettingHost& h) { h.settings.m_strTransferMode = L"0"; }, sel(1244), "0"},
        {"transfer UDP", [](COneSettingHost& h) { h.settings.m_strTransferMode = L"1"; }, sel(1244), "1"},
        {"transfer 5", [](COneSettingHost& h) { h.settings.m_strTransferMode = L"5"; }, sel(1244), "-1"},
        {"now UDP", [](COneSettingHost& h) { h.nowMode = 1; }, text(1237), "Now:UDP"},
        {"now TCP", [](COneSettingHost& h) { h.nowMode = 2; }, text(1237), "Now:TCP"},
        {"now automatic", [](COneSettingHost& h) { h.nowMode = 0; }, text(1237), "Now:"},
        {"start screen 16", [](COneSettingHost& h) { h.settings.m_strStartScreenCount = L"16"; }, selText(1239), "16"},
        {"start screen 1", [](COneSettingHost& h) { h.settings.m_strStartScreenCount = L"1"; }, selText(1239), "1"},
        {"start screen 7", [](COneSettingHost& h) { h.settings.m_strStartScreenCount = L"7"; }, sel(1239), "-1"},
        {"MaxScreen 16", [](COneSettingHost& h) { h.maxScreen = 16; }, count(1239), "8"},
        {"MaxScreen 70", [](COneSettingHost& h) { h.maxScreen = 70; }, count(1239), "12"},
        {"MaxScreen 1", [](COneSettingHost& h) { h.maxScreen = 1; }, count(1239), "1"},
        {"MaxScreen 99", [](COneSettingHost& h) { h.maxScreen = 99; }, count(1239), "12"},
        {"MaxScreen 100", [](COneSettingHost& h) { h.maxScreen = 100; }, count(1239), "13"},
        {"MaxScreen -3", [](COneSettingHost& h) { h.maxScreen = -3; }, count(1239), "13"},
        {"second task", [](COneSettingHost& h) {
             // Id and name together pick the task. 9 with "Gate" is the second task, shown as
             // entry 2 because entry 0 comes before the tasks.
             h.settings.m_nAutoTaskId = 9;
             h.settings.m_strAutoTaskName = L"Gate";
         }, sel(1246), "2"},
        {"task id with another name", [](COneSettingHost& h) {
             // "Lobby" is the name of task 7, so the pair matches no task and the combo falls back
             // to entry 0, although id 9 exists.
             h.settings.m_nAutoTaskId = 9;
             h.settings.m_strAutoTaskName = L"Lobby";
         }, sel(1246), "0"},
        {"baud 115200", [](COneSettingHost& h) { h.settings.m_nBoardBaudRate = 115200; }, selText(1107), "115200"},
        {"baud 1200", [](COneSettingHost& h) { h.settings.m_nBoardBaudRate = 1200; }, selText(1107), "1200"},
        {"parity space", [](COneSettingHost& h) { h.settings.m_nBoardParity = 4; }, sel(1108), "4"},
        {"parity 5", [](COneSettingHost& h) { h.settings.m_nBoardParity = 5; }, sel(1108), "-1"},
        {"data bits 6", [](COneSettingHost& h) { h.settings.m_nBoardByteSize = 6; }, selText(1109), "6"},
        {"stop bits 2", [](COneSettingHost& h) { h.settings.m_nBoardStopBits = 2; }, sel(1110), "2"},
        {"port 2", [](COneSettingHost& h) { h.settings.m_nBoardComm = 2; }, sel(1106), "1"},
        {"port 3 of 2", [](COneSettingHost& h) { h.settings.m_nBoardComm = 3; }, sel(1106), "-1"},
        {"no serial port object", [](COneSettingHost& h) { h.ports = -1; }, count(1106), "0"},
        {"ports numbered by position", [](COneSettingHost& h) { h.ports = 3; }, [](tagOpened& o) {
             // The third entry, at index 2, must read "COM3": the port number is the position plus
             // one.
             CString t;
             o.Combo(1106)->GetLBText(2, t);
             return Narrow(t);
         }, "COM3"},
    };
    // Each row opens a dialog over a fresh host, so no change carries over into the next row.
    for (const tagCase& c : cases) {
        tagOpened o(c.change);
        // Leaves the test when the window could not be created, as the reader below would ask for
        // controls that do not exist.
        ASSERT_TRUE(o.created);
        EXPECT_EQ(c.shown(o), c.expected) << c.name;
    }
}

// Each control, changed alone before "Save", lands in its setting, its record
// field and, where the save applies it at once, in the call that applies it.
TEST(LocalSetControls, EachControlSavesIntoItsSettingAndField)
{
    // Here change works on the open dialog, as a user would, and saved runs after the save and
    // looks at what reached the host.
    struct tagCase
    {
        const char* name;
        std::function<void(tagOpened&)> change;
        std::function<std::string(tagOpened&)> saved;
        std::string expected;
    };
    // Reads an int field of the first stored record through a pointer to member. When the save
    // stored nothing it gives "none", which keeps it from indexing an empty list and serves as the
    // expected text for a refused save.
    auto rec = [](auto field) {
        return [field](tagOpened& o) {
            return o.host.targets.stored.empty() ? std::string("none") : std::to_string(o.host.targets.stored[0].*field);
        };
    };
    // Does the same for the text fields, where the member is a char array and the text ends at its
    // first zero.
    auto recText = [](auto field) {
        return [field](tagOpened& o) {
            return o.host.targets.stored.empty() ? std::string("none") : std::string(o.host.targets.stored[0].*field);
        };
    };
    // Entries count from 0, and -1 clears the selection, which is how the "unselected" rows are
    // made.
    auto select = [](int id, int entry) { return [id, entry](tagOpened& o) { o.Combo(id)->SetCurSel(entry); }; };
    auto uncheck = [](int id) { return [id](tagOpened& o) { o.dlg.CheckDlgButton(id, BST_UNCHECKED); }; };
    auto checkOn = [](int id) { return [id](tagOpened& o) { o.dlg.CheckDlgButton(id, BST_CHECKED); }; };
    // Checks one button and clears the others between first and last, so the whole group has to be
    // named: 1093 to 1095 is the text size and the button checked gives 0, 1 or 2.
    auto radio = [](int first, int last, int id) {
        return [first, last, id](tagOpened& o) { o.dlg.CheckRadioButton(first, last, id); };
    };
    // Puts a comma after each number, also the last. An empty list gives an empty text, so "" in
    // the table means that the call was not made.
    auto list = [](const std::vector<int>& v) {
        std::string s;
        for (int x : v)
            s += std::to_string(x) + ",";
        return s;
    };
    // The rows start from the first-run settings, which explains the other numbers in a list.
    // Clearing the lone map box gives "1,1,": names still on, mode now 1. Even parity gives
    // "1,9600,2,8,0,": port, baud, parity, data bits, stop bits, where the 2 alone has changed.
    // With no transfer entry selected the setting becomes empty while the record holds 0; with no
    // start screen selected both hold 60. The limits are tested on both sides: 10 record minutes
    // and 50000 log entries are stored, 9 and 50001 store nothing.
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
             // Clears all three size buttons, a state that a user cannot reach by clicking. The
             // save must then keep the first-run size 1 instead of storing a 0 or -1.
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
        // Nothing is changed before the load, so the dialog shows the first-run values and the
        // row's own change is the sole difference at the save.
        tagOpened o([](COneSettingHost&) {});
        ASSERT_TRUE(o.created);
        // Has to come after the load, which would overwrite the control, and before the save,
        // which reads it.
        c.change(o);
        o.Save();
        // Reads the host while the dialog is still open; it belongs to the same object and goes
        // away at the end of this round.
        EXPECT_EQ(c.saved(o), c.expected) << c.name;
    }
}

