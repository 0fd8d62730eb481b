/*
 * Feeds small map documents to XMLMaps and checks what is kept, which result and error text a
 * defect gives, and how look-ups by id or by device walk nested maps. Load writes the text to a
 * temporary file and reads it into the test's one m_maps, so a second Load replaces the first
 * document. A defect in the root or in a top-level map's own attributes makes LoadFile fail. One
 * inside a map leaves the result at MAPS_OK and shows up in GetErrorText alone, so a caller who
 * cares has to read both.
 */
#include "emap/XMLMaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class XMLMapsTest : public ::testing::Test
{
protected:
    int Load(const std::string& body)
    {
        // One file per test: ctest runs them side by side.
        std::string name = std::string("maps_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A parameterised test has a slash in its name, such as KeepsWhatWasReadBefore/NoRoot,
        // which would otherwise be taken for a directory.
        std::replace(name.begin(), name.end(), '/', '_');
        const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / (name + ".xml");
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // LoadFile opens it. Binary mode keeps the line ends as written.
        std::ofstream(path, std::ios::binary) << body;
        return m_maps.LoadFile(path.string().c_str());
    }

    XMLMaps m_maps;
};

// Id 5 occurs twice, for Floor inside map 1 and for the last top-level map. Device 2009 has
// cameras on two levels, num 2 in Floor and num 3 in Room.
const char* const kNested = R"(<Maps imgRoot="pics/" url1="http://a/" url2="http://b/">
  <Map id="1" name="Site" title="t" image="site.png" linkPos="0,0">
    <Camera id="1001" type="2" direction="0" deviceid="2001" pos="10,10" num="1" title="c" deviceclass="d"/>
    <AlarmDev id="7" type="2" num="3" pos="5,5" deviceid="H-1" title="zone"/>
    <Map id="5" name="Floor" title="t" image="floor.png" linkPos="20,20">
      <Camera id="1010" type="1" direction="0" deviceid="2009" pos="1,1" num="2" title="c" deviceclass="d"/>
      <Map id="9" name="Room" title="t" image="room.png" linkPos="1,1">
        <Camera id="1011" type="1" direction="0" deviceid="2009" pos="1,1" num="3" title="c" deviceclass="d"/>
      </Map>
    </Map>
  </Map>
  <Map id="5" name="Top five" title="t" image="five.png" linkPos="0,0"/>
</Maps>)";

TEST_F(XMLMapsTest, ReadsNestedMapsAndLooksThemUp)
{
    ASSERT_EQ(Load(kNested), MAPS_OK);
    EXPECT_STREQ(m_maps.url1, "http://a/pics/");
    EXPECT_STREQ(m_maps.url2, "http://b/pics/");
    // A sub-map that shares id 5 with a top-level map wins.
    ASSERT_NE(m_maps.FindMap(5), nullptr);
    EXPECT_STREQ(m_maps.FindMap(5)->name, "Floor");
    EXPECT_STREQ(m_maps.FindMap(9)->name, "Room");
    EXPECT_EQ(m_maps.FindMap(4), nullptr);
    // num="1" is channel 0.
    ASSERT_NE(m_maps.FindCameraByDevice("2001", 0), nullptr);
    EXPECT_EQ(m_maps.FindCameraByDevice("2001", 1), nullptr);
    ASSERT_NE(m_maps.FindCameraByDevice("2009", 2), nullptr);
    // Channel 2 is num="3", the camera in Room, so the search by device goes down two levels.
    EXPECT_STREQ(m_maps.FindCameraByDevice("2009", 2)->id, "1011");
    EXPECT_STREQ(m_maps.FindCamera("1010")->deviceid, "2009");
    // Alarm inputs count like cameras: num="3" is found as 2.
    EXPECT_EQ(m_maps.FindAlarmDevByDevice("H-1", 2)->type, 2);
    // Leaving out attribute is no defect; it reads as an empty text.
    EXPECT_STREQ(m_maps.FindAlarmDevByDevice("H-1", 2)->attribute, "");
    XMLImage* site = m_maps.FindMap(1);
    // GetCamera looks in this map alone, and 1010 belongs to its sub-map. FindSubMap goes all the
    // way down: 9 lies inside 5.
    EXPECT_EQ(site->GetCamera("1010"), nullptr);
    EXPECT_NE(site->FindSubMap(9), nullptr);
    // The walk resets with "first" and ends with null.
    EXPECT_EQ(m_maps.GetFirstMap()->id, 1);
    // The walk covers the top-level maps only; otherwise 9 would still have to come.
    EXPECT_EQ(m_maps.GetNextMap()->id, 5);
    EXPECT_EQ(m_maps.GetNextMap(), nullptr);
    // Asking again past the end stays null and does not start over.
    EXPECT_EQ(m_maps.GetNextMap(), nullptr);
}

