// The preset editor on the PTZ panel of a small live view: new, overwrite,
// rename and delete with their requests, rows, combo and file; what is
// refused, with the number text at its bounds; a device refusal putting the
// list and the file back.

#include "liveview/tests/PtzPanelFixture.h"

#include "core/events/EventRouting.h"
#include "liveview/SetPreset.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/win/UiHook.h"

#include <cstring>
#include <iterator>

namespace livetest {
namespace {

// Works the editor by typing and clicking for device N1, starting from a file that holds only
// preset 5, Door. A change is followed to the places where it lands: the request to the device,
// the rows, the panel's combo and the preset file. The device's side is played by routing events
// into the panel, and message boxes are answered and recorded by a responder. A change is applied
// before the device answers, so a refusal has to undo it.
class SetPresetTest : public PtzPanelFixture
{
protected:
    void SetUp() override
    {
        PtzPanelFixture::SetUp();
        Play(0, "N1", 0);
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before the window is selected and the editor opened.
        std::ofstream(PresetPath({"N1", 0}), std::ios::binary) << EncodePresets({{5, MakePresetRecord(5, "Door")}});
        panel.SelectWnd(0);
        ptz->OnSetPreset();
        editor = ptz->GetSetPreset();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->IsWindowVisible());
        // Requests caused by the setup are dropped, so a test counts only those of its own
        // presses.
        module.ClearRequests();
    }
    void Type(const wchar_t* number, const wchar_t* name)
    {
        editor->m_editNumber.SetWindowText(number);
        editor->m_editName.SetWindowText(name);
    }
    void Press(UINT id) { kt::Click(editor->GetDlgItem(id)->GetSafeHwnd()); }
    // Rows are addressed by their place in the displayed order, not by preset number, and the row
    // must exist. The click goes to the middle of the first column's cell: a cell from 0 to 60
    // across and 20 to 40 down is clicked at 30, 30.
    void PickRow(int row)
    {
        CRect cell;
        editor->m_list.GetItemRect(row, &cell, LVIR_LABEL);
        kt::Click(editor->m_list.GetSafeHwnd(), POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    }
    std::vector<std::pair<CString, CString>> Rows() const
    {
        // Pairs of number text and name in displayed order, so comparing them checks the sorting
        // as well.
        std::vector<std::pair<CString, CString>> rows;
        for (int row = 0; row < editor->m_list.GetItemCount(); ++row)
            rows.emplace_back(editor->m_list.GetItemText(row, 0), editor->m_list.GetItemText(row, 1));
        return rows;
    }
    std::string FileBytes() const
    {
        // Binary mode keeps line-end bytes untranslated, and opening the file anew on each call
        // shows what is on disk now. A file that can't be opened reads as an empty string.
        std::ifstream in(PresetPath({"N1", 0}), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The device's answer to request 603, through the dispatcher.
    void Answer(int operation, int result)
    {
        // The operations used here are 1 for go to preset, 2 for set and 3 for delete. A result of
        // 0 accepts the request and 1 refuses it.
        tagLogicMsg answer = MakeLogicMsg(DORVAN_PTZ_PRESET);
        answer.arg1 = result;
        answer.SetInt(PresetField::kEventOperation, operation);
        CEventRouting(*m_context, tagRouterParts{}).Route(answer);
    }
    std::vector<CString> Boxes() const
    {
        std::vector<CString> texts;
        for (const auto& box : m_ui.MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    // The scope refers to m_ui, so m_ui must be declared first. Members are destroyed in reverse
    // order, which ends the scope before the responder is gone.
    kavo::CRecordingResponder m_ui;
    kavo::CScopedUiResponder m_scope{m_ui};
    CSetPreset* editor = nullptr;
};

TEST_F(SetPresetTest, NewPresetsAreSentStoredAndListedByNumber)
{
    // Entered as 10 and then 2 to tell number order from both entry order and text order, in which
    // "10" would come before "2".
    Type(L"10", L"Gate");
    Press(IDC_PRESET_SET);
    Type(L"2", L"Yard");
    Press(IDC_PRESET_SET);

    const std::vector<tagLogicMsg> sent = Requests(DORVAN_PTZ_PRESET);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].GetInt(PresetField::kOperation), 2);
    EXPECT_EQ(sent[0].GetInt64(PresetField::kNumber), 10);
    EXPECT_EQ(sent[0].GetText(PresetField::kName, PresetField::kNameWidth), "Gate");
    EXPECT_EQ(sent[0].GetDeviceId(), "N1");
    EXPECT_EQ(Rows(), (std::vector<std::pair<CString, CString>>{{L"2", L"Yard"}, {L"5", L"Door"}, {L"10", L"Gate"}}));
    EXPECT_EQ(ptz->PresetCombo().GetCount(), 3);
    EXPECT_EQ(FileBytes(), EncodePresets({{2, MakePresetRecord(2, "Yard")},
                                          {5, MakePresetRecord(5, "Door")},
                                          {10, MakePresetRecord(10, "Gate")}}));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(ptz->GetPendingPresetOperation(), 0);
}

TEST_F(SetPresetTest, ATypedNumberThatExistsIsOverwrittenOnlyAfterYes)
{
    // The answer must be queued before the press, because the question is opened and answered
    // inside it.
    m_ui.QueueMessageBoxAnswer(IDNO);
    Type(L"5", L"Porch");
    Press(IDC_PRESET_SET);
    EXPECT_TRUE(Requests(DORVAN_PTZ_PRESET).empty());
    CString number;
    editor->m_editNumber.GetWindowText(number);
    EXPECT_TRUE(number.IsEmpty());

    // The refusal cleared the number edit, so the input is typed again. Boxes are kept across both
    // rounds, which is why the question is expected twice below.
    m_ui.QueueMessageBoxAnswer(IDYES);
    Type(L"5", L"Porch");
    Press(IDC_PRESET_SET);
    EXPECT_EQ(Requests(DORVAN_PTZ_PRESET).size(), 1u);
    EXPECT_EQ(Rows(), (std::vector<std::pair<CString, CString>>{{L"5", L"Porch"}}));
    EXPECT_EQ(Boxes(), (std::vector<CString>{L"This preset point has already been existed, do you want to cover it?",
                                             L"This preset point has already been existed, do you want to cover it?"}));
}

TEST_F(SetPresetTest, APickedRowIsRenamedInPlaceWithoutAQuestionAndDeleted)
{
    // Picking the row fills the number edit. Saving 5 from a picked row counts as a rename and
    // asks nothing, while the same 5 typed without a pick brings up the overwrite question.
    PickRow(0);
    CString number;
    editor->m_editNumber.GetWindowText(number);
    ASSERT_EQ(number, CString(L"5"));
    editor->m_editName.SetWindowText(L"Hall");
    Press(IDC_PRESET_SET);
    EXPECT_EQ(Rows(), (std::vector<std::pair<CString, CString>>{{L"5", L"Hall"}}));
    EXPECT_EQ(Boxes(), std::vector<CString>{});

    // Deleting works on the selected row, so the row is picked again instead of relying on the
    // selection outliving the save.
    PickRow(0);
    Press(IDC_PRESET_DELETE);
    const std::vector<tagLogicMsg> sent = Requests(DORVAN_PTZ_PRESET);
    // The first request is the rename, the second the delete.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].GetInt(PresetField::kOperation), 3);
    EXPECT_EQ(sent[1].GetInt64(PresetField::kNumber), 5);
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(ptz->GetPresets().presets.empty());
    EXPECT_EQ(ptz->PresetCombo().GetCount(), 0);
}

TEST_F(SetPresetTest, RefusedInputsSendNothing)
{
    const struct
    {
        const wchar_t* number;
        const wchar_t* name;
        const wchar_t* message;
    } cases[] = {
        {L"0", L"Gate", L"Please enter an integer between 1 and 128!"},
        {L"129", L"Gate", L"Please enter an integer between 1 and 128!"},
        {L"7", L"", L"Please input preset Name!"},
    };
    for (const auto& c : cases) {
        Type(c.number, c.name);
        Press(IDC_PRESET_SET);
    }
    // No row was picked in this test, so the delete asks for a selection.
    Press(IDC_PRESET_DELETE);
    EXPECT_EQ(Boxes(), (std::vector<CString>{cases[0].message, cases[1].message, cases[2].message,
                                             L"Please select an item!"}));
    EXPECT_TRUE(Requests(DORVAN_PTZ_PRESET).empty());
    // Sixteen characters go in and the edit must hold the first fifteen, so a name that is too
    // long is cut before the name check sees it.
    Type(L"7", L"abcdefghijklmnop");
    CString name;
    editor->m_editName.GetWindowText(name);
    EXPECT_EQ(name, CString(L"abcdefghijklmno")) << "the name edit takes 15 characters";
}

TEST_F(SetPresetTest, WhileACruiseRunsSettingIsRefusedButDeletingIsNot)
{
    ptz->OnCruiseList("<CruiseConfig><Cruise id=\"1\" name=\"a\" pointId=\"0\">"
                      "<PrePoint id=\"1\" code=\"5\" stay=\"5\" /></Cruise></CruiseConfig>",
                      "N1", 1);
    ptz->CruiseFromBoard(1, 0);
    // Without a running cruise the press below would simply store preset 7, so the test stops here
    // if the start failed.
    ASSERT_TRUE(ptz->IsTourRunning({"N1", 0}));
    // Starting the cruise may send requests of its own, which would spoil the check that the
    // refused press sent none.
    module.ClearRequests();
    Type(L"7", L"Gate");
    Press(IDC_PRESET_SET);
    EXPECT_EQ(Boxes(), (std::vector<CString>{L"One cruise of this camera is running now,can not set preset point!"}));
    EXPECT_TRUE(Requests(DORVAN_PTZ_PRESET).empty());
    PickRow(0);
    Press(IDC_PRESET_DELETE);
    EXPECT_EQ(Requests(DORVAN_PTZ_PRESET).size(), 1u);
}

TEST_F(SetPresetTest, ARefusalFromTheDevicePutsBackTheListAndTheFileBytes)
{
    // The snapshot is compared byte for byte, so the refusal must restore the whole file and not
    // merely drop preset 9 from the list.
    const std::string before = FileBytes();
    Type(L"9", L"Gate");
    Press(IDC_PRESET_SET);
    ASSERT_NE(FileBytes(), before) << "changed before the answer";
    Answer(2, 1);
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(ptz->GetPresets().presets.size(), 1u);
    EXPECT_EQ(Rows(), (std::vector<std::pair<CString, CString>>{{L"5", L"Door"}}));
    EXPECT_EQ(ptz->PresetCombo().GetCount(), 1);
    EXPECT_EQ(Boxes(), (std::vector<CString>{L"Preset Operate Failed!"}));

    // An answered change is kept when a later one is refused.
    Type(L"9", L"Gate");
    Press(IDC_PRESET_SET);
    // The accepted answer makes presets 5 and 9 the state that a later refusal returns to.
    Answer(2, 0);
    const std::string stored = FileBytes();
    // Row 0 is preset 5. Its delete is applied at once and then refused, so it has to come back
    // and leave two presets.
    PickRow(0);
    Press(IDC_PRESET_DELETE);
    Answer(3, 1);
    EXPECT_EQ(FileBytes(), stored);
    EXPECT_EQ(ptz->GetPresets().presets.size(), 2u);
    // A refused go-to-preset changes nothing and says nothing.
    Answer(1, 1);
    EXPECT_EQ(FileBytes(), stored);
    // One box for the refused set and one for the refused delete; the refused go-to adds none.
    EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(SetPresetTest, TheDevicesListFillsTheComboAndTheRowsSkippingBadRecords)
{
    std::string records = EncodePresets({{7, MakePresetRecord(7, "Gate")}, {3, MakePresetRecord(3, "Door")}});
    tagPresetRecord bad = MakePresetRecord(1, "x");
    // Zero lies outside 1 to 128 and makes the record bad. The key 1 below only gives it a place
    // in the encoded bytes, and it still counts as one of the three records reported.
    bad.number = 0;
    records += EncodePresets({{1, bad}});
    // Event 604 through the dispatcher, its records in a block of the module's.
    const auto report = [this](const std::string& bytes, int count, int result) {
        // Each report gets a new block and the test keeps no pointer to it after routing. The
        // event carries only the block's handle in arg3, with the result in arg1 and the record
        // count in arg2.
        void* block = NewMemory(static_cast<int>(bytes.size()));
        std::memcpy(block, bytes.data(), bytes.size());
        tagLogicMsg list = MakeLogicMsg(DORVAN_PRESET_LIST);
        list.arg1 = result;
        list.arg2 = count;
        list.arg3 = static_cast<int32_t>(DorvanBlockHandle(block));
        CEventRouting(*m_context, tagRouterParts{}).Route(list);
    };
    report(records, 3, 0);
    EXPECT_EQ(Rows(), (std::vector<std::pair<CString, CString>>{{L"3", L"Door"}, {L"7", L"Gate"}}));
    EXPECT_EQ(ptz->PresetCombo().GetCount(), 2);
    // The same good records arrive with a result other than 0, so the result must win over the
    // content.
    report(records, 3, 7);
    EXPECT_TRUE(Rows().empty()) << "a failed list empties the presets";
}

TEST_F(SetPresetTest, HidesWithThePanel)
{
    // Hiding has an effect only on a window that is visible, so the panel is shown and the editor
    // opened before the hide is tried.
    ptz->ShowWindow(SW_SHOW);
    ptz->OnSetPreset();
    ASSERT_TRUE(editor->IsWindowVisible());
    ptz->ShowWindow(SW_HIDE);
    EXPECT_FALSE(editor->IsWindowVisible());
}

// The number text at its bounds (empty, letters, 1, 128) and a name of 15
// characters.
TEST_F(SetPresetTest, NumberTextAndNameLengthAtTheirBounds)
{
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
        // The recorded boxes pile up over the cases, so each case compares with the count at its
        // own start.
        const std::size_t boxes = m_ui.MessageBoxes().size();
        editor->m_editNumber.SetWindowText(c.number);
        editor->m_editName.SetWindowText(c.name);
        kt::Click(editor->GetDlgItem(IDC_PRESET_SET)->GetSafeHwnd());
        const std::vector<tagLogicMsg> sent = Requests(DORVAN_PTZ_PRESET);
        if (c.sent == 0) {
            EXPECT_TRUE(sent.empty()) << Text(c.number);
            ASSERT_GT(m_ui.MessageBoxes().size(), boxes) << Text(c.number);
            EXPECT_EQ(m_ui.MessageBoxes().back().text, CString(c.box)) << Text(c.number);
        } else {
            ASSERT_EQ(sent.size(), 1u) << Text(c.number);
            // Offsets 8 and 32 are written out instead of the PresetField names, so a constant
            // that moves in the message layout fails here even if sender and reader still agree.
            EXPECT_EQ(sent[0].GetInt(8), 2) << Text(c.number);
            EXPECT_EQ(sent[0].GetInt64(32), c.sent) << Text(c.number);
            EXPECT_EQ(std::string(sent[0].text), Text(c.name)) << Text(c.number);
            // Only preset 5 exists at the start, so saving 1 and 128 must not bring up the
            // overwrite question.
            EXPECT_EQ(m_ui.MessageBoxes().size(), boxes) << Text(c.number);
        }
    }
}

} // namespace
} // namespace livetest
