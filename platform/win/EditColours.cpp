// The edits paint with their parent's colours, as an edit control does: a
// read-only or disabled edit asks with WM_CTLCOLORSTATIC, others with
// WM_CTLCOLOREDIT; the brush paints the field, the text takes the text colour
// and, in the opaque background mode, the background colour behind it.
// Without the focus an edit hides its selection unless it has ES_NOHIDESEL;
// the selection itself stays and shows again when the focus comes back.

#include "platform/win/detail/ControlColours.h"
#include "platform/win/detail/EditWidget.h"
#include "platform/win/detail/WndAccess.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace kavo::win {

namespace {

// The space QLineEdit keeps between its contents rectangle and the text.
constexpr int kLineEditHMargin = 2;
constexpr int kLineEditVMargin = 1;

} // namespace

QRect EditWidget::TextRunRect() const
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    r.adjust(kLineEditHMargin, kLineEditVMargin, -kLineEditHMargin, -kLineEditVMargin);
    const QFontMetrics fm(font());
    // Text wider than the field scrolls: it covers the whole field.
    const int w = std::min(fm.horizontalAdvance(displayText()), r.width());
    const int h = std::min(fm.height(), r.height());
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    int x = r.left();
    if (align & Qt::AlignRight)
        x = r.right() + 1 - w;
    else if (align & Qt::AlignHCenter)
        x = r.left() + (r.width() - w) / 2;
    return QRect(x, r.top() + (r.height() - h + 1) / 2, w, h);
}

bool HidesSelection(DWORD style, bool focused)
{
    return !focused && !(style & ES_NOHIDESEL);
}

void EditWidget::paintEvent(QPaintEvent* event)
{
    const ControlColours colours = AskParentColours(HandleOf(this), EditColourMessage(isReadOnly(), isEnabled()));
    ShowColoursInPalette(this, colours, HidesSelection(m_style, hasFocus()));
    if (colours.answered) {
        QPainter p(this);
        p.fillRect(rect(), colours.brush);
        if (colours.opaque && !displayText().isEmpty())
            p.fillRect(TextRunRect(), colours.back);
    }
    QLineEdit::paintEvent(event);
}

void MultiEditWidget::paintEvent(QPaintEvent* event)
{
    const ControlColours colours = AskParentColours(HandleOf(this), EditColourMessage(isReadOnly(), isEnabled()));
    ShowColoursInPalette(this, colours, HidesSelection(m_style, hasFocus()));
    if (colours.answered) {
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), colours.brush);
        for (QTextBlock block = firstVisibleBlock(); colours.opaque && block.isValid(); block = block.next()) {
            const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
            if (box.top() > viewport()->height())
                break;
            const QTextLayout* layout = block.layout();
            for (int i = 0; block.isVisible() && layout && i < layout->lineCount(); ++i)
                p.fillRect(layout->lineAt(i).naturalTextRect().translated(box.topLeft()), colours.back);
        }
    }
    QPlainTextEdit::paintEvent(event);
}

} // namespace kavo::win
