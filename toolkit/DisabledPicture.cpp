#include "toolkit/DisabledPicture.h"

#include "platform/win/GdiObject.h"

#include <optional>
#include <vector>

namespace {

struct tagPixels
{
    int width = 0;
    int height = 0;
    std::vector<BYTE> bytes; // blue, green, red and a fourth byte per pixel
};

std::optional<tagPixels> PixelsOf(HBITMAP hBitmap)
{
    CBitmap* bitmap = hBitmap ? CBitmap::FromHandle(hBitmap) : nullptr;
    BITMAP info{};
    if (!bitmap || !bitmap->GetBitmap(&info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return std::nullopt;
    tagPixels pixels{info.bmWidth, info.bmHeight,
                     std::vector<BYTE>(static_cast<std::size_t>(info.bmWidth) * info.bmHeight * 4)};
    if (bitmap->GetBitmapBits(static_cast<DWORD>(pixels.bytes.size()), pixels.bytes.data()) != pixels.bytes.size())
        return std::nullopt;
    return pixels;
}

} // namespace

bool SamePicture(HBITMAP hFirst, HBITMAP hSecond)
{
    const std::optional<tagPixels> first = PixelsOf(hFirst);
    const std::optional<tagPixels> second = PixelsOf(hSecond);
    if (!first || !second)
        return !first && !second;
    if (first->width != second->width || first->height != second->height)
        return false;
    // The fourth byte carries nothing that is drawn.
    for (std::size_t at = 0; at < first->bytes.size(); at += 4)
        for (std::size_t channel = 0; channel < 3; ++channel)
            if (first->bytes[at + channel] != second->bytes[at + channel])
                return false;
    return true;
}

HBITMAP GreyedPicture(HBITMAP hBitmap)
{
    std::optional<tagPixels> pixels = PixelsOf(hBitmap);
    if (!pixels)
        return HBITMAP();
    // Grey level by the eye's weights of blue, green and red.
    auto greyOf = [](const BYTE* pixel) { return (pixel[0] * 29 + pixel[1] * 150 + pixel[2] * 77) / 256; };
    long long sum = 0;
    for (std::size_t at = 0; at < pixels->bytes.size(); at += 4)
        sum += greyOf(&pixels->bytes[at]);
    const int mean = static_cast<int>(sum / static_cast<long long>(pixels->bytes.size() / 4));
    // Toward the picture's own mean grey, not toward the middle grey: on a
    // dark skin a disabled tab grew lighter than its neighbours and read as
    // the chosen one.
    for (std::size_t at = 0; at < pixels->bytes.size(); at += 4) {
        BYTE* pixel = &pixels->bytes[at];
        const BYTE dimmed = static_cast<BYTE>((greyOf(pixel) + mean) / 2);
        pixel[0] = pixel[1] = pixel[2] = dimmed;
    }
    return ::CreateBitmap(pixels->width, pixels->height, 1, 32, pixels->bytes.data());
}
