// Blind probes of the PTZ panel with its files, presets, tours and preset
// editor: the fields of the move, lens and output requests at their byte
// offsets, the size switch, where the page controls sit and which page shows
// what, the bytes and name of a ".Preset" file, the records a read skips, the
// 7168-byte ".Cruise" block, a tour's steps by the clock, the running tour's
// configuration kept against event 605, the go-to request, and the preset
// editor's refusals and questions.

#include "liveview/CuriseDlg.h"
#include "liveview/SetPreset.h"
#include "liveview/tests/PtzPanelFixture.h"

#include "platform/testing/CaseName.h"
#include "platform/testing/StringPrint.h"
#include "platform/win/UiHook.h"
#include "res/resource.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace livetest {
namespace {

// The bytes of a record outside the given [begin, end) ranges that are not zero.
std::vector<size_t> NonZeroOutside(const tagLogicMsg& record, std::vector<std::pair<size_t, size_t>> fields)
{
    // The result holds the offsets of stray bytes, so a failure names the place. Ranges are half
    // open: {8, 16} covers bytes 8 to 15, two neighbouring ints.
    std::vector<size_t> found;
    // The record is read as raw bytes, so a value in a field that no getter checks is found as
    // well.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    for (size_t i = 0; i < sizeof(record); ++i) {
        bool inField = false;
        for (const auto& [begin, end] : fields)
            inField = inField || (i >= begin && i < end);
        if (!inField && bytes[i] != 0)
            found.push_back(i);
    }
    return found;
}

std::string ReadFile(const fs::path& path)
{
    // Binary mode keeps the bytes unchanged. A file that cannot be opened yields an empty string,
    // so the comparison in the test fails instead of the helper.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One 36-byte preset record: number, three zeros, 32 bytes of name.
std::string PresetRecord(int number, const std::string& name)
{
    // All 36 bytes start as zero, so bytes 1 to 3 and the rest of the name need no filling: number
    // 5 with "Five" is 5, three zeros, four letters and 28 zeros.
    std::string record(36, '\0');
    record[0] = static_cast<char>(number);
    // A longer name is cut at 32 bytes, and one of exactly 32 leaves no zero at its end, which the
    // test of bad records uses.
    std::memcpy(&record[4], name.data(), std::min<size_t>(name.size(), 32));
    return record;
}

// The texts come in the combo's own order, so comparing the vectors checks the sorting too.
std::vector<CString> ComboTexts(CComboBox& combo)
{
    std::vector<CString> texts;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        texts.push_back(text);
    }
    return texts;
}

CString WindowText(CWnd& window)
{
    CString text;
    window.GetWindowText(text);
    return text;
}

