#pragma once

// Grabbed windows written as 24-bit bottom-up BMP files for a person to look
// at when a test fails; nothing reads them back.

#include "platform/testing/WinTest.h"
#include "testsupport/FailureArtefacts.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

inline void WriteGrabbedBmp(const kavo::test::CGrabbedImage& image, const std::filesystem::path& path)
{
    const int rowBytes = (image.width * 3 + 3) & ~3;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(rowBytes * image.height);
    std::vector<unsigned char> file(54 + dataSize, 0);
    auto put = [&file](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, 54 + dataSize, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(image.width), 4);
    put(22, static_cast<std::uint32_t>(image.height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, dataSize, 4);
    for (int y = 0; y < image.height; ++y) {
        unsigned char* row = file.data() + 54 + static_cast<std::size_t>(image.height - 1 - y) * rowBytes;
        for (int x = 0; x < image.width; ++x) {
            const COLORREF colour = image.Pixel(x, y);
            row[3 * x] = static_cast<unsigned char>((colour >> 16) & 0xFF);
            row[3 * x + 1] = static_cast<unsigned char>((colour >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<unsigned char>(colour & 0xFF);
        }
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                 static_cast<std::streamsize>(file.size()));
}

// Kept for a person to look at if the test fails (FailureArtefacts.h).
inline void SaveArtefact(const kavo::test::CGrabbedImage& image, const char* name)
{
    kavo::test::CFailureArtefacts::Keep(
        name, [image](const std::filesystem::path& path) { WriteGrabbedBmp(image, path); });
}
