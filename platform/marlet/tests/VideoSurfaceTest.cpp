#include <gtest/gtest.h>

#include <QImage>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/marlet/VideoSurface.h"
#include "platform/marlet/detail/FrameSink.h"
#include "platform/marlet/detail/PaneSurface.h"
#include "platform/marlet/detail/SurfaceRegistry.h"

namespace {

constexpr uint32_t kHandle = 0x7F000001;

class VideoSurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sink = std::make_shared<CFrameSink>([this] { ++posts; });
        surface = std::make_shared<CPaneSurface>(kHandle, sink);
        CSurfaceRegistry::Instance().Add(kHandle, surface);
    }
    void TearDown() override { CSurfaceRegistry::Instance().Remove(kHandle); }

    std::atomic<int> posts{0};
    std::shared_ptr<CFrameSink> sink;
    std::shared_ptr<CPaneSurface> surface;
};

TEST_F(VideoSurfaceTest, FrameIsScaledOnceToThePaneSize)
{
    surface->SetSize(4, 2);
    int w = 0, h = 0;
    surface->GetSize(&w, &h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    // 2 x 1 source: red, blue; alpha 0 is taken as opaque.
    const uint32_t pixels[] = {0x00FF0000, 0x000000FF};
    ASSERT_TRUE(surface->Present(2, 1, pixels));
    const QImage frame = surface->Frame();
    ASSERT_EQ(frame.size(), QSize(4, 2));
    EXPECT_EQ(frame.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(frame.pixel(3, 1), 0xFF0000FFu);
}

TEST_F(VideoSurfaceTest, UnknownHandlesAndBadFramesAreRefused)
{
    const uint32_t pixel = 0;
    int w = 0, h = 0;
    EXPECT_FALSE(PresentVideoFrame(kHandle + 1, 1, 1, &pixel));
    EXPECT_FALSE(GetVideoSurfaceSize(kHandle + 1, &w, &h));
    // Registered, but no window has the handle.
    EXPECT_FALSE(PresentVideoFrame(kHandle, 1, 1, &pixel));
    EXPECT_FALSE(surface->Present(0, 1, &pixel));
    EXPECT_FALSE(surface->Present(1, -1, &pixel));
    EXPECT_FALSE(surface->Present(1, 1, nullptr));
    EXPECT_FALSE(surface->Present(CPaneSurface::kMaxSide + 1, 1, &pixel));
    EXPECT_TRUE(surface->Frame().isNull());
    EXPECT_EQ(posts, 0);
}

// A burst of frames for many panes asks the interface thread once; the flush names each pane once.
TEST_F(VideoSurfaceTest, FramesCoalesceIntoOneRepaintRequest)
{
    CPaneSurface other(kHandle + 5, sink);
    const uint32_t pixel = 0x123456;
    for (int i = 0; i < 3; ++i)
    {
        surface->Present(1, 1, &pixel);
        other.Present(1, 1, &pixel);
    }
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(sink->TakeDirty(), (std::vector<uint32_t>{kHandle, kHandle + 5}));
    surface->Present(1, 1, &pixel);
    EXPECT_EQ(posts, 2);
    sink->Detach();
    surface->Present(1, 1, &pixel);
    EXPECT_EQ(posts, 2);
    EXPECT_TRUE(sink->TakeDirty().empty());
}

// A pane removed while another thread presents to it: the presenter either reaches it
// or gets false, and never touches freed memory. It asserts nothing: a fault shows as
// a crash at best, reliably only under the address or thread sanitizer.
TEST_F(VideoSurfaceTest, PaneRemovedWhilePresentingIsCleanUnderSanitizer)
{
    std::atomic<bool> stop{false};
    std::thread presenter([&] {
        std::vector<uint32_t> pixels(64 * 48, 0x336699);
        while (!stop)
            if (const std::shared_ptr<CPaneSurface> found = CSurfaceRegistry::Instance().Find(kHandle))
                found->Present(64, 48, pixels.data());
    });
    for (int i = 0; i < 200; ++i)
    {
        CSurfaceRegistry::Instance().Remove(kHandle);
        CSurfaceRegistry::Instance().Add(kHandle, std::make_shared<CPaneSurface>(kHandle, sink));
    }
    stop = true;
    presenter.join();
    sink->Detach();
}

TEST_F(VideoSurfaceTest, ClearDropsThePicture)
{
    const uint32_t pixel = 1;
    surface->Present(1, 1, &pixel);
    ASSERT_FALSE(surface->Frame().isNull());
    surface->Clear();
    EXPECT_TRUE(surface->Frame().isNull());
}

}  // namespace
