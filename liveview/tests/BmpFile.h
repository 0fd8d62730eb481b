#pragma once

// Writes a grabbed window as a 24-bit BMP file, for a person to look at
// when the test fails; nothing reads it back.

#include "platform/testing/WinTest.h"
#include "platform/win/WinTypes.h"
#include "testsupport/FailureArtefacts.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace livetest {

inline void WriteBmpFile(const kavo::test::CGrabbedImage& image, const std::filesystem::path& path)
{
    const int row = (image.width * 3 + 3) & ~3;
    const uint32_t size = 54 + static_cast<uint32_t>(row) * image.height;
    uint8_t header[54] = {'B', 'M'};
    const auto put = [&](int at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(image.width), 4);
    put(22, static_cast<uint32_t>(image.height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(header), sizeof header);
    std::vector<char> line(static_cast<size_t>(row), 0);
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const COLORREF c = image.Pixel(x, y);
            line[3 * x] = static_cast<char>(GetBValue(c));
            line[3 * x + 1] = static_cast<char>(GetGValue(c));
            line[3 * x + 2] = static_cast<char>(GetRValue(c));
        }
        file.write(line.data(), row);
    }
}

// Kept for a person to look at if the test fails (FailureArtefacts.h).
inline void WriteBmp(const kavo::test::CGrabbedImage& image, const char* name)
{
    kavo::test::CFailureArtefacts::Keep(
        name, [image](const std::filesystem::path& path) { WriteBmpFile(image, path); });
}

} // namespace livetest
