// The cruise editor on the PTZ panel of a small live view: new, changed and
// deleted cruises stored in the channel's file and put back when the store
// fails, the points with their stays and their moves, each command through
// its own control, the store event's field, the running cruise, names and
// reserved numbers.

#include "liveview/tests/PtzPanelFixture.h"

#include "liveview/CuriseDlg.h"
#include "platform/dorvan/MemoryBlock.h"
#include "core/events/EventRouting.h"
#include "platform/win/UiHook.h"

#include <cstddef>
#include <iterator>
#include <memory>

namespace livetest {
namespace {

// Drives the cruise editor through a real panel and checks three places where a change must agree:
// the dialog's lists, the channel's configuration in memory and the file on disk. SetUp plays
// channel N1/0, reports one cruise and opens the editor, so each test starts with cruise 1 shown
// and no edit open. Helpers pick rows and read lists or points back, while a recording responder
// answers the message boxes and keeps their texts. Some tests call the handlers directly; others
// go through the buttons, the combo's notification or the event router.
class CuriseDlgTest : public PtzPanelFixture
{
protected:
    // The order matters: the channel plays and has presets and a cruise before its window is
    // selected and the editor opens, because the editor works on the selected window's
    // configuration. The ASSERTs stop a test whose dialog did not open, so the tests use dlg
    // without a null check.
    void SetUp() override
    {
        PtzPanelFixture::SetUp();
        Play(0, "N1", 0);
        std::ofstream(PresetPath({"N1", 0}), std::ios::binary) << EncodePresets(
            {{1, MakePresetRecord(1, "Door")}, {2, MakePresetRecord(2, "Yard")}, {3, MakePresetRecord(3, "Gate")}});
        // The second point names preset 9, which the preset file above lacks. Opening the editor
        // therefore already changes the cruise: points 1, 9, 2 become 1, 2, with stays 5 and 7.
        // Later tests take that shortened cruise as their starting state.
        ptz->OnCruiseList("<CruiseConfig><Cruise id=\"1\" name=\"Round\" pointId=\"0\">"
                          "<PrePoint id=\"1\" code=\"1\" stay=\"5\" /><PrePoint id=\"2\" code=\"9\" stay=\"6\" />"
                          "<PrePoint id=\"3\" code=\"2\" stay=\"7\" /></Cruise></CruiseConfig>",
                          "N1", 1);
        panel.SelectWnd(0);
        ptz->OnEditCruise();
        dlg = ptz->GetCuriseDlg();
        ASSERT_NE(dlg, nullptr);
        ASSERT_TRUE(dlg->IsWindowVisible());
    }
    // The device reports cruise 1 again, with its point on preset 9, which
    // does not exist, and cruise 3 beside it.
    void ReportTwoCruises()
    {
        ptz->OnCruiseList("<CruiseConfig><Cruise id=\"1\" name=\"Round\" pointId=\"0\">"
                          "<PrePoint id=\"1\" code=\"1\" stay=\"5\" /><PrePoint id=\"2\" code=\"9\" stay=\"6\" />"
                          "<PrePoint id=\"3\" code=\"2\" stay=\"7\" /></Cruise>"
                          "<Cruise id=\"3\" name=\"Three\" pointId=\"0\">"
                          "<PrePoint id=\"1\" code=\"3\" stay=\"8\" /></Cruise></CruiseConfig>",
                          "N1", 1);
    }
    // Bound to N1/0 whichever window is selected, and asked for anew on each call. It dereferences
    // without a check, so the channel must have a configuration, which the cruise list reported in
    // SetUp gives it.
    CCruiseConfig& Config() { return *ptz->GetCruiseConfig({"N1", 0}); }
    fs::path CruisePath() const
    {
        return CPtzFiles(m_folder, CString(), CString()).FilePath({"N1", 0}, L".Cruise");
    }
    // A folder where the file should be: every store fails.
    void BreakStore() { fs::create_directories(CruisePath()); }
    // Adds to the selection and clears nothing, unlike PickPoints. A preset row still selected
    // from an earlier step is taken again by the next add.
    void PickPresets(std::initializer_list<int> rows)
    {
        for (int row : rows)
            dlg->m_listPresets.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    // Clears every row first, so that exactly the given rows are selected and a row left over from
    // an earlier move or add cannot join the command.
    void PickPoints(std::initializer_list<int> rows)
    {
        for (int row = 0; row < dlg->m_listPoints.GetItemCount(); ++row)
            dlg->m_listPoints.SetItemState(row, 0, LVIS_SELECTED);
        for (int row : rows)
            dlg->m_listPoints.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    std::vector<CString> Column(int column) const
    {
        std::vector<CString> texts;
        for (int row = 0; row < dlg->m_listPoints.GetItemCount(); ++row)
            texts.push_back(dlg->m_listPoints.GetItemText(row, column));
        return texts;
    }
    // The walk's position is kept inside the cruise, since NextPoint takes no argument, so two
    // walks over one cruise must not be nested. A missing cruise gives an empty list, just like a
    // cruise without points; check HasCruiseId where the difference matters.
    std::vector<std::pair<int, int>> Points(int id)
    {
        std::vector<std::pair<int, int>> points;
        CCruise* cruise = Config().FindCruiseById(id);
        for (tagCruisePoint* p = cruise ? cruise->FirstPoint() : nullptr; p; p = cruise->NextPoint())
            points.emplace_back(p->code, p->stay);
        return points;
    }
    std::vector<int> Codes(int id)
    {
        std::vector<int> codes;
        CCruise* cruise = Config().FindCruiseById(id);
        for (tagCruisePoint* p = cruise ? cruise->FirstPoint() : nullptr; p; p = cruise->NextPoint())
            codes.push_back(p->code);
        return codes;
    }
    std::vector<CString> ComboTexts() const
    {
        std::vector<CString> texts;
        for (int i = 0; i < dlg->m_cbxCruise.GetCount(); ++i) {
            CString entry;
            dlg->m_cbxCruise.GetLBText(i, entry);
            texts.push_back(entry);
        }
        return texts;
    }
    // Setting the selection from code sends no change notification, so the handler is called by
    // hand. With equal names the first entry wins. An unknown name records a failure, but the
    // calling test goes on with the old selection.
    void ShowCruise(const wchar_t* name)
    {
        const std::vector<CString> texts = ComboTexts();
        for (int i = 0; i < static_cast<int>(texts.size()); ++i)
            if (texts[i] == name) {
                dlg->m_cbxCruise.SetCurSel(i);
                dlg->OnSelectCruise();
                return;
            }
        ADD_FAILURE() << "no combo entry";
    }
    // Holds each box shown since the test began, questions as well as errors, in order. Tests that
    // loop over cases therefore compare against a count taken earlier or look at the last box
    // only.
    std::vector<CString> Boxes() const
    {
        std::vector<CString> texts;
        for (const auto& box : m_ui.MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }
    // Gives an empty text when no box was shown, so a comparison fails cleanly instead of reading
    // the back of an empty vector.
    CString LastBox() const { return Boxes().empty() ? CString() : Boxes().back(); }

    // Must stay declared before m_scope, which refers to it: members are built in this order and
    // destroyed in reverse, so the responder outlives its registration.
    kavo::CRecordingResponder m_ui;
    kavo::CScopedUiResponder m_scope{m_ui};
    // Borrowed from the panel in SetUp and not deleted here.
    CCuriseDlg* dlg = nullptr;
};

// With every number taken a new cruise is offered 129, which cannot be
// stored; once out of the edit "New" says there is no number left, until a
// deletion frees one, which is offered next.
TEST_F(CuriseDlgTest, At128CruisesNewIsRefusedUntilADeletionFreesANumber)
{
    // Cruise 1 comes from SetUp, so numbers 2 to 128 fill the range. They go straight into the
    // configuration, which is why the combo has to be refilled by hand afterwards.
    for (int id = 2; id <= 128; ++id)
        ASSERT_NE(Config().AddCruise(std::string("C").append(std::to_string(id)).c_str(), id), nullptr);
    dlg->FillCruiseList();
    dlg->OnNew();
    CString name;
    dlg->m_editName.GetWindowText(name);
    EXPECT_EQ(name, CString(L"NewCurise129"));
    dlg->OnSave();
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back(), CString(L"Please enter an integer between 1 and 128!"));
    EXPECT_EQ(Config().GetCruiseCount(), 128u);

    // The answer must be queued before the call that asks, because the question is put and
    // answered inside OnCancelEdit.
    m_ui.QueueMessageBoxAnswer(IDYES);
    dlg->OnCancelEdit();
    ASSERT_EQ(dlg->GetPendingOperation(), CCuriseDlg::kNone);
    dlg->OnNew();
    EXPECT_EQ(Boxes().back(), CString(L"MAX Curise Number"));

    int item = -1;
    for (int i = 0; i < dlg->m_cbxCruise.GetCount() && item < 0; ++i) {
        CString entry;
        dlg->m_cbxCruise.GetLBText(i, entry);
        if (entry == L"C5")
            item = i;
    }
    ASSERT_GE(item, 0);
    dlg->m_cbxCruise.SetCurSel(item);
    dlg->OnSelectCruise();
    m_ui.QueueMessageBoxAnswer(IDYES);
    dlg->OnDelete();
    EXPECT_FALSE(Config().HasCruiseId(5));
    dlg->OnNew();
    dlg->m_editName.GetWindowText(name);
    EXPECT_EQ(name, CString(L"NewCurise5"));
}

// Shown while not running, a cruise loses the point of a missing preset.
TEST_F(CuriseDlgTest, AShownCruiseDropsThePointOfAMissingPreset)
{
    EXPECT_EQ(Column(0), (std::vector<CString>{L"1  ", L"2  "}));
    EXPECT_EQ(Column(1), (std::vector<CString>{L"Door", L"Yard"}));
    EXPECT_EQ(Column(2), (std::vector<CString>{L"5", L"7"}));
    EXPECT_EQ(Points(1), (std::vector<std::pair<int, int>>{{1, 5}, {2, 7}}));
    EXPECT_EQ(ptz->GetCruiseDlg(), static_cast<ICuriseDlgRouting*>(dlg)) << "event 606 reaches it";
}

// With cruise 1 present the lowest free number is 2, which also forms the offered name. A
// successful save has to show in four places: the configuration, both combos and the file. It also
// releases the reserved number, back to -1.
TEST_F(CuriseDlgTest, ANewCruiseIsStoredListedAndCanBeToured)
{
    dlg->OnNew();
    CString name;
    dlg->m_editName.GetWindowText(name);
    EXPECT_EQ(name, CString(L"NewCurise2"));
    PickPresets({0, 2});
    dlg->OnAddPoints();
    dlg->OnSave();
    EXPECT_TRUE(Boxes().empty());
    // Rows 0 and 2 hold presets 1 and 3. No stay was typed, so both points carry the 5 seconds'
    // worth of default that an added point gets: the value 5.
    EXPECT_EQ(Points(2), (std::vector<std::pair<int, int>>{{1, 5}, {3, 5}}));
    EXPECT_EQ(dlg->m_cbxCruise.GetCount(), 2);
    EXPECT_EQ(ptz->CruiseCombo().GetCount(), 2);
    EXPECT_EQ(dlg->GetPendingOperation(), CCuriseDlg::kNone);
    EXPECT_EQ(dlg->GetReservedId(), -1);
    // Read back through a separate file object into an empty configuration, so the check rests on
    // what was written to disk and not on the panel's memory.
    CCruiseConfig stored;
    ASSERT_EQ(CPtzFiles(m_folder, CString(), CString()).LoadCruises({"N1", 0}, stored, nullptr, nullptr),
              CPtzFiles::kLoaded);
    EXPECT_TRUE(stored.HasCruiseId(2));
}

// Runs add, change and delete in turn against a store that cannot succeed. After each one the
// configuration must be as it was before, and every memory block taken on the way must have been
// given back.
TEST_F(CuriseDlgTest, AFailedStorePutsTheCruisesBackAndBalancesItsBlocks)
{
    // Has to come before the first store of the test, since a folder cannot be made where a file
    // already stands.
    BreakStore();
    // Only differences between two readings are compared, so blocks counted before this point do
    // not matter.
    const tagDorvanBlockCounts before = DorvanBlockCounts();

    dlg->OnNew();
    dlg->OnSave();
    EXPECT_FALSE(Config().HasCruiseId(2)) << "the new cruise removed";
    EXPECT_EQ(dlg->GetReservedId(), 2) << "its number stays reserved";

    dlg->OnModify();
    dlg->m_editName.SetWindowText(L"Other");
    // Both points are removed and the name is changed, so the undo has to bring back the name, the
    // points and their stays. The point on preset 9 does not return, as it was dropped when the
    // cruise was shown.
    PickPoints({0, 1});
    dlg->OnRemovePoints();
    dlg->OnSave();
    ASSERT_NE(Config().FindCruiseById(1), nullptr);
    EXPECT_STREQ(Config().FindCruiseById(1)->GetName(), "Round");
    EXPECT_EQ(Points(1), (std::vector<std::pair<int, int>>{{1, 5}, {2, 7}})) << "as shown before the change";

    m_ui.QueueMessageBoxAnswer(IDYES);
    dlg->OnDelete();
    EXPECT_TRUE(Config().HasCruiseId(1));
    EXPECT_EQ(dlg->m_cbxCruise.GetCount(), 1);
    EXPECT_EQ(Boxes(), (std::vector<CString>{L"Failed to save this cruise!", L"Failed to modify this cruise!",
                                             L"Do you really want to delete this cruise?",
                                             L"Failed to delete this cruise!"}));
    const tagDorvanBlockCounts after = DorvanBlockCounts();
    EXPECT_GE(after.taken - before.taken, 2u) << "a backup for the change and for the deletion";
    EXPECT_EQ(after.freed - before.freed, after.taken - before.taken);
    EXPECT_EQ(after.badFrees, before.badFrees);
}

// The stay cell takes 3 to 6000 and refuses text with letters, white space
// or a sign.
TEST_F(CuriseDlgTest, TheStayCellTakes3To6000AndRefusesLettersAndSpaces)
{
    dlg->OnModify();
    // The cases share one cell and depend on their order: a refused text leaves what the last
    // accepted one put there. So 6001 leaves the 6000 accepted just before it, and 10.5 and the
    // empty text leave it too. An accepted text is kept as typed, so 0010 does not become 10.
    const struct
    {
        const wchar_t* typed;
        const wchar_t* kept;
    } cases[] = {{L"12a", L"5"},    {L" 7", L"5"},      {L"-5", L"5"},      {L"2", L"5"},
                 {L"3", L"3"},      {L"6000", L"6000"}, {L"6001", L"6000"}, {L"10.5", L"6000"},
                 {L"", L"6000"},    {L"0010", L"0010"}};
    for (const auto& c : cases) {
        CRect cell;
        dlg->m_listPoints.GetSubItemRect(0, 2, LVIR_BOUNDS, cell);
        kt::DoubleClick(dlg->m_listPoints.GetSafeHwnd(), POINT{cell.CenterPoint().x, cell.CenterPoint().y});
        kt::PumpEvents();
        ASSERT_TRUE(dlg->m_editStay.IsWindowVisible()) << Text(c.typed);
        dlg->m_editStay.SetWindowText(c.typed);
        dlg->m_editStay.EndEdit();
        EXPECT_EQ(dlg->m_listPoints.GetItemText(0, 2), CString(c.kept)) << Text(c.typed);
    }
}

// The same double click as in the test above, but without OnModify first, so the edit must stay
// hidden.
TEST_F(CuriseDlgTest, TheStayCellOpensOnlyWhileEditing)
{
    CRect cell;
    dlg->m_listPoints.GetSubItemRect(0, 2, LVIR_BOUNDS, cell);
    kt::DoubleClick(dlg->m_listPoints.GetSafeHwnd(), POINT{cell.CenterPoint().x, cell.CenterPoint().y});
    kt::PumpEvents();
    EXPECT_FALSE(dlg->m_editStay.IsWindowVisible());
}

TEST_F(CuriseDlgTest, PointsBeyondTheStoredDocumentFailTheStoreAndMovesStopAtTheEnds)
{
    // A file that does not exist reads as an empty string. The comparison after the failed save
    // then requires that no content has appeared there either.
    std::ifstream before(CruisePath(), std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    dlg->OnNew();
    // Each round adds the three presets once more, giving 80 * 3 = 240 points. Repeated presets
    // are accepted, and the limit is only met when the cruise is saved.
    for (int round = 0; round < 80; ++round) {
        PickPresets({0, 1, 2});
        dlg->OnAddPoints();
    }
    EXPECT_EQ(dlg->m_listPoints.GetItemCount(), 240) << "no count limit while editing";
    dlg->OnSave();
    EXPECT_EQ(Boxes(), (std::vector<CString>{L"Failed to save this cruise!"})) << "the document outgrows its block";
    EXPECT_FALSE(Config().HasCruiseId(2));
    std::ifstream after(CruisePath(), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), stored)
        << "the file as it was";
    dlg->OnNew();

    dlg->OnModify(); // in the edit state already: nothing changes
    dlg->m_listPoints.DeleteAllItems();
    PickPresets({0, 1, 2});
    dlg->OnAddPoints();
    // The first row moved up and the last row moved down must both stay where they are, so the
    // order 1, 2, 3 is expected after the two calls.
    PickPoints({0});
    dlg->OnMoveUp();
    PickPoints({2});
    dlg->OnMoveDown();
    EXPECT_EQ(Column(0), (std::vector<CString>{L"1  ", L"2  ", L"3  "}));
    // Two neighbouring rows move up together and keep their own order: 1, 2, 3 becomes 2, 3, 1,
    // with the point that stood above them ending below both.
    PickPoints({1, 2});
    dlg->OnMoveUp();
    EXPECT_EQ(Column(0), (std::vector<CString>{L"2  ", L"3  ", L"1  "}));
}

// Each button through the dialog's message map, the cruise combo's change
// and event 606 through the dispatcher, in the order an operator uses them.
TEST_F(CuriseDlgTest, EveryCommandThroughItsControlAndTheStoreEventThroughTheDispatcher)
{
    // Requires the button to be visible and enabled, so a click also proves that the dialog is in
    // the state that offers the command. A failed ASSERT leaves only this lambda, not the test.
    const auto click = [this](UINT id) {
        CWnd* button = dlg->GetDlgItem(id);
        ASSERT_TRUE(button && button->IsWindowVisible() && button->IsWindowEnabled()) << id;
        kt::Click(button->GetSafeHwnd());
    };
    const auto visible = [this](UINT id) { return dlg->GetDlgItem(id)->IsWindowVisible() != FALSE; };
    std::unique_ptr<CCruiseConfig> stored;
    // Loads the file into a fresh configuration on each call, so nothing from an earlier load
    // remains. It also replaces what stored points to: later checks on stored see the file as of
    // the last call.
    const auto storedIds = [&] {
        stored = std::make_unique<CCruiseConfig>();
        CPtzFiles(m_folder, CString(), CString()).LoadCruises({"N1", 0}, *stored, nullptr, nullptr);
        std::vector<int> ids;
        for (CCruise* c = stored->FirstCruise(); c; c = stored->NextCruise())
            ids.push_back(c->GetId());
        return ids;
    };

    click(IDC_CRUISE_NEW);
    CString name;
    dlg->m_editName.GetWindowText(name);
    EXPECT_EQ(name, CString(L"NewCurise2"));
    EXPECT_TRUE(visible(IDC_CRUISE_SAVE) && visible(IDC_CRUISE_NAME_EDIT) && !visible(IDC_CRUISE_NAME));
    EXPECT_FALSE(dlg->GetDlgItem(IDC_CRUISE_NEW)->IsWindowEnabled());
    // Nothing is selected in either list yet, so these two clicks only produce the first two
    // messages expected at the end of the test.
    click(IDC_CRUISE_ADD);
    click(IDC_CRUISE_REMOVE);
    PickPresets({0, 2});
    click(IDC_CRUISE_ADD);
    EXPECT_EQ(Column(0), (std::vector<CString>{L"1  ", L"3  "}));
    PickPoints({1});
    click(IDC_CRUISE_UP);
    EXPECT_EQ(Column(0), (std::vector<CString>{L"3  ", L"1  "}));
    // No new pick is needed: the point moved up stays selected in its new row, so Down takes that
    // same point back.
    click(IDC_CRUISE_DOWN);
    EXPECT_EQ(Column(0), (std::vector<CString>{L"1  ", L"3  "}));
    // Row 2 is still selected from the add before, so rows 1 and 2 are both taken and the points
    // become 1, 3, 2, 3. Removing the first leaves 3, 2, 3.
    PickPresets({1});
    click(IDC_CRUISE_ADD);
    PickPoints({0});
    click(IDC_CRUISE_REMOVE);
    EXPECT_EQ(Column(0), (std::vector<CString>{L"3  ", L"2  ", L"3  "})) << "the last preset taken stayed picked";
    click(IDC_CRUISE_SAVE);
    EXPECT_EQ(Points(2), (std::vector<std::pair<int, int>>{{3, 5}, {2, 5}, {3, 5}}));
    EXPECT_EQ(storedIds(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(visible(IDC_CRUISE_NAME) && !visible(IDC_CRUISE_SAVE));

    // Entries stand by number, so index 1 is cruise 2. The message below imitates the notification
    // a combo sends when a user picks an entry, which SetCurSel alone does not send.
    dlg->m_cbxCruise.SetCurSel(1);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CRUISE_NAME, CBN_SELCHANGE),
                     LPARAM(dlg->m_cbxCruise.GetSafeHwnd().Value()));
    EXPECT_EQ(Column(0), (std::vector<CString>{L"3  ", L"2  ", L"3  "})) << "the chosen cruise's points";
    CEventRouting routing(*m_context, tagRouterParts{});
    tagLogicMsg storedEvent = MakeLogicMsg(DORVAN_CRUISE_CHANGE);
    routing.Route(storedEvent);
    EXPECT_EQ(dlg->m_cbxCruise.GetCurSel(), 0) << "a stored change shows the first cruise again";

    // Cruise 2 must be chosen again, because the store event has just put the selection back on
    // the first cruise; otherwise Modify would rename cruise 1.
    dlg->m_cbxCruise.SetCurSel(1);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CRUISE_NAME, CBN_SELCHANGE),
                     LPARAM(dlg->m_cbxCruise.GetSafeHwnd().Value()));
    click(IDC_CRUISE_MODIFY);
    dlg->m_editName.SetWindowText(L"Back");
    click(IDC_CRUISE_SAVE);
    EXPECT_EQ(storedIds(), (std::vector<int>{1, 2}));
    ASSERT_NE(stored->FindCruiseById(2), nullptr);
    EXPECT_STREQ(stored->FindCruiseById(2)->GetName(), "Back");

