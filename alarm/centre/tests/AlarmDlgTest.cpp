// The alarm centre window: what its initialisation builds, where a pop-up
// puts it, how device alarms arriving through the event routing become rows
// and blinking cells, the filter buttons, closing, confirming the selected
// rows and sorting by the column headers.

#include "alarm/centre/tests/AlarmCentreFixture.h"
#include "organisation/tests/TreeTestWorld.h"

#include "testsupport/ShippedLanguage.h"

#include "platform/win/CommCtrl.h"
#include "platform/win/Dc.h"
#include "platform/testing/Pump.h"
#include "platform/win/Menu.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace alarmcentretest {
namespace {

using namespace kavo::test;

// Exercises the alarm centre dialog from outside and inside: alarms go in through the fixture's
// Deliver, clicks and commands go in as window messages, and the tests then read the dialog's
// members and controls. The dialog exists but is hidden when a test body starts, so a test that
// needs rows calls Show first; alarms delivered before that are only stored. Raised alarms pass
// into the stored alarms, the row list and the blinking cells, and an end touches the blinking
// cells alone. Timers move only when a test advances them, and posted work finishes only when
// events are pumped.
class AlarmDlgTest : public AlarmCentreFixture
{
protected:
    // Right 10 is the one PopUpWindow asks for: with the rights cleared the window stays hidden,
    // and with 10 back it shows. Setting it in the constructor puts it in place before SetUp runs.
    AlarmDlgTest() { m_app.rights = {10}; }

