#pragma once

#include <QImage>
#include <QProxyStyle>

#include <functional>

// Draws scroll bars from the part pictures that a lookup gives (a null image:
// that part is missing). When the track or the thumb's middle piece is missing,
// the bar is drawn plainly.
class CScrollSkinStyle : public QProxyStyle
{
public:
    using PartLookup = std::function<QImage(int part)>;

    explicit CScrollSkinStyle(PartLookup lookup);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

private:
    PartLookup m_lookup;
};
