// Image lists: adding bitmaps and icons with their transparency, replacing and
// removing, drawing with each style into a memory DC, handle ownership, and
// the image drag shown over the screen.

#include "platform/win/ImageList.h"

#include "platform/win/Dc.h"
#include "platform/win/Resource.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/detail/ImageListAccess.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr COLORREF kBack = RGB(10, 20, 30);
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A 32-bpp bitmap painted pixel by pixel.
void MakeBitmap(CBitmap& bmp, int w, int h, const std::function<COLORREF(int, int)>& colour)
{
    // Rows follow each other without padding, 4 bytes a pixel, so a 16-pixel row takes 64 bytes
    // and meets the word alignment CreateBitmap expects of its scan lines.
    std::vector<BYTE> bits(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = colour(x, y);
            BYTE* px = &bits[(static_cast<std::size_t>(y) * w + x) * 4];
            // A COLORREF keeps red in its low byte, while a 32-bpp bitmap pixel stores blue first,
            // so the channels are written one by one instead of copying the value whole.
            px[0] = GetBValue(c);
            px[1] = GetGValue(c);
            px[2] = GetRValue(c);
            px[3] = 0xFF;
        }
    // A fatal assertion leaves only this helper: the test fails, but the caller runs on with an
    // empty bitmap.
    ASSERT_TRUE(bmp.CreateBitmap(w, h, 1, 32, bits.data()));
}

// Three 16 x 16 cells (red, green, blue), each with a key-coloured top-left
// 4 x 4 corner.
void MakeStrip(CBitmap& bmp)
{
    MakeBitmap(bmp, 48, 16, [](int x, int y) {
        // The remainder repeats the corner in each cell: x = 33 gives 1 and is key-coloured in the
        // blue cell. This check has to come before the cell colours, which would otherwise cover
        // the corner.
        if (x % 16 < 4 && y < 4)
            return kKey;
        return x < 16 ? kRed : x < 32 ? kGreen : kBlue;
    });
}

// A 32 x 32 icon: red, with a transparent left half of its top row band.
HICON MakeIcon(QColor colour = Qt::red)
{
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(colour);
    // The hole is 16 x 8 pixels here. In a 16 x 16 list it shrinks to 8 x 4, so (1, 1) falls
    // inside it and (10, 1) outside.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            img.setPixel(x, y, 0);
    return kavo::win::CreateIconFromImages({img}, false, QPoint());
}

// Gives each test a 40 x 20 memory DC filled with a colour that none of the test images use, so a
// pixel still reading kBack was not drawn on.
class ImageListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dc.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(m_bmp.CreateCompatibleBitmap(&m_dc, 40, 20));
        m_dc.SelectObject(&m_bmp);
        Clear();
    }
    // The drag belongs to the class and not to one list, so a drag left open by a failed assertion
    // would otherwise carry over into the next test.
    void TearDown() override { CImageList::EndDrag(); }

    void Clear() { m_dc.FillSolidRect(0, 0, 40, 20, kBack); }

    CDC m_dc;
    CBitmap m_bmp;
};

TEST_F(ImageListTest, BitmapStripSplitsIntoImagesWithTheKeyColourTransparent)
{
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1));
    CBitmap strip;
    MakeStrip(strip);
    // A strip 48 wide splits into 48 / 16 = 3 images, indexes 0 to 2, so the second Add starts at
    // 3 and the count reaches 6.
    EXPECT_EQ(list.Add(&strip, kKey), 0);
    EXPECT_EQ(list.Add(&strip, kKey), 3) << "the index of the first image added";
    EXPECT_EQ(list.GetImageCount(), 6);

    // The offset of 2 shifts the cell: DC pixel (10, 10) is cell pixel (8, 8), (3, 3) is (1, 1) in
    // the key corner, and (18, 18) is the first pixel past 2 + 16.
    ASSERT_TRUE(list.Draw(&m_dc, 1, CPoint(2, 2), ILD_NORMAL));
    EXPECT_EQ(m_dc.GetPixel(10, 10), kGreen);
    EXPECT_EQ(m_dc.GetPixel(3, 3), kBack) << "key pixels are transparent";
    EXPECT_EQ(m_dc.GetPixel(18, 18), kBack) << "nothing drawn beyond the image";

    // 10 / 16 leaves no whole image, so Add refuses the bitmap and the count stays as it was.
    CBitmap narrow;
    MakeBitmap(narrow, 10, 16, [](int, int) { return kRed; });
    EXPECT_EQ(list.Add(&narrow, kKey), -1) << "narrower than one image";
    EXPECT_EQ(list.Add(nullptr, kKey), -1);
    EXPECT_EQ(list.GetImageCount(), 6);
}

