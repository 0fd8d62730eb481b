#pragma once

#include "platform/dorvan/DorvanRecords.h"
#include "platform/win/WinTypes.h"

#include <array>
#include <cstdint>

// The fixed layout of the device state lamp panel: its 22 pictures, the 163
// lamps (three device lamps, then five sections of 32 channel lamps) with
// their control ids, pictures and places, and where the sections go when
// only some are shown. Plain arithmetic, tested without a window.
namespace DevStateLayout {

inline constexpr int kSections = 5;      // recording, motion, cover, loss, external alarm
inline constexpr int kChannels = 32;
inline constexpr int kDeviceLamps = 3;   // disk error, disk full, voice talk
inline constexpr int kLampRows = kDeviceLamps + kSections * kChannels;
inline constexpr int kPanelWidth = 174;
inline constexpr int kFirstSectionTop = 80;
inline constexpr int kSectionPitch = 89;
// How far below a section's top its 13-pixel label stands.
inline constexpr int kLabelDrop = 5;
inline constexpr int kLampSize = 17;

// Keys of the panel's pictures in the skin picture cache, by index.
const wchar_t* ImageName(int index);
inline constexpr int kImageCount = 22;

struct tagLampRow
{
    UINT id;
    std::array<int, 4> pictures;   // normal, pressed, hover, disabled
    RECT cut;                      // the piece of each picture
    RECT at;                       // the lamp's window rectangle
};

// Row i of the lamp table: 0..2 device lamps, then section s channel j at 3 + 32 s + j.
tagLampRow LampRow(int row);

// Where channel lamp j of the k-th shown section stands.
RECT ChannelLampRect(int shownIndex, int lamp);
// Where the label of the k-th shown section stands.
RECT SectionLabelRect(int shownIndex);
// Lamps placed per section: 32, but 16 for the external alarms.
int LampsShown(int section);
// The height of the background picture the panel copies.
inline constexpr int kBackgroundHeight = 496;
// Where the background filler starts for that many shown sections: below the
// last shown section, but never below the background picture's foot.
int FillerTop(int shownSections);

} // namespace DevStateLayout

// The state report of a block of event 421, read field by field; the name
// always ends inside its field.
tagDevStateReport ReadDevStateReport(const void* block);
// The 32 states of a section of the report.
const int32_t* SectionStates(const tagDevStateReport& report, int section);
