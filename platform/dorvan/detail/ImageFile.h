#pragma once

#include <string>

class QImage;

// Writes a picture the client asked for (a snapshot, a map, a wall, a face)
// through the atomic writer: whatever stands at the name, a link planted
// there included, is replaced and never written through. format is Qt's
// name ("BMP", "PNG"); without one the name's extension says it.
bool SaveImageFile(const QImage& image, const std::string& path, const char* format = nullptr);