TEST_F(ImageListTest, MaskBitmapIsWhiteWhereTransparentAndUnmaskedListsStayOpaque)
{
    CBitmap image, mask;
    MakeBitmap(image, 16, 16, [](int, int) { return kRed; });
    // White on the left half makes columns 0 to 7 transparent; black keeps columns 8 to 15, which
    // is why x = 2 and x = 12 are read below.
    MakeBitmap(mask, 16, 16, [](int x, int) { return x < 8 ? kWhite : kBlack; });

    CImageList masked;
    ASSERT_TRUE(masked.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1));
    EXPECT_EQ(masked.Add(&image, &mask), 0);
    masked.Draw(&m_dc, 0, CPoint(0, 0), ILD_TRANSPARENT);
    EXPECT_EQ(m_dc.GetPixel(2, 2), kBack);
    EXPECT_EQ(m_dc.GetPixel(12, 2), kRed);

    Clear();
    CImageList opaque;
    ASSERT_TRUE(opaque.Create(16, 16, ILC_COLOR24, 1, 1));
    CBitmap strip;
    MakeStrip(strip);
    EXPECT_EQ(opaque.Add(&strip, kKey), 0);
    opaque.Draw(&m_dc, 0, CPoint(0, 0), ILD_TRANSPARENT);
    EXPECT_EQ(m_dc.GetPixel(1, 1), kKey) << "no mask: the key colour is drawn";
}

// One drawing style with the list background it runs against. atImage is expected at (10, 10),
// inside the red cell, and atHole at (1, 1), inside its key-coloured corner.
struct DrawCase {
    const char* name;
    COLORREF listBk;
    UINT style;
    COLORREF atImage;
    COLORREF atHole;
};

// Names the case in test names and failure messages.
void PrintTo(const DrawCase& c, std::ostream* os)
{
    *os << c.name;
}

// Equal but for rounding of a blend.
bool Near(COLORREF a, COLORREF b)
{
    // Each channel may differ by one: 127 matches 128, 126 does not.
    auto close = [](int x, int y) { return std::abs(x - y) <= 1; };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) &&
           close(GetBValue(a), GetBValue(b));
}

class ImageListDraw : public ImageListTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(ImageListDraw, StyleDecidesImageAndHolePixels)
{
    const DrawCase& c = GetParam();
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1));
    CBitmap strip;
    MakeStrip(strip);
    list.Add(&strip, kKey);
    // SetBkColor returns the previous colour, and a newly created list has CLR_NONE.
    EXPECT_EQ(list.SetBkColor(c.listBk), CLR_NONE);
    EXPECT_EQ(list.GetBkColor(), c.listBk);
    ASSERT_TRUE(list.Draw(&m_dc, 0, CPoint(0, 0), c.style));
    // Only the image pixel may be a blend, so it alone gets the tolerance; the hole must match
    // exactly.
    EXPECT_TRUE(Near(m_dc.GetPixel(10, 10), c.atImage)) << std::hex << m_dc.GetPixel(10, 10);
    EXPECT_EQ(m_dc.GetPixel(1, 1), c.atHole);
}

