// Blind probes of the cruise editor: the number a new cruise is offered at
// the bound of 128 cruises and after a deletion, the first free number,
// points added from the presets with 5 seconds, moving points up, the
// refusals on the running cruise, and leaving the edit state.

#include "liveview/CuriseDlg.h"
#include "liveview/tests/PtzPanelFixture.h"

#include "platform/testing/StringPrint.h"
#include "platform/win/UiHook.h"

#include <cstring>
#include <string>
#include <vector>

namespace livetest {
namespace {

// Tests the cruise editor by calling its command handlers directly and then reading its lists, its
// reserved number and the device's cruise configuration. SetUp plays a stream in window 0 and
// selects it, which gives the panel a current configuration to edit. Tests put their cruises and
// presets in place first and then call Open, which fills the combo and brings up the editor.
// `answers` takes the user's part: it records message boxes and gives back queued answers, so an
// answer must be queued before the handler that asks.
CString WindowText(CWnd& window)
{
    CString text;
    window.GetWindowText(text);
    return text;
}

class ProbeCruiseEditor : public PtzPanelFixture
{
protected:
    void SetUp() override
    {
        PtzPanelFixture::SetUp();
        Play(0, "N1", 1);
        panel.SelectWnd(0);
        ptz->RefreshPanel();
    }
    // Relies on SetUp having selected a window with a playing stream, since the configuration
    // belongs to the current device.
    CCruiseConfig& Config()
    {
        CCruiseConfig* config = ptz->GetCurrentCruiseConfig();
        EXPECT_NE(config, nullptr);
        return *config;
    }
    // Builds the preset list as 36-byte records: the number in byte 0, the name from byte 4, zeros
    // elsewhere. {1, "Gate"} becomes a 1, three zeros, the four letters and 28 zeros. A name may
    // have at most 31 bytes, so that a zero still ends it inside the record.
    void GivePresets(std::vector<std::pair<int, std::string>> presets)
    {
        std::string records;
        for (const auto& [number, name] : presets) {
            std::string record(36, '\0');
            record[0] = static_cast<char>(number);
            std::memcpy(&record[4], name.data(), name.size());
            // Appending whole strings keeps the zeros inside the records, because std::string goes
            // by length and not by a terminator.
            records += record;
        }
        ptz->OnPresetList(records.data(), static_cast<int>(presets.size()));
    }
    CCuriseDlg& Open()
    {
        ptz->FillCruiseCombo();
        ptz->OnEditCruise();
        return *ptz->GetCuriseDlg();
    }
    // Gives "(none)" when no box has appeared, so a failed comparison prints a text instead of
    // reading from an empty list.
    CString LastMessage() const
    {
        const auto boxes = answers.MessageBoxes();
        return boxes.empty() ? CString(L"(none)") : boxes.back().text;
    }
    static std::vector<CString> Column(CListCtrl& list, int column)
    {
        std::vector<CString> texts;
        for (int i = 0; i < list.GetItemCount(); ++i)
            texts.push_back(list.GetItemText(i, column));
        return texts;
    }
    // Setting a row's selected state leaves the other rows selected, so the old selection is
    // cleared first. The mask limits each change to the selected bit.
    static void Select(CListCtrl& list, std::vector<int> rows)
    {
        for (int i = 0; i < list.GetItemCount(); ++i)
            list.SetItemState(i, 0, LVIS_SELECTED);
        for (int row : rows)
            list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    }
    // Looks for the exact text and returns its row, or -1 with the selection left alone. SetCurSel
    // sends no selection notice, so a test that needs the editor to react must call OnSelectCruise
    // itself.
    static int SelectCombo(CComboBox& combo, const CString& text)
    {
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString entry;
            combo.GetLBText(i, entry);
            if (entry == text) {
                combo.SetCurSel(i);
                return i;
            }
        }
        return -1;
    }