class ProbePtzPanel : public PtzPanelFixture
{
protected:
    // The stream must play and its window be selected before the refresh, since the panel works on
    // the channel of the selected window.
    void PlaySelected(const char* deviceId = "N1", int channel = 1)
    {
        Play(0, deviceId, channel);
        panel.SelectWnd(0);
        ptz->RefreshPanel();
    }
    void Command(UINT id) { ptz->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // The client rectangle of a page control as "l,t,r,b".
    std::string Place(UINT id)
    {
        CWnd* control = ptz->GetDlgItem(static_cast<int>(id));
        // The word equals no rectangle text, so an absent control shows up as a readable failure
        // and not as a null pointer.
        if (!control)
            return "missing";
        CRect rect;
        control->GetWindowRect(&rect);
        ptz->ScreenToClient(&rect);
        return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
               std::to_string(rect.bottom);
    }
    // The control's own style bit is read, so the answer does not depend on whether the panel's
    // parents are visible. A missing control counts as hidden.
    bool Shown(UINT id)
    {
        CWnd* control = ptz->GetDlgItem(static_cast<int>(id));
        return control && (control->GetStyle() & WS_VISIBLE) != 0;
    }
    // The ".Preset" file of channel 1 of "N1" under the name the files take
    // without a login: empty server and user.
    fs::path PresetFile(const char* device = "N1", int channel = 1) const
    {
        // With server and user empty, their separators remain as the two leading underscores, so
        // the default file is "__N1_1.Preset". The channel is written as it is, counted from 0.
        return m_folder / "Ptz" / ("__" + std::string(device) + "_" + std::to_string(channel) + ".Preset");
    }
    fs::path CruiseFile(const char* device = "N1", int channel = 1) const
    {
        return m_folder / "Ptz" / ("__" + std::string(device) + "_" + std::to_string(channel) + ".Cruise");
    }
    // The records are laid end to end as in a ".Preset" file, with the count passed beside them.
    // The buffer lives only until this method returns.
    void GivePresets(const std::vector<std::pair<int, std::string>>& presets)
    {
        std::string records;
        for (const auto& [number, name] : presets)
            records += PresetRecord(number, name);
        ptz->OnPresetList(records.data(), static_cast<int>(presets.size()));
    }

    // The shown channel's configuration as the cruise editor leaves it:
    // "Round" (presets 1, 2, 3 for 5, 10 and 5 s) and "Back" (preset 2).
    void MakeRoundAndBack()
    {
        // The channel must be on show already, so the tests call PlaySelected first. A failed
        // ASSERT in here leaves only this helper, and the calling test runs on.
        CCruiseConfig* config = ptz->GetCurrentCruiseConfig();
        ASSERT_NE(config, nullptr);
        CCruise* round = config->AddCruise("Round", 1);
        ASSERT_NE(round, nullptr);
        round->AddPoint(1, 5);
        round->AddPoint(2, 10);
        round->AddPoint(3, 5);
        CCruise* back = config->AddCruise("Back", 2);
        ASSERT_NE(back, nullptr);
        back->AddPoint(2, 5);
        // The configuration was changed behind the panel's back, so the combo has to be filled by
        // hand before a test can choose an entry.
        ptz->FillCruiseCombo();
    }

    kavo::CRecordingResponder answers;
    // This refers to answers and therefore stands below it, so that it is destroyed first.
    kavo::CScopedUiResponder scoped{answers};
};

// ---- Requests of the buttons ----

TEST_F(ProbePtzPanel, OutputButtonsSendKindAndTheAssistSettingsAtTheirOffsets)
{
    // The two settings differ from each other and from the kinds 1 and 4, so the number at offset
    // 40 shows which setting a button used.
    app.assist1 = 3;
    app.assist2 = 7;
    PlaySelected();
    struct Case { UINT id; int on; int kind; int number; };
    // Each pair of buttons switches one output on and off. The first pair is kind 1 with number 0;
    // the others are kind 4 with an assist setting, so 1431 sends on, 4 and 3.
    const Case cases[] = {{1429, 1, 1, 0}, {1430, 0, 1, 0}, {1431, 1, 4, 3},
                          {1432, 0, 4, 3}, {1433, 1, 4, 7}, {1434, 0, 4, 7}};
    for (const Case& c : cases) {
        module.ClearRequests();
        Command(c.id);
        const std::vector<tagLogicMsg> sent = Requests(608);
        ASSERT_EQ(sent.size(), 1u) << c.id;
        const tagLogicMsg& r = sent[0];
        EXPECT_EQ(r.GetInt(8), c.on) << c.id;
        EXPECT_EQ(r.GetInt(12), 1) << c.id;
        EXPECT_EQ(r.GetInt64(32), c.kind) << c.id;
        EXPECT_EQ(r.GetInt64(40), c.number) << c.id;
        EXPECT_EQ(r.GetText(48, 256), "N1") << c.id;
        // Besides the first four bytes, the only bytes that may be set are the switch and channel,
        // the kind and number, and the two letters of "N1" at 48.
        EXPECT_EQ(NonZeroOutside(r, {{0, 4}, {8, 16}, {32, 48}, {48, 50}}), std::vector<size_t>{}) << c.id;
    }
}

TEST_F(ProbePtzPanel, LensAndDiagonalButtonsFillTheirRecordsAtTheirOffsets)
{
    // The clock stands still throughout, so time cannot add a request between press and release,
    // and each pair must yield exactly one.
    kt::CManualTimers timers;
    PlaySelected();
    SetSpeed(3);
    struct Lens { CPtzButton* button; int operation; int part; };
    // Operation 1 raises and 2 lowers; the parts are 1 for zoom, 2 for focus and 3 for iris. Iris
    // down is therefore 2 at offset 8 and 3 at offset 32.
    const Lens lenses[] = {{&ptz->DockedSkin().m_btnFocusAdd, 1, 2},
                           {&ptz->DockedSkin().m_btnIrisReduce, 2, 3},
                           {&ptz->DockedSkin().m_btnZoomIn, 1, 1}};
    for (const Lens& l : lenses) {
        module.ClearRequests();
        Press(*l.button);
        Release(*l.button);
        const std::vector<tagLogicMsg> sent = Requests(602);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].GetInt(8), l.operation);
        EXPECT_EQ(sent[0].GetInt(12), 1);
        EXPECT_EQ(sent[0].GetInt64(32), l.part);
        EXPECT_EQ(sent[0].GetInt64(40), 3) << "the speed";
        EXPECT_EQ(sent[0].GetText(48, 256), "N1");
    }
    struct Move { CPtzButton* button; int direction; };
    const Move moves[] = {{&ptz->DockedSkin().m_btnLeftDown, 6},
                          {&ptz->DockedSkin().m_btnRightUp, 7},
                          {&ptz->DockedSkin().m_btnRightDown, 8},
                          {&ptz->DockedSkin().m_btnLeft, 3}};
    for (const Move& m : moves) {
        module.ClearRequests();
        Press(*m.button);
        Release(*m.button);
        const std::vector<tagLogicMsg> sent = Requests(601);
        ASSERT_EQ(sent.size(), 1u) << m.direction;
        EXPECT_EQ(sent[0].GetInt(8), m.direction);
        EXPECT_EQ(sent[0].GetInt(12), 1);
        // A move carries its speed at offset 32, where a lens request has the part; the lens speed
        // is at 40. The range {32, 40} below therefore leaves no room for a value at 40.
        EXPECT_EQ(sent[0].GetInt64(32), 3) << "the speed";
        EXPECT_EQ(NonZeroOutside(sent[0], {{0, 4}, {8, 16}, {32, 40}, {48, 50}}), std::vector<size_t>{});
    }
}

// ---- Size switch and page controls ----