const COLORREF kHighlight = GetSysColor(COLOR_HIGHLIGHT);
COLORREF Mix(COLORREF a, COLORREF b, double t)
{
    // Adding 0.5 before the cast cuts off the fraction rounds to the nearest value: from 255 to 0
    // at t = 0.5 gives 127.5 + 0.5 = 128.
    auto m = [t](int x, int y) { return static_cast<DWORD>(x + (y - x) * t + 0.5); };
    return RGB(m(GetRValue(a), GetRValue(b)), m(GetGValue(a), GetGValue(b)), m(GetBValue(a), GetBValue(b)));
}

// ILD_NORMAL fills the hole only when the list has a background colour, and ILD_TRANSPARENT leaves
// it alone even then. ILD_MASK draws the mask itself, black for the image and white for the hole.
// ILD_SELECTED blends the image half way to the highlight colour and spares the hole. The names
// become part of the test names, so they must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Styles, ImageListDraw,
    ::testing::Values(DrawCase{"NormalWithoutBackground", CLR_NONE, ILD_NORMAL, kRed, kBack},
                      DrawCase{"NormalOverTheBackground", kWhite, ILD_NORMAL, kRed, kWhite},
                      DrawCase{"TransparentIgnoresTheBackground", kWhite, ILD_TRANSPARENT, kRed, kBack},
                      DrawCase{"Mask", kWhite, ILD_MASK, kBlack, kWhite},
                      DrawCase{"Selected", CLR_NONE, ILD_SELECTED, Mix(kRed, kHighlight, 0.5), kBack}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageListTest, IconsAreScaledAndExtractedAtTheListSize)
{
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLORDDB | ILC_MASK, 1, 1));
    HICON icon = MakeIcon();
    EXPECT_EQ(list.Add(icon), 0);
    list.Draw(&m_dc, 0, CPoint(0, 0), ILD_NORMAL);
    EXPECT_EQ(m_dc.GetPixel(12, 12), kRed);
    EXPECT_EQ(m_dc.GetPixel(1, 1), kBack) << "the icon's transparent corner, halved";
    EXPECT_EQ(m_dc.GetPixel(10, 1), kRed);

    // The extracted icon is a separate handle at the list's 16 x 16, not the 32 x 32 of the
    // source, and the caller destroys it.
    HICON extracted = list.ExtractIcon(0);
    ASSERT_TRUE(extracted);
    EXPECT_EQ(GetIconSize(extracted), CSize(16, 16));
    EXPECT_FALSE(list.ExtractIcon(1));
    DestroyIcon(extracted);
    DestroyIcon(icon);
    EXPECT_EQ(list.Add(HICON()), -1);
    EXPECT_EQ(list.GetImageCount(), 1) << "the list keeps its own copy";
}

TEST_F(ImageListTest, ReplaceAndRemoveKeepIndexesInOrder)
{
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1));
    CBitmap strip;
    MakeStrip(strip);
    list.Add(&strip, kKey); // red, green, blue
    // Clears first, so that a draw that fails reads as kBack and not as the colour of the previous
    // call. Pixel (10, 10) lies outside both the strip's corner and the icon's shrunken hole.
    auto colourOf = [&](int index) {
        Clear();
        list.Draw(&m_dc, index, CPoint(0, 0), ILD_NORMAL);
        return m_dc.GetPixel(10, 10);
    };

    HICON white = MakeIcon(Qt::white);
    EXPECT_EQ(list.Replace(1, white), 1);
    EXPECT_EQ(colourOf(1), kWhite);
    // With three images the appended one gets index 3, which makes 4 the first index out of range
    // for the next call.
    EXPECT_EQ(list.Replace(-1, white), 3) << "-1 appends";
    EXPECT_EQ(list.Replace(4, white), -1);
    EXPECT_EQ(list.Replace(-2, white), -1);
    DestroyIcon(white);

    CBitmap green;
    MakeBitmap(green, 16, 16, [](int, int) { return kGreen; });
    EXPECT_TRUE(list.Replace(0, &green, nullptr));
    EXPECT_EQ(colourOf(0), kGreen);
    EXPECT_FALSE(list.Replace(9, &green, nullptr));

    // The list now holds green, white, blue, white; without the first it is white, blue, white, so
    // index 3 is past the end in the checks below.
    ASSERT_TRUE(list.Remove(0));
    EXPECT_EQ(list.GetImageCount(), 3);
    EXPECT_EQ(colourOf(0), kWhite) << "later images move down";
    EXPECT_EQ(colourOf(1), kBlue);
    EXPECT_FALSE(list.Remove(3));
    EXPECT_FALSE(list.Draw(&m_dc, 3, CPoint(0, 0), ILD_NORMAL));
    // An index of -1 removes every image at once.
    EXPECT_TRUE(list.Remove(-1));
    EXPECT_EQ(list.GetImageCount(), 0);
}

