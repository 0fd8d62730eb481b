// Inputs of the cruise editor, the pop-up video window and the right
// tool strip: each changes one input and checks the effect named for each of
// its values.

#include "liveview/tests/PtzPanelFixture.h"
#include "liveview/tests/BottomToolTestWorld.h"

#include "core/events/EventRouting.h"
#include "liveview/CruiseConfig.h"
#include "liveview/CuriseDlg.h"
#include "liveview/MenuDlg.h"
#include "liveview/MsgBar.h"
#include "liveview/RemoteDlg.h"
#include "liveview/RightToolDlg.h"
#include "liveview/SetPreset.h"
#include "liveview/TalkRules.h"
#include "liveview/VideoDlg.h"
#include "liveview/VideoForRoomDlg.h"
#include "liveview/ZoomRules.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/win/Cursor.h"
#include "platform/win/UiHook.h"
#include "core/context/ModulePath.h"
#include "tvwall/ConfigTvWallDlg.h"
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace livetest {
namespace {

// Opens the real cruise editor on window 0, which plays N1 channel 0, with three presets and two
// cruises. The tests call the dialog's handlers directly and compare its pending operation, its
// reserved number, the configuration and the recorded message boxes. The editor works on the same
// configuration object that Config() returns, so a test can change cruises behind the dialog's
// back.
class CruiseEditorInputs : public PtzPanelFixture
{
protected:
    void SetUp() override
    {
        PtzPanelFixture::SetUp();
        Play(0, "N1", 0);
        // Only presets 1, 2 and 3 are written, which is what makes the point on preset 9 a missing
        // one.
        std::ofstream(PresetPath({"N1", 0}), std::ios::binary) << EncodePresets(
            {{1, MakePresetRecord(1, "Door")}, {2, MakePresetRecord(2, "Yard")}, {3, MakePresetRecord(3, "Gate")}});
        // Presets and cruises have to be in place before OnEditCruise, because the editor opens on
        // what the selected window has by then.
        ResetCruises();
        panel.SelectWnd(0);
        ptz->OnEditCruise();
        dlg = ptz->GetCuriseDlg();
        ASSERT_NE(dlg, nullptr);
    }
    // Cruise 1 has a point on preset 9, which does not exist.
    void ResetCruises()
    {
        // Ids 1 and 3 leave 2 as the first free number; the tests of the reserved number count on
        // that gap.
        ptz->OnCruiseList("<CruiseConfig><Cruise id=\"1\" name=\"Round\" pointId=\"0\">"
                          "<PrePoint id=\"1\" code=\"1\" stay=\"5\" /><PrePoint id=\"2\" code=\"9\" stay=\"6\" />"
                          "<PrePoint id=\"3\" code=\"2\" stay=\"7\" /></Cruise>"
                          "<Cruise id=\"3\" name=\"Three\" pointId=\"0\">"
                          "<PrePoint id=\"1\" code=\"3\" stay=\"8\" /></Cruise></CruiseConfig>",
                          "N1", 1);
    }
    // Takes the fixed key of window 0, not the selected window, and dereferences without a check,
    // so that configuration has to exist.
    CCruiseConfig& Config() { return *ptz->GetCruiseConfig({"N1", 0}); }
    // Walks the points with the cruise's own FirstPoint/NextPoint cursor and returns the preset
    // codes in tour order. An unknown id gives an empty list, the same as a cruise without points.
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
    // Selects by text and takes the first match, so it can't tell two cruises of one name apart. A
    // missing name adds a failure but doesn't stop the test.
    void ShowCruise(const wchar_t* name)
    {
        const std::vector<CString> texts = ComboTexts();
        for (int i = 0; i < static_cast<int>(texts.size()); ++i)
            if (texts[i] == name) {
                dlg->m_cbxCruise.SetCurSel(i);
                // In the Win32 API SetCurSel sends no CBN_SELCHANGE, so the handler has to be
                // called by hand.
                dlg->OnSelectCruise();
                return;
            }
        ADD_FAILURE() << "no combo entry";
    }
    std::vector<CString> Boxes() const
    {
        std::vector<CString> texts;
        for (const auto& box : m_ui.MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }
    // With no box recorded it gives an empty string, so a comparison fails cleanly where back() on
    // an empty vector would be undefined.
    CString LastBox() const { return Boxes().empty() ? CString() : Boxes().back(); }

    kavo::CRecordingResponder m_ui;
    // Declared after m_ui so that it is destroyed first, while the responder it refers to still
    // exists. Both exist before SetUp runs, so boxes shown during SetUp are recorded too.
    kavo::CScopedUiResponder m_scope{m_ui};
    CCuriseDlg* dlg = nullptr;
};

// Event 606 finishes the pending change when its field at offset 8 is 0 and
// undoes it for any other value; the result field at offset 4 is not read.
TEST_F(CruiseEditorInputs, StoreEventFieldAtOffset8DecidesFinishOrUndo)
{
    // {0, 7} has a nonzero value at offset 4 and still finishes. 256 has a zero low byte and 65536
    // a zero low word, so a handler that read fewer than 32 bits would take them for 0 and finish
    // wrongly.
    const struct
    {
        int32_t at8;
        int32_t at4;
        bool finishes;
    } cases[] = {{0, 0, true}, {0, 7, true}, {1, 0, false}, {-1, 0, false}, {256, 0, false}, {65536, 0, false}};
    CEventRouting routing(*m_context, tagRouterParts{});
    for (const auto& c : cases) {
        // Each case first leaves any edit state and then presses "New", so that a fresh kAdd is
        // pending when the event comes.
        m_ui.QueueMessageBoxAnswer(IDYES);
        dlg->OnCancelEdit();
        dlg->OnNew();
        ASSERT_EQ(dlg->GetPendingOperation(), CCuriseDlg::kAdd);
        // Kept for the undo cases: finishing gives the number up (-1), while undoing leaves it
        // reserved for the next "New".
        const int reserved = dlg->GetReservedId();
        const std::size_t boxesBefore = Boxes().size();
        tagLogicMsg event = MakeLogicMsg(DORVAN_CRUISE_CHANGE);
        event.SetInt(4, c.at4);
        event.SetInt(8, c.at8);
        routing.Route(event);
        EXPECT_EQ(dlg->GetPendingOperation(), CCuriseDlg::kNone) << c.at8 << "/" << c.at4;
        if (c.finishes) {
            EXPECT_EQ(dlg->GetReservedId(), -1) << c.at8 << "/" << c.at4;
            // Finishing is silent, so success shows as an unchanged box count; LastBox() could
            // still return the text of an earlier case.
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
TEST_F(CruiseEditorInputs, RunningCruiseKeepsMissingPointsAndRefusesModAndDel)
{
    const struct
    {
        bool running;
    } cases[] = {{false}, {true}};
    // The stopped pass comes first and deletes the point on preset 9, so ResetCruises has to bring
    // it back before the running pass.
    for (const auto& c : cases) {
        // Preset 9 exists when the tour starts and goes while it runs.
        const std::string withNine = EncodePresets(
            {{1, MakePresetRecord(1, "Door")}, {2, MakePresetRecord(2, "Yard")}, {9, MakePresetRecord(9, "Nine")}});
        if (c.running) {
            std::ofstream(PresetPath({"N1", 0}), std::ios::binary) << withNine;
            ptz->OnPresetList(withNine.data(), 3);
        }
        ResetCruises();
        if (c.running) {
            ptz->CruiseFromBoard(1, 0);
            ASSERT_TRUE(ptz->IsTourRunning({"N1", 0}));
            const std::string withoutNine =
                EncodePresets({{1, MakePresetRecord(1, "Door")}, {2, MakePresetRecord(2, "Yard")}});
            ptz->OnPresetList(withoutNine.data(), 2);
        }
        dlg->ShowFirstCruise();
        // The list shows two rows in both passes, so it can't tell deleting from skipping. Only
        // the codes left in the configuration do: {1, 2} against {1, 9, 2}.
        EXPECT_EQ(dlg->m_listPoints.GetItemCount(), 2) << c.running;
        EXPECT_EQ(Codes(1), c.running ? (std::vector<int>{1, 9, 2}) : (std::vector<int>{1, 2})) << c.running;

        dlg->OnModify();
        if (c.running) {
            EXPECT_EQ(LastBox(), CString(L"This cruise is running now,can not be modified!"));
            EXPECT_EQ(dlg->GetPendingOperation(), CCuriseDlg::kNone);
        } else {
            EXPECT_EQ(dlg->GetPendingOperation(), CCuriseDlg::kModify);
            // Leaves the modify state again, so that the second pass starts with nothing pending.
            m_ui.QueueMessageBoxAnswer(IDYES);
            dlg->OnCancelEdit();
        }
        if (c.running) {
            // No answer is queued: the running cruise is refused with a message and stays in the
            // configuration. Deleting a stopped cruise is covered by the next test.
            dlg->OnDelete();
            EXPECT_EQ(LastBox(), CString(L"This cruise is running now,can not be deleted!"));
            EXPECT_TRUE(Config().HasCruiseId(1));
        }
    }
}

// A deletion hands its number to the next new cruise only when it is below
// the number reserved.
TEST_F(CruiseEditorInputs, DeletedNumberBecomesTheReservedOneOnlyWhenSmaller)
{
    // Ids 1 and 3 exist, so "New" reserves 2. Cancelling keeps that reservation, and the deletions
    // below are measured against it.
    dlg->OnNew();
    ASSERT_EQ(dlg->GetReservedId(), 2);
    m_ui.QueueMessageBoxAnswer(IDYES);
    dlg->OnCancelEdit();
    const struct
    {
        const wchar_t* cruise;
        int deletedId;
        int reservedAfter;
    } cases[] = {{L"Three", 3, 2}, {L"Round", 1, 1}};
    // The order of the rows matters. Deleting 3 leaves 2 reserved because 3 is larger; deleting 1
    // then lowers it to 1. The other way round, 1 would already be reserved when 3 goes and the
    // expected 2 would not hold.
    for (const auto& c : cases) {
        ShowCruise(c.cruise);
        // Answers the question OnDelete asks before it removes the cruise.
        m_ui.QueueMessageBoxAnswer(IDYES);
        dlg->OnDelete();
        ASSERT_FALSE(Config().HasCruiseId(c.deletedId)) << c.deletedId;
        EXPECT_EQ(dlg->GetReservedId(), c.reservedAfter) << c.deletedId;
    }
    dlg->OnNew();
    CString name;
    dlg->m_editName.GetWindowText(name);
    // The default name is built from the reserved number, so it shows that "New" really used the
    // number freed last.
    EXPECT_EQ(name, CString(L"NewCurise1"));
}

// A name goes before the first entry with a larger number; an equal number
// goes after.
TEST_F(CruiseEditorInputs, InsertedNamesStandByNumberEqualAfter)
{
    // AddCruise changes the configuration only. The combo gets its entries from the
    // InsertCruiseName calls below, and the final list would otherwise hold just Round and Three.
    ASSERT_NE(Config().AddCruise("Five", 5), nullptr);
    ASSERT_NE(Config().AddCruise("Twin", 1), nullptr);
    ASSERT_NE(Config().AddCruise("Zero", 0), nullptr);
    // Start is Round (1), Three (3). 5 finds no larger number and goes to the end; 1 goes before
    // Three, the first larger one, and so after Round; 0 goes before Round.
    dlg->InsertCruiseName(5, L"Five");
    dlg->InsertCruiseName(1, L"Twin");
    dlg->InsertCruiseName(0, L"Zero");
    EXPECT_EQ(ComboTexts(), (std::vector<CString>{L"Zero", L"Round", L"Twin", L"Three", L"Five"}));
}

// Saving a new cruise: a name of 15 characters, an empty name, a name or a
// reserved number already taken. (The name edit holds at most 15.)
TEST_F(CruiseEditorInputs, SavingANewCruiseByNameAndReservedNumber)
{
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
        // Read after "New", which is what sets the reservation; the Taker cruise below then
        // occupies exactly this id.
        const int reserved = dlg->GetReservedId();
        if (c.takeReservedFirst)
            ASSERT_NE(Config().AddCruise("Taker", reserved), nullptr);
        // Counted after Taker was added, so that only a cruise stored by OnSave can change the
        // number.
        const std::size_t cruises = Config().GetCruiseCount();
        const std::size_t boxes = Boxes().size();
        dlg->m_editName.SetWindowText(c.name);
        CString held;
        dlg->m_editName.GetWindowText(held);
        ASSERT_EQ(held, CString(c.name)) << "the edit holds the whole text";
        dlg->OnSave();
        if (c.box == nullptr) {
            EXPECT_EQ(Boxes().size(), boxes) << Text(c.name);
            // The cruise is in the configuration as soon as OnSave returns, with no store event
            // routed in between.
            EXPECT_EQ(Config().GetCruiseCount(), cruises + 1) << Text(c.name);
        } else {
            EXPECT_EQ(LastBox(), CString(c.box)) << Text(c.name);
            EXPECT_EQ(Config().GetCruiseCount(), cruises) << Text(c.name);
            // A refused save leaves the add pending, so the user can correct the name and save
            // again.
            EXPECT_EQ(dlg->GetPendingOperation(), CCuriseDlg::kAdd) << Text(c.name);
        }
        if (c.takeReservedFirst) {
            m_ui.QueueMessageBoxAnswer(IDYES);
            dlg->OnCancelEdit();
            // The reservation outlives both the refused save and the cancel, and "New" builds its
            // default name from it as it stands, even though Taker holds that id now.
            dlg->OnNew();
            CString offered;
            dlg->m_editName.GetWindowText(offered);
            EXPECT_EQ(offered, CString(L"NewCurise") + CString(std::to_wstring(reserved).c_str()))
                << "a reserved number is offered again without a check";
        }
    }
}

// A rename to another cruise's name is stored.
TEST_F(CruiseEditorInputs, RenameToAnotherCruisesNameIsStored)
{
    ShowCruise(L"Three");
    dlg->OnModify();
    // Round is the name of cruise 1. A new cruise with that name is refused, but the change of an
    // existing one stores it without a message.
    dlg->m_editName.SetWindowText(L"Round");
    dlg->OnSave();
    EXPECT_TRUE(Boxes().empty());
    // Looked up by id, because after the rename two cruises answer to the name Round.
    ASSERT_NE(Config().FindCruiseById(3), nullptr);
    EXPECT_STREQ(Config().FindCruiseById(3)->GetName(), "Round");
}

// "Save" of a change to a cruise that started running after "Mod".
TEST_F(CruiseEditorInputs, SavingAChangeOfACruiseThatRunsMeanwhileIsRefused)
{
    // "Mod" has to come while the cruise is stopped, since it refuses a running one. The tour
    // starts only afterwards, so the refusal below can only come from a second check in OnSave.
    dlg->ShowFirstCruise();
    dlg->OnModify();
    ASSERT_EQ(dlg->GetPendingOperation(), CCuriseDlg::kModify);
    ptz->CruiseFromBoard(1, 0);
    ASSERT_TRUE(ptz->IsTourRunning({"N1", 0}));
    dlg->m_editName.SetWindowText(L"Changed");
    dlg->OnSave();
    EXPECT_EQ(LastBox(), CString(L"This cruise is running now,can not be modified!"));
    ASSERT_NE(Config().FindCruiseById(1), nullptr);
    // The new name was only in the edit; the configuration still holds the old one.
    EXPECT_STREQ(Config().FindCruiseById(1)->GetName(), "Round");
}

// The stay cell refuses text with letters or white space.
TEST_F(CruiseEditorInputs, StayCellRefusesLettersAndSpaces)
{
    dlg->ShowFirstCruise();
    dlg->OnModify();
    // 5 is the stay of the first point in cruise 1. "-5" is refused as well, although a minus sign
    // is neither a letter nor a space. "0010" is kept as typed, zeros included, and stands last
    // because it replaces the 5 the other rows expect.
    const struct
    {
        const wchar_t* typed;
        const wchar_t* kept;
    } cases[] = {{L"12a", L"5"}, {L" 7", L"5"}, {L"-5", L"5"}, {L"0010", L"0010"}};
    for (const auto& c : cases) {
        CRect cell;
        // Row 0, column 2 is the stay cell of the first point; the double click in its centre
        // opens the edit over it.
        dlg->m_listPoints.GetSubItemRect(0, 2, LVIR_BOUNDS, cell);
        kt::DoubleClick(dlg->m_listPoints.GetSafeHwnd(), POINT{cell.CenterPoint().x, cell.CenterPoint().y});
        // Lets the queued click messages be handled before the edit's visibility is checked.
        kt::PumpEvents();
        ASSERT_TRUE(dlg->m_editStay.IsWindowVisible()) << Text(c.typed);
        dlg->m_editStay.SetWindowText(c.typed);
        // Ends the edit directly instead of moving the focus; this is the step that either takes
        // the text over or drops it.
        dlg->m_editStay.EndEdit();
        EXPECT_EQ(dlg->m_listPoints.GetItemText(0, 2), CString(c.kept)) << Text(c.typed);
    }
}

// The preset editor's number text at its bounds.
class PresetEditorInputs : public PtzPanelFixture
{
protected:
    // Opens the preset editor on window 0 with preset 5 as the only one stored, so numbers 1 and
    // 128 in the test are both new.
    void SetUp() override
    {
        PtzPanelFixture::SetUp();
        Play(0, "N1", 0);
        std::ofstream(PresetPath({"N1", 0}), std::ios::binary) << EncodePresets({{5, MakePresetRecord(5, "Door")}});
        panel.SelectWnd(0);
        ptz->OnSetPreset();
        editor = ptz->GetSetPreset();
        ASSERT_NE(editor, nullptr);
        // Drops the requests sent while the window started playing and the editor opened, so that
        // later checks see only what the editor sends.
        module.ClearRequests();
    }
    kavo::CRecordingResponder m_ui;
    kavo::CScopedUiResponder m_scope{m_ui};
    CSetPreset* editor = nullptr;
};

TEST_F(PresetEditorInputs, NumberTextAndNameLengthAtTheirBounds)
{
    // The accepted rows are the two ends of the range, 1 and 128, the second with a name of 15
    // characters. "12a" is refused as a whole; it isn't read as 12.
    const struct
    {
        const wchar_t* number;
        const wchar_t* name;
        int64_t sent; // 0: refused
        const wchar_t* box;
    } cases[] = {
        {L"", L"Gate", 0, L"Please enter an integer between 1 and 128!"},
        {L"12a", L"Gate", 0, L"Please enter an integer between 1 and 128!"},
        {L"1", L"Gate", 1, nullptr},
        {L"128", L"ABCDEFGHIJKLMNO", 128, nullptr},
    };
    for (const auto& c : cases) {
        module.ClearRequests();
        // A count rather than a text, because both refused rows show the same box and the second
        // could pass on the first one's message.
        const std::size_t boxes = m_ui.MessageBoxes().size();
        editor->m_editNumber.SetWindowText(c.number);
        editor->m_editName.SetWindowText(c.name);
        // Goes through the real button, so its command routing is tested along with the handler.
        kt::Click(editor->GetDlgItem(IDC_PRESET_SET)->GetSafeHwnd());
        const std::vector<tagLogicMsg> sent = Requests(DORVAN_PTZ_PRESET);
        if (c.sent == 0) {
            EXPECT_TRUE(sent.empty()) << Text(c.number);
            // Fatal on purpose: back() on the next line needs at least one box.
            ASSERT_GT(m_ui.MessageBoxes().size(), boxes) << Text(c.number);
            EXPECT_EQ(m_ui.MessageBoxes().back().text, CString(c.box)) << Text(c.number);
        } else {
            ASSERT_EQ(sent.size(), 1u) << Text(c.number);
            EXPECT_EQ(sent[0].GetInt(8), 2) << Text(c.number);
            // The preset number travels as a 64-bit value at offset 32 and the name in the text
            // field.
            EXPECT_EQ(sent[0].GetInt64(32), c.sent) << Text(c.number);
            EXPECT_EQ(std::string(sent[0].text), Text(c.name)) << Text(c.number);
            EXPECT_EQ(m_ui.MessageBoxes().size(), boxes) << Text(c.number);
        }
    }
}

// Without a configuration for the selected window (it plays nothing), "New"
// enters the edit state with no pending operation, so "Save" does nothing.
TEST_F(CruiseEditorInputs, NewWithoutAConfigurationEditsWithNothingPending)
{
    panel.SelectWnd(1);
    // Guards the premise: if window 1 had a configuration, "New" would set kAdd and the rest would
    // test something else.
    ASSERT_EQ(ptz->GetCruiseConfig({"N1", 1}), nullptr);
    dlg->OnNew();
    EXPECT_EQ(dlg->GetPendingOperation(), CCuriseDlg::kNone);
    EXPECT_TRUE(dlg->GetDlgItem(IDC_CRUISE_SAVE)->IsWindowVisible()) << "the edit state";
    // -1 stands for no reserved number; without a configuration there are no ids to search for a
    // free one.
    EXPECT_EQ(dlg->GetReservedId(), -1);
    // Config() still reads window 0 here, so the count shows that "Save" didn't put the cruise
    // into the other window's configuration.
    const std::size_t cruises = Config().GetCruiseCount();
    dlg->m_editName.SetWindowText(L"Nowhere");
    dlg->OnSave();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Config().GetCruiseCount(), cruises);
}

// The pop-up video window on its own.
class PopupWindowInputs : public LiveViewFixture
{
protected:
    // The program folder is static, shared by all CVideoDlg objects, and is set before Create so
    // the dialog has it while it is being built.
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        CVideoDlg::SetProgramFolder(CString(std::getenv("KAVO_BIN_DIR")));
        ASSERT_TRUE(m_dlg.Create(CVideoDlg::IDD, nullptr));
    }
    // Runs in reverse order of SetUp: the window goes first, then the static folder is cleared so
    // the next test doesn't inherit it, then the base fixture ends.
    void TearDown() override
    {
        m_dlg.DestroyWindow();
        CVideoDlg::SetProgramFolder(CString());
        LiveViewFixture::TearDown();
    }
    // The pop-up has its own video control; its errors appear as the text of pane 0.
    std::string PaneText() { return Text(PaneState(m_dlg.GetVideoCtrl(), 0).text); }

    CVideoDlg m_dlg;
};

TEST_F(PopupWindowInputs, OpenErrorTextByCode)
{
    // Codes 1 to 3 have texts of their own. 0 and 4, just outside that range, and -1 get the
    // general one.
    const struct
    {
        int code;
        const char* text;
    } cases[] = {{1, "You don't have the right to monitor!"}, {2, "the channel is not existed!"},
                 {3, "the stream stop as we not except"},      {0, "Failed to open video!"},
                 {4, "Failed to open video!"},                {-1, "Failed to open video!"}};
    for (const auto& c : cases) {
        m_dlg.ShowOpenError(c.code);
        EXPECT_EQ(PaneText(), c.text) << c.code;
    }
}

// Event 209 acts only for this window's channel and device: state 1 shows
// the unexpected-stop text, state 3 closes, other states do nothing.
TEST_F(PopupWindowInputs, StreamStateByStateChannelAndDevice)
{
    // Each row of state 1 or 3 that should do nothing differs from an acting row in one thing
    // only, the channel or the device, so both have to be compared.
    const struct
    {
        int state;
        int channel;
        const char* device;
        bool text;
        bool closes;
    } cases[] = {
        {1, 2, "D1", true, false},  {1, 2, "D9", false, false}, {1, 5, "D1", false, false},
        {2, 2, "D1", false, false}, {3, 2, "D9", false, false}, {3, 5, "D1", false, false},
        {3, 2, "D1", false, true},
    };
    for (const auto& c : cases) {
        // Set anew for each row, so that a row never depends on what the event before it did to
        // the window.
        m_dlg.SetChannel(2, 0, "D1");
        // Puts a known text into the pane. An event that does nothing leaves it there, which makes
        // "nothing happened" something the test can see.
        m_dlg.ShowOpenError(1);
        tagLogicMsg event = MakeLogicMsg(DORVAN_STREAM_STATE);
        // The event carries the state at offset 8 and the channel at offset 12; the device id has
        // its own field.
        event.SetInt(8, c.state);
        event.SetInt(12, c.channel);
        event.SetDeviceId(c.device);
        m_dlg.OnMsg(event);
        std::string device;
        int channel = 0;
        int stream = 0;
        // GetChannel returns false once the window has closed and dropped its channel, so it
        // serves as the test for closing.
        EXPECT_EQ(m_dlg.GetChannel(&device, &channel, &stream), !c.closes)
            << c.state << "/" << c.channel << "/" << c.device;
        if (!c.closes)
            EXPECT_EQ(PaneText(), c.text ? "the stream stop as we not except" : "You don't have the right to monitor!")
                << c.state << "/" << c.channel << "/" << c.device;
    }
}

// The title: the device id and the channel plus one, two digits at least.
TEST_F(PopupWindowInputs, TitleByChannel)
{
    // Device "D1" is followed directly by the number: channel 8 gives D1 + 09, channel 9 gives D1
    // + 10, and 99 gives D1 + 100, so a third digit is not cut.
    const struct
    {
        int channel;
        const char* title;
    } cases[] = {{0, "D101"}, {8, "D109"}, {9, "D110"}, {99, "D1100"}};
    for (const auto& c : cases) {
        m_dlg.SetChannel(c.channel, 0, "D1");
        char title[128] = {};
        ASSERT_TRUE(m_dlg.GetTitleText(title, sizeof title));
        EXPECT_STREQ(title, c.title) << c.channel;
    }
}

// The window's own size drives the corner it is placed at.
TEST_F(PopupWindowInputs, WantedCornerOffTheLeftAndTopOfTheScreen)
{
    CRect rc;
    m_dlg.GetWindowRect(&rc);
    // The expected corners are worked out from this size, so a change of the dialog's size has to
    // stop the test here.
    ASSERT_EQ(rc.Width(), 362);
    ASSERT_EQ(rc.Height(), 341);
    // A negative x gets half the width added: -50 + 181 = 131. A negative y gets the whole height:
    // -20 + 341 = 321. Each axis is treated on its own, and 0 counts as on the screen.
    const struct
    {
        int x, y, wantX, wantY;
    } cases[] = {{-50, 100, 131, 100}, {100, -20, 100, 321}, {-1, -1, 180, 340}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        int x = c.x;
        int y = c.y;
        m_dlg.PlaceWindow(&x, &y);
        EXPECT_EQ(x, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(y, c.wantY) << c.x << "," << c.y;
    }
}

// The keypad corner through the strip's own mouse message, at its bounds.
class RightStripInputs : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        CreatePanel();
        strip = panel.GetRightToolDlg();
        ASSERT_NE(strip, nullptr);
    }
    CRightToolDlg* strip = nullptr;
};

TEST_F(RightStripInputs, KeypadCornerBoundsThroughTheClick)
{
    app.remote = L"1";
    // The corner reaches from x 5 to 28 and y 2 to 25, ends included. The first two rows are its
    // opposite corners; the other four each step one pixel past a single side.
    const struct
    {
        int x, y;
        bool opens;
    } cases[] = {{5, 2, true}, {28, 25, true}, {29, 10, false}, {10, 26, false}, {4, 10, false}, {10, 1, false}};
    for (const auto& c : cases) {
        // Hidden before each click, so that its visibility afterwards is the result of this click
        // alone.
        panel.GetRemoteDlg()->ShowWindow(SW_HIDE);
        // SendMessage returns only when the strip has handled the click, so nothing has to be
        // pumped. The point is in the strip's client coordinates.
        strip->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
        EXPECT_EQ(panel.GetRemoteDlg()->IsWindowVisible() != FALSE, c.opens) << c.x << "," << c.y;
    }
}

// The message bar over an owner that another window covers at the test
// point: hidden, yet it takes its lines; shown again once uncovered.
class MessageBarInputs : public LiveViewFixture
{
protected:
    // Declared before the bar, so the manual clock exists when the bar is built and is destroyed
    // after it.
    kavo::test::CManualTimers timers;
    CMsgBar bar;
};

TEST_F(MessageBarInputs, CoveredOwnerKeepsTheBoxHiddenButFed)
{
    CreatePanel();
    bar.Start(&panel);
    bar.Reposition();
    ASSERT_NE(bar.GetBarWindow(), nullptr);
    CRect client;
    panel.GetClientRect(&client);
    panel.ClientToScreen(&client);
    // The third row repeats the first, to show that the box comes back once the cover is gone.
    const struct
    {
        bool covered;
    } cases[] = {{false}, {true}, {false}};
    CWnd cover;
    // Lies over the owner's lower left corner, from 20 pixels left of it to 240 inside and from
    // 140 above the bottom edge to 20 below. It has no WS_VISIBLE, so it starts hidden.
    ASSERT_TRUE(cover.CreateEx(0, nullptr, L"cover", WS_POPUP, client.left - 20, client.bottom - 140, 260, 160, HWND(),
                               HMENU()));
    for (const auto& c : cases) {
        // SW_SHOWNA shows the cover without activating it, so only the covering changes, not the
        // active window.
        cover.ShowWindow(c.covered ? SW_SHOWNA : SW_HIDE);
        // Showing or hiding the cover doesn't tell the bar anything; Reposition makes it test the
        // point again.
        bar.Reposition();
        bar.AddMessage(255, c.covered ? L"hidden" : L"shown");
        timers.Advance(20);
        EXPECT_TRUE(bar.IsOpen()) << c.covered;
        // The line leaves the queue in the hidden case too, so messages don't pile up while the
        // owner is covered.
        EXPECT_EQ(bar.PendingCount(), 0u) << c.covered;
        EXPECT_EQ(bar.GetBarWindow()->IsWindowVisible() != FALSE, !c.covered) << c.covered;
    }
    cover.DestroyWindow();
}

// Where the tour configuration opens by the panel's mode: over the panel,
// or 1024 x 768 centred in the monitor rectangle when the strip's full-screen
// flag is set or the panel is maximised.
class TourWindowPlace : public LiveViewFixture
{
protected:
    // Gives the tour window a VMS to open with: the schemes are loaded, a plan for this test's
    // address is added, and only then is the panel created.
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        app.vmsListPath = CString((m_folder.Path() / "server_admin.kVms").string().c_str());
        ASSERT_TRUE(app.vmsStore.LoadVmsSchemes(app.vmsListPath));
        CTourPlanEditor editor(app.vmsStore, CString(GetModulePathInfo(HINSTANCE()).folder), app.vmsListPath);
        m_planFile = editor.PlanFile(kVms);
        // A file left by an earlier run with the same process id would keep AddVms from reporting
        // Added.
        std::filesystem::remove(m_planFile);
        ASSERT_EQ(editor.AddVms(kVms, 9100), VmsAddStatus::Added);
        CreatePanel();
        app.loginReady = true;
    }
    // The tour window is hidden while the context that holds it still exists; the base TearDown
    // comes after. The plan file is removed last.
    void TearDown() override
    {
        if (CConfigTvWallDlg* tour = Tour())
            tour->ShowWindow(SW_HIDE);
        LiveViewFixture::TearDown();
        std::filesystem::remove(m_planFile);
    }
    // Null as long as no tour window is registered in the slot, which is the case before the first
    // command, so callers check it.
    CConfigTvWallDlg* Tour() { return dynamic_cast<CConfigTvWallDlg*>(m_context->GetWindow(SLOT_CONFIG_TV_WALL)); }
    // Builds the address from the process id, so test processes running side by side use different
    // plan files. Process id 70000 gives the last three octets 1, 17 and 112 ^ 1 = 113. Flipping
    // the lowest bit keeps different ids different; only ids equal in their low 24 bits would
    // meet.
    static std::string OwnVmsAddress()
    {
        const unsigned pid = static_cast<unsigned>(getpid());
        return "10." + std::to_string((pid >> 16) & 255) + "." + std::to_string((pid >> 8) & 255) + "." +
               std::to_string((pid & 255) ^ 1);
    }
    const std::string kVms = OwnVmsAddress();
    std::string m_planFile;
    kavo::CRecordingResponder m_answers;
    kavo::CScopedUiResponder m_scope{m_answers};
};

TEST_F(TourWindowPlace, ByFullScreenFlagAndMaximisedMode)
{
    CRightToolDlg* strip = panel.GetRightToolDlg();
    ASSERT_NE(strip, nullptr);
    // An off-centre place and a size other than 1024 x 768, so that "over the panel" and "in the
    // monitor" can't give the same rectangle.
    host.MoveWindow(130, 70, 1100, 800);
    // On 1920 x 1080 the place is (1920 - 1024) / 2 = 448 and (1080 - 768) / 2 = 156. On 800 x
    // 600, smaller than the window, the right and bottom edges are expected at the screen's: 800 -
    // 1024 = -224 and 600 - 768 = -168, not the centred -112 and -84.
    const struct
    {
        int fullScreenFlag;
        bool maximised;
        RECT screen;
        bool inMonitor;
        RECT monitorPlace;
    } cases[] = {
        {0, false, {0, 0, 1920, 1080}, false, {}},
        {1, false, {0, 0, 1920, 1080}, true, {448, 156, 1472, 924}},
        {0, true, {0, 0, 1920, 1080}, true, {448, 156, 1472, 924}},
        {1, false, {0, 0, 800, 600}, true, {-224, -168, 800, 600}},
    };
    for (const auto& c : cases) {
        // ToggleMaximisedMode flips the mode, so it is called only when the panel is not yet in
        // the one the row wants.
        if (panel.IsMaximised() != c.maximised)
            panel.ToggleMaximisedMode();
        ASSERT_EQ(panel.IsMaximised(), c.maximised);
        strip->m_bFullScreen = c.fullScreenFlag;
        app.screen = c.screen;
        // The window outlives a row, so it is hidden first; being visible later then proves that
        // this command opened it.
        if (Tour())
            Tour()->ShowWindow(SW_HIDE);
        strip->SendMessage(WM_COMMAND, ID_RIGHT_TV_WALL_CONFIG);
        ASSERT_NE(Tour(), nullptr);
        ASSERT_TRUE(Tour()->IsWindowVisible());
        CRect want = c.monitorPlace;
        // Read after the mode was set, since that changes the panel's rectangle. The row's own
        // rectangle is empty in this case.
        if (!c.inMonitor)
            panel.GetWindowRect(&want);
        CRect got;
        Tour()->GetWindowRect(&got);
        // The layer reports a shown window's rectangle with its frame.
        for (const auto& [g, w] : {std::pair{got.left, want.left}, std::pair{got.top, want.top},
                                   std::pair{got.right, want.right}, std::pair{got.bottom, want.bottom}})
            EXPECT_LE(std::abs(g - w), 4) << c.fullScreenFlag << "/" << c.maximised << ": " << g << " for " << w;
    }
    // Puts the flag and the mode back before the fixture is torn down.
    strip->m_bFullScreen = 0;
    if (panel.IsMaximised())
        panel.ToggleMaximisedMode();
}

} // namespace
} // namespace livetest

