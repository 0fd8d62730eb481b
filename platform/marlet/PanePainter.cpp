/*
 * Paints one pane in layers: frame, picture or back colour, title, icons, task mark, centre text
 * and dragged rectangle, each over the ones before. The overlays are placed inside the video
 * rectangle, which leaves the one-pixel frame free. They share one painter, so each layer sets the
 * font and pen it needs instead of relying on what the previous one left.
 */
#include "platform/marlet/detail/PanePainter.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QString>

#include "platform/marlet/StateIcons.h"

namespace {

// 0x00BBGGRR as the hosts pass colours.
QColor FromColorRef(uint32_t value)
{
    // Red is the lowest byte, so 0x0000FF is pure red.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

QString FromWide(const std::wstring& text)
{
    return QString::fromWCharArray(text.c_str(), static_cast<qsizetype>(text.size()));
}

struct tagIconLook
{
    int image;
    // The byte order is the reverse of the hosts' colours, so this goes to QColor::fromRgb and not
    // through FromColorRef.
    unsigned colour;  // 0xRRGGBB
    const char* letter;
};

// State icons in the order they line up from the right edge.
constexpr tagIconLook kIcons[] = {
    {kIconPlay, 0x2EB82E, "P"},   {1, 0xE02020, "A"},          {3, 0xE07020, "A"}, {4, 0xC02090, "A"},
    {kIconRecord, 0xD01010, "R"}, {kIconTalk, 0x2080E0, "T"}, {kIconTalkRecord, 0x2040C0, "T"},
};

constexpr int kIconSize = 14;

QRect TitleBand(const QRect& video, const tagOsdOptions& osd)
{
    // Capped so that the band of a very low pane does not run over its frame.
    const int h = std::min(osd.BandHeight(), video.height());
    switch (osd.position)
    {
    case 1:
    case 4:
        // QRect::bottom() is the last row inside, hence the + 1: a video with rows 1..100 and a
        // band of 20 gives rows 81..100.
        return QRect(video.left(), video.bottom() - h + 1, video.width(), h);
    case 2:
        return QRect(video.left(), video.top() + (video.height() - h) / 2, video.width(), h);
    default:
        return QRect(video.left(), video.top(), video.width(), h);
    }
}

void PaintTitle(QPainter& p, const tagMarletState& state, const tagPaneState& pane, const QRect& video)
{
    const tagOsdOptions& osd = state.osd;
    if (!pane.titleShown || !osd.On())
        return;
    const QRect band = TitleBand(video, osd);
    p.fillRect(band, FromColorRef(osd.backColour));
    QFont font = p.font();
    // A band of 20 gives 14 pixel text; the floor of 8 also keeps the size positive, as Qt
    // requires, when the band is cut short.
    font.setPixelSize(std::max(8, band.height() - 6));
    p.setFont(font);
    p.setPen(FromColorRef(osd.textColour));
    const int align = osd.position == 3 || osd.position == 4 ? Qt::AlignRight : osd.position == 2 ? Qt::AlignHCenter
                                                                                                    : Qt::AlignLeft;
    p.drawText(band.adjusted(4, 0, -4, 0), align | Qt::AlignVCenter, FromWide(pane.title));
}

void PaintIcons(QPainter& p, const tagMarletState& state, const tagPaneState& pane, const QRect& video)
{
    // Below a title that sits at the top right, else in the top right corner.
    int top = video.top() + 2;
    // The same conditions as in PaintTitle, and they must stay in step, or the icons cover the
    // title or leave a gap. At other positions the icons may lie over the band, since it spans the
    // full width.
    if (pane.titleShown && state.osd.On() && state.osd.position == 3)
        top += std::min(state.osd.BandHeight(), video.height());
    int right = video.right() - 1;
    bool fontSet = false;
    for (const tagIconLook& icon : kIcons)
    {
        if (!HasIcon(pane, icon.image))
            continue;
        // Set for the first icon only: most panes show none.
        if (!fontSet)
        {
            QFont font = p.font();
            font.setPixelSize(kIconSize - 3);
            font.setBold(true);
            p.setFont(font);
            fontSet = true;
        }
        // The box ends at right, inclusive. With right at 199 the first icon covers 186..199 and
        // the next ends at 183, two pixels apart; icons not shown take no room.
        const QRect box(right - kIconSize + 1, top, kIconSize, kIconSize);
        p.fillRect(box, QColor::fromRgb(icon.colour));
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter, QString::fromLatin1(icon.letter));
        right -= kIconSize + 2;
    }
}

void PaintTaskMark(QPainter& p, const tagPaneState& pane, const QRect& video)
{
    if (pane.taskIndex < 0)
        return;
    // Counted from 1 for the viewer: task index 0 reads T1.
    const QString label = QStringLiteral("T%1").arg(pane.taskIndex + 1);
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    const QRect box(video.left() + 2, video.bottom() - 15, 28, 14);
    p.fillRect(box, QColor(0x60, 0x30, 0xA0));
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, label);
}

}  // namespace

