// Pictures stored encoded are decoded on first use, once, and released once.

#include "toolkit/SkinImageCache.h"

#include "platform/win/GdiObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The decoder is handed over as a plain function and carries no state, so it counts here; SetUp
// sets the count back to 0.
int g_decoded = 0;

// 'P' makes a 1 x 1 picture; anything else does not decode.
HBITMAP CountingDecoder(const BYTE* data, std::size_t size)
{
    // Counted before the check, so failed attempts count as well.
    ++g_decoded;
    if (size != 1 || data[0] != 'P')
        return HBITMAP();
    const DWORD pixel = 0;
    return CreateBitmap(1, 1, 1, 32, &pixel);
}

class SkinImageCacheLazy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_decoded = 0;
        // Both entries point into this one buffer, at 'P' and at 'x'. The local pointer is gone
        // before anything is decoded, so the cache must hold its own share.
        auto bytes = std::make_shared<const std::vector<BYTE>>(std::vector<BYTE>{'P', 'x'});
        m_cache.StoreEncoded(L"good.bmp", bytes, bytes->data(), 1, &CountingDecoder);
        m_cache.StoreEncoded(L"bad.bmp", bytes, bytes->data() + 1, 1, &CountingDecoder);
    }

    SkinImageCache m_cache;
};

TEST_F(SkinImageCacheLazy, NothingIsDecodedUntilAskedForAndEachPictureOnce)
{
    // Entries count from the moment they are stored, decoded or not.
    EXPECT_EQ(m_cache.GetCount(), 2u);
    EXPECT_EQ(g_decoded, 0);
    const HBITMAP first = m_cache.Find(L"good.bmp");
    EXPECT_TRUE(first);
    EXPECT_EQ(m_cache.Find(L"good.bmp"), first);
    EXPECT_TRUE(m_cache.Contains(L"good.bmp"));
    EXPECT_EQ(g_decoded, 1);
}

TEST_F(SkinImageCacheLazy, PictureThatDoesNotDecodeIsKeptAsNoBitmap)
{
    EXPECT_FALSE(m_cache.Contains(L"bad.bmp"));
    EXPECT_FALSE(m_cache.Find(L"bad.bmp"));
    // Contains and Find together run the decoder once, so the failure is remembered and the entry
    // stays in the count.
    EXPECT_EQ(g_decoded, 1);
    EXPECT_EQ(m_cache.GetCount(), 2u);
}

TEST_F(SkinImageCacheLazy, StoringOverAnEncodedPictureReplacesItUndecoded)
{
    const DWORD pixel = 0;
    const HBITMAP replacement = CreateBitmap(1, 1, 1, 32, &pixel);
    m_cache.Store(L"good.bmp", replacement);
    // Find returns the very handle that was stored, not a copy of it.
    EXPECT_EQ(m_cache.Find(L"good.bmp"), replacement);
    EXPECT_EQ(g_decoded, 0);
    m_cache.Clear();
    EXPECT_EQ(m_cache.GetCount(), 0u);
}

} // namespace