namespace bartest {
namespace {

// The zoom window's magnification through its own wheel message, and the
// three inputs that keep StartZoom from doing anything.
class DigitalZoomInputs : public BottomToolFixture
{
protected:
    // The pane's handle as an int, the form in which the fake module keys its windows and its play
    // entries.
    int Pane(int index) { return static_cast<int>(panel.m_VideoCtrl.GetWndHandle(index)); }
    // Adds each comparison as 0 or 1. The codes are those a zoom start may send, so 0 means that
    // no zoom was begun or ended.
    int ZoomRequestCount()
    {
        int count = 0;
        for (const tagLogicMsg& request : module.Requests())
            count += request.code == DORVAN_ZOOM_SWITCH || request.code == DORVAN_ZOOM_AGAIN ||
                     request.code == DORVAN_CLOSE_VIDEO;
        return count;
    }
};

TEST_F(DigitalZoomInputs, WheelStepsBetweenTwoAndFourAndSizesTheWindow)
{
    // The fake module has to report a stream in pane 0, or the drag would find no device to zoom.
    module.windows[Pane(0)] = {CFakeDorvan::Entry("3001", 0, Pane(0), 1, 1)};
    panel.SendMessage(WM_COMMAND, IDC_MANAGE_ZOOM_MODE);
    ASSERT_TRUE(panel.IsZoomMode());
    // The corners (60, 40) and (10, 10) span 50 x 30. Zoom starts at 2, which gives the 100 x 60
    // checked below.
    panel.OnCtrlDragRect(0, 60, 40, 10, 10, 0);
    CVideoForRoomDlg& zoom = *panel.GetZoomDlg();
    ASSERT_TRUE(zoom.IsWindowVisible());
    CRect rect;
    zoom.GetWindowRect(&rect);
    ASSERT_EQ(rect.Size(), CSize(100, 60));
    ::SetCursorPos(rect.CenterPoint().x, rect.CenterPoint().y);
    // Opening the zoom sends requests of its own; they are dropped so that the final count covers
    // the wheel alone.
    module.ClearRequests();
    // A turn of 120 changes the factor by 0.5, and the size is the dragged 50 x 30 times the
    // factor: 2.5 gives 125 x 75. The repeated rows at 4.0 and 2.0 show that a further turn at a
    // limit changes nothing.
    const struct
    {
        short delta;
        float zoom;
        CSize size;
    } turns[] = {{120, 2.5f, {125, 75}},  {120, 3.0f, {150, 90}},  {120, 3.5f, {175, 105}}, {120, 4.0f, {200, 120}},
                 {120, 4.0f, {200, 120}}, {-120, 3.5f, {175, 105}}, {-120, 3.0f, {150, 90}}, {-120, 2.5f, {125, 75}},
                 {-120, 2.0f, {100, 60}}, {-120, 2.0f, {100, 60}}};
    for (const auto& t : turns) {
        // The cast to WORD keeps the bit pattern of a negative delta in the high word.
        // WM_MOUSEWHEEL takes screen coordinates, so the window rectangle's centre is passed
        // unconverted.
        zoom.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(t.delta)),
                         MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y));
        // Exact comparison of floats is fine here: multiples of 0.5 have no rounding error.
        EXPECT_EQ(zoom.GetZoom(), t.zoom) << t.delta << " to " << t.zoom;
        CRect now;
        zoom.GetWindowRect(&now);
        EXPECT_EQ(now.Size(), t.size) << t.delta << " to " << t.zoom;
    }
    EXPECT_EQ(ZoomRequestCount(), 0) << "the wheel sends nothing";
}

