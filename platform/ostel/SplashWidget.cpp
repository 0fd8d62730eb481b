/*
 * Holds the splash's picture, text and progress and draws them in that layering: picture, bar over
 * its lower edge, text above the bar.
 */
#include "platform/ostel/detail/SplashWidget.h"

#include <QPainter>

#include <algorithm>


CSplashWidget::CSplashWidget()
{
    // Paint fills the whole rectangle itself, so Qt need not erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CSplashWidget::SetPicture(const QImage& picture)
{
    m_picture = picture;
    // A null picture measures 0x0; the widget stays at least 1x1.
    resize(std::max(picture.width(), 1), std::max(picture.height(), 1));
}

void CSplashWidget::SetText(const QString& text)
{
    m_text = text;
    if (isVisible())
        repaint();
}

void CSplashWidget::SetProgress(int percent)
{
    m_progress = std::clamp(percent, 0, 100);
    if (isVisible())
        repaint();
}

void CSplashWidget::Paint(QPainter& p) const
{
    p.fillRect(rect(), Qt::black);
    p.drawImage(0, 0, m_picture);

    const QRect bar(0, height() - kBarHeight, width(), kBarHeight);
    p.fillRect(bar, QColor(0x30, 0x30, 0x30));
    // Width 300 at 50 percent fills 150 pixels.
    p.fillRect(QRect(bar.left(), bar.top(), bar.width() * m_progress / 100, bar.height()), QColor(0x2E, 0x8B, 0xE6));

    QFont font = p.font();
    font.setPixelSize(13);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(8, bar.top() - 24, width() - 16, 22), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}