TEST_F(ProbePtzPanel, TheSizeSwitchAlternates630And330KeepingLeftTopAndWidth165)
{
    PlaySelected();
    // The starting height of 300 is neither of the two sizes, and still the first press must give
    // 630.
    ptz->MoveWindow(40, 50, 165, 300);
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        Command(1423);
        CRect rect;
        ptz->GetWindowRect(&rect);
        // Width and height come from the screen rectangle, but the position is compared in the
        // parent's client coordinates, the ones MoveWindow took for 40,50.
        CRect parentRect(rect);
        if (CWnd* parent = ptz->GetParent())
            parent->ScreenToClient(&parentRect);
        seen.push_back(std::to_string(parentRect.left) + "," + std::to_string(parentRect.top) + " " +
                       std::to_string(rect.Width()) + "x" + std::to_string(rect.Height()));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"40,50 165x630", "40,50 165x330", "40,50 165x630"}));
}

TEST_F(ProbePtzPanel, PageControlsSitAtTheDockedAndFullScreenOrigins)
{
    ptz->LayoutPageControls();
    // A button is 60 by 21. The pairs 1425, 1426 and 1427, 1428 share one place because they
    // belong to different pages and are not shown together.
    EXPECT_EQ(Place(1425), "14,398,74,419");
    EXPECT_EQ(Place(1426), "96,398,156,419");
    EXPECT_EQ(Place(1427), "14,398,74,419");
    EXPECT_EQ(Place(1428), "96,398,156,419");
    // The output page has three rows 31 pixels apart, at 377, 408 and 439, with the same two
    // columns at 14 and 96.
    EXPECT_EQ(Place(1429), "14,377,74,398");
    EXPECT_EQ(Place(1430), "96,377,156,398");
    EXPECT_EQ(Place(1431), "14,408,74,429");
    EXPECT_EQ(Place(1432), "96,408,156,429");
    EXPECT_EQ(Place(1433), "14,439,74,460");
    EXPECT_EQ(Place(1434), "96,439,156,460");
    // A combo's window reaches down over its list; its top, left and width are what is placed.
    EXPECT_EQ(Place(1455).substr(0, 10), "6,365,163,");
    // Ten characters reach just past the third comma, so the bottom edge, which includes the list,
    // is left out. The full-screen check needs eleven because its left edge has two digits.
    EXPECT_EQ(Place(1477).substr(0, 10), "6,365,163,");
    EXPECT_EQ(Place(1228), "14,460,74,481");

    ptz->SetFullScreenLook(1);
    ptz->LayoutPageControls();
    // The full-screen look shifts the controls by 7 to the right and 14 down without resizing
    // them: 14,398,74,419 becomes 21,412,81,433, and the combo's left edge goes from 6 to 13.
    EXPECT_EQ(Place(1425), "21,412,81,433");
    EXPECT_EQ(Place(1426), "103,412,163,433");
    EXPECT_EQ(Place(1434), "103,453,163,474");
    EXPECT_EQ(Place(1455).substr(0, 11), "13,379,170,");
}

TEST_F(ProbePtzPanel, EachPageShowsItsOwnControlsAndTheScanButtonsNever)
{
    PlaySelected();
    ptz->LayoutPageControls();
    // The last three ids are in none of the page lists, so they are expected to stay hidden on
    // every page.
    const std::vector<UINT> all = {1425, 1426, 1427, 1428, 1429, 1430, 1431, 1432, 1433, 1434, 1455, 1477,
                                   145,  1245, 1228};
    const std::vector<std::vector<UINT>> pages = {{1425, 1426, 1455},
                                                  {1427, 1428, 1477},
                                                  {1429, 1430, 1431, 1432, 1433, 1434}};
    // Page 2 is entered once from page 1 and once from page 0, so what it shows may not depend on
    // the page left behind.
    for (int page : {1, 2, 0, 2}) {
        Command(5010 + page);
        EXPECT_EQ(ptz->GetPage(), page);
        for (UINT id : all) {
            const bool want = std::find(pages[page].begin(), pages[page].end(), id) != pages[page].end();
            EXPECT_EQ(Shown(id), want) << "page " << page << " control " << id;
        }
    }
}

// ---- Files ----

TEST_F(ProbePtzPanel, ThePresetEditorsSetsWriteSortedRecordsOfTheChannelAndSend603)
{
    PlaySelected();
    ptz->OnSetPreset();
    CSetPreset* editor = ptz->GetSetPreset();
    ASSERT_NE(editor, nullptr);
    module.ClearRequests();
    // The numbers go in out of order so that the file can prove the sorting. It must be by value:
    // as text, 12 would come before 5.
    for (const auto& [number, name] : std::vector<std::pair<const wchar_t*, const wchar_t*>>{
             {L"5", L"Five"}, {L"1", L"One"}, {L"12", L"Twelve"}}) {
        editor->m_editNumber.SetWindowText(number);
        editor->m_editName.SetWindowText(name);
        editor->SendMessage(WM_COMMAND, MAKEWPARAM(1436, BN_CLICKED), 0);
    }
    const std::string bytes = ReadFile(PresetFile());
    EXPECT_EQ(bytes, PresetRecord(1, "One") + PresetRecord(5, "Five") + PresetRecord(12, "Twelve"))
        << "three 36-byte records in number order, file " << PresetFile();

    // Requests keep the order of entry, unlike the file, so the first one is for preset 5.
    const std::vector<tagLogicMsg> sent = Requests(603);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].GetInt(8), 2) << "set";
    EXPECT_EQ(sent[0].GetInt(12), 1);
    EXPECT_EQ(sent[0].GetInt64(32), 5);
    EXPECT_EQ(sent[0].GetText(48, 256), "N1");
    EXPECT_EQ(sent[0].GetText(304, 768), "Five");
    // The last range covers only the four letters of "Five"; the rest of the name field must be
    // zero.
    EXPECT_EQ(NonZeroOutside(sent[0], {{0, 4}, {8, 16}, {32, 40}, {48, 50}, {304, 308}}), std::vector<size_t>{});

    // The list shows the same numeric order as the file, whatever the order of entry.
    std::vector<CString> rows;
    for (int i = 0; i < editor->m_list.GetItemCount(); ++i)
        rows.push_back(editor->m_list.GetItemText(i, 0));
    EXPECT_EQ(rows, (std::vector<CString>{L"1", L"5", L"12"}));
}