TEST_F(DigitalZoomInputs, StartWithoutDeviceChannelOrSourceDoesNothing)
{
    CVideoForRoomDlg& zoom = *panel.GetZoomDlg();
    const PaneHandle source = static_cast<PaneHandle>(Pane(0));
    const RECT area = {10, 10, 60, 40};
    // Each row leaves out exactly one of the three inputs and keeps the other two valid, so no row
    // can pass because of another's check.
    const struct
    {
        const char* device;
        int channel;
        PaneHandle source;
    } cases[] = {{"", 0, source}, {"3001", -1, source}, {"3001", 0, PaneHandle()}};
    for (const auto& c : cases) {
        module.ClearRequests();
        zoom.StartZoom(c.device, 50, 30, c.channel, c.source, POINT{300, 300}, area);
        EXPECT_EQ(ZoomRequestCount(), 0) << c.device << "/" << c.channel;
        EXPECT_FALSE(zoom.IsWindowVisible()) << c.device << "/" << c.channel;
        EXPECT_EQ(zoom.GetSource(), PaneHandle()) << c.device << "/" << c.channel;
    }
    // The counterpart to the loop: without it, the rows above would also pass if StartZoom never
    // did anything.
    module.ClearRequests();
    zoom.StartZoom("3001", 50, 30, 0, source, POINT{300, 300}, area);
    EXPECT_EQ(ZoomRequestCount(), 1) << "the same call with all three given zooms";
}

