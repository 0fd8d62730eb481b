/*
 * Tests CxImage with pictures made on the spot. Sample draws a small image, Encode turns it into
 * the bytes of a format, and the fixture's Write stores them in a temporary folder made for the
 * test and returns the wide path the constructor takes. The cases go from extension lookup through
 * loading by type and by content and refusing unreadable input to scaling and bitmap making.
 */
#include "platform/cximage/xImage.h"

#include "platform/win/CodePage.h"
#include "platform/win/GdiObject.h"
#include "platform/win/detail/GdiObjects.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

QImage Sample()
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(qRgb(200, 10, 20));
    // One blue corner pixel in a red picture, so a flipped or shifted result would show.
    image.setPixel(0, 0, qRgb(0, 0, 255));
    return image;
}

QByteArray Encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

class xImageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kavo-cximage-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::wstring Write(const std::string& name, const QByteArray& bytes)
    {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(m_dir / name, std::ios::binary).write(bytes.constData(), bytes.size());
        return kavo::ToWide((m_dir / name).string(), CP_UTF8);
    }

    fs::path m_dir;
};

TEST_F(xImageTest, ExtensionsNameTheirTypes)
{
    struct
    {
        const wchar_t* ext;
        DWORD type;
    } const cases[] = {
        {L"bmp", CXIMAGE_FORMAT_BMP}, {L"JPG", CXIMAGE_FORMAT_JPG}, {L"jpeg", CXIMAGE_FORMAT_JPG},
        {L"png", CXIMAGE_FORMAT_PNG}, {L"gif", CXIMAGE_FORMAT_GIF}, {L"ico", CXIMAGE_FORMAT_ICO},
        {L"txt", CXIMAGE_FORMAT_UNKNOWN}, {L"", CXIMAGE_FORMAT_UNKNOWN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CxImage::GetTypeIdFromName(c.ext), c.type);
    EXPECT_EQ(CxImage::GetTypeIdFromName(nullptr), DWORD(CXIMAGE_FORMAT_UNKNOWN));
}

TEST_F(xImageTest, LoadsFilesByTheirTypeAndByContent)
{
    struct
    {
        const char* file;
        const char* format;
        DWORD type;
    } const cases[] = {
        {"a.png", "png", CXIMAGE_FORMAT_PNG},
        {"a.jpg", "jpg", CXIMAGE_FORMAT_JPG},
        {"a.bmp", "bmp", CXIMAGE_FORMAT_BMP},
        {"b.jpg", "png", CXIMAGE_FORMAT_JPG}, // misnamed: read by content
        {"c.pic", "bmp", CXIMAGE_FORMAT_UNKNOWN},
    };
    // "c.pic" has no known type, so no decoder is named and its content alone decides.
    for (const auto& c : cases)
    {
        CxImage image(Write(c.file, Encode(Sample(), c.format)).c_str(), c.type);
        ASSERT_TRUE(image.IsValid()) << c.file;
        // Only the size is compared, since JPEG does not keep pixel values exactly.
        EXPECT_EQ(image.GetWidth(), 8u);
        EXPECT_EQ(image.GetHeight(), 6u);
    }
}

TEST_F(xImageTest, UnreadableInputLeavesTheImageInvalid)
{
    CxImage missing((m_dir.wstring() + L"/none.png").c_str(), CXIMAGE_FORMAT_PNG);
    EXPECT_FALSE(missing.IsValid());
    EXPECT_FALSE(missing.MakeBitmap());
    EXPECT_EQ(missing.GetWidth(), 0u);

    CxImage garbage(Write("bad.bmp", QByteArray("BM not really a bitmap")).c_str(), CXIMAGE_FORMAT_BMP);
    EXPECT_FALSE(garbage.IsValid());

    // Half the file still begins with the PNG signature, so this covers a known format with
    // missing data, unlike the garbage above.
    const QByteArray png = Encode(Sample(), "png");
    CxImage truncated(reinterpret_cast<const BYTE*>(png.constData()), DWORD(png.size() / 2), CXIMAGE_FORMAT_PNG);
    EXPECT_FALSE(truncated.IsValid());
    CxImage empty(nullptr, 0, CXIMAGE_FORMAT_BMP);
    EXPECT_FALSE(empty.IsValid());
}

TEST_F(xImageTest, DecodesMemoryScalesAndMakesABitmapOfThePixels)
{
    const QByteArray bmp = Encode(Sample(), "bmp");
    CxImage image(reinterpret_cast<const BYTE*>(bmp.constData()), DWORD(bmp.size()), CXIMAGE_FORMAT_BMP);
    ASSERT_TRUE(image.IsValid());

    const HBITMAP bitmap = image.MakeBitmap();
    ASSERT_TRUE(bitmap);
    // Looks behind the handle for the stored image, so that its pixels can be compared; BMP keeps
    // them exact.
    auto data = kavo::win::FindGdi<kavo::win::BitmapData>(bitmap.Value(), kavo::win::GdiKind::Bitmap);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->image.size(), QSize(8, 6));
    EXPECT_EQ(data->image.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(data->image.pixel(3, 3), qRgb(200, 10, 20));
    // The bitmap belongs to the caller, so the test has to remove it itself.
    EXPECT_TRUE(kavo::win::RemoveGdiObject(bitmap.Value()));

    // A refused size must leave the picture as it was; the next call still scales it.
    EXPECT_FALSE(image.Resample(0, 10));
    // 8 x 6 to 16 x 3 doubles the width and halves the height, so keeping the proportions would
    // fail the checks below.
    ASSERT_TRUE(image.Resample(16, 3, 0));
    EXPECT_EQ(image.GetWidth(), 16u);
    EXPECT_EQ(image.GetHeight(), 3u);

    image.Destroy();
    EXPECT_FALSE(image.IsValid());
}

} // namespace
