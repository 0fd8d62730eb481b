/*
 * Plain arithmetic with no state: places the check boxes, sizes the page around them, picks the
 * TV-wall target and converts addresses.
 */
#include "alarm/engine/AlarmOutConfigRules.h"

#include <algorithm>
#include <cstdio>

CRect CdsBoxRect(int n)
{
    // Two boxes per row, filled left to right: n = 3 is column 1, row 1, so x = 230 and y = 70.
    const int x = (n % 2) * 215 + 15;
    const int y = (n / 2) * 30 + 40;
    return CRect(x, y, x + 200, y + 15);
}

tagOutPageLayout OutPageLayout(int lastBoxBottom, int comboHeight)
{
    tagOutPageLayout layout;
    layout.extra = std::max(0, lastBoxBottom - 315);
    layout.height = 392 + layout.extra;
    // comboHeight cancels out of the bottom edge, which stays at 315 + extra, level with the
    // lists' bottom.
    layout.tvCell = CRect(0, comboHeight + 29, 424, comboHeight + 29 + layout.extra + 286 - comboHeight);
    layout.lists = CRect(0, 25, 424, 25 + layout.extra + 290);
    layout.buttonsY = layout.extra + 325;
    return layout;
}

std::optional<tagRelateTvWall> MakeTvWallTarget(bool vmsChosen, uint32_t address, int screenNumber)
{
    if (!vmsChosen || screenNumber < 1)
        return std::nullopt;
    tagRelateTvWall target;
    target.devid = address;
    target.chlindex = screenNumber - 1;
    return target;
}

uint32_t ParseIpv4(const std::string& text)
{
    unsigned parts[4] = {};
    char tail = 0;
    if (std::sscanf(text.c_str(), "%3u.%3u.%3u.%3u%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) != 4)
        return 0;
    uint32_t address = 0;
    for (unsigned part : parts) {
        if (part > 255)
            return 0;
        address = (address << 8) | part;
    }
    return address;
}

std::string Ipv4Text(uint32_t address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (address >> 24) & 0xFF, (address >> 16) & 0xFF,
                  (address >> 8) & 0xFF, address & 0xFF);
    return text;
}