// The window menu's cascades: the size each opens with, at its item's
// top-right corner.
class WindowMenuCascades : public BottomToolFixture
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, unlike in the pop-up fixtures, because the menu belongs to
        // the panel and isn't created by this class.
        CMenuDlg::SetProgramFolder(CString(std::getenv("KAVO_BIN_DIR")));
        BottomToolFixture::SetUp();
    }
    void TearDown() override
    {
        BottomToolFixture::TearDown();
        CMenuDlg::SetProgramFolder(CString());
    }
};

// Each cascade is as wide as its skin (176): at 136 the item text, drawn 45
// pixels into the item, would be cut ("Send to Playback", "Play Back Now").
TEST_F(WindowMenuCascades, CascadeSizesByItem)
{
    const int pane = static_cast<int>(panel.m_VideoCtrl.GetWndHandle(1));
    module.windows[pane] = {CFakeDorvan::Entry("3001", 0, pane, 1, 1)};
    // The pane needs both the module's entry and a control that doesn't count it as idle, to look
    // like a playing window when it is right-clicked.
    panel.m_VideoCtrl.SetWndIdle(1, FALSE);
    panel.SelectWnd(1);
    panel.OnCtrlRightClick(1, 300, 300);
    CMenuDlg& menu = *panel.GetWndMenu();
    const struct
    {
        UINT item;
        int cascade;
        CSize size;
    } cases[] = {{IDC_MENU_OUT, MENU_CASCADE_OUT, {176, 68}},
                 {IDC_MENU_SAVE, MENU_CASCADE_SAVE, {176, 68}},
                 {IDC_MENU_ORIENT, MENU_CASCADE_ORIENT, {176, 100}}};
    for (const auto& c : cases) {
        CRect item;
        menu.GetDlgItem(c.item)->GetWindowRect(&item);
        // A copy is converted, because WM_MOUSEMOVE takes client coordinates; item itself stays in
        // screen coordinates for the comparison with the cascade's rectangle.
        CRect inMenu = item;
        menu.ScreenToClient(&inMenu);
        // Moving over the item is enough to open its cascade; no click is sent.
        menu.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(inMenu.CenterPoint().x, inMenu.CenterPoint().y));
        CMenuPopupDlg& cascade = menu.Cascade(c.cascade);
        ASSERT_TRUE(cascade.IsWindowVisible()) << c.item;
        CRect shown;
        cascade.GetWindowRect(&shown);
        EXPECT_EQ(shown.TopLeft(), CPoint(item.right, item.top)) << c.item;
        EXPECT_EQ(shown.Size(), c.size) << c.item;
    }
}

