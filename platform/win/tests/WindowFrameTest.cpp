/*
 * Checks that a picture can be attached to a window by handle, shown scaled to the window's size,
 * copied to another window and dropped again. Frames are plain 32-bit pixel arrays, presented from
 * a worker thread in one test and from the test's own thread in the other. The results are read
 * back by grabbing the window's pixels and by asking for the frame's presence and size.
 */
#include "platform/win/WindowFrame.h"

#include "platform/win/Static.h"
#include "platform/win/tests/ControlParent.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A frame of one colour (0xAARRGGBB).
std::vector<uint32_t> Solid(int width, int height, uint32_t argb)
{
    // The cast comes first so that the product is computed as size_t and not as int.
    return std::vector<uint32_t>(static_cast<size_t>(width) * height, argb);
}

} // namespace

TEST(WindowFrameTest, AStaticShowsAFrameFromAnotherThreadScaledUntilCleared)
{
    CControlParent parent;
    ASSERT_TRUE(parent.Make());
    CStatic window;
    ASSERT_TRUE(window.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 40), &parent));
    const HWND handle = window.GetSafeHwnd();
    // A 6 by 4 frame in a 60 by 40 window is enlarged ten times in both directions, so the pixel
    // at 57,37 comes from the frame's last one at 5,3.
    const std::vector<uint32_t> red = Solid(6, 4, 0xFFFF0000);
    bool presented = false;
    std::thread worker([&] { presented = kavo::win::PresentWindowFrame(handle, 6, 4, red.data()); });
    // Joining before presented is read orders the worker's write ahead of it.
    worker.join();
    ASSERT_TRUE(presented);
    // Lets the interface thread handle whatever the worker's call has queued before the pixels are
    // read.
    kavo::test::PumpEvents();
    const kavo::test::CGrabbedImage image = kavo::test::Grab(handle);
    EXPECT_EQ(image.Pixel(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(image.Pixel(57, 37), RGB(255, 0, 0)) << "the frame covers the whole window";

    kavo::win::ClearWindowFrame(handle);
    EXPECT_FALSE(kavo::win::HasWindowFrame(handle));
    EXPECT_NE(kavo::test::Grab(handle).Pixel(30, 20), RGB(255, 0, 0));
}

TEST(WindowFrameTest, CopiedPicturesAndRefusedFrames)
{
    CControlParent parent;
    ASSERT_TRUE(parent.Make());
    CStatic first, second;
    ASSERT_TRUE(first.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &parent));
    ASSERT_TRUE(second.Create(L"", WS_CHILD | WS_VISIBLE, CRect(30, 0, 50, 20), &parent));
    EXPECT_FALSE(kavo::win::CopyWindowFrame(first.GetSafeHwnd(), second.GetSafeHwnd())) << "nothing to copy";
    const std::vector<uint32_t> blue = Solid(2, 2, 0xFF0000FF);
    // A zero width, null pixels and a handle that names no window are each refused by returning
    // false.
    EXPECT_FALSE(kavo::win::PresentWindowFrame(first.GetSafeHwnd(), 0, 2, blue.data()));
    EXPECT_FALSE(kavo::win::PresentWindowFrame(first.GetSafeHwnd(), 2, 2, nullptr));
    EXPECT_FALSE(kavo::win::PresentWindowFrame(HWND::FromValue(0x7FFFFFF0), 2, 2, blue.data()));
    ASSERT_TRUE(kavo::win::PresentWindowFrame(first.GetSafeHwnd(), 2, 2, blue.data()));
    // The same call failed above; what changed is that the first window now has a frame.
    ASSERT_TRUE(kavo::win::CopyWindowFrame(first.GetSafeHwnd(), second.GetSafeHwnd()));
    int width = 0, height = 0;
    ASSERT_TRUE(kavo::win::GetWindowFrameSize(second.GetSafeHwnd(), &width, &height));
    EXPECT_EQ(width, 2);
    // The 2 by 2 blue frame fills the 20 by 20 window, so its middle is blue.
    EXPECT_EQ(kavo::test::Grab(second.GetSafeHwnd()).Pixel(10, 10), RGB(0, 0, 255));

    // Kept beforehand, because the window object no longer gives its handle after DestroyWindow.
    const HWND gone = first.GetSafeHwnd();
    first.DestroyWindow();
    EXPECT_FALSE(kavo::win::HasWindowFrame(gone)) << "a destroyed window's picture is dropped";
}
