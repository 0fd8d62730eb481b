// Blind probes of the local settings dialog: its pages, every control filled
// from the settings, the folder, default, return and colour buttons, then
// "Save": the checks in their order with their messages, the record and the
// settings it writes, and what it hands on at once, in order.

#include "shell/LocalConfig.h"
#include "shell/LocalSetDlg.h"
#include "shell/LocalSetHost.h"
#include "shell/LocalSetLoad.h"
#include "shell/LocalSetSave.h"
#include "shell/LocalSettings.h"

#include "core/language/InitLanguage.h"
#include "platform/testing/WinTest.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/TabCtrl.h"
#include "platform/win/UiHook.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

namespace {

// Ends in a slash because the default folder names are appended to it directly. The host and the
// expected texts share it, so both sides build the same paths.
const CString kProgram = L"/opt/probe/";

// Stands in for everything "Save" hands its results to. Each method adds its name to one shared
// list and keeps its arguments, so a test can check the order of the calls as well as their
// values, and an empty list proves that nothing was handed on.
class CRecordingTargets : public ILocalSetTargets
{
public:
    void SetTransferMode(int mode) override
    {
        calls.push_back("transfer");
        transfer = mode;
    }
    void SetStartWithSystem(bool on) override
    {
        calls.push_back("startup");
        startWithSystem = on ? 1 : 0;
    }
    void SetMapOptions(int showDevName, int mapShowMode) override
    {
        calls.push_back("map");
        map = {showDevName, mapShowMode};
    }
    void SyncDeviceTime(int interval, int bound) override
    {
        calls.push_back("time");
        time = {interval, bound};
    }
    void LayoutLampSections(const LampSwitchArray& switches) override
    {
        calls.push_back("lamps");
        lamps = switches;
    }
    void SetVideoDisplayOptions(COLORREF back, COLORREF text, int size, int position, int state) override
    {
        calls.push_back("osd");
        // Kept in the order background, text, size, position, state, so one comparison covers the
        // whole call. The vector stays empty until the call happens.
        osd = {static_cast<long long>(back), static_cast<long long>(text), size, position, state};
    }
    void ReopenBoard(int port, int baudRate, int parity, int byteSize, int stopBits) override
    {
        calls.push_back("board");
        // An empty vector means the port was not reopened, which the probe of unchanged serial
        // values relies on.
        board = {port, baudRate, parity, byteSize, stopBits};
    }
    void StoreRecord(const tagLocalConfig& record) override
    {
        calls.push_back("store");
        // Records are appended and not replaced, so the size of the list also counts how often one
        // save stored.
        stored.push_back(record);
    }
    void WriteLanguage(int language) override
    {
        calls.push_back("language");
        // The parameter hides the member of the same name, so the member is reached through this.
        this->language = language;
    }

    std::vector<std::string> calls;
    // Starts at -9 because -1 is a real answer of TransferModeOf; a value of -1 here would not
    // show whether the call was made.
    int transfer = -9;
    int startWithSystem = -1;
    std::pair<int, int> map{-1, -1};
    std::pair<int, int> time{-1, -1};
    LampSwitchArray lamps{};
    std::vector<long long> osd;
    std::vector<int> board;
    std::vector<tagLocalConfig> stored;
    int language = 0;
};

// Supplies the dialog with plain public members in place of the application. A test changes them
// and calls LoadSettings again to see the effect; without that call the controls keep showing the
// earlier values.
class CProbeHost : public ILocalSetHost
{
public:
    // Every test starts from the settings of a workstation without a stored record, with the
    // default folders below kProgram.
    CProbeHost() { LoadLocalSettings(settings, nullptr, kProgram); }
    CLocalSettings& Settings() override { return settings; }
    CString ProgramFolder() const override { return kProgram; }
    int MaxScreen() const override { return maxScreen; }
    int MonitorCount() const override { return monitors; }
    std::vector<std::pair<int, CString>> Tasks() const override { return tasks; }
    int Language() const override { return language; }
    int SerialPortCount() const override { return ports; }
    int CurrentTransferMode() const override { return currentMode; }
    ILocalSetTargets& Targets() override { return targets; }