// Derives a frame colour that stands out from the background, by moving each channel 35 percent
// toward white on dark colours and toward black on light ones. Takes 0x00BBGGRR but returns
// 0xRRGGBB. Black gives 0x595959 (255 * 35 / 100 = 89), white gives 0xA6A6A6 (255 - 89 = 166).
unsigned PaneFrameColour(uint32_t backColour)
{
    const int red = static_cast<int>(backColour & 0xFF);
    const int green = static_cast<int>((backColour >> 8) & 0xFF);
    const int blue = static_cast<int>((backColour >> 16) & 0xFF);
    // Weighted brightness in integers: the weights add up to 10000, so the limit is 128 on a scale
    // of 0..255.
    const bool dark = 2126 * red + 7152 * green + 722 * blue < 10000 * 128;
    const auto toward = [dark](int value) {
        return static_cast<unsigned>(dark ? value + (255 - value) * 35 / 100 : value - value * 35 / 100);
    };
    return toward(red) << 16 | toward(green) << 8 | toward(blue);
}

QRect VideoRect(const QRect& area)
{
    // Areas up to two pixels wide or high leave nothing inside; PaintPane checks for that before
    // it draws the picture.
    return area.adjusted(1, 1, -1, -1);
}

void PaintPane(QPainter& p, const tagMarletState& state, const tagPaneState& pane, const tagPanePaint& paint)
{
    if (paint.area.width() <= 0 || paint.area.height() <= 0)
        return;
    // A painter of the pane's own window is bounded by it already; one of a
    // larger surface is kept inside the pane.
    const bool ownSurface =
        p.device() && paint.area == QRect(0, 0, p.device()->width(), p.device()->height());
    if (!ownSurface)
    {
        // Paired with the restore at the end, so no return may come between them. On the pane's
        // own surface nothing is saved, and the last font and pen stay set on the painter.
        p.save();
        p.setClipRect(paint.area);
    }
    const QRect video = VideoRect(paint.area);

    // The one-pixel frame as four solid strips (an outlined rectangle goes
    // through the stroker and cost the raster engine as much as the picture),
    // drawn only when the repaint reaches it: a new picture repaints the inside.
    if (paint.dirty.isNull() || !video.contains(paint.dirty))
    {
        // A null dirty rectangle counts as a full repaint and draws the frame as well.
        const QColor frameColour =
            QColor::fromRgb(paint.current ? kCurrentFrameColour : PaneFrameColour(state.backColour));
        const QRect& a = paint.area;
        p.fillRect(QRect(a.left(), a.top(), a.width(), 1), frameColour);
        p.fillRect(QRect(a.left(), a.bottom(), a.width(), 1), frameColour);
        p.fillRect(QRect(a.left(), a.top(), 1, a.height()), frameColour);
        p.fillRect(QRect(a.right(), a.top(), 1, a.height()), frameColour);
    }

    if (video.width() > 0 && video.height() > 0)
    {
        // A picture already of the pane's size is copied without scaling, the usual case as
        // CPaneSurface scales it on arrival.
        if (!paint.frame.isNull() && paint.frame.size() == video.size())
            p.drawImage(video.topLeft(), paint.frame);
        else if (!paint.frame.isNull())
            p.drawImage(video, paint.frame);  // the pane changed size since the frame came
        else
            p.fillRect(video, FromColorRef(state.backColour));

        PaintTitle(p, state, pane, video);
        PaintIcons(p, state, pane, video);
        PaintTaskMark(p, pane, video);
        if (!pane.text.empty())
        {
            QFont font = p.font();
            font.setPixelSize(14);
            font.setBold(false);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(video.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextWordWrap, FromWide(pane.text));
        }
        // Last, so that the dragged rectangle stays visible over title, icons and text.
        if (paint.rubberBand)
        {
            p.setPen(QPen(QColor(0x19, 0xE1, 0xFF), 1, Qt::DashLine));
            p.drawRect(paint.band);
        }
    }
    if (!ownSurface)
        p.restore();
}
