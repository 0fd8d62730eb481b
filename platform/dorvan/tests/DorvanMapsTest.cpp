/*
 * Tests the maps from two sides. DorvanMaps asks a logged-in module for the map description and
 * for pictures, and looks for the event raised when the maps are set; WorldMaps loads world
 * documents without a module and checks which map sections are accepted. The description travels
 * in a memory block whose handle is in the event, while a picture is written to the path the
 * request names.
 */
#include "platform/dorvan/tests/DorvanFixture.h"

#include "platform/dorvan/MemoryBlock.h"

#include <QImage>
#include <QString>

#include <filesystem>

namespace {

const char* const kMaps = R"(<Maps imgRoot="m/" url1="u1/" url2="u2/"><Map id="1" name="Gate" title="t" image="gate.png" linkPos="0,0"/></Maps>)";

class DorvanMaps : public DorvanFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because m_world is used right after it; the Take at the end
        // empties the event list for the test.
        DorvanFixture::SetUp();
        m_world->SetMapsXml(kMaps);
        Login();
        Take();
    }

    // The path says where the picture is to be written; which picture it is follows from the map
    // id.
    tagLogicMsg PictureRequest(int mapId, const std::string& path)
    {
        tagLogicMsg request = MakeLogicMsg(DORVAN_MAP_DOWNLOAD_PICTURE);
        request.SetInt(MapField::kMapId, mapId);
        request.SetPathText(path);
        return request;
    }
};

TEST_F(DorvanMaps, AnswersTheDescriptionInABlockTheClientFrees)
{
    const std::vector<tagLogicMsg> events = Ask(MakeLogicMsg(DORVAN_MAP_DOWNLOAD_LIST));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].GetInt(MapField::kResult), 0);
    // The handle travels as a signed 32-bit field and is cast back before the lookup. The text is
    // then cut by the length in the event, not by a terminating zero.
    const auto handle = static_cast<uint32_t>(events[0].GetInt(MapField::kBlock));
    ASSERT_NE(DorvanBlockFromHandle(handle), nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(DorvanBlockFromHandle(handle)),
                          static_cast<size_t>(events[0].GetInt(MapField::kLength))),
              kMaps);
    DeleteMemory(DorvanBlockFromHandle(handle));
}

TEST_F(DorvanMaps, DrawsOnlyThePicturesTheDescriptionNames)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "dorvan_maps_pictures";
    // A picture left by an earlier run would satisfy the check below. With the folder gone too,
    // the module has to create it before it can write.
    std::filesystem::remove_all(folder);
    std::vector<tagLogicMsg> events = Ask(PictureRequest(1, (folder / "gate.png").string()));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].GetInt(MapField::kMapId), 1);
    EXPECT_EQ(events[0].GetInt(MapField::kResult), 0);
    EXPECT_FALSE(QImage(QString::fromStdString((folder / "gate.png").string())).isNull());
    // The description holds map 1 alone, so map 7 must answer a non-zero result and leave no file.
    events = Ask(PictureRequest(7, (folder / "other.png").string()));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].GetInt(MapField::kResult), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "other.png"));
}

TEST_F(DorvanMaps, ChangedMapsRaise303)
{
    // This is the text set-up already gave: the event follows from setting the maps, not from a
    // change in their content.
    m_world->SetMapsXml(kMaps);
    DorvanRunPending(m_dorvan);
    const std::vector<tagLogicMsg> events = Take();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, DORVAN_MAP_DOWNLOAD_DONE);
}

struct tagWorldMapsCase
{
    const char* name;
    const char* maps;
    bool loads;
};

class WorldMaps : public testing::TestWithParam<tagWorldMapsCase>
{};

TEST_P(WorldMaps, AreCheckedAgainstTheWorld)
{
    const std::string xml = std::string(R"(<World><Users><User Name="a" Password="a"/></Users>
      <Department Id="1" Name="D"><Device Id="D1" Name="N" Maker="dahua">
        <Channel Number="0" Id="11" Name="C"/><AlarmIn Number="0" Name="I"/></Device>
        <AlarmHost Id="H1" Name="H"><Zone Number="0" Id="1" Name="Z"/></AlarmHost></Department>)") +
                            GetParam().maps + "</World>";
    CSimWorld world;
    std::string error;
    EXPECT_EQ(world.LoadText(xml, "w.xml", &error), GetParam().loads) << error;
    // A refused document must also leave the world without maps, not with the part read before the
    // fault.
    EXPECT_EQ(!world.MapsXml().empty(), GetParam().loads);
}

// Each refused row breaks one thing: channel id 12 where D1 has 11, num 5 on a host with one zone,
// an image path that climbs out of its folder, a missing url2.
const tagWorldMapsCase kWorldMaps[] = {
    {"Valid", R"(<Maps imgRoot="" url1="" url2=""><Map id="1" name="n" title="t" image="a.png" linkPos="0,0">
       <Camera id="11" type="1" direction="0" deviceid="D1" pos="1,1" num="1" title="t" deviceclass="c"/>
       <AlarmDev id="1" type="1" num="1" pos="1,1" deviceid="D1" title="t"/>
       <AlarmDev id="2" type="2" num="1" pos="1,1" deviceid="H1" title="t" attribute="x"/></Map></Maps>)",
     true},
    {"CameraOnAnUnknownChannel", R"(<Maps imgRoot="" url1="" url2=""><Map id="1" name="n" title="t" image="a.png" linkPos="0,0">
       <Camera id="12" type="1" direction="0" deviceid="D1" pos="1,1" num="1" title="t" deviceclass="c"/></Map></Maps>)",
     false},
    {"ZoneTheHostLacks", R"(<Maps imgRoot="" url1="" url2=""><Map id="1" name="n" title="t" image="a.png" linkPos="0,0">
       <AlarmDev id="2" type="2" num="5" pos="1,1" deviceid="H1" title="t"/></Map></Maps>)",
     false},
    {"PictureOutsideTheFolder", R"(<Maps imgRoot="" url1="" url2=""><Map id="1" name="n" title="t" image="../a.png" linkPos="0,0"/></Maps>)",
     false},
    {"MissingUrl", R"(<Maps imgRoot="" url1=""/>)", false},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Documents, WorldMaps, testing::ValuesIn(kWorldMaps),
                         [](const testing::TestParamInfo<tagWorldMapsCase>& info) { return info.param.name; });

} // namespace
