// Blind probes of the digital zoom window: its place and size around the
// rectangle's centre, the fields of zoom-on, zoom-off, zoom-again and close
// at their byte offsets with the rectangle blocks they carry, the order of
// the requests when a rectangle is dragged on another channel, the window
// keeping its size for the mouse that follows, the wheel's steps, and hiding.

#include "liveview/tests/BottomToolTestWorld.h"

#include "liveview/VideoForRoomDlg.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bartest {
namespace {

// Places are compared as text so that a failed check prints all four edges.
std::string RectText(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The rectangle block a request carries at offset 16.
std::string BlockText(const tagLogicMsg& record)
{
    // The request carries a 32-bit block handle and not the rectangle itself. A handle without a
    // block, or with a block under 16 bytes, becomes a text that matches no rectangle, so the
    // check fails instead of reading past the block.
    const uint32_t handle = static_cast<uint32_t>(record.GetInt(16));
    const void* block = DorvanBlockFromHandle(handle);
    if (!block)
        return "no block";
    if (DorvanBlockSize(handle) < 16)
        return "short block";
    int32_t v[4];
    std::memcpy(v, block, sizeof(v));
    return std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + "," + std::to_string(v[3]);
}

// Drives the panel's zoom window directly and reads back what it sent to the fake module. The zoom
// pointer is borrowed from the panel.
class ProbeZoomWindow : public BottomToolFixture
{
protected:
    void SetUp() override
    {
        BottomToolFixture::SetUp();
        zoom = panel.GetZoomDlg();
        ASSERT_NE(zoom, nullptr);
        ASSERT_TRUE(zoom->GetSafeHwnd());
    }
    PaneHandle Source(int index) { return panel.m_VideoCtrl.GetWndHandle(index); }
    POINT ToScreen(PaneHandle pane, POINT client)
    {
        ::ClientToScreen(HWND::FromValue(pane), &client);
        return client;
    }
    // A 100 x 60 rectangle centred at client point (300, 200) of the source window.
    void Drag(int index, const char* deviceId, int channel)
    {
        const RECT rect = {250, 170, 350, 230};
        // The centre goes in as a screen point, while the rectangle stays in the client
        // coordinates of the source window. Mixing the two would shift the zoom window by the
        // pane's place on the screen.
        zoom->StartZoom(deviceId, 100, 60, channel, Source(index), ToScreen(Source(index), {300, 200}), rect);
    }
    std::string ZoomPlace()
    {
        CRect rect;
        zoom->GetWindowRect(&rect);
        return RectText(rect);
    }
    // Gives the place in screen coordinates, to match GetWindowRect. The corner is a client point
    // of the source and may be negative when the zoom window reaches beyond it.
    std::string Expected(PaneHandle source, POINT clientCorner, int width, int height)
    {
        const POINT corner = ToScreen(source, clientCorner);
        return RectText(RECT{corner.x, corner.y, corner.x + width, corner.y + height});
    }
    // Keeps the order of sending and drops other codes, so unrelated requests can't upset the
    // sequences the tests compare.
    std::vector<tagLogicMsg> ZoomRequests()
    {
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& r : module.Requests())
            if (r.code == 216 || r.code == 217 || r.code == 203)
                found.push_back(r);
        return found;
    }
    // Code 217 serves both for on and off, told apart by the 64-bit value at offset 40. Each entry
    // ends with a space, which is why the expected texts do too.
    static std::string Codes(const std::vector<tagLogicMsg>& requests)
    {
        std::string text;
        for (const tagLogicMsg& r : requests)
            text += std::to_string(r.code) + (r.code == 217 ? (r.GetInt64(40) ? "on" : "off") : "") + " ";
        return text;
    }

    CVideoForRoomDlg* zoom = nullptr;
};

TEST_F(ProbeZoomWindow, TheFirstRectangleOpensTwiceItsSizeAroundItsCentreWithZoomOn)
{
    module.ClearRequests();
    Drag(0, "3001", 1);
    EXPECT_TRUE(zoom->IsWindowVisible());
    // 100 x 60 doubled is 200 x 120. Around the centre (300, 200) the corner is 300 - 100 = 200
    // and 200 - 60 = 140.
    EXPECT_EQ(ZoomPlace(), Expected(Source(0), {200, 140}, 200, 120));

    const std::vector<tagLogicMsg> sent = ZoomRequests();
    ASSERT_EQ(Codes(sent), "217on ");
    const tagLogicMsg& on = sent[0];
    EXPECT_EQ(on.GetInt(4), 0);
    // For 217 the source pane is at offset 8 and the zoom pane at offset 12. Both are compared as
    // unsigned 32-bit values, since GetInt gives a signed one.
    EXPECT_EQ(static_cast<uint32_t>(on.GetInt(8)), static_cast<uint32_t>(Source(0)));
    EXPECT_EQ(static_cast<uint32_t>(on.GetInt(12)), static_cast<uint32_t>(zoom->GetZoomPane()));
    EXPECT_EQ(BlockText(on), "250,170,350,230");
    EXPECT_EQ(on.GetInt64(32), 0);
    EXPECT_EQ(on.GetInt64(40), 1);
    EXPECT_EQ(on.GetText(48, 32), "3001");
}

TEST_F(ProbeZoomWindow, AnotherChannelEndsAndClosesTheOldZoomThenZoomsOnKeepingTheNewSize)
{
    Drag(0, "3001", 1);
    // Cleared after the first drag, so that only what the change of channel causes is left to
    // compare.
    module.ClearRequests();
    Drag(2, "5001", 0);
    const std::vector<tagLogicMsg> sent = ZoomRequests();
    // The order matters: the old zoom ends while its pane is still open, the pane is then closed,
    // and only after that does the new device use the same pane.
    ASSERT_EQ(Codes(sent), "217off 203 217on ");

    EXPECT_EQ(static_cast<uint32_t>(sent[0].GetInt(8)), static_cast<uint32_t>(Source(0)));
    EXPECT_EQ(BlockText(sent[0]), "250,170,350,230") << "zoom-off carries the last rectangle";
    EXPECT_EQ(sent[0].GetInt64(40), 0);
    EXPECT_EQ(sent[0].GetText(48, 32), "3001");

    EXPECT_EQ(sent[1].GetInt(4), 32);
    // The close request names the zoom pane at offset 8, where the 217 requests name the source,
    // and carries the channel at offset 12.
    EXPECT_EQ(static_cast<uint32_t>(sent[1].GetInt(8)), static_cast<uint32_t>(zoom->GetZoomPane()));
    EXPECT_EQ(sent[1].GetInt(12), 1) << "the old channel";
    EXPECT_EQ(sent[1].GetText(48, 32), "3001");

    EXPECT_EQ(static_cast<uint32_t>(sent[2].GetInt(8)), static_cast<uint32_t>(Source(2)));
    EXPECT_EQ(sent[2].GetText(48, 32), "5001");

    EXPECT_TRUE(zoom->IsWindowVisible());
    EXPECT_EQ(ZoomPlace(), Expected(Source(2), {200, 140}, 200, 120)) << "twice the new rectangle";

    // The mouse over the zoom window moves the 100 x 60 part: the window keeps its size.
    module.ClearRequests();
    // Half of 100 x 60 is 50 and 30, so a cursor at (320, 210) gives the part from (270, 180) to
    // (370, 240).
    const POINT cursor = ToScreen(Source(2), {320, 210});
    zoom->FollowMouse(cursor);
    const std::vector<tagLogicMsg> follow = ZoomRequests();
    // Following the mouse on the same source sends off and on again without a 203, so the pane
    // stays open between the two.
    ASSERT_EQ(Codes(follow), "217off 217on ");
    EXPECT_EQ(BlockText(follow[1]), "270,180,370,240");
    CRect rect;
    zoom->GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 200);
    EXPECT_EQ(rect.Height(), 120);
}