// One document with the outcome it must have. The error text is compared even where the result is
// MAPS_OK, because that is where a defect inside a map shows.
struct tagDefectCase
{
    // Becomes the last part of the test's name, so it has to be unique and made of letters and
    // digits.
    const char* name;
    const char* body;
    int result;
    const char* error;
    int maps;          // top-level maps kept
    int camerasOfTwo;  // cameras of map 2, -1 when it is absent
};

class XMLMapsDefectTest : public XMLMapsTest, public ::testing::WithParamInterface<tagDefectCase>
{};

TEST_P(XMLMapsDefectTest, KeepsWhatWasReadBefore)
{
    const tagDefectCase& c = GetParam();
    EXPECT_EQ(Load(c.body), c.result);
    EXPECT_STREQ(m_maps.GetErrorText(), c.error);
    EXPECT_EQ(static_cast<int>(m_maps.Maps().size()), c.maps);
    XMLImage* two = m_maps.FindMap(2);
    // -1 keeps a missing map 2 apart from one that is there without cameras, which gives 0.
    EXPECT_EQ(two ? static_cast<int>(two->Cameras().size()) : -1, c.camerasOfTwo);
}

// In MapWithoutLinkPos map 1 stays and map 2 is not added, hence 1 map and -1. In
// CameraWithoutTitleInSecondMap map 2 keeps the camera read before the defect and map 3 is still
// read, hence 3 maps and 1 camera. In SameCameraIdTwice two cameras with id 1 count as one,
// without any error text.
const tagDefectCase kDefects[] = {
    {"NotXml", "<Maps", MAPS_LOAD_FAILED, "Load File Failed", 0, -1},
    {"NoRoot", "<Other/>", MAPS_NO_ROOT, "Not Found Root Node", 0, -1},
    // The root's attributes are asked for in the order imgRoot, url1, url2.
    {"NoRootAttributes", "<Maps/>", MAPS_NO_ATTRIBUTE, "Not Found Attribute=[imgRoot]", 0, -1},
    {"NoUrl1", R"(<Maps imgRoot="a"/>)", MAPS_NO_ATTRIBUTE, "Not Found Attribute=[url1]", 0, -1},
    {"NoUrl2", R"(<Maps imgRoot="a" url1="b"/>)", MAPS_NO_ATTRIBUTE, "Not Found Attribute=[url2]", 0, -1},
    {"MapWithoutLinkPos",
     R"(<Maps imgRoot="a" url1="b" url2="c"><Map id="1" name="n" title="t" image="i" linkPos="p"/>
        <Map id="2" name="n" title="t" image="i"/></Maps>)",
     MAPS_NO_ATTRIBUTE, "Not Found Attribute=[linkPos]", 1, -1},
    {"CameraWithoutTitleInSecondMap",
     R"(<Maps imgRoot="a" url1="b" url2="c"><Map id="1" name="n" title="t" image="i" linkPos="p"/>
        <Map id="2" name="n" title="t" image="i" linkPos="p">
          <Camera id="1" type="1" direction="0" deviceid="d" pos="p" num="1" title="x" deviceclass="c"/>
          <Camera id="2" type="1" direction="0" deviceid="d" pos="p" num="1" deviceclass="c"/>
          <AlarmDev id="3" type="1" num="1" pos="p" deviceid="d" title="x"/></Map>
        <Map id="3" name="n" title="t" image="i" linkPos="p"/></Maps>)",
     MAPS_OK, "Not Found Attribute=[title]", 3, 1},
    {"SameCameraIdTwice",
     R"(<Maps imgRoot="a" url1="b" url2="c"><Map id="2" name="n" title="t" image="i" linkPos="p">
          <Camera id="1" type="1" direction="0" deviceid="d" pos="p" num="1" title="x" deviceclass="c"/>
          <Camera id="1" type="1" direction="0" deviceid="e" pos="p" num="1" title="x" deviceclass="c"/></Map></Maps>)",
     MAPS_OK, "", 1, 1},
};

