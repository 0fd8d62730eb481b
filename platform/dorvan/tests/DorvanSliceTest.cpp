/*
 * Drives playback slices and the playback magnifier through request messages, then checks both the
 * answers and what real child windows show. The setup puts a recording on device D1, starts the
 * module on that world, logs in and creates two windows whose handles travel in the requests. The
 * first test is one chain: a slice is prepared in window 0, outlives the stop of its stream, is
 * copied to window 1 and is then released, so its steps depend on their order. The magnifier test
 * compares block counts instead of pictures.
 */
#include "platform/dorvan/tests/DorvanFixture.h"

#include "platform/dorvan/MemoryBlock.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Static.h"
#include "platform/win/WindowFrame.h"
#include "platform/win/Wnd.h"

#include <cstring>

namespace {

constexpr int64_t kBegin = 1774785600;
constexpr int64_t kEnd = kBegin + 1800;

// Slices and the playback magnifier against a world with half an hour
// recorded on the gate's first channel.
class DorvanSlices : public DorvanFixture
{
protected:
    void SetUp() override
    {
        auto world = SmallWorld();
        tagSimRecording r;
        r.deviceId = "D1";
        r.channel = 0;
        r.start = kBegin;
        r.end = kEnd;
        world->AddRecording(r);
        Start(world);
        Login();
        parent.CreateEx(0, L"#32770", L"", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0);
        // Window 0 spans x 10 to 90 and window 1 spans x 110 to 190, so the two 80 by 60 children
        // never overlap.
        for (int i = 0; i < 2; ++i)
            windows[i].Create(L"", WS_CHILD | WS_VISIBLE, CRect(10 + 100 * i, 10, 90 + 100 * i, 70), &parent);
    }

    void TearDown() override
    {
        // Destroying the parent also destroys both child windows, and it happens before the
        // fixture takes down its own state.
        parent.DestroyWindow();
        DorvanFixture::TearDown();
    }

    int Handle(int i) { return static_cast<int>(windows[i].GetSafeHwnd().Value()); }

    // Only the window and the start time vary. The info block describes the whole recording
    // whatever the start, so a refusal has to come from the start time itself.
    tagLogicMsg Prepare(int window, int64_t start)
    {
        tagLogicMsg request = MakeLogicMsg(DORVAN_SLICE_PREPARE);
        request.SetInt16(PlayRequestField::kSequence, 40);
        request.SetInt16(SliceField::kKey, 77);
        request.SetInt(PlayRequestField::kPane, window);
        request.SetInt(PlayRequestField::kChannel, 0);
        request.SetInt(32, 1);
        request.SetInt64(PlayRequestField::kStartTime, start);
        request.SetDeviceId("D1");
        RecordFileInfo info{};
        info.beginTime = static_cast<uint32_t>(kBegin);
        info.endTime = static_cast<uint32_t>(kEnd);
        request.SetBytes(PlayRequestField::kInfo, &info, sizeof info);
        return request;
    }

    tagLogicMsg Pair(int code, int slice, int window)
    {
        tagLogicMsg request = MakeLogicMsg(code);
        request.SetInt(SliceField::kSlice, slice);
        request.SetInt(SliceField::kWindow, window);
        return request;
    }

    CWnd parent;
    CStatic windows[2];
};

TEST_F(DorvanSlices, APreparedSliceKeepsItsPictureAfterTheStopAndCopiesIntoAPreview)
{
    const std::vector<tagLogicMsg> answer = Ask(Prepare(Handle(0), kBegin + 600));
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].code, DORVAN_SLICE_ANALYSE_STEP);
    EXPECT_EQ(answer[0].GetInt16(SliceField::kKey), 77);
    EXPECT_EQ(answer[0].GetInt(SliceField::kResult), 0);
    EXPECT_EQ(answer[0].GetInt(SliceField::kWindow), Handle(0));
    EXPECT_TRUE(kavo::win::HasWindowFrame(windows[0].GetSafeHwnd()));

    // The stop finds the stream by the key 77 given at the prepare, together with the same pane.
    tagLogicMsg stop = MakeLogicMsg(DORVAN_STOP_PLAYBACK);
    stop.SetInt(PaneRequestField::kKey, 77);
    stop.SetInt(PaneRequestField::kPane, Handle(0));
    const std::vector<tagLogicMsg> stopped = Ask(stop);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0].GetInt(PlayRequestField::kResult), 0) << "the still stream stops like any other";
    EXPECT_TRUE(kavo::win::HasWindowFrame(windows[0].GetSafeHwnd()));

    EXPECT_TRUE(Ask(Pair(DORVAN_SLICE_PREVIEW, Handle(0), Handle(1))).empty());
    EXPECT_TRUE(kavo::win::HasWindowFrame(windows[1].GetSafeHwnd()));
    // This clears the copy in window 1 and names that window in its answer, whereas the preview
    // before it answers with no message at all.
    const std::vector<tagLogicMsg> released = Ask(Pair(DORVAN_SLICE_PLAY_CONTROL, Handle(0), Handle(1)));
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].GetInt(SliceField::kWindow), Handle(1));
    EXPECT_FALSE(kavo::win::HasWindowFrame(windows[1].GetSafeHwnd()));

    Ask(Pair(DORVAN_SLICE_RELEASE, 0, 0));
    EXPECT_FALSE(kavo::win::HasWindowFrame(windows[0].GetSafeHwnd())) << "window 0 releases every slice";
}

TEST_F(DorvanSlices, ASliceOutsideTheRecordingIsRefusedWithoutAPicture)
{
    // The start lies one minute past the end of the recording.
    const std::vector<tagLogicMsg> answer = Ask(Prepare(Handle(0), kEnd + 60));
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_NE(answer[0].GetInt(SliceField::kResult), 0);
    EXPECT_FALSE(kavo::win::HasWindowFrame(windows[0].GetSafeHwnd()));
}

TEST_F(DorvanSlices, MagnifierRequestsFreeEveryRectangleBlock)
{
    auto zoom = [&](int code, int on) {
        tagLogicMsg request = MakeLogicMsg(code);
        // The block holds four 32-bit values, hence 16 bytes. It is handed over with the request,
        // so the test must not free it.
        auto* rect = static_cast<int32_t*>(NewMemory(16));
        const int32_t values[4] = {10, 20, 110, 80};
        std::memcpy(rect, values, sizeof values);
        request.SetInt(PlaybackZoomField::kBlock, static_cast<int32_t>(DorvanBlockHandle(rect)));
        if (code == DORVAN_PLAYBACK_ZOOM) {
            request.SetInt(PlaybackZoomField::kSource, Handle(0));
            request.SetInt(PlaybackZoomField::kMagnifier, Handle(1));
            request.SetInt(PlaybackZoomField::kOn, on);
        } else {
            request.SetInt(PlaybackZoomField::kZoomPane, Handle(1));
        }
        request.SetDeviceId("D1");
        return request;
    };
    // Differences are compared because the counters may already stand above zero. No slice is
    // prepared here, so the blocks must be freed even though nothing plays in the source window.
    const tagDorvanBlockCounts before = DorvanBlockCounts();
    Ask(zoom(DORVAN_PLAYBACK_ZOOM, 1));
    Ask(zoom(DORVAN_ZOOM_RECT, 0));
    Ask(zoom(DORVAN_PLAYBACK_ZOOM, 0));
    Ask(zoom(DORVAN_ZOOM_RECT, 0));
    const tagDorvanBlockCounts after = DorvanBlockCounts();
    EXPECT_EQ(after.taken - before.taken, 4u);
    EXPECT_EQ(after.freed - before.freed, 4u);
}

} // namespace
