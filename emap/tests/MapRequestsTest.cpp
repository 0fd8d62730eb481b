/*
 * Checks the plain functions behind the map's requests, without a window or a world. The open,
 * close and picture records are built and then read back by byte offset, which pins the layout
 * their receiver depends on. Picture names go through a table that separates the name check from
 * the fit of the whole record. The last two tests cover the choice of failure text and of camera
 * image.
 */
#include "emap/MapRequests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(MapRequests, OpenRequestCarriesTheMapsOffsets)
{
    // The three arguments land at offsets 8, 12 and 48: window, channel and device id. The
    // remaining values are the same for each map opening.
    const tagLogicMsg r = MakeMapOpenRequest(0x1234, 3, "D1");
    EXPECT_EQ(r.GetInt(0), 201);
    EXPECT_EQ(r.GetInt(4), 2);
    EXPECT_EQ(r.GetInt(8), 0x1234);
    EXPECT_EQ(r.GetInt(12), 3);
    EXPECT_EQ(r.GetInt64(32), 0);
    EXPECT_EQ(r.GetInt(40), 2);
    EXPECT_EQ(r.GetInt(44), 0);
    EXPECT_EQ(r.GetText(48, 32), "D1");
}

TEST(MapRequests, CloseRequestNamesThePanesChannel)
{
    tagMapPaneChannel pane{};
    std::strcpy(pane.deviceId, "D7");
    pane.channel = 5;
    pane.stream = 1;
    pane.open = 1;
    const tagLogicMsg r = MakeMapCloseRequest(pane, 0x99);
    EXPECT_EQ(r.GetInt(0), 203);
    EXPECT_EQ(r.GetInt(4), 2);
    EXPECT_EQ(r.GetInt(8), 0x99);
    EXPECT_EQ(r.GetInt(12), 5);
    // The pane's stream travels as a 64-bit value at offset 32.
    EXPECT_EQ(r.GetInt64(32), 1);
    EXPECT_EQ(r.GetText(48, 128), "D7");
    // Without a pane window the window field stays 0.
    EXPECT_EQ(MakeMapCloseRequest(pane, 0).GetInt(8), 0);
}

struct tagNameCase
{
    const char* name;
    std::string file;
    // Kept apart from "requested": a name of 245 characters passes the name check but still gets
    // no request, as its local path would be too long.
    bool safe;
    bool requested;
};

class PictureNames : public ::testing::TestWithParam<tagNameCase>
{};

TEST_P(PictureNames, OnlyPlainNamesAreRequested)
{
    const tagNameCase& c = GetParam();
    EXPECT_EQ(IsSafePictureName(c.file), c.safe);
    const std::optional<tagLogicMsg> r = MakePictureRequest(4, "http://a/m/", c.file, "http://b/m/", "/p/picture");
    ASSERT_EQ(r.has_value(), c.requested);
    if (!r)
        return;
    EXPECT_EQ(r->GetInt(0), 302);
    EXPECT_EQ(r->GetInt(4), 4);
    EXPECT_EQ(r->GetInt(8), 1);
    EXPECT_EQ(r->GetInt(12), 10);
    const std::string addresses = "http://a/m/" + c.file + "|http://b/m/" + c.file;
    // The field has 256 bytes, one of them for the end mark, so a long pair is cut. With the
    // 244-character name the pair is 11 + 244 + 1 + 11 + 244 = 511 characters, of which 255
    // remain.
    EXPECT_EQ(r->GetText(48, 256), addresses.substr(0, 255));
    EXPECT_EQ(r->GetText(304, 256), "/p/picture/" + c.file);
}

// "/p/picture/" has 11 characters: 11 + 244 = 255 just fits, 11 + 245 = 256 does not.
const tagNameCase kNames[] = {
    {"Plain", "floor.png", true, true},
    // The local path "/p/picture/" + name must fit its 255 bytes, or another file would be written.
    {"LongestPath", std::string(244, 'a'), true, true},
    {"PathTooLong", std::string(245, 'a'), true, false},
    {"TooLong", std::string(256, 'a'), false, false},
    {"Empty", "", false, false},
    {"Slash", "a/b.png", false, false},
    {"Backslash", "a\\b.png", false, false},
    {"Absolute", "/etc/passwd", false, false},
    {"Parent", "..png", false, false},
    {"Drive", "c:x.png", false, false},
    {"Control", std::string("a\nb.png"), false, false},
};

INSTANTIATE_TEST_SUITE_P(Files, PictureNames, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<tagNameCase>& info) { return info.param.name; });

TEST(MapRequests, FailureTextsByNumber)
{
    const struct
    {
        int number;
        const wchar_t* text;
    } cases[] = {{1, L"Failed to open video!"},
                 {2, L"You don't have the right to monitor!"},
                 {3, L"the channel is not existed!"},
                 {4, L"the stream stop as we not except"},
                 {0, nullptr},
                 {5, nullptr}};
    // Numbers outside 1 to 4 give a null pointer, so a caller has to test the result before using
    // it as text.
    for (const auto& c : cases) {
        const wchar_t* key = MapOpenErrorKey(c.number);
        if (!c.text)
            EXPECT_EQ(key, nullptr) << c.number;
        else
            EXPECT_STREQ(key, c.text) << c.number;
    }
}

// A family has three images in a row: for type 2 they are 52 idle, 53 playing and 54 for state 0.
// State 0 wins over playing, as 49 for type 1 shows, and state 4 is drawn like an idle camera.
// With the IP camera flag, types 2 and 3 share the family that starts at 58.
TEST(MapRequests, CameraImagesFollowFamilyStateAndPlaying)
{
    const struct
    {
        int type;
        bool ipc;
        int state;
        bool playing;
        int image;
    } cases[] = {{2, false, 1, false, 52}, {2, false, 1, true, 53}, {2, false, 0, false, 54},
                 {3, false, 1, true, 56},  {1, false, 0, true, 49},  {2, true, 1, false, 58},
                 {3, true, 0, false, 60},  {1, false, 4, false, 47}};
    for (const auto& c : cases)
        EXPECT_EQ(CameraStateImage(CameraImageFamily(c.type, c.ipc), c.state, c.playing), c.image)
            << c.type << " " << c.ipc << " " << c.state << " " << c.playing;
}

} // namespace