    CLocalSettings settings;
    CRecordingTargets targets;
    // Zero sets no limit, so the start screen list runs up to 100.
    int maxScreen = 0;
    int monitors = 2;
    // The ids 7 and 9 differ from the list positions 1 and 2, so code that confuses an entry's
    // position with its task id fails.
    std::vector<std::pair<int, CString>> tasks{{7, L"Lobby"}, {9, L"Night"}};
    // Language numbers start at 1 and list entries at 0, so language 2 is entry 1, English.
    int language = 2;
    int ports = 2;
    int currentMode = 2;
};

// Creates the real dialog on top of the probe host and answers its message boxes and common
// dialogs from a recorder. Tests set up the host or the controls, press buttons through window
// messages, then look at the controls, the settings and the recorded targets.
class ProbeLocalSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running against a dialog that has no
        // window.
        ASSERT_TRUE(m_dlg.Create(CLocalSetDlg::IDD, nullptr));
        // Creation alone is not relied on to fill the controls; this call copies the host's
        // settings into them.
        m_dlg.LoadSettings();
        m_dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The window is destroyed only while it still exists, and before the dialog object and its
        // host go away.
        if (m_dlg.GetSafeHwnd())
            m_dlg.DestroyWindow();
    }

    // Returns an empty handle when the dialog has no such control, instead of calling through a
    // null pointer.
    HWND Item(int id) { return m_dlg.GetDlgItem(id) ? m_dlg.GetDlgItem(id)->GetSafeHwnd() : HWND(); }
    CString Text(int id)
    {
        CString text;
        m_dlg.GetDlgItemText(id, text);
        return text;
    }
    void SetText(int id, const CString& text) { m_dlg.SetDlgItemText(id, text); }
    // SendMessage returns only after the handler has run, so the results can be checked on the
    // next line. Answers for any dialog the handler opens must therefore be queued before the
    // press.
    void Press(int id)
    {
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), HandleToLParam(Item(id)));
    }
    bool Checked(int id) { return ::SendMessage(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    // BM_SETCHECK changes just this one button and sends no click. A radio button set this way
    // does not clear the others of its group.
    void Check(int id, bool on) { ::SendMessage(Item(id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }
    std::vector<CString> Entries(int id)
    {
        std::vector<CString> entries;
        const int count = static_cast<int>(::SendMessage(Item(id), CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // CB_GETLBTEXT takes no buffer length, so the buffer must be larger than the longest
            // entry. It is cleared for each entry.
            wchar_t text[256] = {};
            ::SendMessage(Item(id), CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            entries.emplace_back(text);
        }
        return entries;
    }
    // Gives -1, the value of CB_ERR, when no entry is selected; several probes expect exactly
    // that.
    int Selected(int id) { return static_cast<int>(::SendMessage(Item(id), CB_GETCURSEL, 0, 0)); }
    // CB_SETCURSEL does not raise a selection-change notification, so a test that selects this way
    // depends on "Save" reading the combo itself. An entry of -1 clears the selection.
    void Select(int id, int entry) { ::SendMessage(Item(id), CB_SETCURSEL, static_cast<WPARAM>(entry), 0); }
    long long ItemData(int id, int entry)
    {
        return static_cast<long long>(::SendMessage(Item(id), CB_GETITEMDATA, static_cast<WPARAM>(entry), 0));
    }
    // Window rectangles are in screen coordinates; converting them makes the expected positions
    // independent of where the dialog stands.
    CRect ClientRectOf(HWND control)
    {
        CRect rect;
        ::GetWindowRect(control, &rect);
        m_dlg.ScreenToClient(&rect);
        return rect;
    }
    // The texts of all message boxes since the test began, oldest first. The list is not emptied
    // between presses.
    std::vector<CString> Boxes()
    {
        std::vector<CString> texts;
        for (const auto& box : m_ui.MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }
    // Builds the form in which a default folder is shown, for example the translated words
    // followed by (/opt/probe/Record).
    CString Display(const CString& folder) const { return LangText(L"DefaulPath") + L"(" + folder + L")"; }

    kavo::CRecordingResponder m_ui;
    // Routes the boxes and common dialogs to m_ui for as long as the fixture lives. It is declared
    // after m_ui, so it is destroyed first and never outlasts the recorder.
    kavo::CScopedUiResponder m_uiScope{m_ui};
    CProbeHost m_host;
    // Declared after the host because it is constructed with a reference to it and has to be
    // destroyed before it.
    CLocalSetDlg m_dlg{m_host};
};

} // namespace

// ---- Pages, controls and loading ----

TEST_F(ProbeLocalSettings, SixTabsAndTheVersionOnTheAboutPage)
{
    auto* tab = dynamic_cast<CTabCtrl*>(m_dlg.GetDlgItem(IDC_LOCALSET_TAB));
    ASSERT_NE(tab, nullptr);
    const LPCTSTR keys[] = {L"RecordConfig", L"DisplayConfig", L"SystemConfig", L"Others", L"ScreenOut", L"About"};
    ASSERT_EQ(tab->GetItemCount(), 6);
    for (int i = 0; i < 6; ++i) {
        // A fresh zeroed buffer for each tab, so the text of the previous tab cannot make a failed
        // read look right.
        wchar_t text[64] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        ASSERT_TRUE(tab->GetItem(i, &item));
        EXPECT_EQ(CString(text), LangText(keys[i])) << "tab " << i;
    }
    // Pages count from zero, so 5 is the last tab. Showing it must also hide the controls of the
    // record page, of which the folder field is checked as a sample.
    m_dlg.ShowPage(5);
    EXPECT_TRUE(kavo::test::IsVisible(Item(IDC_LOCALSET_VERSION)));
    EXPECT_EQ(Text(IDC_LOCALSET_VERSION), CString(L"VLX_480_Client_V1.29.T.20130703"));
    EXPECT_FALSE(kavo::test::IsVisible(Item(IDC_LOCALSET_RECORD_PATH)));
}

// The limit cuts the list at the largest count not above it: 70 ends at 64 because 100 is too
// many. Zero gives the same list as 100.
TEST_F(ProbeLocalSettings, StartScreensUpToMaxScreen)
{
    const struct
    {
        int maxScreen;
        std::vector<CString> entries;
    } cases[] = {
        {16, {L"1", L"4", L"6", L"8", L"9", L"10", L"13", L"16"}},
        {70, {L"1", L"4", L"6", L"8", L"9", L"10", L"13", L"16", L"20", L"25", L"36", L"64"}},
        {0, {L"1", L"4", L"6", L"8", L"9", L"10", L"13", L"16", L"20", L"25", L"36", L"64", L"100"}},
        {100, {L"1", L"4", L"6", L"8", L"9", L"10", L"13", L"16", L"20", L"25", L"36", L"64", L"100"}},
    };
    for (const auto& c : cases) {
        m_host.maxScreen = c.maxScreen;
        m_dlg.LoadSettings();
        EXPECT_EQ(Entries(IDC_LOCALSET_START_SCREEN), c.entries) << "MaxScreen " << c.maxScreen;
    }
    // Back to the full list, where "16" stands at position 7. The "5" set afterwards is in no
    // list, so the combo must show no selection instead of a nearby count.
    m_host.maxScreen = 0;
    m_host.settings.m_strStartScreenCount = L"16";
    m_dlg.LoadSettings();
    EXPECT_EQ(Selected(IDC_LOCALSET_START_SCREEN), 7);
    m_host.settings.m_strStartScreenCount = L"5";
    m_dlg.LoadSettings();
    EXPECT_EQ(Selected(IDC_LOCALSET_START_SCREEN), -1);
}

TEST_F(ProbeLocalSettings, ADefaultFolderShowsTheTranslatedDefaultPathWithTheFolderInBrackets)
{
    EXPECT_EQ(Text(IDC_LOCALSET_RECORD_PATH), Display(kProgram + L"Record"));
    EXPECT_EQ(Text(IDC_LOCALSET_PIC_PATH), Display(kProgram + L"PIC"));
    EXPECT_EQ(Text(IDC_LOCALSET_TALK_PATH), Display(kProgram + L"Talk"));
    EXPECT_EQ(Text(IDC_LOCALSET_DOWNLOAD_PATH), Display(kProgram + L"Download"));
    // Any folder other than the default is shown as it is, without the translated words and
    // brackets.
    m_host.settings.m_strRecordPath = L"/data/rec";
    m_dlg.LoadSettings();
    EXPECT_EQ(Text(IDC_LOCALSET_RECORD_PATH), CString(L"/data/rec"));
}

TEST_F(ProbeLocalSettings, ChecksFollowTheirSettings)
{
    // A reference into the host, so the changes reach the dialog at its next LoadSettings.
    CLocalSettings& s = m_host.settings;
    s.m_strTalkRecord = L"1";
    s.m_strWindowToolbar = L"0";
    s.m_strShowDevName = L"0";
    s.m_strMapShowMode = L"0";
    s.m_strStartFullScreen = L"1";
    s.m_strOnlyRead = L"0";
    // One lamp flag is cleared while the record lamp keeps its default of 1, to show that each
    // check follows its own flag.
    s.m_bDevRunCover = 0;
    m_dlg.LoadSettings();
    EXPECT_TRUE(Checked(IDC_LOCALSET_TALK_RECORD));
    EXPECT_FALSE(Checked(IDC_LOCALSET_WND_TOOLBAR));
    EXPECT_FALSE(Checked(IDC_LOCALSET_DEV_NAME));
    EXPECT_TRUE(Checked(IDC_LOCALSET_MAP_FULL)); // "0" is shown in full
    EXPECT_TRUE(Checked(IDC_LOCALSET_FULL_SCREEN));
    EXPECT_FALSE(Checked(IDC_LOCALSET_ONLY_READ));
    EXPECT_TRUE(Checked(IDC_LOCALSET_LAMP_RECORD));
    EXPECT_FALSE(Checked(IDC_LOCALSET_LAMP_COVER));
    s.m_strMapShowMode = L"1";
    m_dlg.LoadSettings();
    EXPECT_FALSE(Checked(IDC_LOCALSET_MAP_FULL));
}

TEST_F(ProbeLocalSettings, TransferProtocolEntriesAndTheCurrentModeLabel)
{
    EXPECT_EQ(Entries(IDC_LOCALSET_TRANSFER),
              (std::vector<CString>{LangText(L"AutoDetect"), LangText(L"UDP"), LangText(L"TCP")}));
    // The entry's position equals the mode number: 0 for automatic, 1 for UDP, 2 for TCP.
    EXPECT_EQ(Selected(IDC_LOCALSET_TRANSFER), 2);
    EXPECT_EQ(Text(IDC_LOCALSET_NOW_MODE), LangText(L"Now:") + L"TCP");

    // The stored setting drives the selection and the host's current mode drives the label. They
    // are separate inputs, so both are changed here.
    m_host.settings.m_strTransferMode = L"1";
    m_host.currentMode = 1;
    m_dlg.LoadSettings();
    EXPECT_EQ(Selected(IDC_LOCALSET_TRANSFER), 1);
    EXPECT_EQ(Text(IDC_LOCALSET_NOW_MODE), LangText(L"Now:") + L"UDP");

    // "7" names no mode and must leave the combo without a selection. A current mode of 0 leaves
    // only the label's leading words.
    m_host.settings.m_strTransferMode = L"7";
    m_host.currentMode = 0;
    m_dlg.LoadSettings();
    EXPECT_EQ(Selected(IDC_LOCALSET_TRANSFER), -1);
    EXPECT_EQ(Text(IDC_LOCALSET_NOW_MODE), LangText(L"Now:"));
}

TEST_F(ProbeLocalSettings, MonitorCombosOfferNotConfigThenEachScreen)
{
    const std::vector<CString> expected = {LangText(L"NotConfig"), LangText(L"Screen") + L"1",
                                           LangText(L"Screen") + L"2"};
    for (int id : {IDC_LOCALSET_MANAGE_PAGE, IDC_LOCALSET_PLAYBACK_PAGE, IDC_LOCALSET_PIC_PAGE,
                   IDC_LOCALSET_ALARM_PAGE})
        EXPECT_EQ(Entries(id), expected) << "combo " << id;
    // Screen 3 does not exist with two monitors, so the combo falls back to entry 0, "NotConfig".
    // Values 1 and 2 are at the same time the positions of their screens.
    m_host.settings.m_nManagePage = 3;
    m_host.settings.m_nPicPage = 2;
    m_host.settings.m_nPlaybackPage = 1;
    m_dlg.LoadSettings();
    EXPECT_EQ(Selected(IDC_LOCALSET_MANAGE_PAGE), 0);
    EXPECT_EQ(Selected(IDC_LOCALSET_PIC_PAGE), 2);
    EXPECT_EQ(Selected(IDC_LOCALSET_PLAYBACK_PAGE), 1);
    EXPECT_EQ(Selected(IDC_LOCALSET_ALARM_PAGE), 0);
}

// Task 9 is called Night, so the id 9 together with the name Lobby matches no task and entry 0 is
// selected, even though both halves exist separately.
TEST_F(ProbeLocalSettings, TheAutomaticTaskIsSelectedOnlyByItsIdAndName)
{
    EXPECT_EQ(Entries(IDC_LOCALSET_AUTO_TASK), (std::vector<CString>{LangText(L"NotConfig"), L"Lobby", L"Night"}));
    // Entry 0 carries the id 0, which is what gets stored when no automatic task is wanted.
    EXPECT_EQ(ItemData(IDC_LOCALSET_AUTO_TASK, 0), 0);
    EXPECT_EQ(ItemData(IDC_LOCALSET_AUTO_TASK, 1), 7);
    EXPECT_EQ(ItemData(IDC_LOCALSET_AUTO_TASK, 2), 9);
    m_host.settings.m_nAutoTaskId = 9;
    m_host.settings.m_strAutoTaskName = L"Night";
    m_dlg.LoadSettings();
    EXPECT_EQ(Selected(IDC_LOCALSET_AUTO_TASK), 2);
    m_host.settings.m_strAutoTaskName = L"Lobby";
    m_dlg.LoadSettings();
    EXPECT_EQ(Selected(IDC_LOCALSET_AUTO_TASK), 0);
}

TEST_F(ProbeLocalSettings, NumbersLanguageAndRadioButtons)
{
    CLocalSettings& s = m_host.settings;
    // Zero is outside the range that "Save" accepts, so the field shows 10 instead.
    s.m_nGoToPlaybackBefore = 0;
    s.m_nTimeInterval = 6;
    s.m_nTimeBound = 4;
    s.m_nLogQueryMax = 1234;
    // An empty tree level is shown as 0.
    s.m_strTreeLevel = L"";
    s.m_nOsdTextSize = 2;
    s.m_nOsdPosition = 4;
    s.m_nOsdState = 1;
    m_host.language = 3;
    m_dlg.LoadSettings();
    EXPECT_EQ(Text(IDC_LOCALSET_PLAYBACK_MIN), CString(L"10"));
    EXPECT_EQ(Text(IDC_LOCALSET_TIME_INTERVAL), CString(L"6"));
    EXPECT_EQ(Text(IDC_LOCALSET_TIME_BOUND), CString(L"4"));
    EXPECT_EQ(Text(IDC_LOCALSET_LOG_COUNT), CString(L"1234"));
    EXPECT_EQ(Text(IDC_LOCALSET_TREE_LEVEL), CString(L"0"));
    EXPECT_EQ(Text(IDC_LOCALSET_RECORD_MINUTES), CString(L"60"));

    // The order matters: an entry's position plus one is the language number, so language 3
    // selects position 2.
    const LPCTSTR languages[] = {L"Chinese", L"English", L"Italian", L"Turkish",
                                 L"spanish", L"Chinese_Traditional", L"Portuguese", L"Poland"};
    std::vector<CString> expected;
    for (LPCTSTR key : languages)
        expected.push_back(LangText(key));
    EXPECT_EQ(Entries(IDC_LOCALSET_LANGUAGE), expected);
    EXPECT_EQ(Selected(IDC_LOCALSET_LANGUAGE), 2);

    // Walks the three radio groups as one unbroken range of ids. Size 2, position 4 and state 1
    // each turn on one button, and every other button in the range must be off. A new id inside
    // the range would be checked too.
    for (int id = IDC_LOCALSET_OSD_BIG; id <= IDC_LOCALSET_OSD_DISABLE; ++id) {
        const bool expectedOn = id == IDC_LOCALSET_OSD_SMALL || id == IDC_LOCALSET_OSD_RIGHTD ||
                                id == IDC_LOCALSET_OSD_DISABLE;
        EXPECT_EQ(Checked(id), expectedOn) << "radio " << id;
    }
}

TEST_F(ProbeLocalSettings, SerialListsAndTheirSelections)
{
    // Each list translates its value differently. Port 2 is entry 1, the baud rate and byte size
    // are looked up by value, and parity and stop bits are positions, so stop bits 1 selects
    // "1.5".
    m_host.settings.m_nBoardComm = 2;
    m_host.settings.m_nBoardBaudRate = 115200;
    m_host.settings.m_nBoardParity = 2;
    m_host.settings.m_nBoardByteSize = 7;
    m_host.settings.m_nBoardStopBits = 1;
    m_dlg.LoadSettings();
    EXPECT_EQ(Entries(IDC_LOCALSET_COMM), (std::vector<CString>{L"COM1", L"COM2"}));
    EXPECT_EQ(Selected(IDC_LOCALSET_COMM), 1);
    EXPECT_EQ(Entries(IDC_LOCALSET_BAUD),
              (std::vector<CString>{L"110", L"300", L"600", L"1200", L"2400", L"4800", L"9600", L"14400", L"19200",
                                    L"38400", L"56000", L"57600", L"115200", L"128000", L"256000"}));
    EXPECT_EQ(Selected(IDC_LOCALSET_BAUD), 12);
    EXPECT_EQ(Entries(IDC_LOCALSET_PARITY),
              (std::vector<CString>{LangText(L"NONE"), LangText(L"ODD"), LangText(L"EVEN"), LangText(L"MARK"),
                                    LangText(L"SPACE")}));
    EXPECT_EQ(Selected(IDC_LOCALSET_PARITY), 2);
    EXPECT_EQ(Entries(IDC_LOCALSET_BYTE_SIZE), (std::vector<CString>{L"6", L"7", L"8"}));
    EXPECT_EQ(Selected(IDC_LOCALSET_BYTE_SIZE), 1);
    EXPECT_EQ(Entries(IDC_LOCALSET_STOP_BITS), (std::vector<CString>{L"1", L"1.5", L"2"}));
    EXPECT_EQ(Selected(IDC_LOCALSET_STOP_BITS), 1);

    // The host reports two ports, so a stored port 3 has no entry and nothing is selected.
    m_host.settings.m_nBoardComm = 3;
    m_dlg.LoadSettings();
    EXPECT_EQ(Selected(IDC_LOCALSET_COMM), -1);

    m_host.ports = -1; // the reader holds no port
    m_dlg.LoadSettings();
    EXPECT_TRUE(Entries(IDC_LOCALSET_COMM).empty());
}

TEST_F(ProbeLocalSettings, RowsArePlacedByTheRowRulesAndTheSerialControlsStayHidden)
{
    m_dlg.ShowPage(0);
    // The label is looked up by its translated text, so the search uses the same language key as
    // the dialog.
    const HWND label = kavo::test::FindChildByText(m_dlg.GetSafeHwnd(), LangText(L"RecordSavePath"));
    ASSERT_NE(label, HWND());
    // A label sits 5 pixels below the top of its field, here 61 against 56. The next row on this
    // page is 40 pixels further down, at 96 and 101.
    EXPECT_EQ(ClientRectOf(label).TopLeft(), CPoint(10, 61));
    EXPECT_EQ(ClientRectOf(Item(IDC_LOCALSET_RECORD_PATH)).TopLeft(), CPoint(150, 56));
    EXPECT_EQ(ClientRectOf(Item(IDC_LOCALSET_DOWNLOAD_PATH)).TopLeft(), CPoint(150, 96));
    const HWND second = kavo::test::FindChildByText(m_dlg.GetSafeHwnd(), LangText(L"Download Path"));
    ASSERT_NE(second, HWND());
    EXPECT_EQ(ClientRectOf(second).TopLeft(), CPoint(10, 101));

    m_dlg.ShowPage(4);
    EXPECT_EQ(ClientRectOf(Item(IDC_LOCALSET_OSD_BACK)).TopLeft(), CPoint(150, 56));
    // This page spaces these rows 50 pixels apart, 56 and then 106, unlike the 40 of the record
    // page.
    EXPECT_EQ(ClientRectOf(Item(IDC_LOCALSET_OSD_TEXT)).TopLeft(), CPoint(150, 106));
    EXPECT_FALSE(kavo::test::IsVisible(Item(IDC_LOCALSET_RECORD_PATH)));

    for (int page = 0; page < 6; ++page) {
        m_dlg.ShowPage(page);
        // Relies on the serial controls having consecutive ids. They stay hidden on all six pages
        // although they are filled and saved like the visible ones.
        for (int id = IDC_LOCALSET_COMM; id <= IDC_LOCALSET_STOP_BITS; ++id)
            EXPECT_FALSE(kavo::test::IsVisible(Item(id))) << "page " << page << " control " << id;
    }
}

TEST_F(ProbeLocalSettings, OpeningPlaces508By370CentredOverTheWindow)
{
    // The window under the dialog is 1024 by 768 with its corner at (100, 50). A corner away from
    // zero shows that its position is added: the dialog belongs at 358, 249.
    CWnd over;
    ASSERT_TRUE(over.CreateEx(0, AfxRegisterWndClass(0), L"over", WS_POPUP | WS_VISIBLE, CRect(100, 50, 1124, 818),
                              nullptr, 0));
    m_dlg.Open(&over);
    CRect rect;
    m_dlg.GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 508);
    EXPECT_EQ(rect.Height(), 370);
    EXPECT_EQ(rect.left, 100 + (1024 - 508) / 2);
    EXPECT_EQ(rect.top, 50 + (768 - 370) / 2);
    EXPECT_TRUE(m_dlg.IsWindowVisible());
    over.DestroyWindow();
}

// The default button of one folder rewrites the folder fields from the dialog's own values. The
// typed picture folder was never saved, so it gives way to "/data/pic", which is not a default and
// must survive.
TEST_F(ProbeLocalSettings, DefaultPathRestoresTheMembersOverUnsavedTyping)
{
    m_host.settings.m_strPicturePath = L"/data/pic";
    m_host.settings.m_strRecordPath = L"/data/rec";
    m_dlg.LoadSettings();
    SetText(IDC_LOCALSET_PIC_PATH, L"/typed/elsewhere");
    Press(IDC_LOCALSET_RECORD_DEFAULT);
    EXPECT_EQ(Text(IDC_LOCALSET_RECORD_PATH), Display(kProgram + L"Record"));
    EXPECT_EQ(Text(IDC_LOCALSET_PIC_PATH), CString(L"/data/pic"));
}

TEST_F(ProbeLocalSettings, BrowseReplacesTheFolderWithTheChosenOne)
{
    // Exactly one answer is queued. The second press finds none, which counts as a cancelled
    // dialog, and the field must keep its text.
    m_ui.QueueFolderAnswer(L"/media/disk");
    Press(IDC_LOCALSET_TALK_BROWSE);
    EXPECT_EQ(Text(IDC_LOCALSET_TALK_PATH), CString(L"/media/disk"));
    Press(IDC_LOCALSET_TALK_BROWSE); // cancelled
    EXPECT_EQ(Text(IDC_LOCALSET_TALK_PATH), CString(L"/media/disk"));
}

// Each setting is first moved away from its default, so a control that the button fails to reset
// shows up. The button works on the controls alone; the settings change only at a later save.
TEST_F(ProbeLocalSettings, ReturnPutsTheFirstRunValuesIntoTheControlsAndStoresNothing)
{
    CLocalSettings& s = m_host.settings;
    s.m_strRecordPath = L"/data/rec";
    s.m_strRecordMinutes = L"30";
    s.m_nLogQueryMax = 5000;
    s.m_strTransferMode = L"1";
    s.m_strWindowToolbar = L"0";
    s.m_strTalkRecord = L"1";
    s.m_bDevRunCover = 0;
    s.m_nOsdPosition = 4;
    s.m_nBoardBaudRate = 19200;
    m_dlg.LoadSettings();
    Press(IDC_LOCALSET_RETURN);

    EXPECT_EQ(Text(IDC_LOCALSET_RECORD_PATH), Display(kProgram + L"Record"));
    EXPECT_EQ(Text(IDC_LOCALSET_RECORD_MINUTES), CString(L"60"));
    EXPECT_EQ(Text(IDC_LOCALSET_LOG_COUNT), CString(L"3000"));
    EXPECT_EQ(Text(IDC_LOCALSET_TREE_LEVEL), CString(L"0"));
    EXPECT_EQ(Text(IDC_LOCALSET_PLAYBACK_MIN), CString(L"10"));
    EXPECT_EQ(Text(IDC_LOCALSET_TIME_INTERVAL), CString(L"0"));
    EXPECT_EQ(Text(IDC_LOCALSET_TIME_BOUND), CString(L"0"));
    // The button selects entry 0, automatic detection, although LoadLocalSettings starts a new
    // workstation with mode 2. The same holds for the device name and full map checks below, which
    // end up off here.
    EXPECT_EQ(Selected(IDC_LOCALSET_TRANSFER), 0);
    EXPECT_EQ(Selected(IDC_LOCALSET_AUTO_TASK), 0);
    EXPECT_EQ(Selected(IDC_LOCALSET_MANAGE_PAGE), 0);
    EXPECT_EQ(Selected(IDC_LOCALSET_START_SCREEN), 1); // "4"
    EXPECT_FALSE(Checked(IDC_LOCALSET_TALK_RECORD));
    EXPECT_TRUE(Checked(IDC_LOCALSET_WND_TOOLBAR));
    EXPECT_FALSE(Checked(IDC_LOCALSET_DEV_NAME));
    EXPECT_FALSE(Checked(IDC_LOCALSET_MAP_FULL));
    EXPECT_FALSE(Checked(IDC_LOCALSET_FULL_SCREEN));
    EXPECT_FALSE(Checked(IDC_LOCALSET_ONLY_READ));
    EXPECT_TRUE(Checked(IDC_LOCALSET_LAMP_COVER));
    EXPECT_TRUE(Checked(IDC_LOCALSET_OSD_MIDDLE));
    EXPECT_TRUE(Checked(IDC_LOCALSET_OSD_LEFTU));
    EXPECT_FALSE(Checked(IDC_LOCALSET_OSD_RIGHTD));
    EXPECT_TRUE(Checked(IDC_LOCALSET_OSD_ENABLE));
    EXPECT_EQ(Selected(IDC_LOCALSET_COMM), 0);
    EXPECT_EQ(Selected(IDC_LOCALSET_BAUD), 6); // "9600"
    EXPECT_EQ(Selected(IDC_LOCALSET_PARITY), 0);
    EXPECT_EQ(Selected(IDC_LOCALSET_BYTE_SIZE), 2);
    EXPECT_EQ(Selected(IDC_LOCALSET_STOP_BITS), 0);

    // Neither the targets nor the settings may have been touched, so closing the dialog now would
    // lose nothing.
    EXPECT_TRUE(m_host.targets.calls.empty());
    EXPECT_EQ(s.m_strRecordPath, CString(L"/data/rec"));
    EXPECT_EQ(s.m_nLogQueryMax, 5000);
}

TEST_F(ProbeLocalSettings, BlackFromTheColourDialogIsKeptAs010101)
{
    // The answer is queued before the press because the colour dialog opens and closes inside it.
    m_ui.QueueColorAnswer(0x000000);
    Press(IDC_LOCALSET_OSD_BACK);
    const auto dialogs = m_ui.ColorDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    // The dialog opens on the present colour, so cancelling or a small correction starts from what
    // is in use.
    EXPECT_EQ(dialogs[0].initial, COLORREF(0x323232));
    EXPECT_NE(dialogs[0].flags & CC_FULLOPEN, 0u);
    EXPECT_EQ(m_host.settings.m_clrOsdBack, COLORREF(0x323232)); // only Save changes the setting

    m_ui.QueueColorAnswer(0x00FF00);
    Press(IDC_LOCALSET_OSD_TEXT);
    ASSERT_EQ(m_ui.ColorDialogs().size(), 2u);
    EXPECT_EQ(m_ui.ColorDialogs()[1].initial, COLORREF(0xFFFFFF));

    Press(IDC_LOCALSET_SAVE);
    EXPECT_EQ(m_host.settings.m_clrOsdBack, COLORREF(0x010101));
    EXPECT_EQ(m_host.settings.m_clrOsdText, COLORREF(0x00FF00));
    // Checked before the vector is indexed; it is empty if the display options were never handed
    // on.
    ASSERT_EQ(m_host.targets.osd.size(), 5u);
    EXPECT_EQ(m_host.targets.osd[0], 0x010101);
    EXPECT_EQ(m_host.targets.osd[1], 0x00FF00);
    ASSERT_EQ(m_host.targets.stored.size(), 1u);
    const LocalConfigBytes bytes = PackLocalConfig(m_host.targets.stored[0]);
    // The stored text has no leading zero, so 0x010101 becomes "10101". Reading it as a C string
    // depends on the zero byte that ends the field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 2256)), "10101");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 2512)), "ff00");
}

// ---- Saving and applying ----

TEST_F(ProbeLocalSettings, EachRejectedEntryShowsItsMessageAndChangesNothing)
{
    // The limit is 255 characters: 256 are refused and 255 are accepted, with both sides of the
    // edge in the table.
    const CString tooLong = LangText(L"Save path is too long, please sure that is less than 255 char!");
    // Each row makes a single field wrong while the others keep loaded, valid values, so the
    // message can only come from that field. The numeric rows reject signs, decimal points and
    // letters, while leading zeros as in "007" pass.
    const struct
    {
        int id;
        CString value;
        CString message; // empty: accepted
    } cases[] = {
        {IDC_LOCALSET_RECORD_PATH, L"", LangText(L"Record Save Path can't be empty!")},
        {IDC_LOCALSET_RECORD_PATH, CString(L'r', 256), tooLong},
        {IDC_LOCALSET_RECORD_PATH, CString(L'r', 255), L""},
        {IDC_LOCALSET_PIC_PATH, L"", LangText(L"Save PIC Path can't be empty!")},
        {IDC_LOCALSET_PIC_PATH, CString(L'p', 256), tooLong},
        {IDC_LOCALSET_TALK_PATH, L"", LangText(L"Save Talk Path can't be empty!")},
        {IDC_LOCALSET_DOWNLOAD_PATH, L"", LangText(L"Save Download Path can't be empty!")},
        {IDC_LOCALSET_DOWNLOAD_PATH, CString(L'd', 256), tooLong},
        {IDC_LOCALSET_PLAYBACK_MIN, L"0", LangText(L"Pleace write int for playback!")},
        {IDC_LOCALSET_PLAYBACK_MIN, L"61", LangText(L"Pleace write int for playback!")},
        {IDC_LOCALSET_PLAYBACK_MIN, L"", LangText(L"Pleace write int for playback!")},
        {IDC_LOCALSET_PLAYBACK_MIN, L"5.0", LangText(L"Pleace write int for playback!")},
        {IDC_LOCALSET_PLAYBACK_MIN, L"60", L""},
        {IDC_LOCALSET_TIME_INTERVAL, L"-5", LangText(L"Pleace write int for Interval!")},
        {IDC_LOCALSET_TIME_INTERVAL, L"5.0", LangText(L"Pleace write int for Interval!")},
        {IDC_LOCALSET_TIME_INTERVAL, L"", LangText(L"Pleace write int for Interval!")},
        {IDC_LOCALSET_TIME_INTERVAL, L"007", L""},
        {IDC_LOCALSET_TIME_BOUND, L"1a", LangText(L"Pleace write int for Bound!")},
        {IDC_LOCALSET_RECORD_MINUTES, L"", LangText(L"Pleace write the time between 10m and 120m!")},
        {IDC_LOCALSET_RECORD_MINUTES, L"9", LangText(L"Pleace write the time between 10m and 120m!")},
        {IDC_LOCALSET_RECORD_MINUTES, L"121", LangText(L"Pleace write the time between 10m and 120m!")},
        {IDC_LOCALSET_RECORD_MINUTES, L"120", L""},
        {IDC_LOCALSET_LOG_COUNT, L"499", LangText(L"Pleace write lognum between 500 and 50000!")},
        {IDC_LOCALSET_LOG_COUNT, L"50001", LangText(L"Pleace write lognum between 500 and 50000!")},
        {IDC_LOCALSET_LOG_COUNT, L"50000", L""},
        {IDC_LOCALSET_TREE_LEVEL, L"10", LangText(L"Pleace write TreeLevel between 0 and 9!")},
        {IDC_LOCALSET_TREE_LEVEL, L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "control " << c.id << " value " << CStringA(c.value).GetString());
        // An accepted row hides the dialog, so it is shown again before the next one.
        m_dlg.ShowWindow(SW_SHOW);
        // Restores the field the previous row spoiled. Accepted rows do change the host's
        // settings, but their values are valid and so do not disturb the rows after them.
        m_dlg.LoadSettings();
        // Clears the recording by assigning to the same object, so references to the host's
        // targets stay valid.
        m_host.targets = CRecordingTargets();
        // The recorder keeps boxes from earlier rows, so each row counts from here.
        const std::size_t boxesBefore = m_ui.MessageBoxes().size();
        SetText(c.id, c.value);
        Press(IDC_LOCALSET_SAVE);
        const auto boxes = m_ui.MessageBoxes();
        if (c.message.IsEmpty()) {
            EXPECT_EQ(boxes.size(), boxesBefore);
            EXPECT_EQ(m_host.targets.stored.size(), 1u);
        } else {
            // Fatal, because the lines below read the newest box and would otherwise look at one
            // from an earlier row.
            ASSERT_EQ(boxes.size(), boxesBefore + 1);
            EXPECT_EQ(boxes.back().text, c.message);
            EXPECT_EQ(boxes.back().caption, LangText(L"System Prompt"));
            // The mask 0xF0 keeps the icon bits and drops the button bits, so only the warning
            // icon is compared.
            EXPECT_EQ(boxes.back().type & 0xF0u, static_cast<UINT>(MB_ICONEXCLAMATION));
            // Proves that all checks run before the first value is handed on; a refusal halfway
            // through would leave some targets changed.
            EXPECT_TRUE(m_host.targets.calls.empty());
            EXPECT_TRUE(m_dlg.IsWindowVisible());
        }
    }
}

TEST_F(ProbeLocalSettings, TheFirstFailingCheckInTheOrderIsTheOneShown)
{
    // Four fields are wrong at once, and each round corrects just the one reported. The messages
    // come in the order talk folder, playback minutes, record minutes. The tree level stays wrong
    // throughout but is not reported while an earlier check fails.
    SetText(IDC_LOCALSET_TREE_LEVEL, L"99");
    SetText(IDC_LOCALSET_PLAYBACK_MIN, L"0");
    SetText(IDC_LOCALSET_TALK_PATH, L"");
    SetText(IDC_LOCALSET_RECORD_MINUTES, L"1");
    Press(IDC_LOCALSET_SAVE);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], LangText(L"Save Talk Path can't be empty!"));
    SetText(IDC_LOCALSET_TALK_PATH, L"/t");
    Press(IDC_LOCALSET_SAVE);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[1], LangText(L"Pleace write int for playback!"));
    SetText(IDC_LOCALSET_PLAYBACK_MIN, L"5");
    Press(IDC_LOCALSET_SAVE);
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[2], LangText(L"Pleace write the time between 10m and 120m!"));
}