TEST_F(ProbeZoomWindow, TheSameChannelElsewhereZoomsAgainWithoutClosing)
{
    Drag(0, "3001", 1);
    module.ClearRequests();
    const RECT rect = {10, 20, 110, 80};
    // The device and channel match the running zoom and only the source window differs. (60, 50)
    // is the centre of the rectangle in that window.
    zoom->StartZoom("3001", 100, 60, 1, Source(1), ToScreen(Source(1), {60, 50}), rect);
    const std::vector<tagLogicMsg> sent = ZoomRequests();
    // A single 216 replaces the whole off, close and on sequence. Its layout differs from 217:
    // offset 12 holds the channel, and the zoom pane moves to offset 40 as a 64-bit value.
    ASSERT_EQ(Codes(sent), "216 ");
    EXPECT_EQ(sent[0].GetInt(4), 32);
    EXPECT_EQ(static_cast<uint32_t>(sent[0].GetInt(8)), static_cast<uint32_t>(Source(1)));
    EXPECT_EQ(sent[0].GetInt(12), 1);
    EXPECT_EQ(BlockText(sent[0]), "10,20,110,80");
    EXPECT_EQ(sent[0].GetInt64(32), 0);
    EXPECT_EQ(static_cast<uint32_t>(sent[0].GetInt64(40)), static_cast<uint32_t>(zoom->GetZoomPane()));
    EXPECT_EQ(sent[0].GetText(48, 32), "3001");
    // 60 - 100 = -40 and 50 - 60 = -10: the zoom window may begin left of and above its source, it
    // is not pushed back inside.
    EXPECT_EQ(ZoomPlace(), Expected(Source(1), {-40, -10}, 200, 120));
}

