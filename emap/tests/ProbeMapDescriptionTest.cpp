/*
 * Checks how XMLMaps reads a map description and how its maps, cameras and alarm devices are found
 * afterwards. Write puts the XML text into a temporary file, LoadFile parses it, and the test then
 * looks at the result code, the error text and the stored entries. A defect in the root or in a
 * top-level map's own attributes gives a negative code, while one inside a map's content still
 * gives 0 and shows just in the error text. Several tests load more than once into the same
 * object, which relies on a load replacing what was there.
 */
#include "emap/XMLMaps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class ProbeMapDescription : public ::testing::Test
{
protected:
    // The file is named after the running test, so tests do not overwrite each other's input. A
    // second call within one test replaces the first text, because opening the stream truncates
    // the file.
    std::string Write(const std::string& text)
    {
        const auto path = std::filesystem::path(::testing::TempDir()) /
                          (std::string("probe_maps_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                           ".xml");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the path is returned. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Writes a camera entry with the attributes a complete camera has in these tests. The num
    // argument counts from 1, while the stored number counts from 0; extra must bring its own
    // leading space.
    static std::string Camera(const std::string& id, const std::string& deviceId, const std::string& num,
                              const std::string& extra = "")
    {
        return "<Camera id=\"" + id + "\" type=\"2\" direction=\"1\" deviceid=\"" + deviceId +
               "\" pos=\"1,1\" num=\"" + num + "\" title=\"T" + id + "\" deviceclass=\"DVR\"" + extra + "/>";
    }

    XMLMaps m_maps;
};

TEST_F(ProbeMapDescription, ResultCodesAndErrorTexts)
{
    // A null path gets its own code, apart from the -102 of a file that cannot be loaded.
    EXPECT_EQ(m_maps.LoadFile(nullptr), -101);
    EXPECT_STREQ(m_maps.GetErrorText(), "Invalid Param");
    // The text breaks off inside the root tag. Malformed XML and a missing file give the same code
    // and text, so a caller cannot tell them apart. The path returned by Write lives until the end
    // of the full expression, long enough for the c_str() pointer.
    EXPECT_EQ(m_maps.LoadFile(Write("<Maps imgRoot=").c_str()), -102);
    EXPECT_STREQ(m_maps.GetErrorText(), "Load File Failed");
    EXPECT_EQ(m_maps.LoadFile((std::filesystem::path(::testing::TempDir()) / "probe_no_such_map.xml").string().c_str()),
              -102);
    EXPECT_STREQ(m_maps.GetErrorText(), "Load File Failed");
    // The XML is well formed and has the three attributes, so the name of the root element is the
    // one thing left to reject.
    EXPECT_EQ(m_maps.LoadFile(Write("<Other imgRoot=\"a\" url1=\"b\" url2=\"c\"/>").c_str()), -201);
    EXPECT_STREQ(m_maps.GetErrorText(), "Not Found Root Node");
    // "url1" is tested before "url2".
    EXPECT_EQ(m_maps.LoadFile(Write("<Maps imgRoot=\"r\"/>").c_str()), -202);
    EXPECT_STREQ(m_maps.GetErrorText(), "Not Found Attribute=[url1]");
    // With both addresses present imgRoot is the missing one. The code is again -202, so the
    // attribute can be told from the error text alone.
    EXPECT_EQ(m_maps.LoadFile(Write("<Maps url1=\"a\" url2=\"b\"/>").c_str()), -202);
    EXPECT_STREQ(m_maps.GetErrorText(), "Not Found Attribute=[imgRoot]");
}

TEST_F(ProbeMapDescription, UrlsAreJoinedWithImgRootAndTextsAreCut)
{
    // Both strings are longer than the 127 bytes kept of a part, so the cut shows in the results
    // below.
    const std::string root(200, 'r');
    const std::string longUrl(200, 'u');
    ASSERT_EQ(m_maps.LoadFile(Write("<Maps imgRoot=\"folder/\" url1=\"http://host/\" url2=\"ftp://x/\"/>").c_str()), 0);
    EXPECT_STREQ(m_maps.imgRoot, "folder/");
    EXPECT_STREQ(m_maps.url1, "http://host/folder/");
    EXPECT_STREQ(m_maps.url2, "ftp://x/folder/");

    ASSERT_EQ(m_maps.LoadFile(Write("<Maps imgRoot=\"" + root + "\" url1=\"" + longUrl + "\" url2=\"v\"/>").c_str()), 0);
    // imgRoot keeps 127 bytes; url1 is at most 127 of its own plus 127 of imgRoot.
    EXPECT_EQ(std::string(m_maps.imgRoot), std::string(127, 'r'));
    // Both parts are cut before they are joined, which gives 127 + 127 = 254 characters here. The
    // short url2 gives 1 + 127 = 128.
    EXPECT_EQ(std::string(m_maps.url1), std::string(127, 'u') + std::string(127, 'r'));
    EXPECT_EQ(std::string(m_maps.url2), "v" + std::string(127, 'r'));
}

TEST_F(ProbeMapDescription, CameraFieldsNumberAndWidths)
{
    // This id has exactly the 31 bytes that are kept. The 40-byte one starts with a different
    // letter, so its cut form cannot be mistaken for it in a look-up.
    const std::string dev31(31, 'd');
    const std::string dev40 = "E" + std::string(39, 'e');
    const std::string longName(100, 'n');
    const std::string longTitle(300, 't');
    // The values are longer than their fields on purpose: name has 100 bytes for 63, linkPos 20
    // for 15 and the first camera's title 300 for 255. The load still gives 0, so overlong text is
    // cut and not refused.
    ASSERT_EQ(m_maps.LoadFile(Write("<Maps imgRoot=\"r\" url1=\"a\" url2=\"b\">"
                                    "<Map id=\"4\" name=\"" + longName + "\" title=\"Ti\" image=\"i.png\" linkPos=\"" +
                                    std::string(20, 'p') + "\">" +
                                    "<Camera id=\"9\" type=\"3\" direction=\"7\" deviceid=\"" + dev31 +
                                    "\" pos=\"12,34\" num=\"1\" title=\"" + longTitle +
                                    "\" deviceclass=\"DVR\"/>" + Camera("10", dev40, "5") +
                                    "</Map></Maps>")
                                  .c_str()),
              0);
    XMLImage* map = m_maps.FindMap(4);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(std::string(map->name), std::string(63, 'n'));
    EXPECT_EQ(std::string(map->linkPos), std::string(15, 'p'));
    XMLCamera* camera = map->GetCamera("9");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->type, 3);
    EXPECT_EQ(camera->direction, 7);
    EXPECT_STREQ(camera->pos, "12,34");
    EXPECT_EQ(std::string(camera->title), std::string(255, 't'));
    EXPECT_STREQ(camera->deviceclass, "DVR");
    // num="1" is channel 0.
    EXPECT_EQ(camera->number, 0);
    // Device and channel must both match: the same device with channel 1 finds nothing.
    EXPECT_EQ(m_maps.FindCameraByDevice(dev31.c_str(), 0), camera);
    EXPECT_EQ(m_maps.FindCameraByDevice(dev31.c_str(), 1), nullptr);
    // A 40-byte deviceid is stored as its first 31 bytes.
    XMLCamera* cut = map->GetCamera("10");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(std::string(cut->deviceid), dev40.substr(0, 31));
    // The "5" in the file becomes channel 4, which is also the number the look-up below has to
    // use.
    EXPECT_EQ(cut->number, 4);
    EXPECT_EQ(m_maps.FindCameraByDevice(dev40.substr(0, 31).c_str(), 4), cut);
}

TEST_F(ProbeMapDescription, ADuplicateCameraIdKeepsTheLaterOne)
{
    // Ids identify the cameras within a map, so the second entry with id 7 takes the place of the
    // first.
    ASSERT_EQ(m_maps.LoadFile(Write("<Maps imgRoot=\"r\" url1=\"a\" url2=\"b\"><Map id=\"1\" name=\"M\" title=\"M\" "
                                    "image=\"m.png\" linkPos=\"0\">" +
                                    Camera("7", "first", "1") + Camera("7", "second", "2") + "</Map></Maps>")
                                  .c_str()),
              0);
    XMLImage* map = m_maps.GetFirstMap();
    ASSERT_NE(map, nullptr);
    XMLCamera* camera = map->GetFirstCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ(camera->deviceid, "second");
    // GetFirstCamera begins a walk that GetNextCamera continues. A null here shows that the
    // earlier camera is gone and not just placed behind the later one.
    EXPECT_EQ(map->GetNextCamera(), nullptr);
}

TEST_F(ProbeMapDescription, AMissingLinkPosEndsTheReadKeepingEarlierMaps)
{
    // Map 2 lacks linkPos, an attribute of the map itself, and that stops the whole read. Map 3 is
    // complete but comes after the defect, so it is missing too, while map 1 stays usable despite
    // the -202.
    EXPECT_EQ(m_maps.LoadFile(Write("<Maps imgRoot=\"r\" url1=\"a\" url2=\"b\">"
                                    "<Map id=\"1\" name=\"A\" title=\"A\" image=\"a.png\" linkPos=\"0\"/>"
                                    "<Map id=\"2\" name=\"B\" title=\"B\" image=\"b.png\"/>"
                                    "<Map id=\"3\" name=\"C\" title=\"C\" image=\"c.png\" linkPos=\"0\"/>"
                                    "</Maps>")
                                  .c_str()),
              -202);
    EXPECT_STREQ(m_maps.GetErrorText(), "Not Found Attribute=[linkPos]");
    EXPECT_NE(m_maps.FindMap(1), nullptr);
    EXPECT_EQ(m_maps.FindMap(2), nullptr);
    EXPECT_EQ(m_maps.FindMap(3), nullptr);
}

TEST_F(ProbeMapDescription, ADefectInsideAMapKeepsWhatWasReadAndTheNextMap)
{
    // Written by hand because the Camera helper puts a title into its entries.
    const std::string noTitle =
        "<Camera id=\"22\" type=\"2\" direction=\"1\" deviceid=\"X\" pos=\"1,1\" num=\"1\" deviceclass=\"DVR\"/>";
    // The result is 0 although an attribute is missing, so success alone does not mean that every
    // entry was read. The error text still names the defect after map 3 has been read without one.
    EXPECT_EQ(m_maps.LoadFile(Write("<Maps imgRoot=\"r\" url1=\"a\" url2=\"b\">"
                                    "<Map id=\"1\" name=\"A\" title=\"A\" image=\"a.png\" linkPos=\"0\">" +
                                    Camera("11", "X", "1") + "</Map>"
                                    "<Map id=\"2\" name=\"B\" title=\"B\" image=\"b.png\" linkPos=\"0\">" +
                                    Camera("21", "X", "1") + noTitle + Camera("23", "X", "3") +
                                    "<AlarmDev id=\"5\" type=\"1\" num=\"1\" pos=\"1\" deviceid=\"X\" title=\"D\"/>"
                                    "<Map id=\"8\" name=\"S\" title=\"S\" image=\"s.png\" linkPos=\"0\"/>"
                                    "</Map>"
                                    "<Map id=\"3\" name=\"C\" title=\"C\" image=\"c.png\" linkPos=\"0\">" +
                                    Camera("31", "X", "1") + "</Map></Maps>")
                                  .c_str()),
              0);
    EXPECT_STREQ(m_maps.GetErrorText(), "Not Found Attribute=[title]");
    XMLImage* second = m_maps.FindMap(2);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetCamera("21"), nullptr);
    // Reading of map 2 ends at camera 22. Camera 23, the alarm device and sub-map 8 come after it
    // and are left out, although nothing is wrong with them.
    EXPECT_EQ(second->GetCamera("22"), nullptr);
    EXPECT_EQ(second->GetCamera("23"), nullptr);
    EXPECT_EQ(second->GetFirstAlarmDev(), nullptr);
    EXPECT_EQ(second->GetFirstSubMap(), nullptr);
    // The defect stays within its own map: reading goes on with the next top-level map, including
    // its camera.
    XMLImage* third = m_maps.FindMap(3);
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third->GetCamera("31"), nullptr);
}