TEST_F(ImageListTest, HandleBelongsToItsObjectUntilDeleted)
{
    CImageList list;
    // A width of zero is refused and leaves the object without a list, so the count is 0 and Add
    // fails.
    EXPECT_FALSE(list.Create(0, 16, ILC_MASK, 1, 1));
    EXPECT_EQ(list.GetImageCount(), 0);
    EXPECT_EQ(list.Add(MakeIcon()), -1) << "no list yet";

    ASSERT_TRUE(list.Create(16, 16, ILC_MASK, 1, 1));
    const HIMAGELIST first = list.GetSafeHandle();
    EXPECT_EQ(CImageList::FromHandle(first), &list);
    list.Add(MakeIcon());
    int cx = 0, cy = 0;
    ASSERT_TRUE(list.GetIconSize(&cx, &cy));
    EXPECT_EQ(CSize(cx, cy), CSize(16, 16));

    // Creating over an existing list destroys that list first, so its handle no longer maps to an
    // object and looking up its image gives a null one.
    ASSERT_TRUE(list.Create(24, 24, ILC_MASK, 1, 1)) << "created again";
    EXPECT_EQ(list.GetImageCount(), 0);
    EXPECT_EQ(CImageList::FromHandle(first), nullptr) << "the old handle is gone";
    EXPECT_TRUE(kavo::win::ImageListImage(first, 0).isNull());

    // After Detach the handle stays valid but no longer maps to this object; FromHandle then
    // answers with a different wrapper around the same handle.
    const HIMAGELIST h = list.Detach();
    CImageList* wrapper = CImageList::FromHandle(h);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_NE(wrapper, &list);
    EXPECT_EQ(wrapper->GetSafeHandle(), h);
    CImageList other;
    // Attach makes this object the one FromHandle finds, in place of the wrapper. It also takes
    // over deletion, which succeeds once and then has nothing left to delete.
    ASSERT_TRUE(other.Attach(h));
    EXPECT_EQ(CImageList::FromHandle(h), &other);
    EXPECT_TRUE(other.DeleteImageList());
    EXPECT_FALSE(other.DeleteImageList());
    EXPECT_EQ(CImageList::FromHandle(h), nullptr);
}

// The drag image is a top-level widget known by its object name. All matches are returned so that
// a test can tell one drag image from several.
std::vector<QWidget*> DragWidgets()
{
    std::vector<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("KavoDragImage"))
            found.push_back(w);
    return found;
}

QWidget* DragWidget()
{
    const auto found = DragWidgets();
    return found.empty() ? nullptr : found.front();
}