TEST_F(ProbePtzPanel, FileNamesCarryServerUserDeviceAndTheChannelWithoutOneAdded)
{
    const CPtzFiles files(m_folder, CString(L"S"), CString(L"U"));
    EXPECT_EQ(files.FilePath({"1002", 3}, L".Preset").filename().string(), "S_U_1002_3.Preset");
    EXPECT_EQ(files.FilePath({"1002", 0}, L".Cruise").filename().string(), "S_U_1002_0.Cruise");
    // Changing the user alone, or the server alone, must change the path, or two logins would
    // share one channel's file.
    EXPECT_NE(files.FilePath({"1002", 0}, L".Preset"),
              CPtzFiles(m_folder, CString(L"S"), CString(L"V")).FilePath({"1002", 0}, L".Preset"));
    EXPECT_NE(files.FilePath({"1002", 0}, L".Preset"),
              CPtzFiles(m_folder, CString(L"T"), CString(L"U")).FilePath({"1002", 0}, L".Preset"));
}

TEST_F(ProbePtzPanel, AReadSkipsBadRecordsAndAPartialTail)
{
    // An output stream does not create directories, so the folder has to exist before the files
    // are opened.
    fs::create_directories(m_folder / "Ptz");
    {
        // Both streams close at the end of this block, so the files are complete on disk before
        // the panel reads them.
        std::ofstream good(PresetFile("N1", 1), std::ios::binary);
        good << PresetRecord(4, "Four");
        // Numbers 0 and 129 lie outside 1 to 128, the 32-letter name has no closing zero, and the
        // last 10 bytes are too short for a record. Only 3 and 2 remain, and the combo shows them
        // sorted.
        std::ofstream bad(PresetFile("N1", 0), std::ios::binary);
        bad << PresetRecord(0, "Zero") << PresetRecord(3, "Three") << PresetRecord(129, "Big")
            << PresetRecord(7, std::string(32, 'x')) << PresetRecord(2, "Two") << std::string(10, '\x05');
    }
    PlaySelected("N1", 1);
    // The good file is checked first, so a wrong folder or file name cannot pass for skipped
    // records.
    ASSERT_EQ(ComboTexts(ptz->PresetCombo()), std::vector<CString>{L"4  Four"}) << "a sound file is read";

    // Channel 0 plays in a second window, so selecting that window makes the panel read the other
    // file.
    Play(1, "N1", 0);
    panel.SelectWnd(1);
    ptz->RefreshPanel();
    EXPECT_EQ(ComboTexts(ptz->PresetCombo()), (std::vector<CString>{L"2  Two", L"3  Three"}));
    EXPECT_EQ(WindowText(ptz->PresetCombo()), CString()) << "no preset is chosen";
}

TEST_F(ProbePtzPanel, ASavedCruiseIsOneZeroPadded7168ByteBlockWithoutPrePointWhenEmpty)
{
    PlaySelected();
    ptz->OnEditCruise();
    CCuriseDlg* editor = ptz->GetCuriseDlg();
    ASSERT_NE(editor, nullptr);
    editor->OnNew();
    EXPECT_EQ(WindowText(editor->m_editName), CString(L"NewCurise1"));
    // The new cruise has no points yet; saving it shows how an empty one is written.
    editor->OnSave();
    const std::string bytes = ReadFile(CruiseFile());
    ASSERT_EQ(bytes.size(), 7168u) << CruiseFile();
    // The text runs to the first zero. If it were 200 bytes long, the other 6968 bytes of the
    // block would all have to be zero.
    const size_t end = bytes.find('\0');
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(bytes.find_first_not_of('\0', end), std::string::npos) << "zeros after the text";
    const std::string xml = bytes.substr(0, end);
    EXPECT_NE(xml.find("<Cruise id=\"1\" name=\"NewCurise1\""), std::string::npos) << xml;
    EXPECT_EQ(xml.find("PrePoint"), std::string::npos) << xml;
    // Saving also refreshes the panel's combo, without the editor being closed.
    EXPECT_EQ(ComboTexts(ptz->CruiseCombo()), std::vector<CString>{L"1  NewCurise1"});
}

// ---- Presets and tours ----

const char* const kRoundXml = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                              "<CruiseConfig>\n"
                              "    <Cruise id=\"1\" name=\"Round\" pointId=\"3\">\n"
                              "        <PrePoint id=\"1\" code=\"1\" stay=\"5\" />\n"
                              "        <PrePoint id=\"2\" code=\"2\" stay=\"10\" />\n"
                              "        <PrePoint id=\"3\" code=\"3\" stay=\"5\" />\n"
                              "    </Cruise>\n"
                              "    <Cruise id=\"2\" name=\"Back\" pointId=\"1\">\n"
                              "        <PrePoint id=\"1\" code=\"2\" stay=\"5\" />\n"
                              "    </Cruise>\n"
                              "</CruiseConfig>\n";