    // Shows the window without going through PopUpWindow, so the rights check plays no part.
    // ResetView also makes rows from alarms stored while the window was hidden, which is why an
    // alarm delivered earlier is listed afterwards.
    void Show()
    {
        // As the bottom bar opens it: reset, then placed at its design size.
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    // Adds to the selection instead of replacing it: the mask covers the selected bit alone, and
    // rows not named keep whatever state they had.
    void Select(std::initializer_list<int> items)
    {
        for (int item : items)
            m_dlg.m_alarmList.SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
    }
    // Matches a part of the description, so a test can name just the kind or the device. Find
    // returns a position, and 0 is a match at the very start, hence the comparison with >= 0.
    bool IsRowShown(const CString& part)
    {
        for (const CString& row : Descriptions())
            if (row.Find(part) >= 0)
                return true;
        return false;
    }

    // The logged-in user, who may open the alarm centre.
    CTreeTestApp m_app;
};

TEST_F(AlarmDlgTest, InitialisationBuildsColumnsMenusAndButtons)
{
    // The dialog must be registered in the context under its slot, or other windows could not find
    // it there.
    EXPECT_EQ(m_context->GetWindow(SLOT_ALARM), &m_dlg);
    EXPECT_FALSE(m_dlg.IsWindowVisible()) << "created hidden";
    // A heading or status word wider than its column widens it, so the
    // widths are at least those drawn.
    struct Column
    {
        CListCtrl* list;
        int index;
        const wchar_t* title;
        int width;
    };
    // In the device grid the channel columns follow two fixed ones, so the column at index n is
    // titled n - 1: index 2 reads "1", index 17 reads "16", index 33 reads "32". The expected
    // width steps from 30 to 40 after channel 16, so both sides of the step are sampled.
    const Column columns[] = {
        {&m_dlg.m_alarmList, 0, L"NO.", 40},        {&m_dlg.m_alarmList, 1, L"flag", 40},
        {&m_dlg.m_alarmList, 2, L"time", 140},      {&m_dlg.m_alarmList, 3, L"Status", 60},
        {&m_dlg.m_alarmList, 4, L"Event Description", 420},
        {&m_dlg.m_taskList, 0, L"AlarmArea", 140},  {&m_dlg.m_taskList, 1, L"Show", 50},
        {&m_dlg.m_taskList, 2, L"AlarmArm", 50},    {&m_dlg.m_deviceGrid, 0, L"Devicelist", 90},
        {&m_dlg.m_deviceGrid, 1, L"Type", 130},     {&m_dlg.m_deviceGrid, 2, L"1", 30},
        {&m_dlg.m_deviceGrid, 17, L"16", 30},       {&m_dlg.m_deviceGrid, 18, L"17", 40},
        {&m_dlg.m_deviceGrid, 33, L"32", 40},
    };
    for (const Column& column : columns) {
        LVCOLUMN info{};
        wchar_t text[64] = {};
        // GetColumn fills only what the mask asks for, and it needs the caller's buffer and its
        // size to return the title.
        info.mask = LVCF_TEXT;
        info.pszText = text;
        info.cchTextMax = 64;
        ASSERT_TRUE(column.list->GetColumn(column.index, &info)) << CStringA(column.title).GetString();
        EXPECT_STREQ(text, column.title);
        EXPECT_GE(column.list->GetColumnWidth(column.index), column.width) << CStringA(column.title).GetString();
    }
    // These columns are held to their exact widths, unlike the lower bound in the loop, so a
    // column that grew without need is noticed.
    EXPECT_EQ(m_dlg.m_alarmList.GetColumnWidth(4), 420);
    EXPECT_EQ(m_dlg.m_deviceGrid.GetColumnWidth(2), 30) << "column \"1\"";
    EXPECT_EQ(m_dlg.m_deviceGrid.GetColumnWidth(33), 40) << "column \"32\"";
    // Two fixed columns and 32 channels make 34.
    EXPECT_EQ(m_dlg.m_deviceGrid.GetHeaderCtrl()->GetItemCount(), 34);
    EXPECT_NE(m_dlg.m_alarmList.GetExtendedStyle() & LVS_EX_FULLROWSELECT, 0u);
    EXPECT_EQ(m_dlg.m_imageList.GetImageCount(), 24);

    CString item;
    m_dlg.m_menuFile.GetMenuString(0, item, MF_BYPOSITION);
    EXPECT_EQ(item, CString(L"AlarmOK"));
    // The same id is the answer chosen in the context menu test, so the menu entry and the command
    // that confirms must stay in step.
    EXPECT_EQ(m_dlg.m_menuFile.GetMenuItemID(0), 10014u);

    // The switch is looked up among the grid's children, not the dialog's, since it is parented to
    // the grid.
    EXPECT_FALSE(IsVisible(FindChildById(m_dlg.m_deviceGrid.GetSafeHwnd(), 1181))) << "floating arm switch";
    EXPECT_FALSE(IsVisible(FindChildById(m_dlg.GetSafeHwnd(), 4711))) << "SendCDS";
    EXPECT_FALSE(IsEnabled(FindChildById(m_dlg.GetSafeHwnd(), 5073))) << "iDmsDev";
    EXPECT_EQ(FindChildById(m_dlg.GetSafeHwnd(), 1200), HWND()) << "row 30 is never made";
    EXPECT_EQ(m_dlg.ButtonOfId(1108)->m_strCaption, CString(L"AlarmOK"));
    EXPECT_EQ(m_dlg.m_btnShowSwitch.GetToolTipText(), CString(L"Show Switch"));
}

TEST_F(AlarmDlgTest, MenusAreRetitledByPosition)
{
    // Reads a popup's captions in position order. A null popup gives an empty list, so a missing
    // submenu shows up as a failed comparison and not as a crash.
    auto texts = [](CMenu* popup) {
        std::vector<CString> found;
        for (int position = 0; popup && position < popup->GetMenuItemCount(); ++position) {
            CString text;
            popup->GetMenuString(position, text, MF_BYPOSITION);
            found.push_back(text);
        }
        return found;
    };
    using Texts = std::vector<CString>;
    EXPECT_EQ(texts(m_dlg.m_gridMenu.GetSubMenu(0)), (Texts{L"SaveToConfig", L"Order"}));
    // The entry at position 1, "Order", is itself a popup, so its three choices are reached by a
    // second GetSubMenu.
    EXPECT_EQ(texts(m_dlg.m_gridMenu.GetSubMenu(0)->GetSubMenu(1)), (Texts{L"ByTree", L"ByName", L"ByState"}));
    EXPECT_EQ(texts(m_dlg.m_gridMenu.GetSubMenu(1)), (Texts{L"RelatePre", L"Linkage", L"ConfigRelate"}))
        << "\"Defend\" reads \"Linkage\"";
    // Retitling by position must change the caption only. Commands are routed by id, so an entry
    // that lost its id would no longer reach its handler.
    EXPECT_EQ(m_dlg.m_gridMenu.GetSubMenu(1)->GetMenuItemID(1), 32828u) << "items keep their ids";
    EXPECT_EQ(texts(m_dlg.m_gridMenu.GetSubMenu(4)), (Texts{L"Linkage"}));
    EXPECT_EQ(texts(m_dlg.m_hostMenu.GetSubMenu(0)), (Texts{L"RelatePre", L"Linkage", L"ClearHost", L"ConfigRelate"}));
    EXPECT_EQ(texts(m_dlg.m_idmsMenu.GetSubMenu(0)).size(), 6u);
    EXPECT_EQ(m_dlg.m_videoMenu.GetSubMenu(0)->GetMenuItemCount(), 4);
}

TEST_F(AlarmDlgTest, DeviceGridTipIsMadeOnceWithoutDelay)
{
    CAlarmDevInfoListCtrl& grid = m_dlg.m_deviceGrid;
    // The first call creates the tip window and later calls only change its text. Comparing the
    // handle before and after the second call tells reuse from creating a new window each time.
    grid.ShowCellTip(L"first");
    ASSERT_TRUE(grid.m_toolTip.GetSafeHwnd());
    const HWND tip = grid.m_toolTip.GetSafeHwnd();
    EXPECT_EQ(grid.m_toolTip.GetDelayTime(TTDT_INITIAL), 0);
    grid.ShowCellTip(L"second");
    EXPECT_EQ(grid.m_toolTip.GetSafeHwnd(), tip);
    CString text;
    grid.m_toolTip.GetText(text, &grid);
    EXPECT_EQ(text, CString(L"second"));
    // Moving the pointer to a point with no row must clear the text left by the previous call, or
    // the old tip would hang over empty space.
    MouseMove(grid.GetSafeHwnd(), POINT{100, 300});
    grid.m_toolTip.GetText(text, &grid);
    EXPECT_EQ(text, CString()) << "below the last row";
}

TEST_F(AlarmDlgTest, TheGridTipNamesTheCellUnderThePointer)
{
    Show();
    CAlarmDevInfoListCtrl& grid = m_dlg.m_deviceGrid;
    // Row 5 is the highest row used below, so the grid must hold at least six rows before any cell
    // rectangle is asked for.
    ASSERT_GT(grid.GetItemCount(), 5);
    // Moves the pointer to the centre of a cell and returns the tip text the grid then holds.
    // LVIR_LABEL matters for column 0: with LVIR_BOUNDS the list view returns the whole row there,
    // and its centre would fall in some other column.
    const auto tipOver = [&grid](int item, int column) {
        CRect cell;
        grid.GetSubItemRect(item, column, LVIR_LABEL, cell);
        MouseMove(grid.GetSafeHwnd(), POINT{cell.CenterPoint().x, cell.CenterPoint().y});
        CString text;
        grid.m_toolTip.GetText(text, &grid);
        return text;
    };
    // Yard DVR's video-loss row, channel 2 (column 3), then its name cell.
    EXPECT_EQ(tipOver(5, 3), CString(L"Gate 2"));
    // The tip must agree with the dialog's own GetCellTipText, so the grid is shown to ask for the
    // same item and column that lie under the pointer.
    EXPECT_EQ(tipOver(5, 3), m_dlg.GetCellTipText(5, 3));
    EXPECT_EQ(tipOver(4, 0), m_dlg.GetCellTipText(4, 0));
}

// The detail text stands on its own grey, the "DeviceInfo" label on a darker
// one, both in white; any other label draws no background of its own.
TEST_F(AlarmDlgTest, DetailTextAndDeviceLabelTakeTheirBrushesInWhite)
{
    Show();
    // The brush colour is compared only where hasBrush is set; the third case carries 0 as a
    // filler.
    struct Case
    {
        UINT id;
        bool hasBrush;
        COLORREF brush;
    };
    const Case cases[] = {
        {CAlarmDlg::kDetailTextId, true, RGB(52, 52, 52)},
        {CAlarmDlg::kDeviceLabelId, true, RGB(27, 27, 27)},
        {1086, false, 0}, // "ListInfo"
    };
    for (const Case& c : cases) {
        CWnd* control = m_dlg.GetDlgItem(c.id);
        ASSERT_NE(control, nullptr) << c.id;
        // Full blocks show the text colour.
        control->SetWindowText(L"\u2588\u2588");
        const CGrabbedImage image = Grab(control->GetSafeHwnd());
        // Samples the middle of the control three pixels above its bottom edge, below the text, so
        // the pixel is background and not part of a glyph.
        const COLORREF empty = image.Pixel(image.width / 2, image.height - 3);
        // A label without a brush of its own has no fixed colour to compare with, so it is only
        // required to differ from both greys.
        if (c.hasBrush)
            EXPECT_EQ(empty, c.brush) << c.id;
        else
            EXPECT_TRUE(empty != RGB(52, 52, 52) && empty != RGB(27, 27, 27)) << c.id;
        // An exact search for pure white works because the full blocks give solid areas; thin
        // letters might leave only smoothed, greyish pixels.
        EXPECT_NE(std::find(image.pixels.begin(), image.pixels.end(), RGB(255, 255, 255)), image.pixels.end())
            << c.id << " white text";
    }
}

// The four group captions along the top strip (Alarm Config, Linkage Config,
// View, Config Management) lie flat on the strip: no box that reads as a
// button, and a press on one changes nothing.
TEST_F(AlarmDlgTest, TheGroupCaptionsLieFlatOnTheStrip)
{
    Show();
    // Each caption is compared with itself: one pixel inside gives the face colour, and its
    // corners and left edge must match it. No colour is written into the test, so a changed strip
    // colour does not break it.
    for (const UINT id : {1182u, 1183u, 1184u, 1185u}) {
        CWnd* caption = m_dlg.GetDlgItem(id);
        ASSERT_NE(caption, nullptr) << id;
        const CGrabbedImage image = Grab(caption->GetSafeHwnd());
        // The inner sample is at x = 3, so the caption must be wide enough for that point to lie
        // clear of both side edges.
        ASSERT_GT(image.width, 8) << id;
        const COLORREF face = image.Pixel(3, image.height / 2);
        for (const POINT corner : {POINT{0, 0}, POINT{image.width - 1, 0}, POINT{0, image.height - 1},
                                   POINT{image.width - 1, image.height - 1}, POINT{0, image.height / 2}})
            EXPECT_EQ(image.Pixel(corner.x, corner.y), face) << id << ": a box's edge at " << corner.x << ","
                                                              << corner.y;
        EXPECT_NE(std::find(image.pixels.begin(), image.pixels.end(), RGB(255, 255, 255)), image.pixels.end())
            << id << ": its words in white";
        // The picture is taken while the button is still held down, since a pressed look would be
        // gone after the release. Release then ends the press before the next caption is tried.
        Press(caption->GetSafeHwnd());
        EXPECT_EQ(Grab(caption->GetSafeHwnd()).pixels, image.pixels) << id << ": pressed";
        Release(caption->GetSafeHwnd());
    }
}

// The eight kind filters read as one row of tabs: every caption is drawn in
// one size, the largest in which the widest caption still fits.
TEST_F(AlarmDlgTest, TheFilterTabsShareOneCaptionSize)
{
    Show();
    CClientDC dc(&m_dlg);
    // A set keeps each height once, so a size of 1 afterwards means that all eight buttons agree.
    std::set<int> sizes;
    // Starts above any plausible caption height so that the first button's own fit replaces it in
    // std::min.
    int widestNeeds = 1000;
    for (const UINT id : {1173u, 1180u, 1174u, 1177u, 1175u, 1176u, 1179u, 1178u}) {
        auto* button = dynamic_cast<CxSkinButton*>(m_dlg.GetDlgItem(id));
        ASSERT_NE(button, nullptr) << id;
        sizes.insert(button->FittedCaptionHeight(&dc));
        // Lifts the shared cap for one measurement to learn which height this caption would take
        // alone, then puts the cap back. The smallest of these heights belongs to the caption that
        // is hardest to fit, and the shared size must equal it: smaller would waste room, larger
        // would cut that caption.
        const int cap = std::exchange(button->m_nCaptionHeightCap, 0);
        widestNeeds = std::min(widestNeeds, button->FittedCaptionHeight(&dc));
        button->m_nCaptionHeightCap = cap;
    }
    EXPECT_EQ(sizes.size(), 1u) << "smallest " << *sizes.begin() << ", largest " << *sizes.rbegin();
    EXPECT_EQ(*sizes.begin(), widestNeeds) << "no smaller than the widest caption needs";
}

TEST_F(AlarmDlgTest, PopUpCoversThePanelOnceAndShowsWithoutActivation)
{
    // The refused pop-up comes first, while the window has never been shown, so a wrong show
    // cannot be hidden by an earlier right one.
    m_app.rights.clear();
    m_dlg.PopUpWindow();
    ASSERT_FALSE(m_dlg.IsWindowVisible()) << "not for a user without the alarm centre's right";
    EXPECT_FALSE(m_dlg.m_isShown);
    m_app.rights = {10};
    m_dlg.PopUpWindow();
    ASSERT_TRUE(m_dlg.IsWindowVisible());
    EXPECT_TRUE(m_dlg.m_isShown);
    EXPECT_TRUE(m_dlg.m_isPoppedUp);
    CRect first;
    m_dlg.GetWindowRect(&first);
    EXPECT_EQ(first, CRect(0, 0, 1024, 768)) << "no alarm monitor and no panel";

    // Position and filter are moved away from their defaults before the second pop-up. If
    // PopUpWindow placed or reset a window already shown, it would return to (0, 0) or to filter
    // 0.
    m_dlg.SetWindowPos(nullptr, 40, 30, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE);
    m_dlg.FilterAlarmList(3);
    m_dlg.PopUpWindow();
    CRect second;
    m_dlg.GetWindowRect(&second);
    EXPECT_EQ(second.TopLeft(), CPoint(40, 30)) << "a shown window stays where it is";
    EXPECT_EQ(m_dlg.m_alarmFilter, 3) << "and keeps its view";
}

TEST_F(AlarmDlgTest, RaisedAlarmAddsATopRowAndABlinkingCellTheEndRemovesIt)
{
    Show();
    // Deliver takes the device id, the channel counted from 0, the alarm type and the state, 1 for
    // raised and 2 for ended. Channel 1 of D1 is therefore "Gate 2", and type 3 is motion.
    Deliver("D1", 1, 3, 1);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 1);
    EXPECT_EQ(m_dlg.m_alarmList.GetItemText(0, 0), CString(L"1"));
    EXPECT_EQ(m_dlg.m_alarmList.GetItemText(0, 3), CString(L"NoAlarmConfirm"));
    EXPECT_EQ(m_dlg.m_alarmList.GetItemText(0, 4),
              CString(L"Alarm(Motion Detect)! Histology: HQ, Device: Yard DVR, Channel: Gate 2"));
    // A row is tied to its record by its item data, not by its index. New rows go in on top and
    // shift the others down, so an index would soon point at another alarm.
    const auto* record = m_dlg.m_alarmList.FindRowRecord(static_cast<int>(m_dlg.m_alarmList.GetItemData(0)));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->text[4], 0x00E8E8u);
    ASSERT_EQ(m_dlg.m_blinkCells.size(), 1u);
    EXPECT_EQ(m_dlg.m_blinkCells.front().cellClass, 3);