TEST_F(ImageListTest, DragImageFollowsTheDragPositionMinusTheHotSpot)
{
    EXPECT_FALSE(CImageList::DragEnter(nullptr, CPoint(0, 0))) << "no drag begun";
    EXPECT_FALSE(CImageList::DragMove(CPoint(0, 0)));
    EXPECT_EQ(CImageList::GetDragImage(nullptr, nullptr), nullptr);

    // Held on the heap so that the list can be destroyed while its drag is still running.
    auto list = std::make_unique<CImageList>();
    ASSERT_TRUE(list->Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1));
    list->Add(MakeIcon());
    // The list has one image, so index 1 is out of range and no drag starts.
    EXPECT_FALSE(list->BeginDrag(1, CPoint(0, 0)));
    // The hot spot is subtracted from the drag position, so a negative one pushes the image right
    // and down: (100, 120) - (-6, -4) = (106, 124).
    ASSERT_TRUE(list->BeginDrag(0, CPoint(-6, -4)));
    list.reset(); // the drag keeps its own copy of the image

    ASSERT_TRUE(CImageList::DragEnter(nullptr, CPoint(100, 120)));
    QWidget* w = DragWidget();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->pos(), QPoint(106, 124));
    EXPECT_EQ(w->size(), QSize(16, 16));

    CImageList::DragShowNolock(FALSE);
    EXPECT_FALSE(w->isVisible());
    // The position is taken in even while hidden: shown again, the image stands at (50 + 6, 60 +
    // 4) = (56, 64).
    CImageList::DragMove(CPoint(50, 60));
    EXPECT_FALSE(w->isVisible()) << "moving does not show a hidden image";
    CImageList::DragShowNolock(TRUE);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->pos(), QPoint(56, 64));

    POINT at{}, hot{};
    // The position comes back as it was passed to DragMove, without the hot spot taken off; the
    // hot spot is reported separately.
    CImageList* dragList = CImageList::GetDragImage(&at, &hot);
    ASSERT_NE(dragList, nullptr);
    EXPECT_EQ(dragList->GetImageCount(), 1);
    EXPECT_EQ(CPoint(at), CPoint(50, 60));
    EXPECT_EQ(CPoint(hot), CPoint(-6, -4));

    // Leaving only hides the widget, so w can still be read here. EndDrag removes it, and w must
    // not be used after that.
    CImageList::DragLeave(nullptr);
    EXPECT_FALSE(w->isVisible());
    CImageList::EndDrag();
    EXPECT_EQ(DragWidget(), nullptr);
    EXPECT_EQ(CImageList::GetDragImage(nullptr, nullptr), nullptr);
}

class CLockWnd : public CWnd
{
};

TEST_F(ImageListTest, DragPositionsAreRelativeToTheLockWindow)
{
    CLockWnd lock;
    ASSERT_TRUE(lock.CreateEx(0, AfxRegisterWndClass(0), L"lock", WS_POPUP | WS_VISIBLE, CRect(200, 150, 400, 300),
                              nullptr, 0));
    CRect rc;
    // The expected positions build on the rectangle read back, not on the one asked for.
    lock.GetWindowRect(&rc);
    CImageList list;
    ASSERT_TRUE(list.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1));
    list.Add(MakeIcon());
    ASSERT_TRUE(list.BeginDrag(0, CPoint(2, 3)));
    ASSERT_TRUE(CImageList::DragEnter(&lock, CPoint(10, 20)));
    ASSERT_NE(DragWidget(), nullptr);
    // The offset is the drag point less the hot spot, (10 - 2, 20 - 3) = (8, 17), counted from the
    // window's top-left corner.
    EXPECT_EQ(DragWidget()->pos(), QPoint(rc.left + 8, rc.top + 17));
    // The image covers offsets 8 to 23 across and 17 to 32 down, so the point (12, 20) lies under
    // it and must still find the window.
    EXPECT_EQ(CWnd::WindowFromPoint(CPoint(rc.left + 12, rc.top + 20)), &lock)
        << "the drag image takes no part in hit testing";
    // Begun without an EndDrag, while the first drag is still shown.
    ASSERT_TRUE(list.BeginDrag(0, CPoint(0, 0)));
    ASSERT_EQ(DragWidgets().size(), 1u) << "a new drag ends the old one";
    EXPECT_FALSE(DragWidget()->isVisible()) << "not entered yet";
    lock.DestroyWindow();
}

} // namespace