    // Declared before `scoped`, which is built on it and is therefore destroyed first.
    kavo::CRecordingResponder answers;
    kavo::CScopedUiResponder scoped{answers};
};

TEST_F(ProbeCruiseEditor, With128CruisesNewOffers129ThenRefusesUntilADeletionFreesANumber)
{
    // The numbers 1 to 128 are all taken, and each name carries its number, so "C5" below is
    // cruise 5.
    for (int n = 1; n <= 128; ++n)
        ASSERT_NE(Config().AddCruise(("C" + std::to_string(n)).c_str(), n), nullptr);
    CCuriseDlg& editor = Open();
    // The first free number is now 129. New still offers it, and the bound is enforced at saving,
    // which leaves the count at 128.
    editor.OnNew();
    EXPECT_EQ(editor.GetReservedId(), 129);
    EXPECT_EQ(WindowText(editor.m_editName), CString(L"NewCurise129"));
    editor.OnSave();
    EXPECT_EQ(LastMessage(), CString(L"Please enter an integer between 1 and 128!"));
    EXPECT_EQ(Config().GetCruiseCount(), 128u);

    // Answers the question that cancelling asks; without leaving the edit state the next New would
    // not start afresh.
    answers.QueueMessageBoxAnswer(IDYES);
    editor.OnCancelEdit();
    EXPECT_EQ(editor.GetPendingOperation(), CCuriseDlg::kNone);
    // With the configuration still full, this second New ends in a message of its own.
    editor.OnNew();
    EXPECT_EQ(LastMessage(), CString(L"MAX Curise Number"));

    ASSERT_GE(SelectCombo(editor.m_cbxCruise, L"C5"), 0);
    editor.OnSelectCruise();
    // Yes to the delete question. Cruise 5 goes, and its number becomes the reserved one at once,
    // before New is called.
    answers.QueueMessageBoxAnswer(IDYES);
    editor.OnDelete();
    EXPECT_FALSE(Config().HasCruiseId(5));
    EXPECT_EQ(editor.GetReservedId(), 5) << "the deleted number is offered next";
    editor.OnNew();
    EXPECT_EQ(WindowText(editor.m_editName), CString(L"NewCurise5"));
}

TEST_F(ProbeCruiseEditor, NewOffersTheFirstFreeNumberAndSavesTheCruiseWithItsPoints)
{
    GivePresets({{1, "Gate"}, {2, "Yard"}, {3, "Door"}});
    // Numbers 1, 2 and 4 leave a gap at 3. The editor must offer that gap and not 5, the number
    // after the highest.
    Config().AddCruise("A", 1);
    Config().AddCruise("B", 2);
    Config().AddCruise("D", 4);
    CCuriseDlg& editor = Open();
    editor.OnNew();
    EXPECT_EQ(editor.GetReservedId(), 3);
    EXPECT_EQ(WindowText(editor.m_editName), CString(L"NewCurise3"));

    // Rows 0 and 2 are "Gate" and "Door"; "Yard" is skipped to show that just the selected presets
    // become points.
    Select(editor.m_listPresets, {0, 2});
    editor.OnAddPoints();
    // The number column holds two trailing blanks after the digit, and the comparison includes
    // them.
    EXPECT_EQ(Column(editor.m_listPoints, 0), (std::vector<CString>{L"1  ", L"3  "}));
    EXPECT_EQ(Column(editor.m_listPoints, 1), (std::vector<CString>{L"Gate", L"Door"}));
    EXPECT_EQ(Column(editor.m_listPoints, 2), (std::vector<CString>{L"5", L"5"}));
    editor.OnSave();
    CCruise* saved = Config().FindCruiseById(3);
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(saved->GetName(), "NewCurise3");
    EXPECT_EQ(saved->GetPointCount(), 2u);
    EXPECT_EQ(editor.GetPendingOperation(), CCuriseDlg::kNone);
    // A reserved number of -1 means that none is held, as the saved cruise has used up number 3.
    EXPECT_EQ(editor.GetReservedId(), -1);
}

TEST_F(ProbeCruiseEditor, UpMovesNothingWithRowZeroSelectedAndMovesAPairOtherwise)
{
    GivePresets({{1, "P1"}, {2, "P2"}, {3, "P3"}, {4, "P4"}});
    CCuriseDlg& editor = Open();
    editor.OnNew();
    Select(editor.m_listPresets, {0, 1, 2, 3});
    editor.OnAddPoints();
    ASSERT_EQ(editor.m_listPoints.GetItemCount(), 4);

    // Row 0 cannot go higher, so the whole move is dropped and row 3 stays where it is too.
    Select(editor.m_listPoints, {0, 3});
    editor.OnMoveUp();
    EXPECT_EQ(Column(editor.m_listPoints, 1), (std::vector<CString>{L"P1", L"P2", L"P3", L"P4"}));

    // The pair moves up one row in its own order: P3 and P4 go to rows 1 and 2, and P2, which
    // stood above them, drops to row 3.
    Select(editor.m_listPoints, {2, 3});
    editor.OnMoveUp();
    EXPECT_EQ(Column(editor.m_listPoints, 1), (std::vector<CString>{L"P1", L"P3", L"P4", L"P2"}));
}

TEST_F(ProbeCruiseEditor, TheRunningCruiseCanBeNeitherModifiedNorDeleted)
{
    GivePresets({{1, "Gate"}});
    CCruise* tour = Config().AddCruise("Tour", 1);
    tour->AddPoint(1, 5);
    ptz->FillCruiseCombo();
    ptz->CruiseCombo().SetCurSel(0);
    // Starts the tour the way a click on button 1427 would. The refusals below depend on the
    // running flag, hence the ASSERT.
    ptz->SendMessage(WM_COMMAND, MAKEWPARAM(1427, BN_CLICKED), 0);
    ASSERT_EQ(ptz->IsTourRunningFlag(), 1);

    CCuriseDlg& editor = Open();
    ASSERT_GE(SelectCombo(editor.m_cbxCruise, L"Tour"), 0);
    editor.OnModify();
    EXPECT_EQ(LastMessage(), CString(L"This cruise is running now,can not be modified!"));
    EXPECT_EQ(editor.GetPendingOperation(), CCuriseDlg::kNone);
    // No answer is queued here: the refusal ends the call and cruise 1 stays.
    editor.OnDelete();
    EXPECT_EQ(LastMessage(), CString(L"This cruise is running now,can not be deleted!"));
    EXPECT_TRUE(Config().HasCruiseId(1));
}

TEST_F(ProbeCruiseEditor, RemovingWithoutAPointAndExitAnsweredNoKeepTheEditState)
{
    CCuriseDlg& editor = Open();
    editor.OnNew();
    ASSERT_EQ(editor.GetPendingOperation(), CCuriseDlg::kAdd);
    // The new cruise has no points yet, so there is nothing to select. OnAddPoints below meets the
    // same case, as this test supplies no presets.
    editor.OnRemovePoints();
    EXPECT_EQ(LastMessage(), CString(L"please select one channel to remove!"));
    editor.OnAddPoints();
    EXPECT_EQ(LastMessage(), CString(L"Please select an item!"));

    // No to the exit question: the window stays open and the pending operation is still kAdd.
    answers.QueueMessageBoxAnswer(IDNO);
    editor.OnExit();
    EXPECT_EQ(LastMessage(), CString(L"Are you sure to cancel this cruise edit and exit?"));
    EXPECT_EQ(editor.GetPendingOperation(), CCuriseDlg::kAdd);
    EXPECT_TRUE(editor.IsWindowVisible());
    // Reads the edit field's own visible bit, which does not depend on whether its parent windows
    // are shown.
    EXPECT_TRUE(editor.m_editName.GetStyle() & WS_VISIBLE) << "still editing";
}

} // namespace
} // namespace livetest