TEST_F(ProbePtzPanel, ATourStepsThroughItsPresetsAtTheirStaysAndWraps)
{
    kt::CManualTimers timers;
    PlaySelected();
    // A tour sends nothing for presets the channel does not have, so the three that Round visits
    // must be known before it starts.
    GivePresets({{1, "A"}, {2, "B"}, {3, "C"}});
    MakeRoundAndBack();
    ASSERT_EQ(ComboTexts(ptz->CruiseCombo()), (std::vector<CString>{L"1  Round", L"2  Back"}));
    ptz->CruiseCombo().SetCurSel(0);
    module.ClearRequests();
    Command(1427);
    // One button starts and stops the tour, and its caption names what the next press will do.
    EXPECT_EQ(ptz->PageButton(1427).m_strCaption, CString(L"Stop"));

    std::vector<int64_t> steps;
    // Each call checks the fields that all steps share, appends the preset numbers to steps and
    // clears the requests, so that no step is counted twice.
    auto collect = [&] {
        for (const tagLogicMsg& r : Requests(603)) {
            EXPECT_EQ(r.GetInt(8), 1);
            EXPECT_EQ(r.GetInt(12), 1);
            EXPECT_EQ(r.GetText(48, 256), "N1");
            EXPECT_EQ(r.GetText(304, 768), "") << "tour steps carry no name";
            steps.push_back(r.GetInt64(32));
        }
        module.ClearRequests();
    };
    // The first step is sent by the click itself, before the clock has moved.
    collect();
    EXPECT_EQ(steps, std::vector<int64_t>{1}) << "at 0 s";
    // The clock halts 10 ms short of preset 1's stay of 5 s, and the next 10 ms complete it, so a
    // step that came early would be noticed.
    timers.Advance(4990);
    collect();
    EXPECT_EQ(steps, std::vector<int64_t>{1}) << "nothing before 5 s";
    timers.Advance(10);
    collect();
    // Preset 2 stays 10 s, so preset 3 follows at 5 + 10 = 15 s. After its own 5 s the tour wraps
    // to preset 1 at 20 s.
    timers.Advance(10000);
    collect();
    timers.Advance(5000);
    collect();
    EXPECT_EQ(steps, (std::vector<int64_t>{1, 2, 3, 1})) << "at 0, 5, 15 and 20 s";

    // Another cruise chosen while the tour runs snaps back to the running one.
    ptz->CruiseCombo().SetCurSel(1);
    // SetCurSel sends no notification, so the one a user's choice would cause is sent by hand.
    ptz->SendMessage(WM_COMMAND, MAKEWPARAM(1477, CBN_SELCHANGE), 0);
    EXPECT_EQ(ptz->CruiseCombo().GetCurSel(), 0);

    // Event 605 for the running channel leaves its configuration as it is.
    const std::string other = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<CruiseConfig>\n"
                              "    <Cruise id=\"1\" name=\"Other\" pointId=\"0\" />\n</CruiseConfig>\n";
    // The new text also has a cruise with id 1, so the name tells which configuration was kept. A
    // replacement would have removed cruise 2 as well.
    ptz->OnCruiseList(other.c_str(), "N1", 1);
    CCruiseConfig* config = ptz->GetCruiseConfig({"N1", 1});
    ASSERT_NE(config, nullptr);
    ASSERT_NE(config->FindCruiseById(1), nullptr);
    EXPECT_STREQ(config->FindCruiseById(1)->GetName(), "Round");
    EXPECT_NE(config->FindCruiseById(2), nullptr);

    Command(1427);
    EXPECT_EQ(ptz->PageButton(1427).m_strCaption, CString(L"Start"));
    // One round of the tour lasts 5 + 10 + 5 = 20 s, so a tour still running would have sent
    // something by now.
    timers.Advance(20000);
    EXPECT_TRUE(Requests(603).empty()) << "a stopped tour sends nothing";
}

TEST_F(ProbePtzPanel, Event605TextReplacesTheShownChannelsConfigurationAndFillsTheCombo)
{
    PlaySelected();
    ASSERT_NE(ptz->GetCruiseConfig({"N1", 1}), nullptr) << "the channel's file was read when it was shown";
    // No tour runs on this channel, so the same call that is ignored during a tour replaces the
    // configuration here.
    ptz->OnCruiseList(kRoundXml, "N1", 1);
    CCruiseConfig* config = ptz->GetCruiseConfig({"N1", 1});
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetCruiseCount(), 2u);
    EXPECT_EQ(ComboTexts(ptz->CruiseCombo()), (std::vector<CString>{L"1  Round", L"2  Back"}));
}

TEST_F(ProbePtzPanel, ATourWhosePresetsAreAllMissingIsRegisteredSilentAndShowsStop)
{
    kt::CManualTimers timers;
    PlaySelected();
    // Preset 9 is on none of the tour's stops, so every step of Round points to a preset that does
    // not exist.
    GivePresets({{9, "Z"}});
    MakeRoundAndBack();
    ptz->CruiseCombo().SetCurSel(0);
    module.ClearRequests();
    Command(1427);
    // This is longer than a full round of 20 s, so each stop has had its turn.
    timers.Advance(30000);
    EXPECT_TRUE(Requests(603).empty());
    // The tour counts as running although it is silent, so the operator can still end it with the
    // button.
    EXPECT_EQ(ptz->PageButton(1427).m_strCaption, CString(L"Stop"));
    EXPECT_EQ(ptz->IsTourRunningFlag(), 1);
}

