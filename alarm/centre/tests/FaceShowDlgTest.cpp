// The face-detection strip: which face events it takes, the 24 newest
// first, the one-face window, and the stop request on close.

#include "AlarmCentreFixture.h"

#include "alarm/centre/FaceShowDlg.h"
#include "platform/win/CodePage.h"
#include "platform/win/Time.h"
#include "testsupport/ManagePanelStub.h"
#include "testsupport/TestFolder.h"

#include <fstream>

namespace alarmcentretest {
namespace {

// Drives the strip with hand-made face messages and checks what it keeps and shows. A message
// built by FaceEvent goes either to ReadFaceEvent, which turns it into an entry or refuses it, or
// to AddFace on a strip that the fixture has already bound to one device, channel and stream. The
// last test instead pushes messages through the context's event window, which finds the strip
// through the panel in SLOT_MANAGE. FaceEvent's defaults match the fixture's binding, so a test
// passes only the field it wants to differ.
constexpr int kPane = 4711;

tagLogicMsg FaceEvent(const std::string& path, const char* deviceId = "D1", int channel = 1, int stream = kPane)
{
    tagLogicMsg event = MakeLogicMsg(DORVAN_FACE_FOUND);
    event.SetInt(FaceField::kChannel, channel);
    event.SetInt(FaceField::kWidth, 60);
    event.SetInt(FaceField::kHeight, 70);
    event.SetInt(FaceField::kTime, 1700000000);
    event.SetInt(FaceField::kStream, stream);
    event.SetDeviceId(deviceId);
    event.SetText(FaceField::kPath, FaceField::kPathWidth, path);
    return event;
}

class FaceShowDlgTest : public AlarmCentreFixture
{
protected:
    // A strip must be bound before it takes faces, so each test starts with one bound to D1,
    // channel 1, stream kPane. A failed Create ends SetUp through the ASSERT, and the test body is
    // then not run.
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        ASSERT_TRUE(m_strip.Create(CFaceShowDlg::IDD, nullptr));
        tagLogicMsg started = MakeLogicMsg(DORVAN_FACE_DETECT_ON);
        started.SetInt(FaceField::kChannel, 1);
        started.SetInt(FaceField::kStream, kPane);
        started.SetDeviceId("D1");
        m_strip.BindChannel(started);
    }

    // The strip's window is destroyed while the base fixture is still up, the reverse of the order
    // in SetUp.
    void TearDown() override
    {
        m_strip.DestroyWindow();
        AlarmCentreFixture::TearDown();
    }

    // A picture file of the folder (its content is not looked at here).
    std::string Picture(int number)
    {
        // The path depends only on the number, so a test can call Picture again with the same
        // number to get the path it expects. The temporary stream closes at the end of its
        // statement, so the file exists before the path is returned.
        const std::filesystem::path path = m_folder.Path() / ("face" + std::to_string(number) + ".bmp");
        std::ofstream(path) << "BM";
        return path.string();
    }

    CTestFolder m_folder{"face-strip"};
    CFaceShowDlg m_strip;
};

TEST_F(FaceShowDlgTest, OnlyFacesOfTheBoundSourceWithARegularPictureFileAreTaken)
{
    const std::string picture = Picture(1);
    EXPECT_TRUE(ReadFaceEvent(FaceEvent(picture), "D1", 1, kPane).has_value());
    EXPECT_FALSE(ReadFaceEvent(FaceEvent(picture, "D1", 2), "D1", 1, kPane)) << "another channel";
    EXPECT_FALSE(ReadFaceEvent(FaceEvent(picture, "D1", 1, 5), "D1", 1, kPane)) << "another stream";
    EXPECT_FALSE(ReadFaceEvent(FaceEvent(picture, "D2"), "D1", 1, kPane)) << "another device";
    EXPECT_FALSE(ReadFaceEvent(FaceEvent(picture, "d1"), "D1", 1, kPane)) << "the id's exact text";
    EXPECT_FALSE(ReadFaceEvent(FaceEvent(m_folder.Path().string()), "D1", 1, kPane)) << "a folder";
    EXPECT_FALSE(ReadFaceEvent(FaceEvent(picture + ".gone"), "D1", 1, kPane)) << "no such file";
    tagLogicMsg runOn = FaceEvent(picture);
    // Fills the whole field with letters, leaving no room for a zero. SetBytes places them raw.
    const std::string full(FaceField::kPathWidth, 'a');
    runOn.SetBytes(FaceField::kPath, full.data(), full.size());
    EXPECT_FALSE(ReadFaceEvent(runOn, "D1", 1, kPane)) << "a path without its terminating zero";

    const std::optional<tagFaceEntry> face = ReadFaceEvent(FaceEvent(picture), "D1", 1, kPane);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->width, 60);
    EXPECT_EQ(face->height, 70);
    EXPECT_EQ(face->time, 1700000000);
    EXPECT_EQ(face->path, CString(kavo::ToWide(picture).c_str()));
}

