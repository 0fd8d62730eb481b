/*
 * Works the global alarm settings dialog through its controls and compares what the page shows
 * with what the engine stores. A case may first hand settings to the engine, then opens the
 * dialog, which takes its own copy in PrepareToShow, and ticks, chooses or types. A change reaches
 * the engine's list only once it has been saved and RunEngine has worked it off, so stored values
 * are read after that. Each tab shows one alarm kind in the same set of controls, while the
 * TV-wall page hides these and lays its own over their place.
 */
#include "alarm/engine/GlobalAlarmDlg.h"
#include "alarm/engine/tests/AlarmEditorsFixture.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/ComboBox.h"
#include "platform/win/TabCtrl.h"
#include "res/resource.h"
#include "tvwall/VmsChannelButton.h"

#include <string>
#include <vector>

namespace alarmeditortest {
namespace {

class GlobalAlarmDlgPage : public AlarmEditorsFixture
{
protected:
    // The window is destroyed first, while the engine and context of the base fixture still exist.
    void TearDown() override
    {
        m_dlg.DestroyWindow();
        AlarmEditorsFixture::TearDown();
    }
    // The bar's command: the engine's list copied in and the dialog shown.
    void Open()
    {
        ASSERT_TRUE(m_dlg.Create(CGlobalAlarmDlg::IDD, nullptr));
        m_dlg.PrepareToShow();
        m_dlg.ShowWindow(SW_SHOW);
    }
    HWND Item(int id) { return kavo::test::FindChildById(m_dlg.GetSafeHwnd(), id); }
    // Sends the dialog the notification a click would cause, without touching the button itself.
    // It therefore does not flip a check box, and it also reaches the handler of a button that is
    // hidden or disabled.
    void ClickItem(int id)
    {
        CWnd* control = m_dlg.GetDlgItem(id);
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(control->GetSafeHwnd()));
    }
    void Tick(int id, bool on)
    {
        // CheckDlgButton sends no notification, so the state is set first and the click reported
        // afterwards; the handler then finds the new state.
        m_dlg.CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
        ClickItem(id);
    }
    // Save, then the engine's saved report, which enables Save again.
    void SaveAndSettle()
    {
        ClickItem(IDC_GLOBAL_SAVE);
        // The engine has to work off the save before the queue is drained, since its report is
        // what the drain brings back to the dialog.
        RunEngine();
        m_context->m_msgWnd.DrainQueue();
    }
    CComboBox* Combo(int id) { return dynamic_cast<CComboBox*>(m_dlg.GetDlgItem(id)); }
    // Chooses by the item's data and not by its position. SetCurSel does not notify the parent, so
    // the selection change is sent by hand. If no item carries the data, the old selection stays
    // and the notification is sent all the same.
    void ChooseData(int id, int data)
    {
        CComboBox* combo = Combo(id);
        ASSERT_NE(combo, nullptr);
        for (int i = 0; i < combo->GetCount(); ++i)
            if (static_cast<int>(combo->GetItemData(i)) == data)
                combo->SetCurSel(i);
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(combo->GetSafeHwnd()));
    }
    int ChosenData(int id)
    {
        CComboBox* combo = Combo(id);
        const int chosen = combo->GetCurSel();
        // An empty selection gives -1, which none of the duration items uses as its data.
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
    std::wstring TabText(int index)
    {
        // The buffer starts zeroed, so an item that cannot be read gives an empty text.
        wchar_t text[64] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        Tabs()->GetItem(index, &item);
        return text;
    }
    void ClickTab(int index)
    {
        RECT rect{};
        ASSERT_TRUE(Tabs()->GetItemRect(index, &rect));
        // A mouse click in the middle of the tab is used because selecting a tab by code sends no
        // selection change, and the page would not follow.
        kavo::test::Click(Tabs()->GetSafeHwnd(), POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        kavo::test::PumpEvents();
    }
    // Returns a copy, since the pointer found leads into a list that ends with this call. A kind
    // the engine does not hold comes back as a default record.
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
        // GetWindowRect gives screen coordinates; after the conversion, places can be compared
        // wherever the dialog stands.
        m_dlg.ScreenToClient(&rect);
        return rect;
    }
    RECT PlacedItem(int id) { return Placed(m_dlg.GetDlgItem(id)); }

    CGlobalAlarmDlg m_dlg;
};

TEST_F(GlobalAlarmDlgPage, ClickedTabsSelectTheirKinds)
{
    Open();
    ASSERT_NE(Tabs(), nullptr);
    const std::vector<std::wstring> texts = {L"Detect", L"Cover", L"Lose", L"External", L"Host", L"Disconnect"};
    // At least six tabs are asked for, not exactly six, so further tabs may follow those of the
    // kinds.
    ASSERT_GE(Tabs()->GetItemCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(TabText(i), texts[i]) << i;
    EXPECT_EQ(m_dlg.GetKind(), 3);
    // The strip's tabs are not fixed-width: 65 x 39 gives them their height,
    // their texts their width, so every page's tab stays on the strip.
    RECT rect{};
    Tabs()->GetItemRect(0, &rect);
    EXPECT_EQ(rect.bottom - rect.top, 39);
    // The kind is not the tab's position plus one: tab 0 is kind 3, tab 2 is kind 1 and tab 4 is
    // kind 6.
    const int kinds[] = {3, 2, 1, 4, 6, 5};
    // The clicks run from the last tab to the first, because tab 0 is already selected on opening;
    // this way each click is a real change.
    for (int i = 5; i >= 0; --i) {
        ClickTab(i);
        EXPECT_EQ(m_dlg.GetKind(), kinds[i]) << i;
    }
}

// The operator who only looks through the pages and leaves with Exit is not
// asked to save; after a change on one of them he is, and Yes stores it.
TEST_F(GlobalAlarmDlgPage, ExitAsksToSaveOnlyAfterAChange)
{
    Open();
    for (int tab = 0; tab < 6; ++tab)
        ClickTab(tab);
    ClickTab(0);
    ClickItem(IDC_GLOBAL_EXIT);
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
    EXPECT_FALSE(m_dlg.IsWindowVisible());

    // Exit has only hidden the window, so the dialog is prepared and shown again without being
    // created anew.
    m_dlg.PrepareToShow();
    m_dlg.ShowWindow(SW_SHOW);
    ClickTab(1);
    Tick(IDC_GLOBAL_RELATE, true);
    // The page is left before Exit, so the change has to survive the switch and still be saved
    // from another tab.
    ClickTab(2);
    m_ui.QueueMessageBoxAnswer(IDYES);
    ClickItem(IDC_GLOBAL_EXIT);
    ASSERT_EQ(m_ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_ui.MessageBoxes()[0].text, CString(L"Do you save the contents?"));
    RunEngine();
    // Tab 1 holds kind 2, and 0x8 is the action bit of the box ticked there.
    EXPECT_EQ(Stored(2).actions & 0x8, 0x8) << "the cover page's change";
}

TEST_F(GlobalAlarmDlgPage, DurationChoicesAndTheEmptyPage)
{
    Open();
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
            // The data counts from 1 where the position counts from 0, so mode 2, the fixed
            // seconds, is the item at position 1.
            EXPECT_EQ(static_cast<int>(combo->GetItemData(i)), i + 1);
        }
        // With nothing stored, each of the three durations starts at mode 3, stopping after the
        // confirmation.
        EXPECT_EQ(ChosenData(id), 3);
    }
    EXPECT_EQ(TextOf(IDC_GLOBAL_POPUP_LIMIT), L"4");
    EXPECT_EQ(TextOf(IDC_GLOBAL_RECORD_MINUTES), L"1");
    EXPECT_EQ(TextOf(IDC_GLOBAL_SOUND_FILE), L"");
}

