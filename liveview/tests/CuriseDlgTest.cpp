// The cruise editor on the PTZ panel of a small live view: new, changed and
// deleted cruises stored in the channel's file and put back when the store
// fails, the points with their stays and their moves, each command through
// its own control.

#include "liveview/tests/PtzPanelFixture.h"

#include "liveview/CuriseDlg.h"
#include "platform/dorvan/MemoryBlock.h"
#include "core/events/EventRouting.h"
#include "platform/win/UiHook.h"

#include <iterator>
#include <memory>

namespace livetest {
namespace {

class CuriseDlgTest : public PtzPanelFixture
{
protected:
    void SetUp() override
    {
        PtzPanelFixture::SetUp();
        Play(0, "N1", 0);
        std::ofstream(PresetPath({"N1", 0}), std::ios::binary) << EncodePresets(
            {{1, MakePresetRecord(1, "Door")}, {2, MakePresetRecord(2, "Yard")}, {3, MakePresetRecord(3, "Gate")}});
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
    CCruiseConfig& Config() { return *ptz->GetCruiseConfig({"N1", 0}); }
    fs::path CruisePath() const
    {
        return CPtzFiles(m_folder, CString(), CString()).FilePath({"N1", 0}, L".Cruise");
    }
    // A folder where the file should be: every store fails.
    void BreakStore() { fs::create_directories(CruisePath()); }
    void PickPresets(std::initializer_list<int> rows)
    {
        for (int row : rows)
            dlg->m_listPresets.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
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
    std::vector<std::pair<int, int>> Points(int id)
    {
        std::vector<std::pair<int, int>> points;
        CCruise* cruise = Config().FindCruiseById(id);
        for (tagCruisePoint* p = cruise ? cruise->FirstPoint() : nullptr; p; p = cruise->NextPoint())
            points.emplace_back(p->code, p->stay);
        return points;
    }
    std::vector<CString> Boxes() const
    {
        std::vector<CString> texts;
        for (const auto& box : m_ui.MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    kavo::CRecordingResponder m_ui;
    kavo::CScopedUiResponder m_scope{m_ui};
    CCuriseDlg* dlg = nullptr;
};

// With every number taken a new cruise is offered 129, which cannot be
// stored; once out of the edit "New" says there is no number left, until a
// deletion frees one, which is offered next.
TEST_F(CuriseDlgTest, At128CruisesNewIsRefusedUntilADeletionFreesANumber)
{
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
    EXPECT_EQ(Points(2), (std::vector<std::pair<int, int>>{{1, 5}, {3, 5}}));
    EXPECT_EQ(dlg->m_cbxCruise.GetCount(), 2);
    EXPECT_EQ(ptz->CruiseCombo().GetCount(), 2);
    EXPECT_EQ(dlg->GetPendingOperation(), CCuriseDlg::kNone);
    EXPECT_EQ(dlg->GetReservedId(), -1);
    CCruiseConfig stored;
    ASSERT_EQ(CPtzFiles(m_folder, CString(), CString()).LoadCruises({"N1", 0}, stored, nullptr, nullptr),
              CPtzFiles::kLoaded);
    EXPECT_TRUE(stored.HasCruiseId(2));
}

TEST_F(CuriseDlgTest, AFailedStorePutsTheCruisesBackAndBalancesItsBlocks)
{
    BreakStore();
    const tagDorvanBlockCounts before = DorvanBlockCounts();

    dlg->OnNew();
    dlg->OnSave();
    EXPECT_FALSE(Config().HasCruiseId(2)) << "the new cruise removed";
    EXPECT_EQ(dlg->GetReservedId(), 2) << "its number stays reserved";

    dlg->OnModify();
    dlg->m_editName.SetWindowText(L"Other");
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

TEST_F(CuriseDlgTest, TheStayCellTakes3To6000)
{
    dlg->OnModify();
    const struct
    {
        const wchar_t* typed;
        const wchar_t* kept;
    } cases[] = {{L"2", L"5"}, {L"3", L"3"}, {L"6000", L"6000"}, {L"6001", L"6000"}, {L"10.5", L"6000"}, {L"", L"6000"}};
    for (const auto& c : cases) {
        CRect cell;
        dlg->m_listPoints.GetSubItemRect(0, 2, LVIR_BOUNDS, cell);
        kt::DoubleClick(dlg->m_listPoints.GetSafeHwnd(), POINT{cell.CenterPoint().x, cell.CenterPoint().y});
        kt::PumpEvents();
        ASSERT_TRUE(dlg->m_editStay.IsWindowVisible()) << c.typed;
        dlg->m_editStay.SetWindowText(c.typed);
        dlg->m_editStay.EndEdit();
        EXPECT_EQ(dlg->m_listPoints.GetItemText(0, 2), CString(c.kept)) << c.typed;
    }
}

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
    std::ifstream before(CruisePath(), std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    dlg->OnNew();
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
    PickPoints({0});
    dlg->OnMoveUp();
    PickPoints({2});
    dlg->OnMoveDown();
    EXPECT_EQ(Column(0), (std::vector<CString>{L"1  ", L"2  ", L"3  "}));
    PickPoints({1, 2});
    dlg->OnMoveUp();
    EXPECT_EQ(Column(0), (std::vector<CString>{L"2  ", L"3  ", L"1  "}));
}

// Each button through the dialog's message map, the cruise combo's change
// and event 606 through the dispatcher, in the order an operator uses them.
TEST_F(CuriseDlgTest, EveryCommandThroughItsControlAndTheStoreEventThroughTheDispatcher)
{
    const auto click = [this](UINT id) {
        CWnd* button = dlg->GetDlgItem(id);
        ASSERT_TRUE(button && button->IsWindowVisible() && button->IsWindowEnabled()) << id;
        kt::Click(button->GetSafeHwnd());
    };
    const auto visible = [this](UINT id) { return dlg->GetDlgItem(id)->IsWindowVisible() != FALSE; };
    std::unique_ptr<CCruiseConfig> stored;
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
    click(IDC_CRUISE_ADD);
    click(IDC_CRUISE_REMOVE);
    PickPresets({0, 2});
    click(IDC_CRUISE_ADD);
    EXPECT_EQ(Column(0), (std::vector<CString>{L"1  ", L"3  "}));
    PickPoints({1});
    click(IDC_CRUISE_UP);
    EXPECT_EQ(Column(0), (std::vector<CString>{L"3  ", L"1  "}));
    click(IDC_CRUISE_DOWN);
    EXPECT_EQ(Column(0), (std::vector<CString>{L"1  ", L"3  "}));
    PickPresets({1});
    click(IDC_CRUISE_ADD);
    PickPoints({0});
    click(IDC_CRUISE_REMOVE);
    EXPECT_EQ(Column(0), (std::vector<CString>{L"3  ", L"2  ", L"3  "})) << "the last preset taken stayed picked";
    click(IDC_CRUISE_SAVE);
    EXPECT_EQ(Points(2), (std::vector<std::pair<int, int>>{{3, 5}, {2, 5}, {3, 5}}));
    EXPECT_EQ(storedIds(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(visible(IDC_CRUISE_NAME) && !visible(IDC_CRUISE_SAVE));

    dlg->m_cbxCruise.SetCurSel(1);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CRUISE_NAME, CBN_SELCHANGE),
                     LPARAM(dlg->m_cbxCruise.GetSafeHwnd().Value()));
    EXPECT_EQ(Column(0), (std::vector<CString>{L"3  ", L"2  ", L"3  "})) << "the chosen cruise's points";
    CEventRouting routing(*m_context, tagRouterParts{});
    tagLogicMsg storedEvent = MakeLogicMsg(DORVAN_CRUISE_CHANGE);
    routing.Route(storedEvent);
    EXPECT_EQ(dlg->m_cbxCruise.GetCurSel(), 0) << "a stored change shows the first cruise again";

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

    click(IDC_CRUISE_EXIT);
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(Boxes(), (std::vector<CString>{L"Please select an item!", L"please select one channel to remove!",
                                             L"Are you sure to cancel this cruise edit?",
                                             L"Do you really want to delete this cruise?"}));
}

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

} // namespace
} // namespace livetest