// The pop-up window's talk item and button by the device node's talk flag
// and the panel's talk block.
class PopupWindowTalk : public BottomToolFixture
{
protected:
    // Creates the pop-up as a child of the host and gives it a playing stream. The order matters:
    // the pane handle exists only after Create, and the fake module has to know the stream before
    // SetChannel asks for it.
    void SetUp() override
    {
        BottomToolFixture::SetUp();
        CVideoDlg::SetProgramFolder(CString(std::getenv("KAVO_BIN_DIR")));
        // Points into the directory that the panel uses as well, so a test can change the device's
        // rights in place and the pop-up sees it.
        device = GetOrgDirectory(m_context.get())->FindDevice("3001");
        ASSERT_NE(device, nullptr);
        SetField(device->manufacturer, "hik");
        module.canTalk = true;
        ASSERT_TRUE(m_popup.Create(CVideoDlg::IDD, &host));
        const int pane = static_cast<int>(m_popup.GetVideoWndHandle());
        const tagPlayInfo entry = CFakeDorvan::Entry("3001", 1, pane, 1, 1);
        // The same entry is registered by window and by device with channel, so both kinds of
        // lookup find the stream.
        module.windows[pane] = {entry};
        module.channels[{"3001", 1}] = {entry};
        m_popup.SetChannel(1, 7, "3001");
        m_popup.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        m_popup.DestroyWindow();
        CVideoDlg::SetProgramFolder(CString());
        BottomToolFixture::TearDown();
    }
    CFLDevice* device = nullptr;
    CVideoDlg m_popup;
};

