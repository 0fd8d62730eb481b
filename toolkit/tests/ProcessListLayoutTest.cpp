// The process list's arithmetic: cell word, areas by kind, texts.

#include "toolkit/ProcessListLayout.h"

#include "platform/win/CommCtrl.h"
#include "platform/win/WinGdi.h"

#include <gtest/gtest.h>

namespace pl = processlist;

TEST(ProcessListLayout, CellWordAndToggleMessages)
{
    EXPECT_EQ(pl::PackCell(5, 3), static_cast<WPARAM>((3u << 16) | 5u));
    // Only the low word of the row travels.
    EXPECT_EQ(pl::PackCell(0x12345, 1), static_cast<WPARAM>((1u << 16) | 0x2345u));
    // -1 keeps only its low sixteen bits, 0xFFFF, and doesn't spill into the column half of the
    // word.
    EXPECT_EQ(pl::PackCell(-1, 0), static_cast<WPARAM>(0xFFFFu));
    // Kinds 6 and 7 have toggle messages of their own; 1, 2 and 8 share one.
    const std::pair<int, UINT> kinds[] = {{1, WM_PLIST_CHECKTOGGLED}, {2, WM_PLIST_CHECKTOGGLED}, {6, WM_PLIST_CHECKTOGGLED6},
                                          {7, WM_PLIST_CHECKTOGGLED7}, {8, WM_PLIST_CHECKTOGGLED}};
    for (const auto& [kind, message] : kinds)
        EXPECT_EQ(pl::ToggleMessage(kind), message) << kind;
}

struct AreaCase
{
    int kind;
    int column;
    CRect check;
    CRect label;
    CRect caption;
};

TEST(ProcessListLayout, AreasByListKind)
{
    // The odd width shows the rounding: 100 + 101 / 2 gives 150, with the half pixel dropped.
    const CRect cell(100, 10, 201, 32);  // mid = 150
    // One cell serves all rows, so differences come from kind and column alone. Kind 3 leaves the
    // caption no width (100 to 100). Kind 4 starts the label at the middle in column 7 but at left
    // + 2 in column 2. Kind 8 puts the check box at 150 - 20 and the label at 150 + 5.
    const AreaCase cases[] = {
        {1, 2, {150, 11, 165, 30}, {150, 12, 201, 30}, {100, 12, 150, 30}},
        {3, 2, {150, 11, 165, 30}, {100, 12, 201, 30}, {100, 12, 100, 30}},
        {4, 7, {150, 11, 165, 30}, {150, 12, 201, 30}, {100, 12, 150, 30}},
        {4, 2, {150, 11, 165, 30}, {102, 12, 201, 30}, {100, 12, 102, 30}},
        {8, 2, {130, 11, 145, 30}, {155, 12, 170, 30}, {100, 12, 150, 30}},
    };
    for (const AreaCase& c : cases)
    {
        EXPECT_EQ(pl::CheckClickRect(c.kind, cell), c.check) << c.kind;
        EXPECT_EQ(pl::LabelBoxRect(c.kind, c.column, cell), c.label) << c.kind;
        EXPECT_EQ(pl::LabelCaptionRect(c.kind, c.column, cell), c.caption) << c.kind;
    }
    EXPECT_EQ(pl::CheckDrawRect(1, cell), CRect(150, 12, 165, 29));
    EXPECT_EQ(pl::CheckDrawRect(8, cell), CRect(130, 12, 145, 29));
    EXPECT_EQ(pl::LabelClickRect(1, cell), CRect(100, 12, 201, 30));
    EXPECT_EQ(pl::LabelClickRect(8, cell), CRect(155, 11, 170, 31));
    // The middle truncates toward zero, also left of the origin.
    EXPECT_EQ(pl::CellMiddle(CRect(-11, 0, 0, 0)), -6);
}

TEST(ProcessListLayout, TextAlignmentOnlyCentredInKindOne)
{
    EXPECT_TRUE(pl::TextFormat(1, LVCFMT_CENTER) & DT_CENTER);
    EXPECT_TRUE(pl::TextFormat(1, LVCFMT_RIGHT) & DT_CENTER);
    EXPECT_FALSE(pl::TextFormat(1, LVCFMT_LEFT) & DT_CENTER);
    EXPECT_FALSE(pl::TextFormat(2, LVCFMT_CENTER) & DT_CENTER);
    // The exact comparison also shows that DT_RIGHT is not set, so outside kind 1 a right-aligned
    // column is drawn from the left.
    EXPECT_EQ(pl::TextFormat(3, LVCFMT_RIGHT), DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

TEST(ProcessListLayout, SpeedAndProgressTexts)
{
    // The rate is amount * 1000 / elapsed in whole numbers before formatting: 1 over 3 gives
    // 333.00, not 333.33. A rate of 1024 is already shown in MB, and 3000 over 2000 becomes 1500 /
    // 1024 = 1.46.
    const struct
    {
        long long amount;
        DWORD elapsed;
        const wchar_t* text;
    } speeds[] = {
        {100, 1000, L"100.00KB/s"}, {1, 3, L"333.00KB/s"}, {1024, 1000, L"1.00MB/s"},
        {3000, 2000, L"1.46MB/s"},  {0, 10, L"0.00KB/s"},
        // Far past 32 bits once multiplied by 1000: no wrap into a negative speed.
        {3000000, 1000, L"2929.69MB/s"},
    };
    for (const auto& s : speeds)
        EXPECT_STREQ(pl::SpeedText(s.amount, s.elapsed).GetString(), s.text) << s.amount;

    EXPECT_STREQ(pl::ProgressText(0, 10, L"0").GetString(), L"0%  0");
    EXPECT_STREQ(pl::ProgressText(1, 3, L"5.00KB/s").GetString(), L"33%  5.00KB/s");
    // At the full amount the word replaces both the percentage and the speed text.
    EXPECT_STREQ(pl::ProgressText(10, 10, L"0").GetString(), L"Finish");
    EXPECT_EQ(pl::ProgressFill(100, 0, 10), 0);
    EXPECT_EQ(pl::ProgressFill(100, 1, 3), 33);
    EXPECT_EQ(pl::ProgressFill(100, 10, 10), 100);
}