TEST_F(ProbeMapDescription, AlarmDevicesSubMapsAndLookUpOrder)
{
    // The document offers two candidates for the look-ups: id 5 is both a top-level map and a
    // sub-map of map 1, and both hold device "DEV" with num 2 and "H" with num 3. Map 5 stands
    // first in the file, so file order and id order give different answers.
    ASSERT_EQ(m_maps.LoadFile(Write("<Maps imgRoot=\"r\" url1=\"a\" url2=\"b\">"
                                    "<Map id=\"5\" name=\"Top5\" title=\"T\" image=\"t.png\" linkPos=\"0\">" +
                                    Camera("50", "DEV", "2") +
                                    "<AlarmDev id=\"60\" type=\"2\" num=\"3\" pos=\"1\" deviceid=\"H\" title=\"Z\"/>"
                                    "</Map>"
                                    "<Map id=\"1\" name=\"Top1\" title=\"T\" image=\"o.png\" linkPos=\"0\">"
                                    "<Map id=\"5\" name=\"Sub5\" title=\"S\" image=\"s.png\" linkPos=\"9,9\">" +
                                    Camera("51", "DEV", "2") +
                                    "<AlarmDev id=\"61\" type=\"2\" num=\"3\" pos=\"1\" deviceid=\"H\" title=\"Z\" "
                                    "attribute=\"fence\"/>"
                                    "</Map></Map></Maps>")
                                  .c_str()),
              0);
    // A sub-map and a top-level map sharing id 5: the sub-map is found.
    XMLImage* five = m_maps.FindMap(5);
    ASSERT_NE(five, nullptr);
    EXPECT_STREQ(five->name, "Sub5");
    // Top-level maps walk in ascending id.
    XMLImage* first = m_maps.GetFirstMap();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 1);
    // Continues the walk begun by GetFirstMap. It covers the top-level maps alone: after 1 and 5
    // it ends without giving the sub-map.
    XMLImage* second = m_maps.GetNextMap();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->id, 5);
    EXPECT_EQ(m_maps.GetNextMap(), nullptr);
    // Searches run the maps in ascending id, each map before its sub-maps: map 1's sub-map comes before map 5.
    XMLCamera* byDevice = m_maps.FindCameraByDevice("DEV", 1);
    ASSERT_NE(byDevice, nullptr);
    EXPECT_STREQ(byDevice->id, "51");
    // The file has num="3", so the channel to ask for is 2. Entry 61 wins over 60 because map 1
    // and its sub-map are searched before map 5.
    XMLAlarmDev* dev = m_maps.FindAlarmDevByDevice("H", 2);
    ASSERT_NE(dev, nullptr);
    EXPECT_STREQ(dev->id, "61");
    EXPECT_STREQ(dev->attribute, "fence");
    EXPECT_EQ(dev->type, 2);
    // Without "attribute" the entry is read with an empty one.
    XMLAlarmDev* plain = second->FindAlarmDev("60");
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->attribute, "");
    EXPECT_EQ(plain->number, 2);
    // Device 61 belongs to the sub-map, so a look-up on a map goes down into its sub-maps as well.
    EXPECT_NE(first->FindAlarmDev("61"), nullptr);
    EXPECT_NE(m_maps.FindCamera("50"), nullptr);
    // Device ids are compared with regard to case, so "dev" does not match "DEV".
    EXPECT_EQ(m_maps.FindCameraByDevice("dev", 1), nullptr);
}

TEST_F(ProbeMapDescription, ALoadEmptiesTheEarlierDocument)
{
    // Gives the object a map to lose; otherwise the empty result below would prove nothing.
    ASSERT_EQ(m_maps.LoadFile(Write("<Maps imgRoot=\"r\" url1=\"a\" url2=\"b\"><Map id=\"1\" name=\"A\" title=\"A\" "
                                    "image=\"a.png\" linkPos=\"0\"/></Maps>")
                                  .c_str()),
              0);
    EXPECT_EQ(m_maps.LoadFile(Write("<Maps imgRoot=\"r\"").c_str()), -102);
    // The earlier maps are gone even though the new load failed, so a caller must not count on the
    // old content, or on pointers into it, after a failed load.
    EXPECT_EQ(m_maps.GetFirstMap(), nullptr);
}

} // namespace