TEST_F(PopupWindowTalk, TalkItemAndButtonByNodeFlagTalkStateAndDevice)
{
    // The node flag comes first: at 0 the item stays "Start Talk" and disabled even while this
    // device talks. A talk with another device (5001) doesn't count for this window, so starting
    // is still offered.
    const struct
    {
        int nodeFlag;
        int state;
        const char* talkDevice;
        const wchar_t* text;
        bool enabled;
    } cases[] = {
        {0, TALK_NONE, "", L"Start Talk", false},
        {1, TALK_NONE, "", L"Start Talk", true},
        {1, TALK_SETTING_UP, "3001", L"VoiceTalkConning", false},
        {1, TALK_RUNNING, "3001", L"Close Talk", true},
        {1, TALK_RUNNING, "5001", L"Start Talk", true},
        {0, TALK_RUNNING, "3001", L"Start Talk", false},
    };
    for (const auto& c : cases) {
        device->rights.rightValue11 = c.nodeFlag;
        // Clears the whole block before the row fills it, so nothing of the previous talk remains.
        panel.m_talk = {};
        panel.m_talk.state = c.state;
        std::snprintf(panel.m_talk.deviceId, sizeof panel.m_talk.deviceId, "%s", c.talkDevice);
        panel.m_talk.channel = 1;
        panel.m_talk.kind = kDeviceTalk;
        // Nothing tells the pop-up about the fields written above; this call makes it read the
        // flag and the talk block again.
        m_popup.UpdateControls();
        CMenu* items = m_popup.GetMenu().GetSubMenu(0);
        ASSERT_NE(items, nullptr);
        CString itemText;
        // By position, counted from 0, so this is the fifth item; inserting an item above it would
        // move the test to another one.
        items->GetMenuString(4, itemText, MF_BYPOSITION);
        const std::string label = std::to_string(c.nodeFlag) + "/" + std::to_string(c.state) + "/" + c.talkDevice;
        EXPECT_EQ(itemText, CString(c.text)) << label;
        EXPECT_EQ(m_popup.m_Skin.m_btnTalk.m_strCaption, CString(c.text)) << label;
        // GetMenuState gives all bits set for an item that doesn't exist, so a missing item would
        // count as greyed and not as enabled.
        EXPECT_EQ((items->GetMenuState(4, MF_BYPOSITION) & MF_GRAYED) == 0, c.enabled) << label;
        EXPECT_EQ(m_popup.m_Skin.m_btnTalk.IsWindowEnabled() != FALSE, c.enabled) << label;
    }
    // Ends the pretended talk, so the fixture isn't torn down with one running.
    panel.m_talk = {};
}