    click(IDC_CRUISE_NEW);
    m_ui.QueueMessageBoxAnswer(IDYES);
    click(IDC_CRUISE_CANCEL);
    EXPECT_EQ(dlg->GetPendingOperation(), CCuriseDlg::kNone);
    EXPECT_TRUE(visible(IDC_CRUISE_NAME));

    m_ui.QueueMessageBoxAnswer(IDYES);
    click(IDC_CRUISE_DELETE);
    EXPECT_EQ(storedIds(), (std::vector<int>{2})) << "the first cruise, shown, deleted";
    EXPECT_EQ(dlg->m_cbxCruise.GetCount(), 1);

    // No edit is open here, so leaving asks nothing and the list of boxes ends with the deletion's
    // question.
    click(IDC_CRUISE_EXIT);
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(Boxes(), (std::vector<CString>{L"Please select an item!", L"please select one channel to remove!",
                                             L"Are you sure to cancel this cruise edit?",
                                             L"Do you really want to delete this cruise?"}));
}

// While no edit is open, a report replaces the listed cruises: cruise 1 goes, and 2 and 4 appear.
// During an edit, even a report without cruises must leave the combo and the typed name alone.
TEST_F(CuriseDlgTest, CruisesReportedForTheChannelReachTheOpenEditorButNotAnEditInProgress)
{
    ptz->OnCruiseList("<CruiseConfig><Cruise id=\"4\" name=\"Far\" pointId=\"0\" />"
                      "<Cruise id=\"2\" name=\"Near\" pointId=\"0\" /></CruiseConfig>",
                      "N1", 1);
    ASSERT_EQ(dlg->m_cbxCruise.GetCount(), 2);
    CString first;
    dlg->m_cbxCruise.GetLBText(0, first);
    EXPECT_EQ(first, CString(L"Near")) << "ordered by number";

    dlg->OnNew();
    dlg->m_editName.SetWindowText(L"Mine");
    ptz->OnCruiseList("<CruiseConfig />", "N1", 1);
    EXPECT_EQ(dlg->m_cbxCruise.GetCount(), 2);
    CString name;
    dlg->m_editName.GetWindowText(name);
    EXPECT_EQ(name, CString(L"Mine"));
}

// The question is put only once per exit, and its answer decides everything: No leaves the window
// open with the add still pending, Yes drops the add and hides the window.
TEST_F(CuriseDlgTest, ExitWhileEditingAsksAndNoKeepsTheEdit)
{
    dlg->OnNew();
    m_ui.QueueMessageBoxAnswer(IDNO);
    dlg->OnExit();
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_EQ(dlg->GetPendingOperation(), CCuriseDlg::kAdd);
    m_ui.QueueMessageBoxAnswer(IDYES);
    dlg->OnExit();
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(dlg->GetPendingOperation(), CCuriseDlg::kNone);
}

// Event 606 finishes the pending change when its field at offset 8 is 0 and
// undoes it for any other value; the result field at offset 4 is not read.
TEST_F(CuriseDlgTest, StoreEventFieldAtOffset8DecidesFinishOrUndo)
{
    // The values 256 and 65536 have zero in their low 8 and low 16 bits, so they would pass for 0
    // if only part of the field were read. The value 7 at offset 4 shows that a nonzero result
    // there does not prevent the finish.
    const struct
    {
        int32_t at8;
        int32_t at4;
        bool finishes;
    } cases[] = {{0, 0, true}, {0, 7, true}, {1, 0, false}, {-1, 0, false}, {256, 0, false}, {65536, 0, false}};
    CEventRouting routing(*m_context, tagRouterParts{});
    for (const auto& c : cases) {
        m_ui.QueueMessageBoxAnswer(IDYES);
        dlg->OnCancelEdit();
        dlg->OnNew();
        ASSERT_EQ(dlg->GetPendingOperation(), CCuriseDlg::kAdd);
        const int reserved = dlg->GetReservedId();
        // Counted after the cancel and the new edit, so any box they raise is left out and only
        // the event's own boxes matter.
        const std::size_t boxesBefore = Boxes().size();
        tagLogicMsg event = MakeLogicMsg(DORVAN_CRUISE_CHANGE);
        event.SetInt(4, c.at4);
        event.SetInt(8, c.at8);
        routing.Route(event);
        EXPECT_EQ(dlg->GetPendingOperation(), CCuriseDlg::kNone) << c.at8 << "/" << c.at4;
        // Finishing gives up the reserved number, while undoing keeps it, so the same number can
        // be offered by the next New.
        if (c.finishes) {
            EXPECT_EQ(dlg->GetReservedId(), -1) << c.at8 << "/" << c.at4;
            EXPECT_EQ(Boxes().size(), boxesBefore) << c.at8 << "/" << c.at4;
        } else {
            EXPECT_EQ(dlg->GetReservedId(), reserved) << c.at8 << "/" << c.at4;
            EXPECT_EQ(LastBox(), CString(L"Failed to save this cruise!")) << c.at8 << "/" << c.at4;
        }
    }
}

// The running state of the shown cruise: a point on a missing preset is
// deleted from the configuration when the cruise does not run and only
// skipped when it runs; "Mod" and "Del" refuse the running cruise.
TEST_F(CuriseDlgTest, RunningCruiseKeepsMissingPointsAndRefusesModAndDel)
{
    // The idle case comes first and relies on the preset file from SetUp, which has no preset 9.
    // The running case then leaves a tour going, so it has to be the last.
    const struct
    {
        bool running;
    } cases[] = {{false}, {true}};
    for (const auto& c : cases) {
        // Preset 9 exists when the tour starts and goes while it runs.
        const std::string withNine = EncodePresets(
            {{1, MakePresetRecord(1, "Door")}, {2, MakePresetRecord(2, "Yard")}, {9, MakePresetRecord(9, "Nine")}});
        if (c.running) {
            std::ofstream(PresetPath({"N1", 0}), std::ios::binary) << withNine;
            ptz->OnPresetList(withNine.data(), 3);
        }
        // The report brings back the point on preset 9 that showing the cruise had dropped. In the
        // running case preset 9 must already exist at this moment, since the open editor takes up
        // the report before the tour runs.
        ReportTwoCruises();
        if (c.running) {
            ptz->CruiseFromBoard(1, 0);
            ASSERT_TRUE(ptz->IsTourRunning({"N1", 0}));
            const std::string withoutNine =
                EncodePresets({{1, MakePresetRecord(1, "Door")}, {2, MakePresetRecord(2, "Yard")}});
            ptz->OnPresetList(withoutNine.data(), 2);
        }
        dlg->ShowFirstCruise();
        EXPECT_EQ(dlg->m_listPoints.GetItemCount(), 2) << c.running;
        // The list shows two points in both cases, so only the configuration tells them apart: 1,
        // 9, 2 while running, against 1, 2 when idle.
        EXPECT_EQ(Codes(1), c.running ? (std::vector<int>{1, 9, 2}) : (std::vector<int>{1, 2})) << c.running;

        dlg->OnModify();
        if (c.running) {
            EXPECT_EQ(LastBox(), CString(L"This cruise is running now,can not be modified!"));
            EXPECT_EQ(dlg->GetPendingOperation(), CCuriseDlg::kNone);
        } else {
            EXPECT_EQ(dlg->GetPendingOperation(), CCuriseDlg::kModify);
            m_ui.QueueMessageBoxAnswer(IDYES);
            dlg->OnCancelEdit();
        }
        if (c.running) {
            dlg->OnDelete();
            EXPECT_EQ(LastBox(), CString(L"This cruise is running now,can not be deleted!"));
            EXPECT_TRUE(Config().HasCruiseId(1));
        }
    }
}

// A deletion hands its number to the next new cruise only when it is below
// the number reserved.
TEST_F(CuriseDlgTest, DeletedNumberBecomesTheReservedOneOnlyWhenSmaller)
{
    // Cruises 1 and 3 are taken, so New reserves 2. Cancelling the edit keeps that reservation,
    // and the deletions below are measured against it.
    ReportTwoCruises();
    dlg->OnNew();
    ASSERT_EQ(dlg->GetReservedId(), 2);
    m_ui.QueueMessageBoxAnswer(IDYES);
    dlg->OnCancelEdit();
    // Deleting 3 leaves 2 reserved, as 3 is not below 2. Deleting 1 replaces it, as 1 is below 2,
    // and the next New then offers 1.
    const struct
    {
        const wchar_t* cruise;
        int deletedId;
        int reservedAfter;
    } cases[] = {{L"Three", 3, 2}, {L"Round", 1, 1}};
    for (const auto& c : cases) {
        ShowCruise(c.cruise);
        m_ui.QueueMessageBoxAnswer(IDYES);
        dlg->OnDelete();
        ASSERT_FALSE(Config().HasCruiseId(c.deletedId)) << c.deletedId;
        EXPECT_EQ(dlg->GetReservedId(), c.reservedAfter) << c.deletedId;
    }
    dlg->OnNew();
    CString name;
    dlg->m_editName.GetWindowText(name);
    EXPECT_EQ(name, CString(L"NewCurise1"));
}

// A name goes before the first entry with a larger number; an equal number
// goes after.
TEST_F(CuriseDlgTest, InsertedNamesStandByNumberEqualAfter)
{
    ReportTwoCruises();
    // AddCruise accepts a number already in use and also 0, as these lines show, so the refusals
    // met when saving a new cruise come from the dialog's side.
    ASSERT_NE(Config().AddCruise("Five", 5), nullptr);
    ASSERT_NE(Config().AddCruise("Twin", 1), nullptr);
    ASSERT_NE(Config().AddCruise("Zero", 0), nullptr);
    // Starting from Round (1) and Three (3), Five goes to the end, Twin goes before Three but
    // after Round, and Zero goes to the front.
    dlg->InsertCruiseName(5, L"Five");
    dlg->InsertCruiseName(1, L"Twin");
    dlg->InsertCruiseName(0, L"Zero");
    EXPECT_EQ(ComboTexts(), (std::vector<CString>{L"Zero", L"Round", L"Twin", L"Three", L"Five"}));
}

// Saving a new cruise: a name of 15 characters, an empty name, a name or a
// reserved number already taken. (The name edit holds at most 15.)
TEST_F(CuriseDlgTest, SavingANewCruiseByNameAndReservedNumber)
{
    ReportTwoCruises();
    // The cases build on each other. The first is stored under number 2, which leaves 1, 2 and 3
    // taken, so the others work with number 4. A refused save keeps the add pending, and the
    // cancel at the top of the next round ends it.
    const struct
    {
        const wchar_t* name;
        int takeReservedFirst; // a cruise given the reserved number after "New"
        const wchar_t* box;    // null: stored
    } cases[] = {
        {L"ABCDEFGHIJKLMNO", 0, nullptr},
        {L"", 0, L"Please input the tour Name!"},
        {L"Round", 0, L"This cruise has already existed!"},
        {L"Fresh", 1, L"This cruise has already existed!"},
    };
    for (const auto& c : cases) {
        m_ui.QueueMessageBoxAnswer(IDYES);
        dlg->OnCancelEdit();
        dlg->OnNew();
        const int reserved = dlg->GetReservedId();
        if (c.takeReservedFirst) {
            ASSERT_NE(Config().AddCruise("Taker", reserved), nullptr);
        }
        // Counted after the extra cruise has been added, so a refused save must leave exactly this
        // number.
        const std::size_t cruises = Config().GetCruiseCount();
        const std::size_t boxes = Boxes().size();
        dlg->m_editName.SetWindowText(c.name);
        // Reads the text back before saving, so that a name cut short by the edit cannot be
        // mistaken for the case under test.
        CString held;
        dlg->m_editName.GetWindowText(held);
        ASSERT_EQ(held, CString(c.name)) << "the edit holds the whole text";
        dlg->OnSave();
        if (c.box == nullptr) {
            EXPECT_EQ(Boxes().size(), boxes) << Text(c.name);
            EXPECT_EQ(Config().GetCruiseCount(), cruises + 1) << Text(c.name);
        } else {
            EXPECT_EQ(LastBox(), CString(c.box)) << Text(c.name);
            EXPECT_EQ(Config().GetCruiseCount(), cruises) << Text(c.name);
            EXPECT_EQ(dlg->GetPendingOperation(), CCuriseDlg::kAdd) << Text(c.name);
        }
        if (c.takeReservedFirst) {
            m_ui.QueueMessageBoxAnswer(IDYES);
            dlg->OnCancelEdit();
            dlg->OnNew();
            CString offered;
            dlg->m_editName.GetWindowText(offered);
            EXPECT_EQ(offered, CString(L"NewCurise") + CString(std::to_wstring(reserved).c_str()))
                << "a reserved number is offered again without a check";
        }
    }
}

// A rename to another cruise's name is stored.
TEST_F(CuriseDlgTest, RenameToAnotherCruisesNameIsStored)
{
    // Cruise 3 takes the name of cruise 1. The check for an existing name that refuses a new
    // cruise does not apply to a change, so no box appears and both cruises are then called Round.
    ReportTwoCruises();
    ShowCruise(L"Three");
    dlg->OnModify();
    dlg->m_editName.SetWindowText(L"Round");
    dlg->OnSave();
    EXPECT_TRUE(Boxes().empty());
    ASSERT_NE(Config().FindCruiseById(3), nullptr);
    EXPECT_STREQ(Config().FindCruiseById(3)->GetName(), "Round");
}

// "Save" of a change to a cruise that started running after "Mod".
TEST_F(CuriseDlgTest, SavingAChangeOfACruiseThatRunsMeanwhileIsRefused)
{
    dlg->ShowFirstCruise();
    dlg->OnModify();
    ASSERT_EQ(dlg->GetPendingOperation(), CCuriseDlg::kModify);
    // The tour is started from outside the dialog, between Modify and Save. The state found by
    // Modify is therefore out of date, and Save has to test again whether the cruise runs.
    ptz->CruiseFromBoard(1, 0);
    ASSERT_TRUE(ptz->IsTourRunning({"N1", 0}));
    dlg->m_editName.SetWindowText(L"Changed");
    dlg->OnSave();
    EXPECT_EQ(LastBox(), CString(L"This cruise is running now,can not be modified!"));
    ASSERT_NE(Config().FindCruiseById(1), nullptr);
    EXPECT_STREQ(Config().FindCruiseById(1)->GetName(), "Round");
}

// Without a configuration for the selected window (it plays nothing), "New"
// enters the edit state with no pending operation, so "Save" does nothing.
TEST_F(CuriseDlgTest, NewWithoutAConfigurationEditsWithNothingPending)
{
    panel.SelectWnd(1);
    ASSERT_EQ(ptz->GetCruiseConfig({"N1", 1}), nullptr);
    dlg->OnNew();
    EXPECT_EQ(dlg->GetPendingOperation(), CCuriseDlg::kNone);
    EXPECT_TRUE(dlg->GetDlgItem(IDC_CRUISE_SAVE)->IsWindowVisible()) << "the edit state";
    EXPECT_EQ(dlg->GetReservedId(), -1);
    // Config still means N1/0 although window 1 is selected, so this count shows that the name
    // typed here did not end up in the other window's channel.
    const std::size_t cruises = Config().GetCruiseCount();
    dlg->m_editName.SetWindowText(L"Nowhere");
    dlg->OnSave();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Config().GetCruiseCount(), cruises);
}

} // namespace
} // namespace livetest
