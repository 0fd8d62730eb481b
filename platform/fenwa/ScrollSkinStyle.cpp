/*
 * Paints a scroll bar in layers from looked-up pictures: the track first, then the arrow buttons,
 * then the thumb. The rectangles of buttons and thumb come from subControlRect, which is not
 * overridden, so skinning changes the look and leaves the layout to the base style. Part numbers
 * are computed by offset, so the code depends on the order of ScrollSkinPart: three looks in a row
 * for a button or thumb piece, and the pieces of a bar from first to last.
 */
#include "platform/fenwa/detail/ScrollSkinStyle.h"

#include <QPainter>
#include <QStyleOptionSlider>

#include <utility>

#include "platform/fenwa/Fenwa.h"

namespace {

// Picture of a three-look piece (normal, over, down follow each other) for the state of a sub-control.
int Look(int normalPart, const QStyleOptionComplex* option, QStyle::SubControl sc)
{
    // The state flags describe the whole bar; activeSubControls tells which piece they apply to,
    // so the other pieces stay idle.
    if (!(option->activeSubControls & sc))
        return normalPart;
    // Pressed is tested before hovered because a pressed piece usually has the mouse over it as
    // well.
    if (option->state & QStyle::State_Sunken)
        return normalPart + 2;
    if (option->state & QStyle::State_MouseOver)
        return normalPart + 1;
    return normalPart;
}

// Three pieces along a bar: the ends at their own length, the middle stretched between.
void DrawPieces(QPainter* p, const QRect& r, bool vertical, const QImage& first, const QImage& mid, const QImage& last)
{
    if (r.isEmpty())
        return;
    const int length = vertical ? r.height() : r.width();
    // Each end is capped at half the length so that the two cannot overlap: with 8-pixel ends, a
    // length of 20 leaves 4 for the middle, while a length of 10 cuts both ends to 5 and leaves 0.
    // A missing end counts as 0 and the middle covers its place.
    const int a = first.isNull() ? 0 : std::min(vertical ? first.height() : first.width(), length / 2);
    const int b = last.isNull() ? 0 : std::min(vertical ? last.height() : last.width(), length / 2);
    if (vertical)
    {
        if (a > 0)
            p->drawImage(QRect(r.left(), r.top(), r.width(), a), first);
        // QRect::bottom() is top + height - 1, hence the + 1: for top 0, height 20 and b = 8 the
        // last piece starts at 19 - 8 + 1 = 12.
        if (b > 0)
            p->drawImage(QRect(r.left(), r.bottom() - b + 1, r.width(), b), last);
        p->drawImage(QRect(r.left(), r.top() + a, r.width(), r.height() - a - b), mid);
    }
    else
    {
        if (a > 0)
            p->drawImage(QRect(r.left(), r.top(), a, r.height()), first);
        if (b > 0)
            p->drawImage(QRect(r.right() - b + 1, r.top(), b, r.height()), last);
        p->drawImage(QRect(r.left() + a, r.top(), r.width() - a - b, r.height()), mid);
    }
}

}  // namespace

CScrollSkinStyle::CScrollSkinStyle(PartLookup lookup) : m_lookup(std::move(lookup))
{
}

void CScrollSkinStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                          QPainter* painter, const QWidget* widget) const
{
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || !bar)
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const bool vertical = bar->orientation == Qt::Vertical;
    const int bg = vertical ? SSP_V_BG_TOP : SSP_H_BG_LEFT;
    const int sub = vertical ? SSP_V_BT_TOP_NORMAL : SSP_H_BT_LEFT_NORMAL;
    const int add = vertical ? SSP_V_BT_BOTTOM_NORMAL : SSP_H_BT_RIGHT_NORMAL;
    const int thumb = vertical ? SSP_V_TM_TOP_NORMAL : SSP_H_TM_LEFT_NORMAL;

    const QImage track = m_lookup(bg + 1);
    // Holds the first thumb piece in the current look; + 3 and + 6 then give the middle and last
    // pieces in that same look. A hovered vertical thumb: Look(123) gives 124, minus 3 is 121, so
    // the pieces are 121, 124 and 127.
    const int thumbLook = Look(thumb + 3, option, SC_ScrollBarSlider) - 3;
    const QImage thumbMid = m_lookup(thumbLook + 3);
    // Checked before anything is painted, so the fallback never draws over a half-skinned bar. The
    // thumb picture is the one for the current look, so a scheme lacking just the hovered middle
    // gets a plain bar while the thumb is hovered.
    if (track.isNull() || thumbMid.isNull())
    {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    painter->save();
    DrawPieces(painter, bar->rect, vertical, m_lookup(bg), track, m_lookup(bg + 2));
    const struct
    {
        SubControl sc;
        int part;
    } buttons[] = {{SC_ScrollBarSubLine, sub}, {SC_ScrollBarAddLine, add}};
    for (const auto& b : buttons)
    {
        const QRect r = subControlRect(control, option, b.sc, widget);
        const QImage picture = m_lookup(Look(b.part, option, b.sc));
        // A button without a picture is skipped, and the track already painted shows in its place.
        if (!r.isEmpty() && !picture.isNull())
            painter->drawImage(r, picture);
    }
    // With an empty range there is nothing to scroll, so the thumb is left out and the track and
    // buttons remain.
    if (bar->maximum > bar->minimum)
    {
        const QRect r = subControlRect(control, option, SC_ScrollBarSlider, widget);
        DrawPieces(painter, r, vertical, m_lookup(thumbLook), thumbMid, m_lookup(thumbLook + 6));
    }
    painter->restore();
}