TEST_F(FaceShowDlgTest, TheTwentyFifthFaceDropsTheOldestAndTileZeroIsTheNewest)
{
    // One face more than the strip holds: face 1 falls out and tile i then shows face 25 - i, so
    // tile 0 has face 25 and tile 23 has face 2.
    for (int i = 1; i <= 25; ++i) {
        tagLogicMsg event = FaceEvent(Picture(i));
        m_strip.AddFace(event);
    }
    ASSERT_EQ(m_strip.m_faces.Size(), 24u);
    EXPECT_EQ(m_strip.m_faces.At(0).path, CString(kavo::ToWide(Picture(25)).c_str()));
    EXPECT_EQ(m_strip.m_faces.At(23).path, CString(kavo::ToWide(Picture(2)).c_str()));

    tagLogicMsg other = FaceEvent(Picture(26), "D1", 0);
    m_strip.AddFace(other);
    EXPECT_EQ(m_strip.m_faces.At(0).path, CString(kavo::ToWide(Picture(25)).c_str())) << "another channel";
}

TEST_F(FaceShowDlgTest, ATileShowsItsFaceAboveTheStripAndARightClickHidesIt)
{
    m_strip.SetWindowPos(nullptr, 100, 500, kFaceStripWidth, kFaceStripHeight, SWP_NOZORDER | SWP_SHOWWINDOW);
    for (int i = 1; i <= 3; ++i) {
        tagLogicMsg event = FaceEvent(Picture(i));
        m_strip.AddFace(event);
    }
    // Tiles repeat every 82 pixels after a margin of 2. The point (89, 89) lies in column 1 of row
    // 1, and with 12 tiles to a row that is 1 * 12 + 1 = 13.
    EXPECT_EQ(m_strip.TileAt(CPoint(2 + 82 + 5, 2 + 82 + 5)), 13);
    EXPECT_EQ(m_strip.TileAt(CPoint(1, 1)), -1) << "the margin";

    // Three faces fill tiles 0 to 2, so tile 5 is empty.
    m_strip.ShowTileFace(5);
    EXPECT_FALSE(m_strip.m_one.IsWindowVisible()) << "a tile without a face";

    m_strip.ShowTileFace(1);
    ASSERT_TRUE(m_strip.m_one.IsWindowVisible());
    CRect strip;
    m_strip.GetWindowRect(&strip);
    CRect one;
    m_strip.m_one.GetWindowRect(&one);
    // The window's left edge lines up with tile 1. Its height is the picture's 70 plus 20 for the
    // time, so its bottom edge meets the top of the strip.
    EXPECT_EQ(one.left, strip.left + 82 + 2);
    EXPECT_EQ(one.top, strip.top - 70 - 20);
    EXPECT_EQ(one.Size(), CSize(60, 90));
    // GetWindowRect answers in screen coordinates; converting to the window's client area lets the
    // expected rectangles ignore where the strip stands.
    auto placeInOne = [&](CWnd& control) {
        CRect rect;
        control.GetWindowRect(&rect);
        m_strip.m_one.ScreenToClient(&rect);
        return rect;
    };
    EXPECT_EQ(placeInOne(m_strip.m_one.m_picture), CRect(0, 0, 60, 70));
    EXPECT_EQ(placeInOne(m_strip.m_one.m_time), CRect(5, 70, 55, 90)) << "centred under the picture";
    // CTime gives local hours, so the expected text is computed here and holds in whatever time
    // zone the test runs.
    const CTime local(1700000000);
    CString time;
    time.Format(L"%02d:%02d:%02d", local.GetHour(), local.GetMinute(), local.GetSecond());
    EXPECT_EQ(m_strip.m_one.m_time.GetText(), time);

    m_strip.m_one.SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(m_strip.m_one.IsWindowVisible());
}

