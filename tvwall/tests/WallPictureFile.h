#pragma once

// A grey 40 x 20 picture, 24-bit, bottom-up: what a TV-wall server's wall
// picture looks like on disk for the tests.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

inline void WritePicture(const std::filesystem::path& path)
{
    const int width = 40;
    const int height = 20;
    const int row = width * 3;
    std::vector<unsigned char> file(54 + row * height, 0x80);
    auto put = [&file](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    std::fill(file.begin(), file.begin() + 54, 0);
    file[0] = 'B';
    file[1] = 'M';
    put(2, static_cast<uint32_t>(file.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                 static_cast<std::streamsize>(file.size()));
}