// Changes controls on several pages, saves once and follows the values to their three
// destinations: the targets, the settings in memory and the packed record.
TEST_F(ProbeLocalSettings, SaveStoresTheRecordAndTheSettingsAndHandsThemOnInOrder)
{
    m_dlg.ShowWindow(SW_SHOW);
    Select(IDC_LOCALSET_START_SCREEN, 7); // "16"
    Select(IDC_LOCALSET_TRANSFER, 1);
    // Entry 2 is Night, whose id is 9; the save must store the id and the name, not the position.
    Select(IDC_LOCALSET_AUTO_TASK, 2);
    Select(IDC_LOCALSET_MANAGE_PAGE, 2);
    Select(IDC_LOCALSET_ALARM_PAGE, 1);
    // The check means the opposite of its stored value: unchecked is stored as "1".
    Check(IDC_LOCALSET_MAP_FULL, false);
    Check(IDC_LOCALSET_DEV_NAME, true);
    Check(IDC_LOCALSET_FULL_SCREEN, true);
    Check(IDC_LOCALSET_ONLY_READ, true);
    Check(IDC_LOCALSET_LAMP_DETECT, false);
    // Accepted with its leading zeros and then handled as the number 7.
    SetText(IDC_LOCALSET_TIME_INTERVAL, L"007");
    SetText(IDC_LOCALSET_TIME_BOUND, L"3");
    SetText(IDC_LOCALSET_TREE_LEVEL, L"");
    SetText(IDC_LOCALSET_RECORD_MINUTES, L"45");
    SetText(IDC_LOCALSET_LOG_COUNT, L"800");
    SetText(IDC_LOCALSET_PIC_PATH, L"/data/pic");
    // The old size button has to be cleared by hand, since setting another one by message leaves
    // it on and two sizes would be checked.
    Check(IDC_LOCALSET_OSD_MIDDLE, false);
    Check(IDC_LOCALSET_OSD_SMALL, true);
    // Differs from the loaded 9600, which is what makes the save reopen the board's port.
    Select(IDC_LOCALSET_BAUD, 8); // 19200
    Press(IDC_LOCALSET_SAVE);

    const CRecordingTargets& t = m_host.targets;
    // The running parts get their values first, then the record is stored, and the language is
    // written last.
    EXPECT_EQ(t.calls, (std::vector<std::string>{"transfer", "startup", "map", "time", "lamps", "osd", "board",
                                                 "store", "language"}));
    EXPECT_EQ(t.transfer, 1);
    EXPECT_EQ(t.startWithSystem, 1);
    EXPECT_EQ(t.map, std::make_pair(1, 1));
    EXPECT_EQ(t.time, std::make_pair(7, 3));
    // Only the second switch is off, matching the one lamp check that was cleared.
    EXPECT_EQ(t.lamps, (LampSwitchArray{1, 0, 1, 1, 1}));
    EXPECT_EQ(t.osd, (std::vector<long long>{0x323232, 0xFFFFFF, 2, 0, 0}));
    EXPECT_EQ(t.board, (std::vector<int>{1, 19200, 0, 8, 0}));
    // The language is written even when it has not changed, but in that case no restart message
    // appears.
    EXPECT_EQ(t.language, 2);
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_TRUE(Boxes().empty());

    const CLocalSettings& s = m_host.settings;
    EXPECT_EQ(s.m_strStartScreenCount, CString(L"16"));
    EXPECT_EQ(s.m_strTransferMode, CString(L"1"));
    EXPECT_EQ(s.m_strMapShowMode, CString(L"1"));
    EXPECT_EQ(s.m_strShowDevName, CString(L"1"));
    EXPECT_EQ(s.m_strStartFullScreen, CString(L"1"));
    EXPECT_EQ(s.m_strOnlyRead, CString(L"1"));
    EXPECT_EQ(s.m_nAutoTaskId, 9);
    EXPECT_EQ(s.m_strAutoTaskName, CString(L"Night"));
    EXPECT_EQ(s.m_nManagePage, 2);
    EXPECT_EQ(s.m_nAlarmCPage, 1);
    EXPECT_EQ(s.m_nTimeInterval, 7);
    EXPECT_EQ(s.m_nTimeBound, 3);
    // The empty field is accepted and stored as "0", not as an empty text.
    EXPECT_EQ(s.m_strTreeLevel, CString(L"0"));
    EXPECT_EQ(s.m_strRecordMinutes, CString(L"45"));
    EXPECT_EQ(s.m_nLogQueryMax, 800);
    EXPECT_EQ(s.m_nOsdTextSize, 2);
    EXPECT_EQ(s.m_nBoardBaudRate, 19200);
    EXPECT_EQ(s.m_bDevRunDetect, 0);
    EXPECT_EQ(s.m_strPicturePath, CString(L"/data/pic"));
    // The record folder was left at its default display form: the plain folder.
    EXPECT_EQ(s.m_strRecordPath, kProgram + L"Record");

    ASSERT_EQ(t.stored.size(), 1u);
    const LocalConfigBytes bytes = PackLocalConfig(t.stored[0]);
    // Reads up to the terminating zero, so a field without one would run on into its neighbour and
    // fail the comparison.
    auto text = [&](std::size_t offset) { return std::string(reinterpret_cast<const char*>(bytes.data() + offset)); };
    // Joins four bytes, lowest first, as the record stores them.
    auto number = [&](std::size_t offset) {
        return static_cast<int>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                                bytes[offset + 3] << 24);
    };
    EXPECT_EQ(text(0), "16");
    EXPECT_EQ(number(36), 0);
    EXPECT_EQ(number(40), 2);
    EXPECT_EQ(number(52), 1);
    EXPECT_EQ(number(56), 9);
    EXPECT_EQ(text(60), "Night");
    EXPECT_EQ(number(124), 1);
    EXPECT_EQ(number(128), 1);
    EXPECT_EQ(text(132), "/opt/probe/Record");
    EXPECT_EQ(text(644), "/data/pic");
    EXPECT_EQ(number(2180), 45);
    EXPECT_EQ(number(2196), 1);
    EXPECT_EQ(number(2200), 800);
    EXPECT_EQ(number(2204), 1);
    EXPECT_EQ(number(2212), 7);
    EXPECT_EQ(number(2216), 3);
    EXPECT_EQ(number(2224), 0);
    EXPECT_EQ(number(2240), 0);
    EXPECT_EQ(number(2248), 2);
    EXPECT_EQ(number(2772), 19200);
}