// Names each instance after its row, so a failure points to the document and not to an index.
INSTANTIATE_TEST_SUITE_P(Documents, XMLMapsDefectTest, ::testing::ValuesIn(kDefects),
                         [](const ::testing::TestParamInfo<tagDefectCase>& info) { return info.param.name; });

TEST_F(XMLMapsTest, AFailedLoadLeavesNothingOfTheEarlierDocument)
{
    ASSERT_EQ(Load(kNested), MAPS_OK);
    // The old maps go even though the new text cannot be parsed, so a caller cannot fall back on
    // the earlier document after a failure.
    EXPECT_EQ(Load("<Maps"), MAPS_LOAD_FAILED);
    EXPECT_EQ(m_maps.GetFirstMap(), nullptr);
    EXPECT_EQ(m_maps.FindMap(5), nullptr);
    EXPECT_EQ(m_maps.LoadFile(nullptr), MAPS_INVALID_PARAM);
    EXPECT_STREQ(m_maps.GetErrorText(), "Invalid Param");
    const std::filesystem::path missing = std::filesystem::path(::testing::TempDir()) / "maps_no_such_file.xml";
    // A missing file and malformed XML share one result and one text; they cannot be told apart
    // here.
    EXPECT_EQ(m_maps.LoadFile(missing.string().c_str()), MAPS_LOAD_FAILED);
    EXPECT_STREQ(m_maps.GetErrorText(), "Load File Failed");
}

TEST_F(XMLMapsTest, CutsLongTextsToTheirFields)
{
    // The texts are longer than what is kept: 31 of 40 characters for deviceid, 63 of 100 for
    // name, 15 of 20 for linkPos and 255 of 300 for title. Cutting is no defect, so the load still
    // gives MAPS_OK.
    const std::string longId(40, 'x');
    const std::string root(200, 'r');
    ASSERT_EQ(Load(R"(<Maps imgRoot=")" + root + R"(" url1=")" + std::string(200, 'u') + R"(" url2="c">
        <Map id="1" name=")" + std::string(100, 'n') + R"(" title="t" image="i" linkPos=")" + std::string(20, 'p') + R"(">
        <Camera id="1" type="1" direction="0" deviceid=")" + longId +
                   R"(" pos="p" num="1" title=")" + std::string(300, 't') + R"(" deviceclass="c"/></Map></Maps>)"),
              MAPS_OK);
    EXPECT_NE(m_maps.FindCameraByDevice(std::string(31, 'x').c_str(), 0), nullptr);
    // The look-up does not cut its argument: 40 characters never equal the stored 31, so the full
    // id finds nothing.
    EXPECT_EQ(m_maps.FindCameraByDevice(longId.c_str(), 0), nullptr);
    // url1 is at most 127 bytes of its own followed by at most 127 of imgRoot.
    EXPECT_EQ(std::string(m_maps.imgRoot), std::string(127, 'r'));
    EXPECT_EQ(std::string(m_maps.url1), std::string(127, 'u') + std::string(127, 'r'));
    // A short url leaves no extra room for imgRoot: one character is still followed by 127, not
    // more.
    EXPECT_EQ(std::string(m_maps.url2), std::string("c").append(127, 'r'));
    XMLImage* map = m_maps.FindMap(1);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(std::string(map->name), std::string(63, 'n'));
    EXPECT_EQ(std::string(map->linkPos), std::string(15, 'p'));
    ASSERT_NE(map->GetCamera("1"), nullptr);
    EXPECT_EQ(std::string(map->GetCamera("1")->title), std::string(255, 't'));
}