TEST_F(ProbeZoomWindow, TheWheelStepsTwoToFourGrowingTheWindowAndSendsNothing)
{
    Drag(0, "3001", 1);
    module.ClearRequests();
    const POINT cursor = ToScreen(Source(0), {300, 200});
    std::vector<std::string> sizes;
    std::vector<float> zooms;
    for (int i = 0; i < 5; ++i) {
        // 120 is one notch of the wheel. Each notch adds 0.5 to the starting factor of 2, so the
        // fourth reaches 4.0 and the fifth changes nothing.
        zoom->StepWheel(120, cursor);
        zooms.push_back(zoom->GetZoom());
        CRect rect;
        zoom->GetWindowRect(&rect);
        sizes.push_back(std::to_string(rect.Width()) + "x" + std::to_string(rect.Height()));
    }
    EXPECT_EQ(zooms, (std::vector<float>{2.5f, 3.0f, 3.5f, 4.0f, 4.0f}));
    // Each size is the 100 x 60 part times the factor, for example 100 * 2.5 = 250 and 60 * 2.5 =
    // 150.
    EXPECT_EQ(sizes, (std::vector<std::string>{"250x150", "300x180", "350x210", "400x240", "400x240"}));
    EXPECT_TRUE(ZoomRequests().empty());

    // Four notches back lead from 4.0 to 2.0, and the fifth must stop there. Steps of 0.5 are
    // exact in a float, so comparing for equality holds.
    for (int i = 0; i < 5; ++i)
        zoom->StepWheel(-120, cursor);
    EXPECT_EQ(zoom->GetZoom(), 2.0f);
    EXPECT_TRUE(ZoomRequests().empty());
}

TEST_F(ProbeZoomWindow, ThePartStaysInsideTheSourceAtItsLeftEdge)
{
    Drag(0, "3001", 1);
    module.ClearRequests();
    CRect source;
    ::GetWindowRect(HWND::FromValue(Source(0)), &source);
    // Ten pixels from the edge the part would begin at 10 - 50 = -40, so it is moved to 0 and
    // keeps its width of 100. Vertically 100 - 30 = 70 needs no change.
    zoom->FollowMouse(POINT{source.left + 10, source.top + 100});
    const std::vector<tagLogicMsg> sent = ZoomRequests();
    ASSERT_EQ(Codes(sent), "217off 217on ");
    EXPECT_EQ(BlockText(sent[1]), "0,70,100,130");
    CRect rect;
    zoom->GetWindowRect(&rect);
    // The window centres on the moved part and not on the cursor: 50 is the middle of 0 to 100,
    // and the 100 taken off is half the window's width of 200.
    EXPECT_EQ(rect.left, source.left + 50 - 100) << "centred 50 pixels right of the edge";
}

TEST_F(ProbeZoomWindow, HidingEndsTheZoomThenClosesTheZoomPane)
{
    Drag(0, "3001", 1);
    module.ClearRequests();
    // Plain hiding is enough to set off the clean-up, no separate stop call is made.
    zoom->ShowWindow(SW_HIDE);
    const std::vector<tagLogicMsg> sent = ZoomRequests();
    ASSERT_EQ(Codes(sent), "217off 203 ");
    EXPECT_EQ(static_cast<uint32_t>(sent[0].GetInt(8)), static_cast<uint32_t>(Source(0)));
    EXPECT_EQ(sent[1].GetInt(4), 32);
    EXPECT_EQ(static_cast<uint32_t>(sent[1].GetInt(8)), static_cast<uint32_t>(zoom->GetZoomPane()));
    // The source is forgotten as well, so the hidden window no longer refers to a pane.
    EXPECT_EQ(zoom->GetSource(), PaneHandle());
}

} // namespace
} // namespace bartest
