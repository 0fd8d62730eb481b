/*
 * Drives the global alarm dialog through its window messages and checks what it shows and what
 * reaches the engine. A test opens the dialog over an optional stored list, edits controls and
 * saves; the dialog keeps edits in its own list until a save, or Yes on closing, hands them to the
 * engine. Save stays disabled until the engine has run and its report has been delivered, so most
 * tests that save several times settle in between. Message boxes and file dialogs are answered
 * from queues that must be filled before the click that opens them.
 */
#include "alarm/engine/GlobalAlarmDlg.h"
#include "alarm/engine/tests/AlarmEditorsFixture.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/ComboBox.h"
#include "platform/win/CommonDialogs.h"
#include "platform/win/TabCtrl.h"
#include "res/resource.h"

#include <string>
#include <vector>

namespace alarmeditortest {
namespace {

// Holds one dialog per test and the helpers that act on it. Members such as m_app, m_engine, m_ui
// and m_context come from the base fixture and are shared with the dialog under test, so their
// state has to be set before Open.
class ProbeGlobalAlarmDlg : public AlarmEditorsFixture
{
protected:
    void TearDown() override
    {
        // The window goes first, while what the base fixture provides is still in place. The m_dlg
        // object itself lives on until the fixture is destroyed.
        m_dlg.DestroyWindow();
        AlarmEditorsFixture::TearDown();
    }
    // The bar's command: the engine's list copied in and the dialog shown.
    void Open(bool idms = false, const AlarmGlobalList& stored = {})
    {
        // The option and the stored list must be in place before the dialog is created and
        // prepared, since the tabs and the first page depend on them.
        m_app.idms = idms;
        if (!stored.empty())
            m_engine->SetGlobalAlarmList(stored);
        // A fatal assertion in a void helper returns from Open, not from the test body, so after a
        // failed creation the test would still run on.
        ASSERT_TRUE(m_dlg.Create(CGlobalAlarmDlg::IDD, nullptr));
        m_dlg.PrepareToShow();
        m_dlg.ShowWindow(SW_SHOW);
    }
    HWND Item(int id) { return kavo::test::FindChildById(m_dlg.GetSafeHwnd(), id); }
    // Sends the notification a click would cause and returns once the handler has run. It does not
    // change a check box's state and also reaches hidden or disabled controls, so it cannot prove
    // that a user could click them.
    void ClickItem(int id)
    {
        CWnd* control = m_dlg.GetDlgItem(id);
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(control->GetSafeHwnd()));
    }
    // CheckDlgButton changes the mark without notifying the dialog, so the click is sent
    // afterwards to let the handler enable or disable the dependent controls. The state is set,
    // not toggled, so repeating a Tick is harmless.
    void Tick(int id, bool on)
    {
        m_dlg.CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
        ClickItem(id);
    }
    // Save, then the engine's saved report, which enables Save again.
    void SaveAndSettle()
    {
        ClickItem(IDC_GLOBAL_SAVE);
        // The engine has to run first: it produces the report that draining the message window
        // then delivers to the dialog.
        RunEngine();
        m_context->m_msgWnd.DrainQueue();
    }
    CComboBox* Combo(int id) { return dynamic_cast<CComboBox*>(m_dlg.GetDlgItem(id)); }
    // Selects by item data, so a test does not depend on the order of the entries. SetCurSel sends
    // no notification, hence the explicit CBN_SELCHANGE. If no entry matches, the old selection
    // stays and the notification is still sent.
    void ChooseData(int id, int data)
    {
        CComboBox* combo = Combo(id);
        ASSERT_NE(combo, nullptr);
        for (int i = 0; i < combo->GetCount(); ++i)
            if (static_cast<int>(combo->GetItemData(i)) == data)
                combo->SetCurSel(i);
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(combo->GetSafeHwnd()));
    }
    // Returns -1 when nothing is selected, which cannot be confused with the choices 1 to 3.
    int ChosenData(int id)
    {
        CComboBox* combo = Combo(id);
        const int chosen = combo->GetCurSel();
        return chosen < 0 ? -1 : static_cast<int>(combo->GetItemData(chosen));
    }
    std::wstring TextOf(int id)
    {
        CString text;
        m_dlg.GetDlgItemText(id, text);
        return std::wstring(static_cast<LPCWSTR>(text));
    }
    bool Enabled(int id) { return m_dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    CTabCtrl* Tabs() { return dynamic_cast<CTabCtrl*>(m_dlg.GetDlgItem(IDC_GLOBAL_TAB)); }
    // The buffer starts zeroed, so a failed GetItem yields an empty string, which then fails the
    // comparison with the expected caption.
    std::wstring TabText(int index)
    {
        wchar_t text[64] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        Tabs()->GetItem(index, &item);
        return text;
    }
    // Clicks the middle of the tab with the mouse instead of calling SelectKind, so the control's
    // own hit test and selection notice are part of what is tested.
    void ClickTab(int index)
    {
        RECT rect{};
        ASSERT_TRUE(Tabs()->GetItemRect(index, &rect));
        kavo::test::Click(Tabs()->GetSafeHwnd(), POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        kavo::test::PumpEvents();
    }
    // Reads the engine's list, not the dialog's, so it shows what has actually been handed over. A
    // kind that is not stored gives a default setting; tests that must tell the two apart also
    // check alarmtype. The result is a copy because the local list ends here.
    tagAlarmGlobal Stored(int kind)
    {
        AlarmGlobalList stored;
        m_engine->GetGlobalAlarmList(stored);
        const tagAlarmGlobal* setting = FindGlobalSetting(stored, kind);
        return setting ? *setting : tagAlarmGlobal{};
    }

    // A control's rectangle in the dialog's client coordinates.
    RECT Placed(CWnd* control)
    {
        RECT rect{};
        control->GetWindowRect(&rect);
        m_dlg.ScreenToClient(&rect);
        return rect;
    }
    RECT PlacedItem(int id) { return Placed(m_dlg.GetDlgItem(id)); }

    CGlobalAlarmDlg m_dlg;
};

TEST_F(ProbeGlobalAlarmDlg, TabsWithoutTheBankTerminalOptionAndDisconnectSixth)
{
    Open(false);
    ASSERT_NE(Tabs(), nullptr);
    const std::vector<std::wstring> texts = {L"Detect", L"Cover", L"Lose", L"External", L"Host", L"Disconnect"};
    // The count is a lower bound that makes the indexing valid; the captions of the first six tabs
    // are what is fixed.
    ASSERT_GE(Tabs()->GetItemCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(TabText(i), texts[i]) << i;
    EXPECT_EQ(m_dlg.GetKind(), 3);
    RECT rect{};
    Tabs()->GetItemRect(0, &rect);
    EXPECT_EQ(rect.right - rect.left, 65);
    EXPECT_EQ(rect.bottom - rect.top, 39);
    // Indexed by tab position: the kind numbers do not follow the tab order, for example tab 0 is
    // kind 3 and tab 5 is kind 5. The loop runs backwards because tab 0 is already selected, so
    // each click is a real change of page.
    const int kinds[] = {3, 2, 1, 4, 6, 5};
    for (int i = 5; i >= 0; --i) {
        ClickTab(i);
        EXPECT_EQ(m_dlg.GetKind(), kinds[i]) << i;
    }
}

// The option inserts iDmsAlarm at position 5 and pushes Disconnect to 6, yet Disconnect keeps kind
// 5. Code must therefore go from tab to kind through a lookup, not by position.
TEST_F(ProbeGlobalAlarmDlg, TabsWithTheBankTerminalOption)
{
    Open(true);
    const std::vector<std::wstring> texts = {L"Detect", L"Cover", L"Lose", L"External",
                                             L"Host",   L"iDmsAlarm", L"Disconnect"};
    ASSERT_GE(Tabs()->GetItemCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(TabText(i), texts[i]) << i;
    ClickTab(5);
    EXPECT_EQ(m_dlg.GetKind(), 7);
    ClickTab(6);
    EXPECT_EQ(m_dlg.GetKind(), 5);
}

// With nothing stored, the page shows its defaults. The three duration lists share the same
// entries, whose item data is the index plus one, and start at 3, "Stop after AlarmConfirm".
TEST_F(ProbeGlobalAlarmDlg, DurationChoicesAndTheResetPage)
{
    Open(false);
    for (int id : {IDC_GLOBAL_SOUND_TIME, IDC_GLOBAL_VIDEO_TIME, IDC_GLOBAL_ASSIST_TIME}) {
        SCOPED_TRACE(id);
        CComboBox* combo = Combo(id);
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->GetCount(), 3);
        const wchar_t* texts[] = {L"AlarmTime", L"Fix Second", L"Stop after AlarmConfirm"};
        for (int i = 0; i < 3; ++i) {
            CString text;
            combo->GetLBText(i, text);
            EXPECT_EQ(std::wstring(static_cast<LPCWSTR>(text)), texts[i]);
            EXPECT_EQ(static_cast<int>(combo->GetItemData(i)), i + 1);
        }
        EXPECT_EQ(ChosenData(id), 3);
    }
    EXPECT_EQ(TextOf(IDC_GLOBAL_POPUP_LIMIT), L"4");
    EXPECT_EQ(TextOf(IDC_GLOBAL_RECORD_MINUTES), L"1");
    EXPECT_EQ(TextOf(IDC_GLOBAL_SOUND_FILE), L"");
}

// One typed text, the number expected in the engine, and the text the box must show after the
// save.
struct tagSecondsCase
{
    const wchar_t* typed;
    int stored;
    const wchar_t* shown;
};

TEST_F(ProbeGlobalAlarmDlg, FixSecondsAreClampedAndShownOnSave)
{
    Open(false);
    // The lower limit has an exception: -5 is raised to 10, but 0 is accepted and stays 0. An
    // empty box gives 2, which is also the item data of "Fix Second". Values above 10000 are cut
    // to it.
    const tagSecondsCase cases[] = {
        {L"20000", 10000, L"10000"}, {L"-5", 10, L"10"}, {L"0", 0, L"0"}, {L"10000", 10000, L"10000"}, {L"", 2, L"2"},
    };
    for (const tagSecondsCase& c : cases) {
        SCOPED_TRACE(std::string(CStringA(c.typed)));
        Tick(IDC_GLOBAL_VIDEO, true);
        ChooseData(IDC_GLOBAL_VIDEO_TIME, 2);
        // This check box is hidden from the user but still follows the choice in the list, so it
        // has to be kept in step.
        EXPECT_TRUE(m_dlg.IsDlgButtonChecked(IDC_GLOBAL_VIDEO_FIX));
        EXPECT_TRUE(Enabled(IDC_GLOBAL_VIDEO_SECONDS));
        m_dlg.SetDlgItemText(IDC_GLOBAL_VIDEO_SECONDS, c.typed);
        SaveAndSettle();
        const tagAlarmGlobal motion = Stored(3);
        EXPECT_EQ(motion.alarmtype, 3);
        EXPECT_EQ(motion.actions & 0x2, 0x2);
        EXPECT_EQ(motion.videoDuration, c.stored);
        // The two low bits hold the duration mode; masking them leaves other option bits free to
        // change. 0x2 stands for "Fix Second".
        EXPECT_EQ(motion.videoOptions & 0x3, 0x2);
        // The corrected number is written back into the box, so the user sees what was stored:
        // typing 20000 leaves 10000 on screen.
        EXPECT_EQ(TextOf(IDC_GLOBAL_VIDEO_SECONDS), c.shown);
    }
}

TEST_F(ProbeGlobalAlarmDlg, RecordingMinutesAreClampedToOneToFive)
{
    Open(false);
    // Unlike the seconds, 0 gets no exception here: both 0 and -3 become 1, and 9 becomes 5.
    const tagSecondsCase cases[] = {{L"9", 5, L"5"}, {L"0", 1, L"1"}, {L"-3", 1, L"1"}, {L"3", 3, L"3"}};
    for (const tagSecondsCase& c : cases) {
        SCOPED_TRACE(std::string(CStringA(c.typed)));
        Tick(IDC_GLOBAL_RECORD, true);
        EXPECT_TRUE(Enabled(IDC_GLOBAL_RECORD_MINUTES));
        m_dlg.SetDlgItemText(IDC_GLOBAL_RECORD_MINUTES, c.typed);
        SaveAndSettle();
        const tagAlarmGlobal motion = Stored(3);
        EXPECT_EQ(motion.actions & 0x40, 0x40);
        EXPECT_EQ(motion.recordMinutes, c.stored);
        EXPECT_EQ(motion.recordOptions & 0x2, 0x2);
        EXPECT_EQ(TextOf(IDC_GLOBAL_RECORD_MINUTES), c.shown);
    }
}

TEST_F(ProbeGlobalAlarmDlg, SoundFileMustEndInWavOrMp3)
{
    Open(false);
    Tick(IDC_GLOBAL_SOUND, true);
    // The ending .wave starts like .wav but is a different extension, so a search for ".wav"
    // inside the name would wrongly accept it.
    m_dlg.SetDlgItemText(IDC_GLOBAL_SOUND_FILE, L"/opt/Sound/bell.wave");
    SaveAndSettle();
    tagAlarmGlobal motion = Stored(3);
    // A refused file does not cancel the action: the sound bit stays on, while the file bit
    // 0x10000 and the path are left empty.
    EXPECT_EQ(motion.actions & 0x1, 0x1);
    EXPECT_EQ(motion.soundOptions & 0x10000, 0);
    EXPECT_STREQ(motion.soundFile, "");
    // With "Stop after AlarmConfirm" left chosen the duration is the mode 3.
    EXPECT_EQ(motion.soundDuration, 3);
    // Saving choice 3 gives mode bits 0x1, so the low bits do not simply repeat the item data;
    // here the duration field carries the 3.
    EXPECT_EQ(motion.soundOptions & 0x3, 0x1);

    // The upper-case ending shows that the extension is compared without regard to case, and that
    // the path is stored as typed.
    m_dlg.SetDlgItemText(IDC_GLOBAL_SOUND_FILE, L"/opt/Sound/bell.MP3");
    SaveAndSettle();
    motion = Stored(3);
    EXPECT_EQ(motion.soundOptions & 0x10000, 0x10000);
    EXPECT_STREQ(motion.soundFile, "/opt/Sound/bell.MP3");
}

// On kind 7 ticking an action enables no duration or minutes control, while the check boxes and
// the browse button still work.
TEST_F(ProbeGlobalAlarmDlg, BankTerminalPageKeepsDurationsAndMinutesDisabled)
{
    Open(true);
    ClickTab(5);
    ASSERT_EQ(m_dlg.GetKind(), 7);
    Tick(IDC_GLOBAL_SOUND, true);
    Tick(IDC_GLOBAL_VIDEO, true);
    Tick(IDC_GLOBAL_ASSIST, true);
    Tick(IDC_GLOBAL_RECORD, true);
    for (int id : {IDC_GLOBAL_SOUND_TIME, IDC_GLOBAL_SOUND_SECONDS, IDC_GLOBAL_VIDEO_TIME, IDC_GLOBAL_VIDEO_SECONDS,
                   IDC_GLOBAL_ASSIST_TIME, IDC_GLOBAL_ASSIST_SECONDS, IDC_GLOBAL_RECORD_MINUTES})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(IDC_GLOBAL_BROWSE));
    EXPECT_TRUE(Enabled(IDC_GLOBAL_SOUND));
    EXPECT_TRUE(Enabled(IDC_GLOBAL_RECORD));

    // On another kind the same ticks enable the choices; seconds wait for "Fix Second".
    ClickTab(0);
    Tick(IDC_GLOBAL_SOUND, true);
    EXPECT_TRUE(Enabled(IDC_GLOBAL_SOUND_TIME));
    EXPECT_FALSE(Enabled(IDC_GLOBAL_SOUND_SECONDS));
    // Clearing the tick must disable the dependent controls again, the browse button included.
    Tick(IDC_GLOBAL_SOUND, false);
    EXPECT_FALSE(Enabled(IDC_GLOBAL_SOUND_TIME));
    EXPECT_FALSE(Enabled(IDC_GLOBAL_BROWSE));
}

TEST_F(ProbeGlobalAlarmDlg, StoredSettingFillsThePage)
{
    AlarmGlobalList stored(2);
    stored[0].alarmtype = 3;
    // The bits add up to 0x6F; 0x10 is the one left out below 0x40, and the map box is expected to
    // be clear.
    stored[0].actions = 0x1 | 0x2 | 0x4 | 0x8 | 0x20 | 0x40;
    stored[0].soundOptions = 0x1 | 0x10000;
    stored[0].soundDuration = 1;
    SetText(stored[0].soundFile, "/opt/Sound/bell.wav");
    stored[0].videoOptions = 0x2;
    stored[0].videoDuration = 30;
    stored[0].assistOptions = 0;
    stored[0].assistDuration = 1;
    stored[0].recordMinutes = 4;
    stored[0].popupLimit = 9;
    stored[1].alarmtype = 2;
    stored[1].actions = 0x1;
    stored[1].soundOptions = 0x1;
    stored[1].soundDuration = 1;
    // This entry has a path but lacks option bit 0x10000, which decides whether the path is shown.
    SetText(stored[1].soundFile, "/opt/Sound/kept.wav");
    Open(false, stored);

    EXPECT_TRUE(m_dlg.IsDlgButtonChecked(IDC_GLOBAL_SOUND));
    EXPECT_EQ(TextOf(IDC_GLOBAL_SOUND_FILE), L"/opt/Sound/bell.wav");
    EXPECT_EQ(ChosenData(IDC_GLOBAL_SOUND_TIME), 1);
    // The stored duration is 1, but the mode is "AlarmTime", so the seconds box stays empty. The
    // video entry has mode 0x2 and shows its 30.
    EXPECT_EQ(TextOf(IDC_GLOBAL_SOUND_SECONDS), L"");
    EXPECT_TRUE(m_dlg.IsDlgButtonChecked(IDC_GLOBAL_VIDEO_FIX));
    EXPECT_EQ(ChosenData(IDC_GLOBAL_VIDEO_TIME), 2);
    EXPECT_EQ(TextOf(IDC_GLOBAL_VIDEO_SECONDS), L"30");
    // Neither option bit: "Stop after AlarmConfirm".
    EXPECT_EQ(ChosenData(IDC_GLOBAL_ASSIST_TIME), 3);
    EXPECT_TRUE(m_dlg.IsDlgButtonChecked(IDC_GLOBAL_RECORD));
    EXPECT_EQ(TextOf(IDC_GLOBAL_RECORD_MINUTES), L"4");
    EXPECT_TRUE(m_dlg.IsDlgButtonChecked(IDC_GLOBAL_RELATE));
    EXPECT_TRUE(m_dlg.IsDlgButtonChecked(IDC_GLOBAL_OUTPUT));
    EXPECT_FALSE(m_dlg.IsDlgButtonChecked(IDC_GLOBAL_MAP));
    EXPECT_EQ(TextOf(IDC_GLOBAL_POPUP_LIMIT), L"9");

    // Without option bit 0x10000 the file is not shown.
    ClickTab(1);
    EXPECT_EQ(m_dlg.GetKind(), 2);
    EXPECT_EQ(TextOf(IDC_GLOBAL_SOUND_FILE), L"");
}

// Changing tabs moves the edits into the dialog's own list without asking; the question comes on
// closing, and answering No leaves the engine's list as it was.
TEST_F(ProbeGlobalAlarmDlg, SwitchingKeepsSilentlyAndClosingAsksAndNoKeepsTheEngineList)
{
    Open(false);
    Tick(IDC_GLOBAL_RELATE, true);
    ClickTab(1);
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
    EXPECT_EQ(m_dlg.GetKind(), 2);
    // The dialog's list already has an entry for kind 3 here, although nothing has been saved.
    ASSERT_NE(FindGlobalSetting(m_dlg.Settings(), 3), nullptr);
    EXPECT_TRUE(m_dlg.IsChanged());

    // The answer has to be queued before the click, because the message box opens inside the
    // handler and the click does not return until it is answered.
    m_ui.QueueMessageBoxAnswer(IDNO);
    ClickItem(IDC_GLOBAL_EXIT);
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(std::wstring(static_cast<LPCWSTR>(boxes[0].text)), L"Do you save the contents?");
    EXPECT_EQ(std::wstring(static_cast<LPCWSTR>(boxes[0].caption)), L"System Prompt");
    // The low four bits of the type select the set of buttons; the mask ignores any icon flags.
    EXPECT_EQ(boxes[0].type & 0xF, static_cast<UINT>(MB_YESNO));
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    AlarmGlobalList stored;
    m_engine->GetGlobalAlarmList(stored);
    EXPECT_TRUE(stored.empty());
    // Message 1023 carries the log entry of a save, so its absence shows that No does not log a
    // change.
    EXPECT_TRUE(Posted(1023).empty());
}

TEST_F(ProbeGlobalAlarmDlg, SaveHandsTheListOverLogsAndWaitsForTheEngine)
{
    Open(false);
    Tick(IDC_GLOBAL_OUTPUT, true);
    ClickItem(IDC_GLOBAL_SAVE);
    // Save is disabled at once and comes back after the engine's report, which prevents a second
    // save while the first is pending.
    EXPECT_FALSE(Enabled(IDC_GLOBAL_SAVE));
    // The setting is readable from the engine before RunEngine is called, so handing over the list
    // does not wait for the engine's work.
    EXPECT_EQ(Stored(3).actions & 0x20, 0x20);
    const auto logs = Posted(1023);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_STREQ(logs[0].longText, "Modify global");
    RunEngine();
    m_context->m_msgWnd.DrainQueue();
    EXPECT_TRUE(Enabled(IDC_GLOBAL_SAVE));
    // Once the report has been delivered the page counts as unchanged, and for that reason the
    // exit below needs no queued answer.
    EXPECT_FALSE(m_dlg.IsChanged());
    // An unchanged page closes without a question.
    ClickItem(IDC_GLOBAL_EXIT);
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
}

TEST_F(ProbeGlobalAlarmDlg, BrowseAsksForAWaveFile)
{
    Open(false);
    Tick(IDC_GLOBAL_SOUND, true);
    m_ui.QueueFileDialogAnswer({true, {CString(L"/opt/Sound/horn.wav")}, 1});
    ClickItem(IDC_GLOBAL_BROWSE);
    const auto dialogs = m_ui.FileDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(dialogs[0].open);
    EXPECT_EQ(std::wstring(static_cast<LPCWSTR>(dialogs[0].defaultExt)), L"Audio");
    EXPECT_EQ(std::wstring(static_cast<LPCWSTR>(dialogs[0].filter)), L"WMA Files (*.WAV) | *.WAV|");
    // The flags are compared through this mask, so the dialog may add others but must keep these
    // four.
    const DWORD wanted = OFN_READONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER;
    EXPECT_EQ(dialogs[0].flags & wanted, wanted);
    EXPECT_EQ(TextOf(IDC_GLOBAL_SOUND_FILE), L"/opt/Sound/horn.wav");
}

// No wall is registered under 4321, so selecting it must end in one warning.
TEST_F(ProbeGlobalAlarmDlg, AnUnknownWallIsRefused)
{
    Open(false);
    m_dlg.SelectTvWall(4321);
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(std::wstring(static_cast<LPCWSTR>(boxes[0].text)), L"The TvWall is not exists!");
    EXPECT_EQ(std::wstring(static_cast<LPCWSTR>(boxes[0].caption)), L"System Prompt");
    EXPECT_EQ(boxes[0].type & MB_ICONEXCLAMATION, static_cast<UINT>(MB_ICONEXCLAMATION));
}

TEST_F(ProbeGlobalAlarmDlg, SplitButtonsFollowTheScreensWindowCount)
{
    Open(false);
    // One dialog goes through all the counts, so the buttons must switch off again after having
    // been on. The six buttons change together: a count decides for the whole row, not for single
    // buttons.
    const std::pair<int, bool> cases[] = {{1, true}, {36, true}, {64, true}, {100, true}, {7, false}, {0, false}};
    for (const auto& [windows, enabled] : cases) {
        SCOPED_TRACE(windows);
        m_dlg.SetSplitButtons(windows);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(m_dlg.SplitButton(i).IsWindowEnabled() != FALSE, enabled) << i;
    }
    // The ids run without gaps from 4744 to 4749 in button order, so id minus 4744 gives the
    // index.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m_dlg.SplitButton(i).GetDlgCtrlID(), 4744 + i);
}

TEST_F(ProbeGlobalAlarmDlg, TvWallPageLaysItsControlsOverTheKindArea)
{
    Open(false);
    // The positions are taken before the switch because the wall controls are laid out relative to
    // the kind controls. The label's old rectangle is needed too: it moves but keeps its size.
    const RECT sound = PlacedItem(IDC_GLOBAL_SOUND_GROUP);
    const RECT output = PlacedItem(IDC_GLOBAL_OUT_GROUP);
    const RECT outStart = PlacedItem(IDC_GLOBAL_OUT_START);
    const RECT labelBefore = PlacedItem(IDC_GLOBAL_TVWALL_LABEL);
    m_dlg.SelectKind(kGlobalTvWallKind);
    // The wall page reports -1, the same number a TV-wall setting carries as its alarmtype.
    EXPECT_EQ(m_dlg.GetKind(), -1);

    for (int id : {IDC_GLOBAL_SOUND, IDC_GLOBAL_SOUND_FILE, IDC_GLOBAL_BROWSE, IDC_GLOBAL_SOUND_TIME, IDC_GLOBAL_VIDEO,
                   IDC_GLOBAL_ASSIST, IDC_GLOBAL_RELATE, IDC_GLOBAL_OUTPUT, IDC_GLOBAL_RECORD, IDC_GLOBAL_SOUND_GROUP,
                   IDC_GLOBAL_OUT_START})
        EXPECT_FALSE(m_dlg.GetDlgItem(id)->IsWindowVisible()) << id;
    for (int id : {IDC_GLOBAL_TVWALL, IDC_GLOBAL_TVWALL_LABEL, IDC_GLOBAL_SPLIT_GROUP})
        EXPECT_TRUE(m_dlg.GetDlgItem(id)->IsWindowVisible()) << id;

    const RECT label = PlacedItem(IDC_GLOBAL_TVWALL_LABEL);
    EXPECT_EQ(label.left, sound.left);
    EXPECT_EQ(label.top, sound.top);
    EXPECT_EQ(label.right - label.left, labelBefore.right - labelBefore.left);
    EXPECT_EQ(label.bottom - label.top, labelBefore.bottom - labelBefore.top);
    // The list starts 60 to the right of the label's left edge and 4 above its top, and fills the
    // rest of the sound group's width. Its height is left unchecked.
    const RECT combo = PlacedItem(IDC_GLOBAL_TVWALL);
    EXPECT_EQ(combo.left, sound.left + 60);
    EXPECT_EQ(combo.top, sound.top - 4);
    EXPECT_EQ(combo.right, sound.right);
    const RECT split = PlacedItem(IDC_GLOBAL_SPLIT_GROUP);
    EXPECT_EQ(split.left, output.left);
    EXPECT_EQ(split.top, output.top);
    EXPECT_EQ(split.right, output.right);
    EXPECT_EQ(split.bottom, output.bottom);
    // The cell area takes its width from the output group, but its top and height are fixed: from
    // 85 to 405 in client coordinates.
    const RECT cells = Placed(&m_dlg.TvWallCell());
    EXPECT_EQ(cells.left, output.left);
    EXPECT_EQ(cells.right, output.right);
    EXPECT_EQ(cells.top, 85);
    EXPECT_EQ(cells.bottom - cells.top, 320);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const RECT button = Placed(&m_dlg.SplitButton(i));
        // Buttons are 70 apart and 30 wide, which leaves gaps of 40; the last one, i = 5, starts
        // 350 to the right of the first.
        EXPECT_EQ(button.left, outStart.left + 70 * i);
        EXPECT_EQ(button.top, outStart.top - 5);
        EXPECT_EQ(button.right - button.left, 30);
        EXPECT_EQ(button.bottom - button.top, 26);
        EXPECT_TRUE(m_dlg.SplitButton(i).IsWindowVisible());
    }

    // Back on a kind the kind controls return.
    m_dlg.SelectKind(3);
    EXPECT_TRUE(m_dlg.GetDlgItem(IDC_GLOBAL_SOUND)->IsWindowVisible());
    EXPECT_FALSE(m_dlg.GetDlgItem(IDC_GLOBAL_TVWALL)->IsWindowVisible());
}

TEST_F(ProbeGlobalAlarmDlg, YesOnCloseHandsTheChangedPageToTheEngine)
{
    // The kind is already stored, so the change must update an existing entry; the close test that
    // answers No starts from an empty engine list instead.
    AlarmGlobalList stored(1);
    stored[0].alarmtype = 3;
    stored[0].popupLimit = 4;
    Open(false, stored);
    Tick(IDC_GLOBAL_RELATE, true);
    m_ui.QueueMessageBoxAnswer(IDYES);
    ClickItem(IDC_GLOBAL_EXIT);
    ASSERT_EQ(m_ui.MessageBoxes().size(), 1u);
    // Checked before the engine runs: answering Yes hands the list over and logs it during the
    // click itself, just as Save does.
    EXPECT_EQ(Stored(3).actions & 0x8, 0x8);
    const auto logs = Posted(1023);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_STREQ(logs[0].longText, "Modify global");
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    // The dialog is already hidden, but it still has to receive the engine's report, which clears
    // its changed state.
    RunEngine();
    m_context->m_msgWnd.DrainQueue();
    EXPECT_FALSE(m_dlg.IsChanged());
}

TEST_F(ProbeGlobalAlarmDlg, ShownWithItsCaptionAndHiddenControls)
{
    Open(false);
    CString caption;
    m_dlg.GetWindowText(caption);
    EXPECT_EQ(std::wstring(static_cast<LPCWSTR>(caption)), L"AlarmGlobal");
    // Hidden does not mean unused: other tests read the state of the video fix box, the map box
    // and the popup limit, so these controls must stay in the dialog template.
    for (int id : {IDC_GLOBAL_AUDITION, IDC_GLOBAL_SOUND_FIX, IDC_GLOBAL_VIDEO_FIX, IDC_GLOBAL_ASSIST_FIX,
                   IDC_GLOBAL_MAP, IDC_GLOBAL_POPUP_LIMIT, IDC_GLOBAL_OK})
        EXPECT_FALSE(m_dlg.GetDlgItem(id)->IsWindowVisible()) << id;
    for (int id : {IDC_GLOBAL_SAVE, IDC_GLOBAL_EXIT, IDC_GLOBAL_BROWSE, IDC_GLOBAL_SOUND})
        EXPECT_TRUE(m_dlg.GetDlgItem(id)->IsWindowVisible()) << id;
}

// The limit of five applies to typed characters, so the test sends keystrokes; text set by the
// program, as in the other tests, is not held back by an edit control's limit.
TEST_F(ProbeGlobalAlarmDlg, SecondsEditsTakeAtMostFiveCharacters)
{
    Open(false);
    Tick(IDC_GLOBAL_ASSIST, true);
    ChooseData(IDC_GLOBAL_ASSIST_TIME, 2);
    ASSERT_TRUE(Enabled(IDC_GLOBAL_ASSIST_SECONDS));
    kavo::test::TypeText(Item(IDC_GLOBAL_ASSIST_SECONDS), L"1234567");
    kavo::test::PumpEvents();
    EXPECT_EQ(TextOf(IDC_GLOBAL_ASSIST_SECONDS), L"12345");
    SaveAndSettle();
    // The length limit does not bound the value: 12345 still fits in five characters and is cut to
    // 10000 by the save.
    EXPECT_EQ(Stored(3).assistDuration, 10000);
    EXPECT_EQ(Stored(3).assistOptions & 0x3, 0x2);
    EXPECT_EQ(TextOf(IDC_GLOBAL_ASSIST_SECONDS), L"10000");
}

}  // namespace
}  // namespace alarmeditortest
