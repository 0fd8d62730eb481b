/*
 * Computes the places, control ids and pictures of the lamp panel from small constant tables, and
 * decodes the state report that the lamps show. LampRow turns a table row into a complete lamp,
 * using ChannelLampRect for its place, while the panel calls the rectangle functions again when
 * sections are hidden. The report readers share the section order of the tables, so a section
 * number means the same in both halves.
 */
#include "organisation/state/DevStateLayout.h"

#include <algorithm>
#include <cstring>

namespace DevStateLayout {

namespace {

// The order is part of the layout: the lamp tables below and the panel's painting refer to these
// pictures by index.
const wchar_t* const kImageNames[kImageCount] = {
    L"StateShow_bg.bmp",        L"DeviceTree_mid.bmp",     L"Diskbreak_normal.bmp",  L"Diskbreak_down.bmp",
    L"Diskbreak_disable.bmp",   L"Diskfull_normal.bmp",    L"Diskfull_down.bmp",     L"Diskfull_disable.bmp",
    L"DevTalkState_normal.bmp", L"DevTalkState_down.bmp",  L"DevTalkState_disable.bmp", L"DevState_Disable.bmp",
    L"DevRecord_normal.bmp",    L"DevRecord_down.bmp",     L"DevMotion_normal.bmp",  L"DevMotion_down.bmp",
    L"DevShelter_normal.bmp",   L"DevShelter_down.bmp",    L"DevLost_normal.bmp",    L"DevLost_down.bmp",
    L"DevOut_normal.bmp",       L"DevOut_down.bmp",
};

// The first three pieces belong to the device lamps, one each; the last, 17 by 22, serves all
// channel lamps.
constexpr RECT kCuts[] = {{0, 0, 44, 44}, {0, 0, 47, 44}, {0, 0, 45, 44}, {0, 0, 17, 22}};

struct tagDeviceLamp
{
    UINT id;
    std::array<int, 4> pictures;
    // Index into kCuts.
    int cut;
    RECT at;
};
constexpr tagDeviceLamp kDeviceLampRows[kDeviceLamps] = {
    {5291, {2, 3, 2, 4}, 0, {20, 30, 64, 65}},
    {5292, {5, 6, 5, 7}, 1, {64, 30, 111, 65}},
    {5293, {8, 9, 8, 10}, 2, {111, 30, 156, 65}},
};

struct tagSectionLamps
{
    // Id of the section's channel 0; the others follow without a gap, so recording takes 5294 to
    // 5325.
    UINT firstId;
    int normal;
    int pressed;
};
constexpr tagSectionLamps kSectionLamps[kSections] = {
    {5294, 12, 13}, {5360, 14, 15}, {5430, 16, 17}, {5500, 18, 19}, {5570, 20, 21},
};
constexpr int kDisabledLamp = 11;

// Two groups of four with a gap between them.
constexpr int kColumnX[8] = {14, 31, 48, 65, 91, 108, 125, 142};

} // namespace

const wchar_t* ImageName(int index)
{
    return index >= 0 && index < kImageCount ? kImageNames[index] : nullptr;
}

RECT ChannelLampRect(int shownIndex, int lamp)
{
    const int x = kColumnX[lamp % 8];
    const int y = kFirstSectionTop + 20 + kSectionPitch * shownIndex + kLampSize * (lamp / 8);
    return RECT{x, y, x + kLampSize, y + kLampSize};
}

RECT SectionLabelRect(int shownIndex)
{
    // Lower in the 20 pixels between the blocks than at their top: there the
    // label hugged the block above (its words touching it in Chinese) and read
    // as that block's label.
    const int y = kFirstSectionTop + kLabelDrop + kSectionPitch * shownIndex;
    return RECT{63, y, 63 + 52, y + 13};
}

int LampsShown(int section)
{
    // The last section has two lines of eight lamps, the others four.
    return section == kSections - 1 ? 16 : kChannels;
}

int FillerTop(int shownSections)
{
    // With all five sections shown the section's foot (545) lies below the
    // picture's (496): a taller panel showed an unpainted band there, under
    // the external alarms, as if their lamps were cut off.
    return std::min(kFirstSectionTop + 20 + kSectionPitch * shownSections, kBackgroundHeight);
}

tagLampRow LampRow(int row)
{
    // Rows must lie in 0 to kLampRows - 1, as the tables are indexed unchecked. Row 36 gives 33
    // after the device lamps, so section 1, channel 1 and id 5361.
    if (row < kDeviceLamps) {
        const tagDeviceLamp& lamp = kDeviceLampRows[row];
        return tagLampRow{lamp.id, lamp.pictures, kCuts[lamp.cut], lamp.at};
    }
    const int section = (row - kDeviceLamps) / kChannels;
    const int channel = (row - kDeviceLamps) % kChannels;
    const tagSectionLamps& lamps = kSectionLamps[section];
    // The section number doubles as the shown index, which places the lamp as if all five sections
    // were shown.
    return tagLampRow{lamps.firstId + static_cast<UINT>(channel),
                      {lamps.normal, lamps.pressed, lamps.normal, kDisabledLamp},
                      kCuts[3],
                      ChannelLampRect(section, channel)};
}

} // namespace DevStateLayout

// The block must not be null and must reach to byte 812, the end of the last field read.
tagDevStateReport ReadDevStateReport(const void* block)
{
    const auto* bytes = static_cast<const unsigned char*>(block);
    auto readInt = [bytes](int offset) {
        uint32_t raw = 0;
        // Put together byte by byte, lowest first, so neither the block's alignment nor the host's
        // byte order matters.
        for (int i = 0; i < 4; ++i)
            raw |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
        return static_cast<int32_t>(raw);
    };
    tagDevStateReport report{};
    std::memcpy(report.deviceName, bytes, sizeof(report.deviceName));
    report.deviceName[sizeof(report.deviceName) - 1] = 0;
    int32_t* sections[] = {report.recordState, report.motionState, report.coverState, report.lossState,
                           report.alarmInState};
    for (int section = 0; section < DevStateLayout::kSections; ++section) {
        // A section takes 32 * 4 = 128 bytes; the fifth starts at 160 + 512 = 672 and ends at 800,
        // where the disk error field begins.
        for (int channel = 0; channel < DevStateLayout::kChannels; ++channel)
            sections[section][channel] = readInt(160 + 128 * section + 4 * channel);
    }
    report.diskError = readInt(800);
    report.diskFull = readInt(804);
    report.talkState = readInt(808);
    return report;
}

// The pointer leads into the caller's report and is good as long as that report lives. The section
// must be 0 to 4.
const int32_t* SectionStates(const tagDevStateReport& report, int section)
{
    const int32_t* sections[] = {report.recordState, report.motionState, report.coverState, report.lossState,
                                 report.alarmInState};
    return sections[section];
}
