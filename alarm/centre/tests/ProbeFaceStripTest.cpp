// The face-detection strip through the event window: the tiles' places, the
// 25th face, faces of another source, a click on a tile and on an empty one,
// and the stop request's fields when the strip is closed.

#include "AlarmCentreFixture.h"

#include "alarm/centre/FaceShowDlg.h"
#include "platform/win/Time.h"
#include "testsupport/TestFolder.h"

#include <cstdio>
#include <fstream>

// A rectangle as left, top, right, bottom, so a failure shows it.
static std::string Box(const CRect& rect)
{
    return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " + std::to_string(rect.right) +
           ", " + std::to_string(rect.bottom) + ")";
}

namespace alarmcentretest {
namespace {

constexpr int kStream = 4711;

class ProbeFaceStripTest : public AlarmCentreFixture
{
protected:
    // The strip must exist as a window before it is bound. The start message carries the channel
    // at offset 12, the stream at 40 and the device id; together they decide whose faces the strip
    // accepts.
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        ASSERT_TRUE(m_strip.Create(CFaceShowDlg::IDD, nullptr));
        m_strip.SetWindowPos(nullptr, 300, 400, 1000, 200, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        tagLogicMsg started = MakeLogicMsg(1101);
        started.SetInt(12, 1);
        started.SetInt(40, kStream);
        started.SetDeviceId("D1");
        m_strip.BindChannel(started);
    }
    // The strip's window goes before the base class tears down what the strip was created on.
    void TearDown() override
    {
        m_strip.DestroyWindow();
        AlarmCentreFixture::TearDown();
    }
    // Writes a file holding just the two letters "BM", so it is no complete bitmap. The path
    // depends on the number alone, so a test can call this again to get the path it expects for a
    // face.
    std::string Picture(int number)
    {
        const std::filesystem::path path = m_folder.Path() / ("face" + std::to_string(number) + ".bmp");
        std::ofstream(path) << "BM";
        return path.string();
    }
    // Builds a face event that fits the bound source unless a test passes other values. The width
    // is 60 + number and the height 70, so a face can be recognised by its width: face 25 is 85
    // wide.
    tagLogicMsg Face(int number, const char* deviceId = "D1", int channel = 1, int stream = kStream,
                     int time = 1700000000)
    {
        tagLogicMsg event = MakeLogicMsg(1103);
        event.SetInt(8, 0);
        event.SetInt(12, channel);
        event.SetInt(16, 60 + number);
        event.SetInt(20, 70);
        event.SetInt(24, time);
        event.SetInt(40, stream);
        event.SetDeviceId(deviceId);
        event.SetText(304, 256, Picture(number));
        return event;
    }
    void Add(const tagLogicMsg& event)
    {
        // AddFace gets a copy, so tests can pass the temporary that Face returns and a message of
        // the caller stays as it was.
        tagLogicMsg copy = event;
        m_strip.AddFace(copy);
    }

    // Members are destroyed in reverse order, so the folder with the pictures outlives the strip
    // that shows them.
    CTestFolder m_folder{"probe-face-strip"};
    CFaceShowDlg m_strip;
};

TEST_F(ProbeFaceStripTest, TilesStandInTwoRowsOfTwelve)
{
    // These are the first and last tiles of both rows. Tiles are 80 wide and high at a step of 82,
    // which leaves a gap of 2: tile 23 is column 11, row 1, so its box is (904, 84, 984, 164).
    for (int i : {0, 11, 12, 23}) {
        CRect rect;
        m_strip.m_tiles[i].GetWindowRect(&rect);
        m_strip.ScreenToClient(&rect);
        EXPECT_EQ(Box(CRect((i % 12) * 82 + 2, (i / 12) * 82 + 2, (i % 12) * 82 + 82, (i / 12) * 82 + 82)), Box(rect)) << i;
        EXPECT_TRUE(m_strip.m_tiles[i].IsWindowVisible());
    }
}

TEST_F(ProbeFaceStripTest, TheTwentyFifthFaceDropsTheOldest)
{
    for (int n = 1; n <= 25; ++n)
        Add(Face(n));
    // The strip holds 24 faces with the newest at index 0. After 25 additions face 25 is at 0 and
    // face 2 at 23; face 1 has fallen out.
    ASSERT_EQ(24u, m_strip.m_faces.Size());
    EXPECT_EQ(CString(Picture(25).c_str()), m_strip.m_faces.At(0).path) << "newest first";
    EXPECT_EQ(CString(Picture(2).c_str()), m_strip.m_faces.At(23).path) << "face 1 is gone";
    EXPECT_EQ(85, m_strip.m_faces.At(0).width);
    EXPECT_EQ(70, m_strip.m_faces.At(0).height);
}

TEST_F(ProbeFaceStripTest, FacesOfAnotherChannelStreamOrDeviceAreIgnored)
{
    // Each event differs from the bound source in one point only: channel, stream, device, and
    // last the case of the device id, which shows that "d1" does not count as "D1".
    Add(Face(1, "D1", 2));
    Add(Face(2, "D1", 1, 5));
    Add(Face(3, "D2"));
    Add(Face(4, "d1"));
    EXPECT_EQ(0u, m_strip.m_faces.Size());
}

TEST_F(ProbeFaceStripTest, AClickOnATileShowsItsFaceAboveTheStripWithItsTime)
{
    Add(Face(1, "D1", 1, kStream, 1700000000));
    Add(Face(2, "D1", 1, kStream, 1700003725));
    // Two faces were added and the newest comes first, so tile 1 shows face 1, with width 61 and
    // the earlier time.
    const int tile = 1;
    CRect tileRect;
    m_strip.m_tiles[tile].GetWindowRect(&tileRect);
    m_strip.ScreenToClient(&tileRect);
    const CPoint inside = tileRect.CenterPoint();
    // The move comes before the click, as with a real pointer, and must already record tile 1 as
    // the one hovered over.
    m_strip.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(inside.x, inside.y));
    EXPECT_EQ(tile, m_strip.m_hoverTile);
    EXPECT_TRUE(m_strip.m_hover);
    m_strip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inside.x, inside.y));

    // Tile 1 holds the older face: 61 x 70.
    ASSERT_TRUE(m_strip.m_one.IsWindowVisible());
    CRect strip;
    m_strip.GetWindowRect(&strip);
    CRect one;
    m_strip.m_one.GetWindowRect(&one);
    // The window is as wide as the face and 70 + 20 = 90 high, the lower 20 being for the time.
    // Its left edge is that of the tile, 82 + 2 = 84 from the strip's left, and its bottom touches
    // the strip's top.
    EXPECT_EQ(Box(CRect(strip.left + 1 * 82 + 2, strip.top - 70 - 20, strip.left + 1 * 82 + 2 + 61, strip.top)), Box(one));
    CRect picture;
    m_strip.m_one.m_picture.GetWindowRect(&picture);
    m_strip.m_one.ScreenToClient(&picture);
    EXPECT_EQ(Box(CRect(0, 0, 61, 70)), Box(picture));
    CRect time;
    m_strip.m_one.m_time.GetWindowRect(&time);
    m_strip.m_one.ScreenToClient(&time);
    // The time label is 50 wide and centred below the picture. Integer division gives (61 - 50) /
    // 2 = 5, so it runs from 5 to 55.
    EXPECT_EQ(Box(CRect((61 - 50) / 2, 70, (61 - 50) / 2 + 50, 90)), Box(time));
    const CString text = m_strip.m_one.m_time.GetText();
    // The expected text is made from local time as well, so the test holds in any time zone.
    const CTime local(1700000000);
    CString expected;
    expected.Format(L"%02d:%02d:%02d", local.GetHour(), local.GetMinute(), local.GetSecond());
    EXPECT_EQ(expected, text);

    m_strip.m_one.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(m_strip.m_one.IsWindowVisible()) << "a right click hides it";
}

