#pragma once

// Writes icon (.ico) and cursor (.cur) files from 32-bit images, one entry per
// size, each a 32-bpp bitmap with its mask, as Windows stores them.

#include <QImage>
#include <QPoint>
#include <QString>
#include <vector>

bool WriteIconFile(const QString& path, const std::vector<QImage>& sizes);
bool WriteCursorFile(const QString& path, const QImage& image, QPoint hotspot);