// The page shows a stored setting by its option bits: 0x2 the seconds with
// "Fix Second", 0x1 the item of the duration, neither "Stop after
// AlarmConfirm"; the file only with 0x10000.
TEST_F(GlobalAlarmDlgPage, StoredOptionBitsChooseTheDurationItemsAndTheFile)
{
    tagAlarmGlobal motion;
    motion.alarmtype = 3;
    motion.actions = 0x1 | 0x2 | 0x4 | 0x40;
    motion.soundOptions = 0x2;
    motion.soundDuration = 20;
    // The path is stored but bit 0x10000 is not set in the options, so the field has to stay empty
    // although there is a text to show.
    SetText(motion.soundFile, "/snd/kept.wav");
    motion.videoOptions = 0;
    // A duration is given although neither option bit is set: the page must go by the bits, show
    // mode 3 and leave the seconds empty.
    motion.videoDuration = 1;
    motion.assistOptions = 0x1;
    motion.assistDuration = 1;
    motion.recordOptions = 0x2;
    motion.recordMinutes = 4;
    motion.popupLimit = 6;
    m_engine->SetGlobalAlarmList({motion});
    Open();
    // Kind 3 is the page shown on opening, so the stored record is visible without a click on a
    // tab.
    ASSERT_EQ(m_dlg.GetKind(), 3);
    EXPECT_TRUE(m_dlg.IsDlgButtonChecked(IDC_GLOBAL_SOUND));
    EXPECT_EQ(TextOf(IDC_GLOBAL_SOUND_FILE), L"") << "no 0x10000: no file shown";
    EXPECT_EQ(ChosenData(IDC_GLOBAL_SOUND_TIME), 2);
    EXPECT_EQ(TextOf(IDC_GLOBAL_SOUND_SECONDS), L"20");
    EXPECT_TRUE(m_dlg.IsDlgButtonChecked(IDC_GLOBAL_SOUND_FIX));
    EXPECT_EQ(ChosenData(IDC_GLOBAL_VIDEO_TIME), 3) << "neither bit reads as mode 3";
    EXPECT_EQ(TextOf(IDC_GLOBAL_VIDEO_SECONDS), L"");
    EXPECT_EQ(ChosenData(IDC_GLOBAL_ASSIST_TIME), 1);
    EXPECT_FALSE(m_dlg.IsDlgButtonChecked(IDC_GLOBAL_ASSIST_FIX));
    EXPECT_TRUE(m_dlg.IsDlgButtonChecked(IDC_GLOBAL_RECORD));
    EXPECT_EQ(TextOf(IDC_GLOBAL_RECORD_MINUTES), L"4");
    EXPECT_EQ(TextOf(IDC_GLOBAL_POPUP_LIMIT), L"6");
}

