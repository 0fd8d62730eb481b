/*
 * Converts between a volume and the pixels of one rectangle: the covered width, the pieces to fill
 * and the volume under a click.
 */
#include "playback/LocalVolumeBar.h"

#include <algorithm>

namespace {

constexpr int kPiece = 5;
constexpr int kStep = 6;

} // namespace

bool CLocalVolumeBar::Contains(POINT point) const
{
    return point.x >= m_rect.left && point.x < m_rect.right && point.y >= m_rect.top && point.y < m_rect.bottom;
}

int CLocalVolumeBar::FilledWidth(int volume) const
{
    const int width = m_rect.right - m_rect.left;
    const int clamped = std::clamp(volume, 0, kMaxVolume);
    return static_cast<int>(static_cast<double>(clamped) / kMaxVolume * width);
}

std::vector<RECT> CLocalVolumeBar::Pieces(int volume) const
{
    std::vector<RECT> pieces;
    const int n = FilledWidth(volume);
    if (n <= 0)
        return pieces;
    // A piece is added whole once its left edge is reached: 29 covered pixels give offsets 0, 6,
    // 12, 18 and 24.
    for (int x = m_rect.left; x <= m_rect.right && x <= m_rect.left + n; x += kStep)
        pieces.push_back(RECT{x, m_rect.top, x + kPiece, m_rect.bottom});
    return pieces;
}

int CLocalVolumeBar::VolumeAt(int x) const
{
    const int width = m_rect.right - m_rect.left;
    if (width <= 0)
        return 0;
    // Clamping makes a click left of the bar 0 and one past its right edge kMaxVolume.
    const int offset = std::clamp(x - m_rect.left, 0, width);
    return static_cast<int>(static_cast<double>(offset) / width * kMaxVolume);
}