TEST_F(ProbePtzPanel, TheBoardStopsTheTourOfItsNumberAndStartsTheNthEntry)
{
    kt::CManualTimers timers;
    PlaySelected();
    GivePresets({{1, "A"}, {2, "B"}, {3, "C"}});
    MakeRoundAndBack();
    ptz->CruiseCombo().SetCurSel(0);
    Command(1427);
    ASSERT_EQ(ptz->GetRunningCruiseId({"N1", 1}), 1);

    // The first argument is n and the second the stop flag. There are only two entries, and the
    // running tour is cruise 1 and not 5, so this call finds nothing to stop or start.
    ptz->CruiseFromBoard(5, 0);
    EXPECT_EQ(ptz->GetRunningCruiseId({"N1", 1}), 1) << "n beyond the entries only stops the tour of cruise n";
    ptz->CruiseFromBoard(1, 1);
    EXPECT_EQ(ptz->GetRunningCruiseId({"N1", 1}), -1) << "the stop flag stops cruise 1 and starts nothing";
    // Cleared so that the count below covers only the start of the second entry, not the first
    // step of Round.
    module.ClearRequests();
    ptz->CruiseFromBoard(2, 0);
    EXPECT_EQ(ptz->GetRunningCruiseId({"N1", 1}), 2) << "the second entry starts";
    const std::vector<tagLogicMsg> sent = Requests(603);
    ASSERT_EQ(sent.size(), 1u);
    // The second entry is "Back", whose only stop is preset 2, and its first step goes out at
    // once.
    EXPECT_EQ(sent[0].GetInt64(32), 2);
}