// A save stores no recording length for a kind without recording (0, as the
// file keeps it), and the greyed field keeps showing the length a tick starts
// from, before the save, after it and when the dialog opens again; a kind
// that records stores and shows its own length.
TEST_F(GlobalAlarmDlgPage, TheRecordingLengthFieldShowsWhatATickRecordsAfterEverySave)
{
    // The rows run one after another in the same dialog. After 3 minutes have been saved,
    // switching recording off stores 0 and brings the field back to 1, not to the earlier 3. A
    // typed 9 is cut to 5, and the field then shows the 5.
    const struct
    {
        bool record;
        const wchar_t* typed;
        int stored;
        const wchar_t* shown;
    } cases[] = {{false, nullptr, 0, L"1"}, {true, L"3", 3, L"3"}, {false, nullptr, 0, L"1"}, {true, L"9", 5, L"5"}};
    Open();
    EXPECT_EQ(TextOf(IDC_GLOBAL_RECORD_MINUTES), L"1") << "before any save";
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.record << " " << (c.typed ? c.typed : L"-"));
        Tick(IDC_GLOBAL_RECORD, c.record);
        // A row without a typed text leaves the field as the tick has set it.
        if (c.typed)
            m_dlg.SetDlgItemText(IDC_GLOBAL_RECORD_MINUTES, c.typed);
        SaveAndSettle();
        EXPECT_EQ((Stored(3).actions & 0x40) != 0, c.record) << "recording on (bit 0x40)";
        EXPECT_EQ(Stored(3).recordMinutes, c.stored);
        EXPECT_EQ(TextOf(IDC_GLOBAL_RECORD_MINUTES), c.shown);
        // The save has been completed, so Exit has nothing to ask and no answer is queued. Opening
        // again then shows what a fresh copy from the engine looks like.
        ClickItem(IDC_GLOBAL_EXIT);
        m_dlg.PrepareToShow();
        m_dlg.ShowWindow(SW_SHOW);
        EXPECT_EQ(TextOf(IDC_GLOBAL_RECORD_MINUTES), c.shown) << "opened again";
        EXPECT_EQ(Enabled(IDC_GLOBAL_RECORD_MINUTES), c.record);
    }
}