    // A second alarm of another type on the same channel gets its own row, stored entry and count;
    // it does not replace the first.
    Deliver("D1", 1, 1, 1);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 2);
    EXPECT_EQ(m_dlg.m_alarmList.GetItemText(0, 0), CString(L"2")) << "the newest row is on top";
    EXPECT_EQ(m_dlg.m_alarms.size(), 2u);
    EXPECT_EQ(m_dlg.m_deviceAlarmCount, 2);

    // The phase is compared with its earlier value, not with a fixed number, so the test does not
    // depend on where the blinking happened to stand.
    const int phase = m_dlg.m_blinkPhase;
    m_timers.Advance(500);
    EXPECT_NE(m_dlg.m_blinkPhase, phase) << "timer 1 blinks";

    // Both alarms must end before the timer may stop. The ends empty the blinking cells but leave
    // rows and stored alarms, which go only when they are confirmed.
    Deliver("D1", 1, 3, 2);
    Deliver("D1", 1, 1, 2);
    EXPECT_TRUE(m_dlg.m_blinkCells.empty());
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), 2) << "an end adds no row";
    EXPECT_EQ(m_dlg.m_alarms.size(), 2u);
    const int stopped = m_dlg.m_blinkPhase;
    // Three times the step that changed the phase above, so a timer still running would have had
    // several chances to fire.
    m_timers.Advance(1500);
    EXPECT_EQ(m_dlg.m_blinkPhase, stopped) << "timer 1 stopped with the last entry";
}