// The wheel over the pop-up window in PTZ mode: direction by the delta's
// sign, whole steps of 120.
TEST_F(PopupWindowTalk, WheelInPtzModeSendsLensDirectionAndSteps)
{
    m_popup.OnPtzMode();
    ASSERT_TRUE(m_popup.IsPtzMode());
    // Positive deltas give direction 1 and negative ones 2. The steps are the size divided by 120
    // without the rest: 360 gives 3, and -130 gives 1.
    const struct
    {
        int delta;
        int direction;
        int64_t steps;
    } cases[] = {{120, 1, 1}, {-240, 2, 2}, {360, 1, 3}, {-130, 2, 1}};
    for (const auto& c : cases) {
        module.ClearRequests();
        m_popup.WheelZoom(c.delta);
        // Picks out the lens requests, so other traffic of the pop-up can't disturb the count of
        // exactly one per turn.
        std::vector<tagLogicMsg> lens;
        for (const tagLogicMsg& r : module.Requests())
            if (r.code == DORVAN_PTZ_LENS)
                lens.push_back(r);
        ASSERT_EQ(lens.size(), 1u) << c.delta;
        EXPECT_EQ(lens[0].GetInt(8), c.direction) << c.delta;
        EXPECT_EQ(lens[0].GetInt(12), 1) << c.delta;
        EXPECT_EQ(lens[0].GetInt64(32), 1) << c.delta;
        EXPECT_EQ(lens[0].GetInt64(40), c.steps) << c.delta;
        EXPECT_EQ(lens[0].GetDeviceId(), "3001") << c.delta;
    }
    // The same call switches the mode off again; the wheel must then send no lens request, though
    // other requests would be allowed.
    m_popup.OnPtzMode();
    ASSERT_FALSE(m_popup.IsPtzMode());
    module.ClearRequests();
    m_popup.WheelZoom(120);
    for (const tagLogicMsg& r : module.Requests())
        EXPECT_NE(r.code, DORVAN_PTZ_LENS) << "PTZ mode off";
}

} // namespace
} // namespace bartest