// The TV-wall page shows the stored TV-wall setting: its screen comes up
// marked with its split, and saving untouched keeps it as it was.
TEST_F(GlobalAlarmDlgPage, TheTvWallPageMarksTheStoredScreensWithTheirSplits)
{
    tagAlarmGlobal tv;
    tv.alarmtype = kGlobalTvWallKind;
    tagAlarmTvScreen screen{};
    screen.devid = 9001;
    screen.chlindex = 1;
    screen.wndnum = 16;
    tv.screens.push_back(screen);
    m_engine->SetGlobalAlarmList({tv});
    Open();
    // The cell gets its walls before the page is selected, so the stored screen can be matched to
    // one of their buttons.
    m_dlg.TvWallCell().SetScreenMap(EditorWalls(), "http://vms/a", "http://vms/b");
    m_dlg.SelectKind(kGlobalTvWallKind);
    Deliver();
    CAlarmTvWnd& cell = m_dlg.TvWallCell();
    ASSERT_EQ(cell.GetShownWall(), 1);
    // The key joins the device id and the channel index, so 9001 and 1 give "9001|1"; its value is
    // the number of windows.
    EXPECT_EQ(cell.SplitMap().at("9001|1"), 16);
    CVmsChannelButton* marked = cell.GetScreenMap().at(1).screens.at(2).button;
    ASSERT_NE(marked, nullptr);
    EXPECT_TRUE(marked->IsSelected());
    // The neighbouring screen of the same wall must stay unmarked, or marking every button would
    // pass as well.
    EXPECT_FALSE(cell.GetScreenMap().at(1).screens.at(1).button->IsSelected());
    SaveAndSettle();
    ASSERT_EQ(Stored(kGlobalTvWallKind).screens.size(), 1u);
    EXPECT_EQ(Stored(kGlobalTvWallKind).screens[0].wndnum, 16);
}

TEST_F(GlobalAlarmDlgPage, AnUnknownWallIsRefused)
{
    Open();
    m_dlg.SelectTvWall(4321);
    const auto boxes = m_ui.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(std::wstring(static_cast<LPCWSTR>(boxes[0].text)), L"The TvWall is not exists!");
    EXPECT_EQ(std::wstring(static_cast<LPCWSTR>(boxes[0].caption)), L"System Prompt");
    // The icon is compared with the full value because it has two bits: a question icon (0x20)
    // masked with 0x30 would also leave something other than zero.
    EXPECT_EQ(boxes[0].type & MB_ICONEXCLAMATION, static_cast<UINT>(MB_ICONEXCLAMATION));
}

TEST_F(GlobalAlarmDlgPage, SplitButtonsFollowTheScreensWindowCount)
{
    Open();
    // The six buttons switch together: a count that is one of the splits enables all of them,
    // while 7 and 0 disable all.
    const std::pair<int, bool> cases[] = {{1, true}, {36, true}, {64, true}, {100, true}, {7, false}, {0, false}};
    for (const auto& [windows, enabled] : cases) {
        SCOPED_TRACE(windows);
        m_dlg.SetSplitButtons(windows);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(m_dlg.SplitButton(i).IsWindowEnabled() != FALSE, enabled) << i;
    }
    // The ids run on without a gap from 4744, so the last button has 4749.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m_dlg.SplitButton(i).GetDlgCtrlID(), 4744 + i);
}