TEST_F(AlarmDlgTest, SourcesGiveTheirBlinkClassesAndDisconnectionsNeverBlink)
{
    Show();
    // Four sources in turn: motion on the camera C9 gives class 2, the recorder's input class 4,
    // and the host's zone class 5. The disconnection, sent with channel -1, gives a row but no
    // cell, so four alarms leave three cells.
    Deliver("C9", 0, 3, 1);
    Deliver("D1", 1, 2, 1);
    // The last two arguments are the source class and the zone flag. Class 2 marks an alarm host;
    // without it the same type 2 would be read as a recorder's input.
    Deliver("H1", 1, 2, 1, 2, 0);
    Deliver("D1", -1, 7, 1);
    std::vector<int> classes;
    for (const tagAlarmBmp& cell : m_dlg.m_blinkCells)
        classes.push_back(cell.cellClass);
    EXPECT_EQ(classes, (std::vector<int>{2, 4, 5}));
    EXPECT_TRUE(IsRowShown(L"Alarm(HostAlarm)! Histology: HQ, Device: Vault host, Channel: Zone A"));
    EXPECT_TRUE(IsRowShown(L"Alarm(OuterAlarm)! Histology: HQ, Device: Yard DVR, Channel: Door"));
    // A camera that stands alone has no separate channel name, so its own name appears in both
    // places.
    EXPECT_TRUE(IsRowShown(L"Device: Lobby cam, Channel: Lobby cam"));
    EXPECT_EQ(m_dlg.m_alarms.size(), 4u);
    Deliver("D1", -1, 7, 2);
    EXPECT_EQ(m_dlg.m_blinkCells.size(), 3u) << "a disconnection's end removes nothing";
}

TEST_F(AlarmDlgTest, HiddenWindowStoresAlarmsAndTheNextResetShowsThem)
{
    // No Show yet: the alarm has to be stored without a row, and ResetView inside Show then makes
    // the row from the stored entry.
    Deliver("D1", 0, 1, 1);
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), 0);
    EXPECT_EQ(m_dlg.m_alarms.size(), 1u);
    Show();
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), 1);
}

TEST_F(AlarmDlgTest, AlarmOfAVanishedSourceLeavesAtTheNextRebuild)
{
    Show();
    Deliver("D1", 0, 1, 1);
    // No device of the test tree has the id "XX", so no description can be made for it. The alarm
    // must then be dropped from the stored alarms and from the count too, or the totals would
    // exceed what the operator can see and confirm.
    Deliver("XX", 0, 1, 1);
    EXPECT_EQ(m_dlg.m_alarms.size(), 1u) << "a row that cannot be made is not kept";
    EXPECT_EQ(m_dlg.m_deviceAlarmCount, 1);
}

TEST_F(AlarmDlgTest, FilterButtonsNarrowAndRestoreTheList)
{
    Show();
    Deliver("D1", 0, 1, 1);
    Deliver("D1", 1, 3, 1);
    Deliver("H1", 1, 2, 1, 2, 0);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 3);
    struct Press
    {
        UINT button;
        int rows;
    };
    // External (1176) and Disconnect (1178) have no alarm of their kind here.
    for (const Press press : {Press{1175, 1}, Press{1174, 1}, Press{1179, 1}, Press{1177, 0}, Press{1180, 0},
                              Press{1176, 0}, Press{1178, 0}, Press{1173, 3}}) {
        Click(FindChildById(m_dlg.GetSafeHwnd(), press.button));
        EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), press.rows) << "button " << press.button;
        EXPECT_TRUE(m_dlg.ButtonOfId(press.button)->m_bChecked) << "button " << press.button;
    }
    // The filter buttons act as a group, so choosing the last one must have released the first.
    EXPECT_FALSE(m_dlg.ButtonOfId(1175)->m_bChecked);
}

TEST_F(AlarmDlgTest, ClosingHidesAndTheNextOpeningStartsFromFilterZero)
{
    Show();
    Deliver("D1", 0, 1, 1);
    // Filter and grid view are set to values other than 0 so that their reset can be seen. The
    // stored alarm is a video loss, which filter 3 hides, so the single row after reopening also
    // shows that filter 0 is really applied.
    m_dlg.FilterAlarmList(3);
    m_dlg.m_gridView = 2;
    // The frame's close button (offscreen screens may be narrower than the frame).
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1098, BN_CLICKED), 0);
    PumpEvents();
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_FALSE(m_dlg.m_isShown);
    EXPECT_EQ(m_dlg.m_gridView, 0);
    m_dlg.PopUpWindow();
    EXPECT_TRUE(m_dlg.IsWindowVisible());
    EXPECT_EQ(m_dlg.m_alarmFilter, 0);
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), 1);
}

TEST_F(AlarmDlgTest, TheHideButtonKeepsThePlaceAndADoubleClickOnTheTopStripMaximises)
{
    Show();
    m_dlg.SetWindowPos(nullptr, 40, 30, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE);
    // Lower than the strip, or in its last 400 pixels: nothing.
    m_dlg.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(200, 40));
    // The strip's last 400 pixels begin at 1024 - 400 = 624, and this click lands at 724, high
    // enough but too far right. The click before it is far enough left but too low, so each limit
    // is tested alone.
    m_dlg.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(1024 - 300, 10));
    EXPECT_FALSE(m_dlg.m_isMaximised);
    m_dlg.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(200, 10));
    EXPECT_TRUE(m_dlg.m_isMaximised);
    m_dlg.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(200, 10));
    EXPECT_FALSE(m_dlg.m_isMaximised);

    // Hiding is tried from the maximised state, the harder case: the dialog must drop that state
    // and take the screen rectangle as its normal place, so that the two agree at the next
    // opening.
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kMaximiseCommand);
    ASSERT_TRUE(m_dlg.m_isMaximised);
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CAlarmDlg::kHideCommand, BN_CLICKED), 0);
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_FALSE(m_dlg.m_isShown);
    EXPECT_FALSE(m_dlg.m_isMaximised);
    EXPECT_EQ(CRect(m_dlg.m_normalRect), CRect(m_dlg.m_screenRect)) << "the place it had when hidden";
}