// Face detection started on another channel: the strip starts empty and
// takes only that channel's faces.
TEST_F(FaceShowDlgTest, BindingAnotherChannelEmptiesTheStrip)
{
    for (int i = 1; i <= 2; ++i) {
        tagLogicMsg event = FaceEvent(Picture(i));
        m_strip.AddFace(event);
    }
    // Set by hand as if the pointer were over tile 1. Binding has to reset it, since the emptied
    // strip has no face there.
    m_strip.m_hoverTile = 1;
    tagLogicMsg started = MakeLogicMsg(DORVAN_FACE_DETECT_ON);
    started.SetInt(FaceField::kChannel, 2);
    started.SetInt(FaceField::kStream, 99);
    started.SetDeviceId("C9");
    m_strip.BindChannel(started);

    EXPECT_EQ(m_strip.m_faces.Size(), 0u);
    EXPECT_EQ(m_strip.m_hoverTile, -1);
    tagLogicMsg old = FaceEvent(Picture(3));
    m_strip.AddFace(old);
    EXPECT_EQ(m_strip.m_faces.Size(), 0u) << "the old source's faces";
    tagLogicMsg bound = FaceEvent(Picture(4), "C9", 2, 99);
    m_strip.AddFace(bound);
    EXPECT_EQ(m_strip.m_faces.Size(), 1u);
}

TEST_F(FaceShowDlgTest, ClosingTheStripAsksToStopFaceDetectionOfItsStream)
{
    // Drops requests posted earlier, so that those read below come from the close.
    DorvanClearPostedRequests(StandIn(*m_context));
    m_strip.SendMessage(WM_CLOSE);
    std::vector<tagLogicMsg> stops;
    for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
        if (request.code == DORVAN_FACE_DETECT_OFF)
            stops.push_back(request);
    ASSERT_EQ(stops.size(), 1u);
    // The stop request carries the stream in arg1 and the channel in arg2, both as bound in SetUp.
    EXPECT_EQ(stops[0].arg1, kPane);
    EXPECT_EQ(stops[0].arg2, 1);
    EXPECT_EQ(stops[0].GetDeviceId(), "D1");
}

} // namespace
// The live view's panel as the event window finds it: it holds the strip.
class CFacePanel : public CManagePanelStub
{
public:
    // Keeps only a reference, so the strip must outlive the panel.
    explicit CFacePanel(CFaceShowDlg& strip) : m_strip(strip) {}
    IFaceShowDlgRouting* GetFaceShow() override { return &m_strip; }

private:
    CFaceShowDlg& m_strip;
};

// Face events from the device service reach the strip through the event
// window only with 0 at offset 8; a click on a tile with a face opens it.
TEST_F(FaceShowDlgTest, FacesComeThroughTheEventWindowAndATileClickShowsOne)
{
    CFacePanel panel(m_strip);
    m_context->SetWindow(SLOT_MANAGE, &panel);
    m_strip.SetWindowPos(nullptr, 100, 500, kFaceStripWidth, kFaceStripHeight, SWP_NOZORDER | SWP_SHOWWINDOW);
    // The face with flag 1 (picture 2) goes first and must be refused; the one with flag 0
    // (picture 1) is taken. A single face with picture 1's path therefore proves both cases.
    for (int flag : {1, 0}) {
        tagLogicMsg event = FaceEvent(Picture(flag + 1));
        event.arg1 = flag;
        m_context->m_msgWnd.PushMessage(&event);
        m_context->m_msgWnd.DrainQueue();
    }
    ASSERT_EQ(m_strip.m_faces.Size(), 1u);
    EXPECT_EQ(m_strip.m_faces.At(0).path, CString(kavo::ToWide(Picture(1)).c_str()));

    // The point (124, 42) is in column 1 of row 0, tile 1, which is empty because only one face
    // was taken. The point (42, 42) below is in tile 0.
    const CPoint emptyTile(2 + 82 + 40, 2 + 40);
    kavo::test::MouseMove(m_strip.GetSafeHwnd(), emptyTile);
    kavo::test::Click(m_strip.GetSafeHwnd(), emptyTile);
    EXPECT_FALSE(m_strip.m_one.IsWindowVisible()) << "a tile without a face";
    const CPoint firstTile(2 + 40, 2 + 40);
    kavo::test::MouseMove(m_strip.GetSafeHwnd(), firstTile);
    kavo::test::Click(m_strip.GetSafeHwnd(), firstTile);
    EXPECT_TRUE(m_strip.m_one.IsWindowVisible());
    // The panel is a local of this test, so the slot is emptied before it goes out of scope and
    // before the fixture's TearDown runs.
    m_context->SetWindow(SLOT_MANAGE, nullptr);
}

} // namespace alarmcentretest