// Complete attribute lists for one camera and one alarm input, from which Without takes pieces
// away. The alarm list has no attribute entry, since that one is optional.
const char* const kCameraFull =
    R"(id="100" type="1" direction="0" deviceid="D" pos="1,1" num="1" title="t" deviceclass="c")";
const char* const kAlarmFull = R"(id="200" type="1" num="1" pos="1,1" deviceid="D" title="t")";

// Returns the list without the named attributes. Each name must occur in it, because the result of
// find is used unchecked. The text is passed by value, so the caller's list stays whole.
std::string Without(std::string attributes, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        const size_t at = attributes.find(name + "=\"");
        // The inner find gives the opening quote and the outer one, starting a character later,
        // the closing quote. For num="1" these are 4 and 6 characters after at, so 7 characters
        // are erased. The blank around it stays and does no harm in XML.
        const size_t end = attributes.find('"', attributes.find('"', at) + 1);
        attributes.erase(at, end - at + 1);
    }
    return attributes;
}

// The first missing attribute in the order the reader tests them is the one
// named; a defect inside a map does not change the result of the load.
TEST_F(XMLMapsTest, TheFirstMissingAttributeInReadOrderIsNamed)
{
    const std::string head = R"(<Maps imgRoot="r/" url1="u1/" url2="u2/">)";
    const std::string map1 = R"(<Map id="1" name="n" title="t" image="i" linkPos="0,0">)";
    // Each row lacks at least two attributes. The names given to Without stand in the reverse of
    // the reading order, so the expected text can only follow from the reader. Note that a camera
    // is tested for pos before num, an alarm input for num before pos.
    const struct
    {
        const char* tag;
        std::string body;
        // Depends on the level of the defect: a top-level map without title gives
        // MAPS_NO_ATTRIBUTE, while a sub-map without image gives 0.
        int result;
        const char* error;
    } cases[] = {
        {"cam_pos_num", head + map1 + "<Camera " + Without(kCameraFull, {"num", "pos"}) + "/></Map></Maps>", 0,
         "Not Found Attribute=[pos]"},
        {"cam_dir_dev", head + map1 + "<Camera " + Without(kCameraFull, {"deviceid", "direction"}) + "/></Map></Maps>",
         0, "Not Found Attribute=[direction]"},
        {"cam_title_class", head + map1 + "<Camera " + Without(kCameraFull, {"deviceclass", "title"}) + "/></Map></Maps>",
         0, "Not Found Attribute=[title]"},
        {"alarm_num_pos", head + map1 + "<AlarmDev " + Without(kAlarmFull, {"pos", "num"}) + "/></Map></Maps>", 0,
         "Not Found Attribute=[num]"},
        {"alarm_dev_title", head + map1 + "<AlarmDev " + Without(kAlarmFull, {"title", "deviceid"}) + "/></Map></Maps>",
         0, "Not Found Attribute=[deviceid]"},
        {"map_title_image", head + R"(<Map id="1" name="n" linkPos="0,0"/></Maps>)", MAPS_NO_ATTRIBUTE,
         "Not Found Attribute=[title]"},
        {"sub_image_link", head + map1 + R"(<Map id="2" name="n" title="t"/></Map></Maps>)", 0,
         "Not Found Attribute=[image]"},
        {"root_url1_url2", R"(<Maps imgRoot="r/"></Maps>)", MAPS_NO_ATTRIBUTE, "Not Found Attribute=[url1]"},
    };
    // The rows share m_maps and one file name, so each load also has to replace the error text of
    // the row before. The tag tells which row failed.
    for (const auto& c : cases) {
        EXPECT_EQ(Load(c.body), c.result) << c.tag;
        EXPECT_STREQ(m_maps.GetErrorText(), c.error) << c.tag;
    }
}
// Holds the plain numbers behind MAPS_INVALID_PARAM, MAPS_LOAD_FAILED and MAPS_NO_ROOT, so
// renumbering the constants fails here even though tests that use the names would still pass.
TEST_F(XMLMapsTest, EachFailureHasItsResultAndText)
{
    EXPECT_EQ(m_maps.LoadFile(nullptr), -101);
    EXPECT_STREQ(m_maps.GetErrorText(), "Invalid Param");
    const std::string missing = (std::filesystem::path(::testing::TempDir()) / "maps_none_here.xml").string();
    // A file left in the directory would lead to another result. Removing one that is not there is
    // no error.
    std::filesystem::remove(missing);
    EXPECT_EQ(m_maps.LoadFile(missing.c_str()), -102);
    EXPECT_STREQ(m_maps.GetErrorText(), "Load File Failed");
    // This is well-formed XML, but its outermost element is Map, not Maps, so the root is not
    // found.
    EXPECT_EQ(Load(R"(<Map id="1"/>)"), -201);
    EXPECT_STREQ(m_maps.GetErrorText(), "Not Found Root Node");
}
// A defect inside a sub-map does not stop its siblings; the look-ups walk the
// maps in ascending id, each map before its sub-maps, depth first.
TEST_F(XMLMapsTest, SiblingsOfABrokenSubMapAndTheLookUpOrder)
{
    // Device X with num="2" occurs in map 4 and in map 3. Map 4 stands first in the text, but map
    // 1 has the lower id and is searched with its sub-maps before it, so camera 30 is found and
    // not 40. In the same way alarm input 31 comes before 90 of map 9.
    const std::string body = R"(<Maps imgRoot="r/" url1="u1/" url2="u2/">
  <Map id="4" name="four" title="t" image="i" linkPos="0,0">
    <Camera id="40" type="1" direction="0" deviceid="X" pos="1,1" num="2" title="t" deviceclass="c"/>
  </Map>
  <Map id="1" name="one" title="t" image="i" linkPos="0,0">
    <Map id="2" name="two" title="t" image="i" linkPos="0,0">
      <Camera id="20" type="1" direction="0" deviceid="D" pos="1,1" num="1" deviceclass="c"/>
    </Map>
    <Map id="3" name="three" title="t" image="i" linkPos="0,0">
      <Camera id="30" type="1" direction="0" deviceid="X" pos="1,1" num="2" title="t" deviceclass="c"/>
      <AlarmDev id="31" type="1" num="4" pos="1,1" deviceid="X" title="t"/>
    </Map>
    <Camera id="10" type="1" direction="0" deviceid="Y" pos="1,1" num="1" title="t" deviceclass="c"/>
  </Map>
  <Map id="9" name="nine" title="t" image="i" linkPos="0,0">
    <AlarmDev id="90" type="1" num="4" pos="1,1" deviceid="X" title="t"/>
  </Map>
</Maps>)";
    ASSERT_EQ(Load(body), MAPS_OK);
    // Camera 20 in map 2 has no title. The text stays although the elements read after it are
    // complete.
    EXPECT_STREQ(m_maps.GetErrorText(), "Not Found Attribute=[title]");
    ASSERT_NE(m_maps.FindMap(3), nullptr) << "the sibling after the broken sub-map";
    ASSERT_NE(m_maps.FindCameraByDevice("X", 1), nullptr);
    EXPECT_STREQ(m_maps.FindCameraByDevice("X", 1)->id, "30") << "map 1's sub-map before map 4";
    // num="4" is looked up as 3.
    ASSERT_NE(m_maps.FindAlarmDevByDevice("X", 3), nullptr);
    EXPECT_STREQ(m_maps.FindAlarmDevByDevice("X", 3)->id, "31");
    EXPECT_NE(m_maps.FindMap(1)->FindAlarmDev("31"), nullptr) << "depth first on the sub-maps";
    EXPECT_EQ(m_maps.FindMap(1)->GetCamera("30"), nullptr) << "this map only";
    // Camera 10 stands after both sub-maps, so finding it shows that the reading of map 1 went on
    // to its end.
    EXPECT_NE(m_maps.FindCamera("10"), nullptr);
}

} // namespace