TEST_F(AlarmDlgTest, ConfirmingSelectedRowsWorksBottomUpWithEngineEventsAndModuleCalls)
{
    Show();
    // Newest on top gives row 0 motion, row 1 the host's zone and row 2 the video loss. Selecting
    // rows 0 and 1 leaves the loss.
    Deliver("D1", 0, 1, 1);
    Deliver("H1", 1, 2, 1, 2, 0);
    Deliver("D1", 1, 3, 1);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 3);
    // Drops the events recorded while the alarms arrived, so that only those caused by the
    // confirmation are counted.
    m_engine->events.clear();
    Select({0, 1});
    Click(FindChildById(m_dlg.GetSafeHwnd(), 1108));

    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 1);
    EXPECT_TRUE(IsRowShown(L"VideoLose"));
    EXPECT_EQ(m_dlg.m_alarms.size(), 1u);
    EXPECT_EQ(m_dlg.m_deviceAlarmCount, 1);
    // Removing a row shifts those below it up. Working from the bottom, row 1 and then row 0,
    // keeps the index of each row still to be handled valid, and so the host's event comes before
    // the motion's.
    const std::vector<tagAlarmCommand> confirmed = m_engine->Confirmations();
    ASSERT_EQ(confirmed.size(), 2u);
    EXPECT_STREQ(confirmed[0].deviceId, "H1") << "the lower row first";
    EXPECT_EQ(confirmed[0].param1, 2);
    EXPECT_EQ(confirmed[0].deviceClass, 2);
    EXPECT_EQ(confirmed[0].valid, 1);
    // A full date and time such as "1999-01-01 00:00:00" has 10 + 1 + 8 = 19 characters.
    EXPECT_EQ(std::string(confirmed[0].timeText).size(), 19u);
    EXPECT_STREQ(confirmed[1].deviceId, "D1");
    EXPECT_EQ(confirmed[1].param1, 3);
    EXPECT_EQ(confirmed[1].channel, 1);
    // The module calls are not made inside the click. Each round runs what is pending and looks
    // again, until both lines are there or the time limit is reached.
    ASSERT_TRUE(PumpUntil(
        [&] {
            DorvanRunPending(StandIn(*m_context));
            return LinesWith("Alarm_Confirm").size() == 2;
        },
        2000));
    const std::vector<std::string> calls = LinesWith("Alarm_Confirm");
    // The engine event above keeps the host's type 2, while the module call carries 8 for the same
    // alarm. The two numberings must not be merged.
    EXPECT_NE(calls[0].find("AlarmType=8"), std::string::npos) << "a host's alarm goes as kind 8: " << calls[0];
    EXPECT_NE(calls[1].find("AlarmType=3"), std::string::npos) << calls[1];
}

// A row clicked shows its alarm in the detail text, a video loss or a
// motion alarm without any alarm video; the text goes when its alarm is
// confirmed, by the Confirm button or by "Confirm All", and stays while
// another alarm goes.
TEST_F(AlarmDlgTest, TheDetailTextOfAClickedRowGoesWhenItsAlarmIsConfirmed)
{
    Show();
    Deliver("D1", 0, 1, 1);
    Deliver("D1", 1, 3, 1);
    Deliver("C9", 0, 3, 1);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 3);
    CWnd* detail = m_dlg.GetDlgItem(CAlarmDlg::kDetailTextId);
    // Clicks the first row whose description contains the given part. The rectangle is read after
    // scrolling because EnsureVisible can move the row. If no row matches, a failure is recorded
    // and the test goes on.
    auto clickRow = [&](const CString& part) {
        for (int item = 0; item < m_dlg.m_alarmList.GetItemCount(); ++item) {
            if (m_dlg.m_alarmList.GetItemText(item, 4).Find(part) < 0)
                continue;
            // Scrolled to first, as the operator does: the list shows whole rows only.
            m_dlg.m_alarmList.EnsureVisible(item, FALSE);
            CRect row;
            m_dlg.m_alarmList.GetItemRect(item, &row, LVIR_BOUNDS);
            Click(m_dlg.m_alarmList.GetSafeHwnd(), POINT{row.CenterPoint().x, row.CenterPoint().y});
            return;
        }
        ADD_FAILURE() << "no row of that alarm";
    };
    clickRow(L"VideoLose");
    // Position 0 means that the detail text begins with the kind. The detail writes "Video Lose"
    // in two words where the row has "VideoLose", so the two texts cannot share one search string.
    ASSERT_EQ(Text(detail->GetSafeHwnd()).Find(L"Video Lose"), 0) << "the clicked alarm is shown";
    Click(FindChildById(m_dlg.GetSafeHwnd(), CAlarmDlg::kConfirmCommand));
    EXPECT_FALSE(IsRowShown(L"VideoLose"));
    EXPECT_EQ(Text(detail->GetSafeHwnd()), CString());

    clickRow(L"Gate 2");
    ASSERT_EQ(Text(detail->GetSafeHwnd()).Find(L"Moving Detect"), 0);
    const CString motion = Text(detail->GetSafeHwnd());
    // Confirming by source also compares the time text, so the camera's own time is taken from its
    // stored entry instead of being made up.
    const auto camera = std::find_if(m_dlg.m_alarms.begin(), m_dlg.m_alarms.end(),
                                     [](const auto& entry) { return std::string(entry.second.deviceId) == "C9"; });
    ASSERT_NE(camera, m_dlg.m_alarms.end());
    m_dlg.ConfirmAlarmBySource("C9", 0, 3, camera->second.timeTextA, 1);
    EXPECT_EQ(Text(detail->GetSafeHwnd()), motion) << "another alarm went";
    // The motion alarm is the only one left here and its text is on show, so "Confirm All" has to
    // clear both the row and the text.
    Click(m_dlg.ButtonOfId(CAlarmDlg::kConfirmAllCommand)->GetSafeHwnd());
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), 0);
    EXPECT_EQ(Text(detail->GetSafeHwnd()), CString());
}

TEST_F(AlarmDlgTest, ContextMenuConfirmsTheSelectedRow)
{
    Show();
    Deliver("D1", 0, 1, 1);
    Select({0});
    // Must exist before the right click is sent: it answers the menu with command 10014 in place
    // of an operator and records which menus were opened.
    CScopedMenuAnswer answer(10014);
    NMITEMACTIVATE click{};
    click.hdr.hwndFrom = m_dlg.m_alarmList.GetSafeHwnd();
    click.hdr.idFrom = CAlarmDlg::kAlarmListId;
    click.hdr.code = NM_RCLICK;
    click.iItem = 0;
    // Sent, not posted, because the notification points to a structure on this stack frame and the
    // handler has to be done with it before the call returns.
    m_dlg.SendMessage(WM_NOTIFY, CAlarmDlg::kAlarmListId, reinterpret_cast<LPARAM>(&click));
    PumpEvents();
    ASSERT_EQ(answer.Menus().size(), 1u);
    EXPECT_EQ(answer.Menus()[0].texts, (std::vector<CString>{L"AlarmOK"}));
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), 0);
}

