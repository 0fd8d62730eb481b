/*
 * Turns the download queue and the page's choices into the figures and words the page shows. The
 * pending total runs from the queue entries through a kilobyte sum to a scaled size text, while
 * the other functions are lookups with a fallback for values out of range. Nothing is kept between
 * calls.
 */
#include "playback/VideoDownloadRules.h"

#include "core/language/InitLanguage.h"

#include <algorithm>

namespace download_rules {

int64_t PendingKilobytes(const DownloadJobSlot& slot)
{
    int64_t total = 0;
    for (const DownloadQueueEntry& e : slot.entries) {
        // An entry with a length of zero or less adds nothing, so it cannot pull the total down.
        if (e.state == DOWNLOAD_WAITING || e.state == DOWNLOAD_RUNNING)
            total += e.info.fileLength > 0 ? e.info.fileLength : 0;
    }
    return total;
}

CString PendingSizeText(int64_t kilobytes)
{
    CString text;
    const double kb = static_cast<double>(kilobytes);
    // Each range ends one below the next unit: 1536 gives "1.500MB" and 1048575 still reads as MB.
    // Zero, negative values and 1073741824 or more match no branch and leave the text empty.
    if (kilobytes >= 1 && kilobytes <= 1023)
        text.Format(L"%0.3fKB", kb);
    else if (kilobytes >= 1024 && kilobytes <= 1048575)
        text.Format(L"%0.3fMB", kb / 1024.0);
    else if (kilobytes >= 1048576 && kilobytes <= 1073741823)
        text.Format(L"%0.3fGB", kb / 1048576.0);
    return text;
}

CString PendingTotalText(const DownloadJobSlot& slot)
{
    const auto state = [&slot](int wanted) {
        return std::any_of(slot.entries.begin(), slot.entries.end(),
                           [wanted](const DownloadQueueEntry& e) { return e.state == wanted; });
    };
    // Every download asked for has landed: the box says so, not a bare
    // "Unfinished:" that reads as if one had not.
    if (state(DOWNLOAD_FINISHED) && !state(DOWNLOAD_WAITING) && !state(DOWNLOAD_RUNNING))
        return LangText(L"Finish");
    return LangText(L"Not Finish num:") + CString(L"  ") + PendingSizeText(PendingKilobytes(slot));
}

const wchar_t* TypeText(int recordType)
{
    static const wchar_t* const kTexts[] = {L"All", L"Alarm", L"Motion", L"Manual",
                                            L"Card", L"normal", L"Lose", L"Cover"};
    // Type codes start at 1 and the table at 0, so code 3 reads entry 2, "Motion".
    return recordType >= 1 && recordType <= 8 ? kTexts[recordType - 1] : L"normal";
}

const wchar_t* StatusText(int state)
{
    switch (state) {
    case DOWNLOAD_WAITING: return L"In list";
    case DOWNLOAD_RUNNING: return L"In download";
    case DOWNLOAD_FINISHED: return L"Finish";
    default: return L"";
    }
}

int SourceCodeOfChoice(int index)
{
    switch (index) {
    case 0: return 2;
    case 1: return 3;
    default: return -1;
    }
}

int TypeCodeOfChoice(int index)
{
    static const int kCodes[] = {1, 2, 3, 6};
    // The codes have a gap: index 3 gives 6, not 4.
    return index >= 0 && index < 4 ? kCodes[index] : -1;
}

} // namespace download_rules
