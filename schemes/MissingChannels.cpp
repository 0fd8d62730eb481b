/*
 * Builds the notice in one pass over a copy sorted by window: a change of window starts a line,
 * and two counters cut lists that grow too long.
 */
#include "schemes/MissingChannels.h"

#include "core/language/InitLanguage.h"

#include <algorithm>

namespace {

// Enough to name what is missing without a box taller than the screen.
constexpr int kMostWindowLines = 16;
constexpr int kMostIdsPerLine = 12;

} // namespace

CString MissingChannelsNotice(const CString& task, const std::vector<tagMissingChannel>& missing,
                              const CString& closing)
{
    std::vector<tagMissingChannel> byWindow = missing;
    // Stable, so the ids of one window keep the order in which they were passed in.
    std::stable_sort(byWindow.begin(), byWindow.end(),
                     [](const tagMissingChannel& a, const tagMissingChannel& b) { return a.window < b.window; });
    CString text = LangText(L"These channels of the task are not in the organization:") + L"\n" + task;
    int lines = 0;
    int idsOnLine = 0;
    // Windows count from 1, so 0 makes the first channel open a line.
    int lineWindow = 0;
    for (const tagMissingChannel& channel : byWindow) {
        if (channel.window != lineWindow) {
            // The 17th window puts "..." in place of its line and ends the list.
            if (++lines > kMostWindowLines) {
                text += L"\n...";
                break;
            }
            lineWindow = channel.window;
            idsOnLine = 0;
            CString heading;
            heading.Format(LangText(L"Window:%d"), channel.window);
            text += L"\n" + heading;
        }
        if (++idsOnLine > kMostIdsPerLine) {
            // The 13th id writes the dots once; later ids of that window are skipped silently.
            if (idsOnLine == kMostIdsPerLine + 1)
                text += L", ...";
            continue;
        }
        CString id;
        id.Format(idsOnLine == 1 ? L" %d" : L", %d", channel.channelId);
        text += id;
    }
    return text + L"\n" + closing;
}