TEST_F(ProbeLocalSettings, AutomaticTaskEntryZeroLeavesTheNameFieldZero)
{
    // Starts from a stored task, so that leftovers of its id or name would be visible after the
    // save.
    m_host.settings.m_nAutoTaskId = 7;
    m_host.settings.m_strAutoTaskName = L"Lobby";
    m_dlg.LoadSettings();
    Select(IDC_LOCALSET_AUTO_TASK, 0);
    Press(IDC_LOCALSET_SAVE);
    ASSERT_EQ(m_host.targets.stored.size(), 1u);
    const LocalConfigBytes bytes = PackLocalConfig(m_host.targets.stored[0]);
    // Covers the four-byte id at 56 and the 64-byte name at 60 up to byte 123. Every byte is
    // checked because a C string comparison would miss remains of "Lobby" behind a leading zero.
    for (std::size_t i = 56; i < 124; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    EXPECT_EQ(m_host.settings.m_nAutoTaskId, 0);
    EXPECT_TRUE(m_host.settings.m_strAutoTaskName.IsEmpty());
}

// Saving without a change must leave the open port alone, yet the record still has to carry the
// serial values.
TEST_F(ProbeLocalSettings, UnchangedSerialValuesDoNotReopenThePort)
{
    Press(IDC_LOCALSET_SAVE);
    EXPECT_TRUE(m_host.targets.board.empty());
    EXPECT_EQ(std::count(m_host.targets.calls.begin(), m_host.targets.calls.end(), "board"), 0);
    ASSERT_EQ(m_host.targets.stored.size(), 1u);
    EXPECT_EQ(m_host.targets.stored[0].boardComm, 1);
    EXPECT_EQ(m_host.targets.stored[0].boardBaudRate, 9600);
}

TEST_F(ProbeLocalSettings, AnotherLanguageAsksForARestartAndStillSaves)
{
    m_dlg.ShowWindow(SW_SHOW);
    const auto languages = Entries(IDC_LOCALSET_LANGUAGE);
    // Found by its text and not by a fixed position. The language written afterwards must be 1,
    // the entry's position 0 plus one.
    const auto chinese = std::find(languages.begin(), languages.end(), LangText(L"Chinese"));
    // Stops here if the entry is missing, since the position computed from the end iterator would
    // select a wrong entry or none.
    ASSERT_NE(chinese, languages.end()) << "no entry for language 1";
    Select(IDC_LOCALSET_LANGUAGE, static_cast<int>(chinese - languages.begin()));
    Press(IDC_LOCALSET_SAVE);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], LangText(L"You must restart software for changing the language!"));
    EXPECT_EQ(m_ui.MessageBoxes()[0].caption, LangText(L"System Prompt"));
    EXPECT_EQ(m_host.targets.language, 1);
    EXPECT_EQ(m_host.targets.stored.size(), 1u);
    // The message only informs: the record has been stored and the dialog closes as after any
    // other save.
    EXPECT_FALSE(m_dlg.IsWindowVisible());
}

TEST_F(ProbeLocalSettings, AStartScreenWithoutSelectionKeepsTheStoredValue)
{
    // Sound form: "60" is no window count of the live view.
    m_host.settings.m_strStartScreenCount = L"16";
    m_dlg.LoadSettings();
    // With nothing selected there is no entry text to take, so the earlier "16" has to survive in
    // both the settings and the stored record.
    Select(IDC_LOCALSET_START_SCREEN, -1);
    Press(IDC_LOCALSET_SAVE);
    EXPECT_EQ(m_host.settings.m_strStartScreenCount, CString(L"16"));
    ASSERT_EQ(m_host.targets.stored.size(), 1u);
    EXPECT_EQ(std::string(m_host.targets.stored[0].startScreenCount), "16");
}