TEST_F(AlarmDlgTest, HeaderClicksSortAndFlipTheirDirection)
{
    Show();
    // The clock moves a second before each alarm so that their times differ; equal times would
    // leave the order by time undecided.
    m_timers.Advance(1000);
    Deliver("D1", 0, 1, 1);
    m_timers.Advance(1000);
    Deliver("D1", 1, 3, 1);
    m_timers.Advance(1000);
    Deliver("H1", 1, 2, 1, 2, 0);
    auto keys = [&] {
        std::vector<int> order;
        for (int item = 0; item < m_dlg.m_alarmList.GetItemCount(); ++item)
            order.push_back(static_cast<int>(m_dlg.m_alarmList.GetItemData(item)));
        return order;
    };
    // The list is still in order of arrival with the newest on top, so the keys can be named by
    // position: 2 is the loss, 1 the motion, 0 the host's zone.
    const std::vector<int> arrived = keys();
    ASSERT_EQ(arrived.size(), 3u);
    const int loss = arrived[2];
    const int motion = arrived[1];
    const int host = arrived[0];
    CHeaderCtrl* header = m_dlg.m_alarmList.GetHeaderCtrl();
    // Sends the dialog the notification a click on a column header gives. Only the column index
    // varies, and it alone picks the sort.
    auto clickHeader = [&](int column) {
        NMHEADER note{};
        note.hdr.hwndFrom = header->GetSafeHwnd();
        note.hdr.code = HDN_ITEMCLICK;
        note.iItem = column;
        m_dlg.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
    };
    clickHeader(2);
    EXPECT_EQ(keys(), (std::vector<int>{host, motion, loss})) << "latest first";
    clickHeader(2);
    EXPECT_EQ(keys(), (std::vector<int>{loss, motion, host})) << "then earliest first";
    // The rank used here is not the filter number. Filters count loss 1, motion 3 and host 6, yet
    // the ascending order is motion, loss, host.
    clickHeader(4);
    EXPECT_EQ(keys(), (std::vector<int>{motion, loss, host})) << "kind rank ascending";
    clickHeader(4);
    EXPECT_EQ(keys(), (std::vector<int>{host, loss, motion})) << "then descending";
    // None of the three alarms is confirmed, so this column gives no order to check; the test only
    // requires that sorting by it loses no row.
    clickHeader(3);
    EXPECT_EQ(keys().size(), 3u);
    const std::vector<int> shown = keys();
    // Order and flags are both kept before the dead columns are clicked: a handler could flip a
    // flag without moving a row, and the next real sort would then run the wrong way.
    const BOOL flags[] = {m_dlg.m_sortTime, m_dlg.m_sortConfirm, m_dlg.m_sortKind};
    clickHeader(0);
    clickHeader(1);
    EXPECT_EQ(keys(), shown) << "columns 0 and 1 do nothing";
    EXPECT_EQ(m_dlg.m_sortTime, flags[0]);
    EXPECT_EQ(m_dlg.m_sortConfirm, flags[1]);
    EXPECT_EQ(m_dlg.m_sortKind, flags[2]);
    m_dlg.FilterAlarmList(0);
    EXPECT_TRUE(m_dlg.m_sortTime && m_dlg.m_sortConfirm && m_dlg.m_sortKind) << "a filter change resets the flags";
}

// The filter button already shown keeps the list and the operator's sort;
// "AllInfo" twice rebuilds the list once.
TEST_F(AlarmDlgTest, TheShownFilterButtonKeepsTheOperatorsSort)
{
    Show();
    m_timers.Advance(1000);
    Deliver("D1", 0, 1, 1);
    m_timers.Advance(1000);
    Deliver("D1", 1, 3, 1);
    auto keys = [&] {
        std::vector<int> order;
        for (int item = 0; item < m_dlg.m_alarmList.GetItemCount(); ++item)
            order.push_back(static_cast<int>(m_dlg.m_alarmList.GetItemData(item)));
        return order;
    };
    // Goes to another filter and back, so that "AllInfo" is in force through a real button press
    // with freshly reset sort flags.
    Click(FindChildById(m_dlg.GetSafeHwnd(), 1175));
    Click(FindChildById(m_dlg.GetSafeHwnd(), 1173));
    ASSERT_EQ(m_dlg.m_alarmFilter, 0);
    NMHEADER note{};
    note.hdr.hwndFrom = m_dlg.m_alarmList.GetHeaderCtrl()->GetSafeHwnd();
    note.hdr.code = HDN_ITEMCLICK;
    note.iItem = 2;
    // Two clicks on the time column: the first sorts latest first, the second earliest first. The
    // result differs from the order of a rebuilt list, so a rebuild could not pass unnoticed.
    m_dlg.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
    m_dlg.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
    const std::vector<int> sorted = keys();
    ASSERT_EQ(sorted.size(), 2u);
    // The selection serves as a marker. A rebuild makes new rows without it, even if they happened
    // to land in the same order.
    m_dlg.m_alarmList.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    const BOOL sortTime = m_dlg.m_sortTime;

    Click(FindChildById(m_dlg.GetSafeHwnd(), 1173));
    EXPECT_EQ(keys(), sorted) << "earliest first, as the operator sorted it";
    EXPECT_EQ(m_dlg.m_alarmList.GetItemState(1, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED))
        << "the list was not rebuilt";
    EXPECT_EQ(m_dlg.m_sortTime, sortTime) << "the sort direction stays";
    EXPECT_TRUE(m_dlg.ButtonOfId(1173)->m_bChecked);

    Click(FindChildById(m_dlg.GetSafeHwnd(), 1174));
    EXPECT_EQ(m_dlg.m_alarmFilter, 3);
    EXPECT_EQ(keys().size(), 1u) << "another filter rebuilds the list: the motion alarm only";
}

// The alarm video pop-up names an alarm by its source and time.
TEST_F(AlarmDlgTest, ConfirmationBySourceTakesTheFirstMatchingRowOnly)
{
    Show();
    Deliver("D1", 0, 1, 1);
    Deliver("D1", 1, 3, 1);
    ASSERT_EQ(m_dlg.m_alarms.size(), 2u);
    // The stored alarms are ordered by key and the newest has the highest, so the last entry is
    // the motion alarm. It is copied, because the entry itself is erased by the confirmation below
    // while its fields are still in use.
    const tagAlarmInfo motion = m_dlg.m_alarms.rbegin()->second;
    auto* popupTarget = static_cast<IAlarmDlgVideoPopupTarget*>(&m_dlg);
    // Each of the two calls is wrong in one field, first the time and then the type, so each field
    // is shown to count on its own.
    popupTarget->ConfirmAlarmBySource("D1", 1, 3, "1999-01-01 00:00:00", motion.sourceClass);
    popupTarget->ConfirmAlarmBySource("D1", 1, 1, motion.timeTextA, motion.sourceClass);
    EXPECT_EQ(m_dlg.m_alarms.size(), 2u) << "another time or type names no row";
    popupTarget->ConfirmAlarmBySource("D1", 1, 3, motion.timeTextA, motion.sourceClass);
    ASSERT_EQ(m_dlg.m_alarms.size(), 1u);
    EXPECT_EQ(m_dlg.m_alarms.begin()->second.alarmType, 1);
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), 1);
    EXPECT_EQ(popupTarget->GetFileMenu()->GetMenuItemID(0), CAlarmDlg::kConfirmKeyCommand);
}

