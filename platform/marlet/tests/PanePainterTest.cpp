/*
 * Paints single panes into a small off-screen image and checks chosen pixels, so no window is
 * needed. The fixture holds the control state and the pane state; a test alters them, describes
 * one paint and gets a new image back, which means that a change shows up in later paints alone.
 * The image starts out black, so a pixel that is still black was left untouched. Back colours are
 * stored with blue in the high byte, while the pixels read back have red there.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "platform/marlet/StateIcons.h"
#include "platform/marlet/detail/PanePainter.h"

namespace {

class PanePainterTest : public ::testing::Test
{
protected:
    QImage Paint(const tagPanePaint& paint)
    {
        QImage image(120, 90, QImage::Format_RGB32);
        // Tests rely on this black to tell skipped parts from painted ones, so pane colours under
        // test must differ from it.
        image.fill(Qt::black);
        QPainter p(&image);
        PaintPane(p, state, pane, paint);
        return image;
    }

    tagPanePaint At(int x, int y, int w, int h)
    {
        tagPanePaint paint;
        paint.area = QRect(x, y, w, h);
        return paint;
    }

    tagMarletState state;
    tagPaneState pane;
};

TEST_F(PanePainterTest, EmptyPaneShowsTheBackColourInsideItsFrame)
{
    state.backColour = 0x0000FF;  // red as 0x00BBGGRR
    tagPanePaint paint = At(10, 10, 50, 40);
    paint.current = true;
    const QImage image = Paint(paint);
    EXPECT_EQ(image.pixel(30, 30), 0xFFFF0000u);
    // The frame colour is already in red-green-blue order, so it needs just the opaque alpha byte,
    // unlike the back colour.
    EXPECT_EQ(image.pixel(10, 10), 0xFF000000u | kCurrentFrameColour);
    EXPECT_EQ(image.pixel(70, 70), 0xFF000000u) << "nothing drawn outside the pane";
}

TEST_F(PanePainterTest, FrameFillsTheVideoArea)
{
    tagPanePaint paint = At(0, 0, 60, 40);
    // The painter expects a picture already at the video size: a 60 x 40 pane leaves 58 x 38,
    // covering pixels (1, 1) to (58, 38).
    paint.frame = QImage(VideoRect(paint.area).size(), QImage::Format_RGB32);
    paint.frame.fill(QColor(0, 200, 0));
    const QImage image = Paint(paint);
    EXPECT_EQ(image.pixel(1, 1), 0xFF00C800u);
    EXPECT_EQ(image.pixel(58, 38), 0xFF00C800u);
    EXPECT_EQ(image.pixel(0, 0), 0xFF000000u | PaneFrameColour(state.backColour));
}

TEST_F(PanePainterTest, FrameIsOnePixelAllAroundThePane)
{
    state.backColour = 0x0000FF;  // red as 0x00BBGGRR
    for (const bool current : {false, true}) {
        tagPanePaint paint = At(10, 20, 50, 40);
        paint.current = current;
        const QImage image = Paint(paint);
        const QRgb frame = 0xFF000000u | (current ? kCurrentFrameColour : PaneFrameColour(state.backColour));
        // The pane covers x 10 to 59 and y 20 to 59, so column 60 and row 60 are the first pixels
        // outside and must stay black.
        for (int x = 10; x < 60; ++x) {
            EXPECT_EQ(image.pixel(x, 20), frame) << x << " top, current " << current;
            EXPECT_EQ(image.pixel(x, 59), frame) << x << " bottom, current " << current;
            EXPECT_EQ(image.pixel(x, 60), 0xFF000000u) << x << " below";
        }
        for (int y = 20; y < 60; ++y) {
            EXPECT_EQ(image.pixel(10, y), frame) << y << " left, current " << current;
            EXPECT_EQ(image.pixel(59, y), frame) << y << " right, current " << current;
            EXPECT_EQ(image.pixel(60, y), 0xFF000000u) << y << " beside";
        }
        EXPECT_EQ(image.pixel(11, 21), 0xFFFF0000u) << "the video area starts one pixel in";
        EXPECT_EQ(image.pixel(58, 58), 0xFFFF0000u) << "and ends one pixel before the edge";
    }
}

TEST_F(PanePainterTest, FrameLineIsDrawnOnlyWhenTheRepaintReachesIt)
{
    state.backColour = 0x0000FF;  // red as 0x00BBGGRR
    const QRect area(10, 20, 50, 40);
    // The video rectangle here is (11, 21) with size 48 x 38, so it misses the frame line by one
    // pixel on each side.
    const struct
    {
        QRect dirty;
        bool frameLine;
    } cases[] = {
        {QRect(), true},                    // the whole pane
        {area, true},
        {QRect(10, 20, 5, 5), true},        // a corner
        {VideoRect(area), false},           // a new picture: the inside only
        {QRect(30, 30, 10, 10), false},
    };
    const QRgb frame = 0xFF000000u | PaneFrameColour(state.backColour);
    for (const auto& c : cases) {
        tagPanePaint paint = At(area.x(), area.y(), area.width(), area.height());
        paint.dirty = c.dirty;
        const QImage image = Paint(paint);
        EXPECT_EQ(image.pixel(10, 20), c.frameLine ? frame : 0xFF000000u) << c.dirty.x();
        // The corner case repaints just x 10 to 14 and y 20 to 24, yet the opposite corner is
        // drawn too: once the line is touched, it is drawn all the way round.
        EXPECT_EQ(image.pixel(59, 59), c.frameLine ? frame : 0xFF000000u) << c.dirty.x();
        EXPECT_EQ(image.pixel(30, 30), 0xFFFF0000u) << "the inside is painted every time";
    }
}

TEST_F(PanePainterTest, TitleBandFollowsTheDisplayOptions)
{
    pane.title = L"Gate";
    pane.titleShown = true;
    state.osd.backColour = 0x00FF00;  // green
    state.osd.position = 1;           // left-down
    const QImage image = Paint(At(0, 0, 120, 90));
    // The sample point is far to the right of the short title, so it meets the band's colour and
    // not a letter.
    EXPECT_EQ(image.pixel(110, 86), 0xFF00FF00u) << "band at the bottom";
    EXPECT_NE(image.pixel(110, 5), 0xFF00FF00u);
    state.osd.state = 1;  // titles off
    EXPECT_NE(Paint(At(0, 0, 120, 90)).pixel(110, 86), 0xFF00FF00u);
}

TEST_F(PanePainterTest, IconsAndTaskMarkAppearOnlyWhenSet)
{
    const QImage plain = Paint(At(0, 0, 120, 90));
    // The marks are applied after the plain image was taken, so the two images differ by them
    // alone.
    ApplyStateIcon(pane, 0, 1, kIconRecord, 1);
    ApplyStateIcon(pane, 0, 1, kIconTask, 2);
    const QImage marked = Paint(At(0, 0, 120, 90));
    // Without icons, the top right corner shows the same back colour as the middle of the pane.
    EXPECT_EQ(plain.pixel(110, 3), plain.pixel(60, 45));
    EXPECT_EQ(marked.pixel(117, 3), 0xFFD01010u) << "recording icon, top right";
    EXPECT_EQ(marked.pixel(3, 86), 0xFF6030A0u) << "task mark, bottom left";
}

}  // namespace
