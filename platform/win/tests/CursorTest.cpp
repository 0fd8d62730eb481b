// Cursors: system cursors by id, the program's cursor resource with its hot
// spot, and the cursor shown.

#include "platform/win/Cursor.h"
#include "platform/win/detail/GdiObjects.h"

#include <gtest/gtest.h>

namespace {

TEST(Cursor, SystemAndResourceCursorsAreSharedAndKeepTheirHotSpot)
{
    HCURSOR hand = LoadCursor(HINSTANCE(), IDC_HAND);
    ASSERT_TRUE(hand);
    EXPECT_EQ(LoadCursor(HINSTANCE(), IDC_HAND), hand);
    EXPECT_FALSE(LoadCursor(HINSTANCE(), MAKEINTRESOURCE(1)));

    HCURSOR magnifier = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(318));
    ASSERT_TRUE(magnifier);
    auto data = kavo::win::FindGdi<kavo::win::IconData>(magnifier.Value(), kavo::win::GdiKind::Icon);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->cursor);
    EXPECT_EQ(data->hotspot, QPoint(12, 12));
    EXPECT_TRUE(DestroyIcon(magnifier));
    EXPECT_EQ(LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(318)), magnifier);

    HCURSOR before = SetCursor(hand);
    EXPECT_EQ(SetCursor(before), hand);
    POINT p{};
    EXPECT_TRUE(GetCursorPos(&p));
}

} // namespace
