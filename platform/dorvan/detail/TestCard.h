#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a test card shows for one playing stream.
struct tagTestCard
{
    std::string deviceName;
    std::string channelName;
    std::string timeText;     // "YYYY-MM-DD HH:MM:SS"
    int frame = 0;
    std::string ptzText;      // a dome's head and light; empty for other cameras
    // The channel's picture settings, 0..100 with 50 neutral; the bars follow them.
    int brightness = 50;
    int contrast = 50;
    int saturation = 50;
    int hue = 50;
};

// A bar's colour under the card's picture settings.
uint32_t AdjustCardColor(uint32_t rgb, const tagTestCard& card);

// Draws a card of width x height pixels (0xAARRGGBB, row-major): colour bars,
// the device and channel name, the time, the frame counter, a dome's PTZ
// figures and a bar that moves with the frame counter.
std::vector<uint32_t> RenderTestCard(const tagTestCard& card, int width, int height);
// The part rect (left, top, right, bottom) of a card drawn at sourceWidth x
// sourceHeight, scaled to width x height; empty when the part is empty.
std::vector<uint32_t> RenderZoomedCard(const tagTestCard& card, int sourceWidth, int sourceHeight, const int (&rect)[4],
                                       int width, int height);
// Writes the card as a picture file; the format follows the extension.
bool SaveTestCard(const tagTestCard& card, int width, int height, const std::string& path);
