/*
 * Paints scroll bars in flat fixed colours through a proxy style. Only the drawing is replaced:
 * the places of arrows and thumb still come from the underlying style, so what is painted matches
 * where clicks land. ApplyScrollBarLook gives a bar the one style object that ScrollBarLook
 * creates on first use and shares among the bars.
 */
#include "platform/win/detail/ScrollBarLook.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include <algorithm>

namespace kavo::win {

namespace {

// Also the colour of an arrow while its box is pressed and filled dark.
const QColor kTrack(240, 240, 240);
const QColor kThumb(205, 205, 205);
const QColor kThumbHover(166, 166, 166);
const QColor kThumbPressed(96, 96, 96);
const QColor kArrow(96, 96, 96);
const QColor kArrowDisabled(191, 191, 191);
const QColor kArrowHoverBack(218, 218, 218);
// The thumb keeps this much of the track free on each side, across the bar.
constexpr int kThumbInset = 2;

// Has no state of its own; colours follow from the style option at each paint, which is what lets
// many bars share one object.
class CScrollBarLook : public QProxyStyle
{
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        // The cast gives null for an option of another type, which then goes to the base style
        // like the other controls.
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const bool vertical = bar->orientation == Qt::Vertical;
        const bool enabled = bar->state & State_Enabled;
        // Paired with restore() below, because DrawArrow leaves its own pen and brush set.
        painter->save();
        painter->fillRect(bar->rect, kTrack);
        DrawArrow(painter, *bar, SC_ScrollBarSubLine, vertical ? Qt::UpArrow : Qt::LeftArrow, widget);
        DrawArrow(painter, *bar, SC_ScrollBarAddLine, vertical ? Qt::DownArrow : Qt::RightArrow, widget);
        // A disabled bar, or one with nothing to scroll, shows a bare track.
        if (enabled && bar->maximum > bar->minimum) {
            QRect thumb = subControlRect(control, option, SC_ScrollBarSlider, widget);
            // The inset is across the bar only: a vertical thumb 17 wide is painted 13 wide at its
            // full length.
            thumb = vertical ? thumb.adjusted(kThumbInset, 0, -kThumbInset, 0) : thumb.adjusted(0, kThumbInset, 0, -kThumbInset);
            painter->fillRect(thumb, ThumbColour(*bar));
        }
        painter->restore();
    }

private:
    static QColor ThumbColour(const QStyleOptionSlider& bar)
    {
        const bool active = bar.activeSubControls & SC_ScrollBarSlider;
        // Tested before hover, since a pressed thumb under the mouse has both states.
        if (active && (bar.state & State_Sunken))
            return kThumbPressed;
        if (active && (bar.state & State_MouseOver))
            return kThumbHover;
        return kThumb;
    }

    void DrawArrow(QPainter* painter, const QStyleOptionSlider& bar, SubControl part, Qt::ArrowType direction,
                   const QWidget* widget) const
    {
        const QRect box = subControlRect(CC_ScrollBar, &bar, part, widget);
        if (box.isEmpty())
            return;
        // An empty range greys the arrows even when the bar itself is enabled.
        const bool enabled = (bar.state & State_Enabled) && bar.maximum > bar.minimum;
        const bool active = enabled && (bar.activeSubControls & part);
        const bool pressed = active && (bar.state & State_Sunken);
        if (pressed)
            painter->fillRect(box, kThumbPressed);
        else if (active && (bar.state & State_MouseOver))
            painter->fillRect(box, kArrowHoverBack);
        // A small filled triangle in the middle of its box.
        const int half = std::max(2, std::min(box.width(), box.height()) / 4);
        // In a box of 17 by 17, half is 17 / 4 = 4: the triangle is 8 across its base and 4 from
        // base to tip.
        const QPointF c = QRectF(box).center();
        QPolygonF triangle;
        switch (direction) {
        case Qt::UpArrow:
            triangle << QPointF(c.x() - half, c.y() + half / 2.0) << QPointF(c.x() + half, c.y() + half / 2.0)
                     << QPointF(c.x(), c.y() - half / 2.0);
            break;
        case Qt::DownArrow:
            triangle << QPointF(c.x() - half, c.y() - half / 2.0) << QPointF(c.x() + half, c.y() - half / 2.0)
                     << QPointF(c.x(), c.y() + half / 2.0);
            break;
        case Qt::LeftArrow:
            triangle << QPointF(c.x() + half / 2.0, c.y() - half) << QPointF(c.x() + half / 2.0, c.y() + half)
                     << QPointF(c.x() - half / 2.0, c.y());
            break;
        default:
            triangle << QPointF(c.x() - half / 2.0, c.y() - half) << QPointF(c.x() - half / 2.0, c.y() + half)
                     << QPointF(c.x() + half / 2.0, c.y());
            break;
        }
        // Smooths the slanted edges only; it is switched off again so that the thumb, filled
        // later, is drawn without it.
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(pressed ? kTrack : enabled ? kArrow : kArrowDisabled);
        painter->drawPolygon(triangle);
        painter->setRenderHint(QPainter::Antialiasing, false);
    }
};

} // namespace

QStyle* ScrollBarLook()
{
    // The application owns the style and deletes it at its end; the QPointer then turns null, and
    // a later call builds a new one instead of returning a dangling pointer.
    static QPointer<CScrollBarLook> look;
    if (!look) {
        look = new CScrollBarLook;
        look->setParent(QCoreApplication::instance());
    }
    return look;
}

void ApplyScrollBarLook(QScrollBar* bar)
{
    if (!bar)
        return;
    // Makes Qt repaint when the mouse enters or leaves, which the hover colours depend on.
    bar->setAttribute(Qt::WA_Hover);
    // setStyle does not take ownership, so a bar that is destroyed leaves the shared style alive.
    bar->setStyle(ScrollBarLook());
}

} // namespace kavo::win