TEST_F(AlarmDlgTest, ConfirmingADisconnectionUsesChannelMinusOne)
{
    Show();
    // Both alarms are delivered on channel 1. The disconnection must be reported with channel -1
    // because it concerns the whole device; the motion alarm must keep its own channel.
    const struct
    {
        int kind;
        int channel;
        const char* told;
    } cases[] = {{7, 1, "AlarmType=7"}, {3, 1, "AlarmType=3"}};
    for (const auto& c : cases) {
        {
            // Clears the earlier calls under the lock that guards them, so that the first
            // "Alarm_Confirm" line found below belongs to this case.
            std::lock_guard hold(g_linesLock);
            g_lines.clear();
        }
        Deliver("D1", c.channel, c.kind, 1);
        ASSERT_GE(m_dlg.m_alarmList.GetItemCount(), 1) << c.kind;
        m_dlg.m_alarmList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        m_dlg.SendMessage(WM_COMMAND, 1108, 0);
        ASSERT_TRUE(PumpUntil(
            [&] {
                DorvanRunPending(StandIn(*m_context));
                return !LinesWith("Alarm_Confirm").empty();
            },
            2000))
            << c.kind;
        const std::string line = LinesWith("Alarm_Confirm")[0];
        EXPECT_NE(line.find(c.told), std::string::npos) << line;
        if (c.kind == 7)
            EXPECT_NE(line.find("-1"), std::string::npos) << "channel -1: " << line;
        else
            EXPECT_EQ(line.find("-1"), std::string::npos) << "its own channel: " << line;
    }
}

TEST_F(AlarmDlgTest, AHeaderClickKeepsTheFilterInForce)
{
    Show();
    Deliver("D1", 0, 1, 1);
    Deliver("D1", 1, 3, 1);
    Deliver("H1", 1, 2, 1, 2, 0);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 3);
    // Each filter is paired with the rows it admits from a loss, a motion and a host alarm. A sort
    // that refilled the list from all stored alarms would show 3 rows under filter 1 instead of 1.
    const struct
    {
        int filter;
        int rows;
    } cases[] = {{1, 1}, {3, 1}, {6, 1}, {2, 0}, {0, 3}, {7, 0}};
    for (const auto& c : cases) {
        m_dlg.FilterAlarmList(c.filter);
        NMHEADER note{};
        note.hdr.hwndFrom = m_dlg.m_alarmList.GetHeaderCtrl()->GetSafeHwnd();
        note.hdr.code = HDN_ITEMCLICK;
        note.iItem = 2;
        m_dlg.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
        EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), c.rows) << "filter " << c.filter;
    }
}

// One alarm of each list category: video loss, video cover, motion, a
// recorder's alarm input, a disconnection, a zone of an alarm host.
struct CategoryAlarm
{
    // The fields from id to zoneFlag are what Deliver is given. The last two are what the dialog
    // should make of them: kind is both the stored category and the number of the filter that
    // lists it, and kindText is the part of the row that tells the categories apart.
    const char* id;
    int channel;
    int type;
    int sourceClass;
    int zoneFlag;
    int kind;
    const wchar_t* kindText;
};
// The recorder's input and the host's zone share type 2 and channel 1. Only the source class, 1 or
// 2, separates kind 4 from kind 6.
const CategoryAlarm kSixAlarms[] = {
    {"D1", 0, 1, 1, 1, 1, L"(VideoLose)"},   {"D1", 1, 4, 1, 1, 2, L"(Video Cover)"},
    {"D1", 1, 3, 1, 1, 3, L"(Motion Detect)"}, {"D1", 1, 2, 1, 1, 4, L"(OuterAlarm)"},
    {"D1", -1, 7, 1, 1, 5, L"(Discon)"},      {"H1", 1, 2, 2, 0, 6, L"(HostAlarm)"},
};

// Each filter button lists the alarms of its category only, whatever order
// they came in; the alarm's kind is its category.
TEST_F(AlarmDlgTest, EachFilterButtonListsTheAlarmsOfItsCategory)
{
    Show();
    for (const CategoryAlarm& alarm : kSixAlarms)
        Deliver(alarm.id, alarm.channel, alarm.type, 1, alarm.sourceClass, alarm.zoneFlag);
    ASSERT_EQ(m_dlg.m_alarms.size(), 6u);
    // Type and source class are packed into one key, type * 10 + class, which stays unique while
    // the class is below 10: the input gives 2 * 10 + 1 = 21 and the host's zone 22. By type alone
    // those two would overwrite each other.
    std::map<int, int> kindOfType;
    for (const auto& [key, info] : m_dlg.m_alarms)
        kindOfType[info.alarmType * 10 + info.sourceClass] = info.kind;
    EXPECT_EQ(kindOfType, (std::map<int, int>{{11, 1}, {41, 2}, {31, 3}, {21, 4}, {71, 5}, {22, 6}}));

    // Button ids do not follow the filter numbers (1174 is filter 3 and 1175 is filter 1), so the
    // pairs are written out.
    const struct
    {
        UINT button;
        int filter;
    } buttons[] = {{1173, 0}, {1175, 1}, {1177, 2}, {1174, 3}, {1176, 4}, {1178, 5}, {1179, 6}, {1180, 7}};
    for (const auto& b : buttons) {
        Click(FindChildById(m_dlg.GetSafeHwnd(), b.button));
        EXPECT_EQ(m_dlg.m_alarmFilter, b.filter) << "button " << b.button;
        std::set<std::wstring> shown;
        for (const CString& row : Descriptions())
            for (const CategoryAlarm& alarm : kSixAlarms)
                if (row.Find(alarm.kindText) >= 0)
                    shown.insert(alarm.kindText);
        std::set<std::wstring> expected;
        for (const CategoryAlarm& alarm : kSixAlarms)
            if (b.filter == 0 || b.filter == alarm.kind)
                expected.insert(alarm.kindText);
        EXPECT_EQ(shown, expected) << "button " << b.button;
        // The sets above would hide a row listed twice or one with an unknown kind, so the plain
        // number of rows is checked as well.
        EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), static_cast<int>(expected.size())) << "button " << b.button;
    }
}

// An alarm arriving while a filter is set gets a row only when the filter
// admits its category (filter 7: only alarms with a linkage, none here).
TEST_F(AlarmDlgTest, AnArrivingAlarmGetsARowOnlyUnderAFilterThatAdmitsIt)
{
    Show();
    for (int filter = 1; filter <= 7; ++filter) {
        m_dlg.FilterAlarmList(filter);
        for (const CategoryAlarm& alarm : kSixAlarms) {
            // Earlier rounds may already have left rows that the current filter lists, so the test
            // looks at the change made by one delivery, not at the total.
            const int before = m_dlg.m_alarmList.GetItemCount();
            Deliver(alarm.id, alarm.channel, alarm.type, 1, alarm.sourceClass, alarm.zoneFlag);
            EXPECT_EQ(m_dlg.m_alarmList.GetItemCount() - before, alarm.kind == filter ? 1 : 0)
                << "filter " << filter << ", alarm type " << alarm.type << " class " << alarm.sourceClass;
        }
    }
}

// An alarm's end removes its own blinking cell: a zone of an alarm host
// (class 5) and a recorder's alarm input (class 4) each by their own end.
TEST_F(AlarmDlgTest, AnEndRemovesTheBlinkingCellOfItsOwnSource)
{
    Show();
    // Both alarms have type 2 on channel 1, so an end matched by type and channel alone could
    // remove the wrong cell. The device and its class have to take part.
    Deliver("H1", 1, 2, 1, 2, 0);
    Deliver("D1", 1, 2, 1);
    const auto classes = [this] {
        std::vector<int> found;
        for (const tagAlarmBmp& cell : m_dlg.m_blinkCells)
            found.push_back(cell.cellClass);
        return found;
    };
    ASSERT_EQ(classes(), (std::vector<int>{5, 4}));
    Deliver("H1", 1, 2, 2, 2, 0);
    EXPECT_EQ(classes(), std::vector<int>{4}) << "the zone's end";
    Deliver("D1", 1, 2, 2);
    EXPECT_TRUE(classes().empty()) << "the input's end";
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), 2) << "ends add no rows";
}