TEST_F(GlobalAlarmDlgPage, TvWallPageLaysItsControlsOverTheKindArea)
{
    Open();
    // The places are taken before the page changes; the TV-wall controls are then measured against
    // the kind controls they cover.
    const RECT sound = PlacedItem(IDC_GLOBAL_SOUND_GROUP);
    const RECT output = PlacedItem(IDC_GLOBAL_OUT_GROUP);
    const RECT outStart = PlacedItem(IDC_GLOBAL_OUT_START);
    const RECT labelBefore = PlacedItem(IDC_GLOBAL_TVWALL_LABEL);
    m_dlg.SelectKind(kGlobalTvWallKind);
    // The TV-wall page is not an alarm kind, so GetKind returns -1 while it is shown.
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
    // The label moves to the sound group's corner but keeps the size it had before.
    EXPECT_EQ(label.right - label.left, labelBefore.right - labelBefore.left);
    EXPECT_EQ(label.bottom - label.top, labelBefore.bottom - labelBefore.top);
    const RECT combo = PlacedItem(IDC_GLOBAL_TVWALL);
    // The combo box starts 60 to the right of the label's left edge, 4 higher than the label, and
    // reaches to the right edge of the sound group.
    EXPECT_EQ(combo.left, sound.left + 60);
    EXPECT_EQ(combo.top, sound.top - 4);
    EXPECT_EQ(combo.right, sound.right);
    const RECT split = PlacedItem(IDC_GLOBAL_SPLIT_GROUP);
    EXPECT_EQ(split.left, output.left);
    EXPECT_EQ(split.top, output.top);
    EXPECT_EQ(split.right, output.right);
    EXPECT_EQ(split.bottom, output.bottom);
    const RECT cells = Placed(&m_dlg.TvWallCell());
    EXPECT_EQ(cells.left, output.left);
    EXPECT_EQ(cells.right, output.right);
    // The cell takes its left and right edges from the output group, but its top and height are
    // fixed: from 85 down to 405.
    EXPECT_EQ(cells.top, 85);
    EXPECT_EQ(cells.bottom - cells.top, 320);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const RECT button = Placed(&m_dlg.SplitButton(i));
        // The buttons stand 70 apart, so with a width of 31 there is a gap of 39 between them, and
        // the last one starts 350 to the right of the first.
        EXPECT_EQ(button.left, outStart.left + 70 * i);
        EXPECT_EQ(button.top, outStart.top - 5);
        // The split pictures' own size, so a split keeps its middle lines.
        EXPECT_EQ(button.right - button.left, 31);
        EXPECT_EQ(button.bottom - button.top, 27);
        EXPECT_TRUE(m_dlg.SplitButton(i).IsWindowVisible());
    }

    // Back on a kind the kind controls return.
    m_dlg.SelectKind(3);
    EXPECT_TRUE(m_dlg.GetDlgItem(IDC_GLOBAL_SOUND)->IsWindowVisible());
    EXPECT_FALSE(m_dlg.GetDlgItem(IDC_GLOBAL_TVWALL)->IsWindowVisible());
}

TEST_F(GlobalAlarmDlgPage, OpensWithItsCaptionAndTheUnusedControlsHidden)
{
    Open();
    CString caption;
    m_dlg.GetWindowText(caption);
    EXPECT_EQ(std::wstring(static_cast<LPCWSTR>(caption)), L"AlarmGlobal");
    // Hidden does not mean unused: the popup limit and the fixed-time boxes still carry the
    // setting's values, which other tests read from them.
    for (int id : {IDC_GLOBAL_AUDITION, IDC_GLOBAL_SOUND_FIX, IDC_GLOBAL_VIDEO_FIX, IDC_GLOBAL_ASSIST_FIX,
                   IDC_GLOBAL_MAP, IDC_GLOBAL_POPUP_LIMIT, IDC_GLOBAL_OK})
        EXPECT_FALSE(m_dlg.GetDlgItem(id)->IsWindowVisible()) << id;
    for (int id : {IDC_GLOBAL_SAVE, IDC_GLOBAL_EXIT, IDC_GLOBAL_BROWSE, IDC_GLOBAL_SOUND})
        EXPECT_TRUE(m_dlg.GetDlgItem(id)->IsWindowVisible()) << id;
}

TEST_F(GlobalAlarmDlgPage, SecondsEditsTakeAtMostFiveCharacters)
{
    Open();
    Tick(IDC_GLOBAL_ASSIST, true);
    // Mode 2 is the choice that opens the seconds field; in a disabled field the typing below
    // would have no effect.
    ChooseData(IDC_GLOBAL_ASSIST_TIME, 2);
    ASSERT_TRUE(Enabled(IDC_GLOBAL_ASSIST_SECONDS));
    // The text is typed as key input because an edit's length limit holds for the keyboard and not
    // for text set by code.
    kavo::test::TypeText(Item(IDC_GLOBAL_ASSIST_SECONDS), L"1234567");
    kavo::test::PumpEvents();
    EXPECT_EQ(TextOf(IDC_GLOBAL_ASSIST_SECONDS), L"12345");
    SaveAndSettle();
    // Two limits apply in turn: the field keeps five of the seven characters, 12345, and the save
    // then lowers this to 10000 and writes the result back into the field.
    EXPECT_EQ(Stored(3).assistDuration, 10000);
    // Of the two duration bits only 0x2, the fixed seconds, may be set.
    EXPECT_EQ(Stored(3).assistOptions & 0x3, 0x2);
    EXPECT_EQ(TextOf(IDC_GLOBAL_ASSIST_SECONDS), L"10000");
}

}  // namespace
}  // namespace alarmeditortest