TEST_F(ProbeFaceStripTest, AClickOnATileWithoutAFaceDoesNothing)
{
    Add(Face(1));
    CRect tileRect;
    // With one face added only tile 0 is filled, so tile 5 is empty and the click must not open
    // the window.
    m_strip.m_tiles[5].GetWindowRect(&tileRect);
    m_strip.ScreenToClient(&tileRect);
    const CPoint inside = tileRect.CenterPoint();
    m_strip.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(inside.x, inside.y));
    m_strip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inside.x, inside.y));
    EXPECT_FALSE(m_strip.m_one.IsWindowVisible());
}

TEST_F(ProbeFaceStripTest, ClosingTheStripAsksToStopFaceDetectionForTheBoundSource)
{
    // Work still waiting is run first and its requests are then cleared, so that those found after
    // closing come from the close alone. The second run carries out what the close has queued.
    DorvanRunPending(m_context->m_dorvan);
    DorvanClearPostedRequests(m_context->m_dorvan);
    m_strip.SendMessage(WM_CLOSE);
    DorvanRunPending(m_context->m_dorvan);
    std::vector<tagLogicMsg> stops;
    // Other requests may be posted as well; only those with code 1102 count, and there must be
    // exactly one.
    for (const tagLogicMsg& request : DorvanPostedRequests(m_context->m_dorvan))
        if (request.code == 1102)
            stops.push_back(request);
    ASSERT_EQ(1u, stops.size());
    // The stop request has its own layout: the stream is at offset 8, while the start message has
    // it at 40. The channel is at 12 in both.
    EXPECT_EQ(kStream, stops[0].GetInt(8));
    EXPECT_EQ(1, stops[0].GetInt(12));
    EXPECT_EQ(0, stops[0].GetInt(32));
    EXPECT_EQ(0, stops[0].GetInt(36));
    EXPECT_EQ("D1", stops[0].GetText(48, 32));
}

TEST_F(ProbeFaceStripTest, BindingAnotherChannelEmptiesTheStrip)
{
    Add(Face(1));
    Add(Face(2));
    // The hovered tile is set by hand, so that the check for -1 proves that binding resets it
    // along with the faces.
    m_strip.m_hoverTile = 1;
    tagLogicMsg started = MakeLogicMsg(1101);
    started.SetInt(12, 2);
    started.SetInt(40, 99);
    started.SetDeviceId("C9");
    m_strip.BindChannel(started);

    EXPECT_EQ(0u, m_strip.m_faces.Size());
    EXPECT_EQ(-1, m_strip.m_hoverTile);
    EXPECT_STREQ("C9", m_strip.m_deviceId);
    EXPECT_EQ(2, m_strip.m_channel);
    EXPECT_EQ(99, m_strip.m_stream);
    // Face 3 still carries D1, channel 1 and stream 4711, while the strip is now bound to C9,
    // channel 2 and stream 99.
    Add(Face(3));
    EXPECT_EQ(0u, m_strip.m_faces.Size()) << "the old source's faces are ignored now";
}

} // namespace
} // namespace alarmcentretest