// Grid view buttons 1199 to 1202 give views 0 to 3 (1 for 0 while "Show
// Switch" is pressed in); views 2 and 3 show encoding devices (kind 0); the
// current view's button changes nothing. "Show Switch" toggles its state and,
// in views 0 and 1, makes the view 1 when pressed in and 0 when not.
TEST_F(AlarmDlgTest, GridViewButtonsAndTheShowSwitchGiveTheView)
{
    Show();
    // Each case gives the view and switch state before the press, the button, and both afterwards.
    // From view 2 with the switch in, button 1199 asks for view 0 and gets 1. From view 2 with the
    // switch out, 5676 presses the switch in but leaves the view at 2.
    const struct
    {
        int view;
        bool pressedIn;
        UINT button;
        int expectedView;
        bool expectedPressedIn;
    } cases[] = {
        {0, false, 1199, 0, false}, {0, false, 1201, 2, false}, {1, true, 1199, 1, true},  {2, true, 1199, 1, true},
        {2, false, 1199, 0, false}, {1, true, 5676, 0, false},  {0, false, 5676, 1, true}, {2, false, 5676, 2, true},
    };
    for (const UINT kindButton : {CAlarmDlg::kDevicesButton, CAlarmDlg::kHostsButton})
    for (const auto& c : cases) {
        // Every case starts from view 0 with the switch out before the kind button is pressed, so
        // nothing carries over from the case before. The state under test is written only after
        // that command has finished.
        m_dlg.m_gridView = 0;
        m_dlg.m_btnShowSwitch.m_bChecked = false;
        m_dlg.SendMessage(WM_COMMAND, kindButton, 0);
        PumpEvents();
        m_dlg.m_gridView = c.view;
        m_dlg.m_btnShowSwitch.m_bChecked = c.pressedIn;
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
        PumpEvents();
        EXPECT_EQ(m_dlg.m_gridView, c.expectedView)
            << "kind button " << kindButton << ", view " << c.view << ", pressed in " << c.pressedIn << ", button " << c.button;
        EXPECT_EQ(static_cast<bool>(m_dlg.m_btnShowSwitch.m_bChecked), c.expectedPressedIn)
            << "kind button " << kindButton << ", view " << c.view << ", pressed in " << c.pressedIn << ", button " << c.button;
    }
    // Starts from the alarm hosts, kind 1, so that the change back to kind 0 can only come from
    // the view button.
    for (const UINT button : {1201u, 1202u}) {
        m_dlg.m_gridView = 0;
        m_dlg.m_btnShowSwitch.m_bChecked = false;
        m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton, 0);
        PumpEvents();
        ASSERT_EQ(m_dlg.m_deviceKind, 1);
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        PumpEvents();
        EXPECT_EQ(m_dlg.m_deviceKind, 0) << "button " << button;
    }
}

// Closing clears the order, the device kind and the info size with the view.
TEST_F(AlarmDlgTest, ClosingClearsOrderKindAndInfoSize)
{
    Show();
    m_dlg.SendMessage(WM_COMMAND, 32799, 0);
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton, 0);
    // Order and kind are set through their commands, the info size directly. All are nonzero
    // before the close, so the zeros found afterwards come from closing.
    m_dlg.m_infoSize = 1;
    PumpEvents();
    ASSERT_EQ(m_dlg.m_deviceOrder, 1);
    ASSERT_EQ(m_dlg.m_deviceKind, 1);
    m_dlg.SendMessage(WM_CLOSE, 0, 0);
    PumpEvents();
    EXPECT_EQ(std::vector<int>({m_dlg.m_deviceOrder, m_dlg.m_deviceKind, m_dlg.m_infoSize, m_dlg.m_gridView}),
              std::vector<int>({0, 0, 0, 0}));
}

// A recorder's disk alarms (types 5 and 6) name their kind in the row, in
// the language in use, as the log window names them.
class AlarmDiskRowsTest : public AlarmDlgTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        // The language is chosen before the base SetUp, so that whatever is built there already
        // takes its texts from it.
        UseShippedLanguage(GetParam());
        AlarmDlgTest::SetUp();
    }
    void TearDown() override
    {
        // The base takes its windows down while the language still exists. The instance is deleted
        // last, so that the next test does not inherit this one's language.
        AlarmDlgTest::TearDown();
        CInitLanguage::DeleteInstance();
    }
};

TEST_P(AlarmDiskRowsTest, DiskFullAndDiskErrorRowsNameTheirKind)
{
    const bool chinese = GetParam() == 1;
    Show();
    Deliver("D1", 0, 5, 1);
    Deliver("D1", 1, 6, 1);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 2);
    // The newest row is on top, so the disk error, delivered second, is row 0 and the full disk is
    // row 1. The array of kinds below follows the same order.
    const CString errorRow = m_dlg.m_alarmList.GetItemText(0, 4);
    const CString fullRow = m_dlg.m_alarmList.GetItemText(1, 4);
    // Takes the text up to and including the first "!". If there is none, Find gives -1, Left(0)
    // is empty and the comparison fails.
    EXPECT_EQ(fullRow.Left(fullRow.Find(L"!") + 1), CString(chinese ? L"报警(磁盘满)!" : L"Alarm(Full disk)!"));
    EXPECT_EQ(errorRow.Left(errorRow.Find(L"!") + 1), CString(chinese ? L"报警(磁盘错误)!" : L"Alarm(Disk error)!"));

    // A clicked row's detail text names the same kind.
    CWnd* detail = m_dlg.GetDlgItem(CAlarmDlg::kDetailTextId);
    const wchar_t* kinds[] = {chinese ? L"磁盘错误" : L"Disk error", chinese ? L"磁盘满" : L"Full disk"};
    for (int item = 0; item < 2; ++item) {
        CRect row;
        ASSERT_TRUE(m_dlg.m_alarmList.GetItemRect(item, &row, LVIR_BOUNDS));
        Click(m_dlg.m_alarmList.GetSafeHwnd(), POINT{row.CenterPoint().x, row.CenterPoint().y});
        const CString text = Text(detail->GetSafeHwnd());
        // The kind stands alone on the first line of the detail text, so everything before the
        // first line break must match exactly.
        EXPECT_EQ(text.Left(text.Find(L"\r\n")), CString(kinds[item]));
    }
}

// Runs the test once for each language and names the runs in words, so that a failure report says
// which language broke; parameter 1 is Chinese and 2 is English.
INSTANTIATE_TEST_SUITE_P(Languages, AlarmDiskRowsTest, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == 1 ? "Chinese" : "English");
                         });

} // namespace
} // namespace alarmcentretest