TEST_F(ProbePtzPanel, MoveToWithAnEmptyComboAsksForAnItemElseGoesToTheChosenPreset)
{
    PlaySelected();
    GivePresets({{5, "Gate"}, {12, "Door"}});
    module.ClearRequests();
    EXPECT_EQ(WindowText(ptz->PresetCombo()), CString()) << "no preset chosen after the list came";
    // The operator empties the combo's text.
    ptz->PresetCombo().SetWindowText(L"");
    EXPECT_EQ(WindowText(ptz->PresetCombo()), CString());
    Command(1425);
    EXPECT_EQ(answers.MessageBoxes().size(), 1u);
    // The count above is an EXPECT, so the test goes on after a failure; this guard keeps it from
    // reading an element that is not there.
    if (!answers.MessageBoxes().empty()) {
        EXPECT_EQ(answers.MessageBoxes()[0].text, CString(L"please select an item!"));
        EXPECT_EQ(answers.MessageBoxes()[0].caption, CString(L"System Prompt"));
        EXPECT_EQ(answers.MessageBoxes()[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    }
    EXPECT_TRUE(Requests(603).empty());

    ptz->PresetCombo().SetCurSel(0);
    ASSERT_EQ(WindowText(ptz->PresetCombo()), CString(L"5  Gate"));
    // The combo's first entry is preset 5. Number and name both go into the request, while a tour
    // step leaves the name empty.
    Command(1425);
    const std::vector<tagLogicMsg> sent = Requests(603);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetInt(8), 1);
    EXPECT_EQ(sent[0].GetInt(12), 1);
    EXPECT_EQ(sent[0].GetInt64(32), 5);
    EXPECT_EQ(sent[0].GetText(48, 256), "N1");
    EXPECT_EQ(sent[0].GetText(304, 768), "Gate");
    EXPECT_EQ(ReadFile(PresetFile()), PresetRecord(5, "Gate") + PresetRecord(12, "Door"))
        << "the channel's file is written from the list, unchanged";
}

TEST_F(ProbePtzPanel, SimulateAndPositioningSwitchEachOtherOffInTheWindow)
{
    PlaySelected();
    // This refers to the window's live state, so it is fetched once and shows the result of each
    // later command.
    const auto& pane = PaneState(VIDEO_CTRL_PANEL, 0);
    Command(1414);
    EXPECT_TRUE(pane.ptzMode);
    EXPECT_FALSE(pane.rectMode);
    Command(1415);
    EXPECT_TRUE(pane.rectMode);
    EXPECT_FALSE(pane.ptzMode) << "positioning switches simulated PTZ off first";
    Command(1414);
    EXPECT_TRUE(pane.ptzMode);
    EXPECT_FALSE(pane.rectMode) << "simulated PTZ switches positioning off first";
    // The two modes are local to the window: moves would be request 601, and switching modes must
    // not cause one.
    EXPECT_TRUE(Requests(601).empty()) << "the mode command posts no request";
}

TEST_F(ProbePtzPanel, AStreamClosedInTheSelectedWindowDisablesThePanelAndStopsItsTour)
{
    kt::CManualTimers timers;
    PlaySelected();
    GivePresets({{1, "A"}, {2, "B"}, {3, "C"}});
    MakeRoundAndBack();
    ptz->CruiseCombo().SetCurSel(0);
    Command(1427);
    // The tour must be running first, otherwise the checks after the close would hold without it
    // doing anything.
    ASSERT_TRUE(ptz->IsTourRunning({"N1", 1}));
    // The handler gets the handle of window 0, the selected one, as if the stream there had ended.
    ptz->OnWndVideoClosed(static_cast<uint32_t>(Pane(VIDEO_CTRL_PANEL, 0)));
    EXPECT_FALSE(ptz->AreControlsEnabled());
    EXPECT_FALSE(ptz->IsTourRunning({"N1", 1}));
    module.ClearRequests();
    // Half a minute is more than one round of the tour, so a timer left behind would have sent a
    // step.
    timers.Advance(30000);
    EXPECT_TRUE(Requests(603).empty());
}

// ---- The preset editor ----

TEST_F(ProbePtzPanel, ThePresetEditorRefusesBadNumbersAndNamesWithItsTexts)
{
    PlaySelected();
    ptz->OnSetPreset();
    CSetPreset* editor = ptz->GetSetPreset();
    ASSERT_NE(editor, nullptr);
    module.ClearRequests();
    const CString numberText = L"Please enter an integer between 1 and 128!";
    struct Case { const wchar_t* number; const wchar_t* name; const wchar_t* message; bool nameEmptied; };
    // 0 and 129 lie just outside the range, "12a" shows that the whole text must be a number, and
    // the last name has 16 letters, one too many. Only that name is emptied; the other inputs are
    // not checked for it.
    const Case cases[] = {
        {L"0", L"Gate", numberText, false},
        {L"129", L"Gate", numberText, false},
        {L"", L"Gate", numberText, false},
        {L"12a", L"Gate", numberText, false},
        {L"7", L"", L"Please input preset Name!", false},
        {L"7", L"ABCDEFGHIJKLMNOP", L"Please input the preset Name 1 to 15 charector!", true},
    };
    for (const Case& c : cases) {
        // The boxes pile up over the cases, so each case is measured against the count before it.
        const size_t before = answers.MessageBoxes().size();
        editor->m_editNumber.SetWindowText(c.number);
        editor->m_editName.SetWindowText(c.name);
        editor->SendMessage(WM_COMMAND, MAKEWPARAM(1436, BN_CLICKED), 0);
        EXPECT_EQ(answers.MessageBoxes().size(), before + 1) << kt::Utf8(c.number) << " " << kt::Utf8(c.name);
        // Without a new box, back() would give the previous case's box or read an empty list.
        if (answers.MessageBoxes().size() != before + 1)
            continue;
        EXPECT_EQ(answers.MessageBoxes().back().text, CString(c.message)) << kt::Utf8(c.number);
        EXPECT_EQ(answers.MessageBoxes().back().caption, CString(L"System Prompt"));
        if (c.nameEmptied)
            EXPECT_EQ(WindowText(editor->m_editName), CString());
    }
    EXPECT_TRUE(Requests(603).empty());
    module.ClearRequests();

    // These are the two ends of the range with the longest name allowed. Both presets take the
    // same name, so names need not be unique.
    for (const wchar_t* number : {L"1", L"128"}) {
        editor->m_editNumber.SetWindowText(number);
        editor->m_editName.SetWindowText(L"ABCDEFGHIJKLMNO");
        editor->SendMessage(WM_COMMAND, MAKEWPARAM(1436, BN_CLICKED), 0);
    }
    const std::vector<tagLogicMsg> sent = Requests(603);
    ASSERT_EQ(sent.size(), 2u) << "1 and 128 with a 15-character name are taken";
    EXPECT_EQ(sent[1].GetInt64(32), 128);
    EXPECT_EQ(sent[1].GetText(304, 768), "ABCDEFGHIJKLMNO");
}

TEST_F(ProbePtzPanel, AnExistingNumberAsksBeforeOverwritingAndNoSendsNothing)
{
    PlaySelected();
    ptz->OnSetPreset();
    CSetPreset* editor = ptz->GetSetPreset();
    ASSERT_NE(editor, nullptr);
    // The number is new here, so preset 5 is stored without a question and the later sets meet an
    // existing one.
    editor->m_editNumber.SetWindowText(L"5");
    editor->m_editName.SetWindowText(L"Gate");
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(1436, BN_CLICKED), 0);
    module.ClearRequests();

    // The answer is queued first because the question is asked and answered inside SendMessage.
    answers.QueueMessageBoxAnswer(IDNO);
    editor->m_editNumber.SetWindowText(L"5");
    editor->m_editName.SetWindowText(L"Yard");
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(1436, BN_CLICKED), 0);
    ASSERT_FALSE(answers.MessageBoxes().empty());
    EXPECT_EQ(answers.MessageBoxes().back().text,
              CString(L"This preset point has already been existed, do you want to cover it?"));
    EXPECT_EQ(answers.MessageBoxes().back().type & MB_TYPEMASK, UINT(MB_YESNO));
    EXPECT_TRUE(Requests(603).empty());
    // After No the number is emptied, so the operator has to enter it again.
    EXPECT_EQ(WindowText(editor->m_editNumber), CString());

    answers.QueueMessageBoxAnswer(IDYES);
    editor->m_editNumber.SetWindowText(L"5");
    editor->m_editName.SetWindowText(L"Yard");
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(1436, BN_CLICKED), 0);
    ASSERT_EQ(Requests(603).size(), 1u);
    EXPECT_EQ(Requests(603)[0].GetInt(8), 2);
    // The file holds one record, so the preset was overwritten and not added a second time.
    EXPECT_EQ(ReadFile(PresetFile()), PresetRecord(5, "Yard"));
    ASSERT_EQ(editor->m_list.GetItemCount(), 1);
    EXPECT_EQ(editor->m_list.GetItemText(0, 1), CString(L"Yard"));
}

