// The PTZ panel's preset and cruise files as the events of the platform
// bring them back: every organisation and device-state event reads both
// files of the shown channel again, a file of any length is read, and a
// channel's missing cruise file is created empty when it is first shown.

#include "liveview/tests/PtzPanelFixture.h"

#include "core/events/EventRouting.h"
#include "liveview/CruiseConfig.h"

#include <iterator>
#include <string>
#include <vector>

namespace livetest {
namespace {

class PTZControlDlgFilesTest : public PtzPanelFixture
{
protected:
    fs::path FilePath(const wchar_t* extension) const
    {
        return CPtzFiles(m_folder, CString(), CString()).FilePath({"N1", 0}, extension);
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // What an import leaves: the cruise XML of one cruise per name, padded
    // with zeros to the block.
    void WriteCruises(const std::vector<std::string>& names)
    {
        CCruiseConfig config;
        int id = 0;
        for (const std::string& name : names)
            config.AddCruise(name.c_str(), ++id)->AddPoint(1, 5);
        ASSERT_TRUE(CPtzFiles(m_folder, CString(), CString()).SaveCruises({"N1", 0}, config, nullptr));
    }
    static std::vector<CString> Entries(CSkinCbx& combo)
    {
        std::vector<CString> texts;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString text;
            combo.GetLBText(i, text);
            texts.push_back(text);
        }
        return texts;
    }
    void Route(int code, int arg1, int arg2)
    {
        tagLogicMsg record = MakeLogicMsg(code);
        record.arg1 = arg1;
        record.arg2 = arg2;
        const std::unique_ptr<IEventRouter> router = RoutingThatReloadsTheDirectory(*m_context);
        router->Route(record);
        // A reload's routing goes on once the module's fill is in place.
        router->EndWait(true);
    }
};

// The login's organisation (103), an organisation change (402) and a change
// of the devices' states (403) each read the shown channel's cruise file
// again: what an import wrote is shown, and a change that was never stored
// (a failed save) gives way to the stored cruises.
TEST_F(PTZControlDlgFilesTest, OrganisationAndStateEventsReadTheCruiseFileAgain)
{
    Play(0, "N1", 0);
    panel.SelectWnd(0);
    ptz->RefreshPanel();
    ASSERT_TRUE(ptz->AreControlsEnabled());
    ASSERT_TRUE(fs::exists(FilePath(L".Cruise"))) << "a missing cruise file is created when the channel shows";
    EXPECT_EQ(fs::file_size(FilePath(L".Cruise")), 0u);
    EXPECT_TRUE(Entries(ptz->CruiseCombo()).empty());

    const struct
    {
        const char* event;
        int code;
        int arg1;
        int arg2;
    } events[] = {{"login", DORVAN_PLATFORM_CONNECTION, 2, 0},
                  {"organisation", DORVAN_ORGANISATION_CHANGED, 0, 0},
                  {"device states", DORVAN_DEVICE_STATE, 0, 0}};
    for (const auto& e : events) {
        const std::string imported = std::string("Imported at ") + e.event;
        WriteCruises({imported, "Yard"});
        CCruiseConfig* shown = ptz->GetCruiseConfig({"N1", 0});
        ASSERT_NE(shown, nullptr);
        shown->AddCruise("Never stored", 9);
        Route(e.code, e.arg1, e.arg2);
        EXPECT_EQ(Entries(ptz->CruiseCombo()),
                  (std::vector<CString>{CString(L"1  ") + CString(kavo::ToWide(imported).c_str()), L"2  Yard"}))
            << e.event;
        ASSERT_NE(ptz->GetCruiseConfig({"N1", 0}), nullptr);
        EXPECT_FALSE(ptz->GetCruiseConfig({"N1", 0})->HasCruiseName("Never stored")) << e.event;
    }
}

// A preset file of more records than presets exist and a cruise file longer
// than its block (both written elsewhere) are read, the later record of a
// number winning; neither file is touched or kept aside.
TEST_F(PTZControlDlgFilesTest, FilesOfAnyLengthAreReadOnTheEventsRefresh)
{
    fs::create_directories(m_folder / "Ptz");
    std::map<int, tagPresetRecord> all;
    for (int number = 1; number <= kMaxPresetNumber; ++number)
        all.emplace(number, MakePresetRecord(number, std::string("P").append(std::to_string(number))));
    std::string presets = EncodePresets(all);
    for (int round = 0; round < 300; ++round)
        presets += EncodePresets({{5, MakePresetRecord(5, "Round " + std::to_string(round))}});
    presets += std::string(20, '\0');
    ASSERT_GT(presets.size(), 256u * kPresetRecordSize);
    std::ofstream(FilePath(L".Preset"), std::ios::binary) << presets;

    std::string xml = "<CruiseConfig>";
    for (int id = 1; id <= 60; ++id)
        xml += "<Cruise id=\"" + std::to_string(id) + "\" name=\"Tour " + std::to_string(id) +
               "\" pointId=\"2\"><PrePoint id=\"1\" code=\"1\" stay=\"5\" /><PrePoint id=\"2\" code=\"2\" "
               "stay=\"5\" /></Cruise>";
    xml += "</CruiseConfig>";
    ASSERT_GT(xml.size(), CCruiseConfig::kXmlBufferSize);
    const std::string cruises = xml + std::string(CCruiseConfig::kXmlBufferSize, '\0') + "tail";
    std::ofstream(FilePath(L".Cruise"), std::ios::binary) << cruises;

    Play(0, "N1", 0);
    panel.SelectWnd(0);
    Route(DORVAN_DEVICE_STATE, 0, 0);
    ASSERT_EQ(ptz->PresetCombo().GetCount(), kMaxPresetNumber);
    EXPECT_EQ(Entries(ptz->PresetCombo())[4], CString(L"5  Round 299"));
    EXPECT_EQ(Entries(ptz->PresetCombo())[127], CString(L"128  P128"));
    const std::vector<CString> tours = Entries(ptz->CruiseCombo());
    ASSERT_EQ(tours.size(), 60u);
    EXPECT_EQ(tours.back(), CString(L"60  Tour 60"));
    EXPECT_EQ(Read(FilePath(L".Preset")), presets);
    EXPECT_EQ(Read(FilePath(L".Cruise")), cruises);
    for (const wchar_t* extension : {L".Preset", L".Cruise"})
        EXPECT_FALSE(fs::exists(fs::path(FilePath(extension).string() + ".bad")));
}

} // namespace
} // namespace livetest
