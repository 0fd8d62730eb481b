/*
 * Pins the wording and totals shown for pending video downloads by calling the download_rules
 * functions directly, with no window and no fixture. The queue tests build a DownloadJobSlot from
 * entries that carry just a state and a file length in KB, then read back the sum or the text made
 * from it. The other tests cover size formatting and the lookups from choice to code and from code
 * to text, out-of-range input included. Expected texts are literals, so a change in spacing,
 * capitals or decimals fails here.
 */
#include "playback/VideoDownloadRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The unit steps up at 1024 KB and at 1048576 KB, with three decimals: 1536 / 1024 gives 1.500MB.
// Rounding comes after the unit is chosen, so 1073741823 KB stays in GB and prints as 1024.000GB,
// while one KB more gives an empty text, as 0 does.
TEST(VideoDownloadRulesTest, PendingSizeTextsUseFloatingPoint)
{
    const std::pair<int64_t, const wchar_t*> cases[] = {
        {0, L""},
        {1, L"1.000KB"},
        {1023, L"1023.000KB"},
        {1024, L"1.000MB"},
        {2048, L"2.000MB"},
        {1536, L"1.500MB"},
        {1048575, L"1023.999MB"},
        {1048576, L"1.000GB"},
        {1073741823, L"1024.000GB"},
        {1073741824, L""},
    };
    for (const auto& [kb, text] : cases)
        EXPECT_EQ(std::wstring(download_rules::PendingSizeText(kb).GetString()), text) << kb;
}

// Of the four entries of 1024 KB, the idle and the finished one are left out, which leaves 2 x
// 1024 = 2048.
TEST(VideoDownloadRulesTest, PendingCountsWaitingAndDownloadingEntriesOnly)
{
    DownloadJobSlot slot;
    const int states[] = {DOWNLOAD_IDLE, DOWNLOAD_WAITING, DOWNLOAD_RUNNING, DOWNLOAD_FINISHED};
    for (int state : states) {
        DownloadQueueEntry e;
        e.state = state;
        e.info.fileLength = 1024;
        slot.entries.push_back(e);
    }
    EXPECT_EQ(download_rules::PendingKilobytes(slot), 2048);
}

// File lengths come in KB: the box sums the waiting and downloading ones
// beside a finished one; with only the finished one it says so.
TEST(VideoDownloadRulesTest, PendingTotalReadsFileLengthsInKilobytes)
{
    // The negative length in the last row adds nothing: -5 and 100 give 100.000KB, not 95.000KB.
    // For the fraction, 2880 + 2880 = 5760 KB and 5760 / 1024 = 5.625.
    const struct
    {
        std::vector<int32_t> waitingKb;
        const wchar_t* text;
    } cases[] = {
        {{}, L"Finish"},
        {{512}, L"Not Finish num:  512.000KB"},
        {{1024, 1024}, L"Not Finish num:  2.000MB"},
        {{2880, 2880}, L"Not Finish num:  5.625MB"},
        {{1048576, 524288}, L"Not Finish num:  1.500GB"},
        {{-5, 100}, L"Not Finish num:  100.000KB"},
    };
    for (const auto& c : cases) {
        DownloadJobSlot slot;
        for (int32_t kb : c.waitingKb) {
            DownloadQueueEntry e;
            e.state = DOWNLOAD_WAITING;
            e.info.fileLength = kb;
            slot.entries.push_back(e);
        }
        // This entry joins every row, so a sum that took finished lengths in would be 4096 KB too
        // high throughout.
        DownloadQueueEntry finished;
        finished.state = DOWNLOAD_FINISHED;
        finished.info.fileLength = 4096;
        slot.entries.push_back(finished);
        EXPECT_EQ(std::wstring(download_rules::PendingTotalText(slot).GetString()), c.text);
    }
}

// Nothing asked for yet, or rows chosen and stopped: the label alone; a
// finished download beside rows never asked for: finished.
TEST(VideoDownloadRulesTest, PendingTotalSaysFinishedOnlyOnceADownloadLandedAndNoneWaits)
{
    // The label ends in two spaces, which stay when no size follows.
    const struct
    {
        std::vector<int> states;
        const wchar_t* text;
    } cases[] = {
        {{}, L"Not Finish num:  "},
        {{DOWNLOAD_IDLE, DOWNLOAD_IDLE}, L"Not Finish num:  "},
        {{DOWNLOAD_IDLE, DOWNLOAD_FINISHED}, L"Finish"},
        {{DOWNLOAD_FINISHED, DOWNLOAD_RUNNING}, L"Not Finish num:  1.000KB"},
        {{DOWNLOAD_WAITING, DOWNLOAD_FINISHED}, L"Not Finish num:  1.000KB"},
    };
    for (const auto& c : cases) {
        DownloadJobSlot slot;
        for (int state : c.states) {
            DownloadQueueEntry e;
            e.state = state;
            // One KB rather than none: a zero total formats as an empty text, which would hide the
            // difference between a pending entry and the bare label.
            e.info.fileLength = 1;
            slot.entries.push_back(e);
        }
        EXPECT_EQ(std::wstring(download_rules::PendingTotalText(slot).GetString()), c.text) << c.states.size();
    }
}

// An index outside the choices gives -1, for the source below the list and for the type past its
// end.
TEST(VideoDownloadRulesTest, ChoicesAndColumnTexts)
{
    EXPECT_EQ(download_rules::SourceCodeOfChoice(0), 2);
    EXPECT_EQ(download_rules::SourceCodeOfChoice(1), 3);
    EXPECT_EQ(download_rules::SourceCodeOfChoice(-1), -1);
    EXPECT_EQ(download_rules::TypeCodeOfChoice(3), 6);
    EXPECT_EQ(download_rules::TypeCodeOfChoice(4), -1);
    EXPECT_EQ(std::wstring(download_rules::TypeText(3)), L"Motion");
    EXPECT_EQ(std::wstring(download_rules::TypeText(9)), L"normal");
    EXPECT_EQ(std::wstring(download_rules::StatusText(DOWNLOAD_FINISHED)), L"Finish");
    EXPECT_EQ(std::wstring(download_rules::StatusText(DOWNLOAD_IDLE)), L"");
}

// Codes 0 and 9 lie just outside the known range 1 to 8 and fall back to the text of code 6.
TEST(VideoDownloadRulesTest, TypeColumnTextsByRecordTypeByte)
{
    const struct
    {
        int type;
        const wchar_t* text;
    } cases[] = {{1, L"All"},    {2, L"Alarm"}, {3, L"Motion"}, {4, L"Manual"}, {5, L"Card"},
                 {6, L"normal"}, {7, L"Lose"},  {8, L"Cover"},  {0, L"normal"}, {9, L"normal"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(download_rules::TypeText(c.type)), c.text) << c.type;
}

} // namespace