TEST_F(ProbePtzPanel, APickedRowIsRenamedInPlaceWithoutTheQuestion)
{
    PlaySelected();
    ptz->OnSetPreset();
    CSetPreset* editor = ptz->GetSetPreset();
    ASSERT_NE(editor, nullptr);
    for (const auto& [number, name] : std::vector<std::pair<const wchar_t*, const wchar_t*>>{
             {L"2", L"Two"}, {L"5", L"Gate"}}) {
        editor->m_editNumber.SetWindowText(number);
        editor->m_editName.SetWindowText(name);
        editor->SendMessage(WM_COMMAND, MAKEWPARAM(1436, BN_CLICKED), 0);
    }
    ASSERT_EQ(editor->m_list.GetItemCount(), 2);
    CRect row;
    // Row 1 is preset 5, since the rows are sorted by number.
    ASSERT_TRUE(editor->m_list.GetItemRect(1, &row, LVIR_BOUNDS));
    kt::Click(editor->m_list.GetSafeHwnd(), POINT{row.left + 20, row.top + row.Height() / 2});
    EXPECT_EQ(WindowText(editor->m_editNumber), CString(L"5"));
    EXPECT_EQ(WindowText(editor->m_editName), CString(L"Gate"));
    // The number is locked while a row is picked, so a rename cannot turn into a set of another
    // preset.
    EXPECT_TRUE(editor->m_editNumber.GetStyle() & ES_READONLY);

    const size_t boxes = answers.MessageBoxes().size();
    module.ClearRequests();
    editor->m_editName.SetWindowText(L"Yard");
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(1436, BN_CLICKED), 0);
    // Number 5 exists already, and typing it would raise the overwrite question; picking its row
    // has made the intention clear.
    EXPECT_EQ(answers.MessageBoxes().size(), boxes) << "no overwrite question";
    const std::vector<tagLogicMsg> sent = Requests(603);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetInt(8), 2);
    EXPECT_EQ(sent[0].GetInt64(32), 5);
    EXPECT_EQ(sent[0].GetText(304, 768), "Yard");
    EXPECT_EQ(editor->m_list.GetItemText(1, 0), CString(L"5"));
    EXPECT_EQ(editor->m_list.GetItemText(1, 1), CString(L"Yard"));
    EXPECT_EQ(ReadFile(PresetFile()), PresetRecord(2, "Two") + PresetRecord(5, "Yard"));
    // Set ends the picked state, so the next entry may carry any number again.
    EXPECT_FALSE(editor->m_editNumber.GetStyle() & ES_READONLY) << "editable again after Set";
}

TEST_F(ProbePtzPanel, DeleteWithoutARowAsksForOneAndARunningCruiseRefusesSetButNotDelete)
{
    kt::CManualTimers timers;
    PlaySelected();
    GivePresets({{1, "A"}, {2, "B"}, {3, "C"}});
    ptz->OnSetPreset();
    CSetPreset* editor = ptz->GetSetPreset();
    ASSERT_NE(editor, nullptr);
    module.ClearRequests();
    // No row has been picked, so delete has nothing to act on and must ask without sending.
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(1437, BN_CLICKED), 0);
    ASSERT_EQ(answers.MessageBoxes().size(), 1u);
    EXPECT_EQ(answers.MessageBoxes()[0].text, CString(L"Please select an item!"));
    EXPECT_TRUE(Requests(603).empty());

    MakeRoundAndBack();
    ptz->CruiseCombo().SetCurSel(0);
    Command(1427);
    ASSERT_EQ(ptz->IsTourRunningFlag(), 1);
    module.ClearRequests();
    // Preset 9 is not in the list, so the overwrite question cannot be what stops this set; only
    // the running cruise can.
    editor->m_editNumber.SetWindowText(L"9");
    editor->m_editName.SetWindowText(L"Nine");
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(1436, BN_CLICKED), 0);
    EXPECT_EQ(answers.MessageBoxes().back().text,
              CString(L"One cruise of this camera is running now,can not set preset point!"));
    EXPECT_TRUE(Requests(603).empty());

    ASSERT_GE(editor->m_list.GetItemCount(), 1);
    // The operator picks row 0 with a click.
    CRect row;
    ASSERT_TRUE(editor->m_list.GetItemRect(0, &row, LVIR_BOUNDS));
    kt::Click(editor->m_list.GetSafeHwnd(), POINT{row.left + 20, row.top + row.Height() / 2});
    // The click must really have picked row 0, or the delete below would end in the same message
    // as the first one.
    ASSERT_EQ(editor->m_list.GetSelectionMark(), 0);
    editor->m_editNumber.SetWindowText(L"1");
    editor->m_editName.SetWindowText(L"A");
    editor->SendMessage(WM_COMMAND, MAKEWPARAM(1437, BN_CLICKED), 0);
    const std::vector<tagLogicMsg> sent = Requests(603);
    ASSERT_EQ(sent.size(), 1u) << "delete is not refused while the cruise runs";
    // Offset 8 tells the uses of request 603 apart: 1 goes to a preset, 2 sets it and 3 deletes
    // it. The delete is sent even though the running tour visits preset 1.
    EXPECT_EQ(sent[0].GetInt(8), 3);
    EXPECT_EQ(sent[0].GetInt64(32), 1);
}

} // namespace
} // namespace livetest