namespace {

// Numbers of the cruise XML by the leading-number rule, and names longer
// than 31 bytes found by their long and their cut form.
TEST(CruiseXmlInputs, LeadingNumbersSignsAndLongNames)
{
    // Leading spaces and one sign are accepted, and reading stops at the first character that
    // isn't a digit: "  12abc" gives 12. Without any digit the value is 0, and "0012" is read as
    // decimal 12, not as octal.
    const struct
    {
        const char* stay;
        int read;
    } cases[] = {{"-5", -5}, {"+7", 7}, {"  12abc", 12}, {"abc", 0}, {"", 0}, {"0012", 12}};
    for (const auto& c : cases) {
        CCruiseConfig config;
        const std::string text = std::string("<CruiseConfig><Cruise id=\"1\" name=\"n\" pointId=\"0\">"
                                             "<PrePoint id=\"1\" code=\"1\" stay=\"") +
                                 c.stay + "\" /></Cruise></CruiseConfig>";
        // LoadXml returns 0 for success; an odd number in an attribute doesn't make the load fail.
        ASSERT_EQ(config.LoadXml(text.c_str()), 0) << c.stay;
        ASSERT_NE(config.FindCruiseById(1), nullptr);
        EXPECT_EQ(config.FindCruiseById(1)->FirstPoint()->stay, c.read) << c.stay;
    }
    CCruiseConfig config;
    // 40 characters are stored as 31. The long form is still found because lookups compare by the
    // same cut, while the 30-character form is not, so a mere prefix doesn't match.
    const std::string longName(40, 'L');
    ASSERT_NE(config.AddCruise(longName.c_str(), 4), nullptr);
    EXPECT_EQ(std::string(config.FindCruiseById(4)->GetName()), longName.substr(0, 31));
    EXPECT_TRUE(config.HasCruiseName(longName.c_str()));
    EXPECT_TRUE(config.HasCruiseName(longName.substr(0, 31).c_str()));
    EXPECT_EQ(config.GetCruiseIdByName(longName.c_str()), 4);
    EXPECT_FALSE(config.HasCruiseName(longName.substr(0, 30).c_str()));
    // Filled with 'x' instead of zeros, so that strlen can only stop at a terminator SaveXml wrote
    // itself. The length it reports doesn't count that terminator.
    std::vector<char> buffer(CCruiseConfig::kXmlBufferSize, 'x');
    int length = 0;
    ASSERT_EQ(config.SaveXml(buffer.data(), length), 0);
    EXPECT_EQ(length, static_cast<int>(std::strlen(buffer.data())));
}

} // namespace
