/*
 * Decides from rights and geometry alone which page opens and where the window goes. PageAllowed
 * is the common test behind both page choices, and the rectangle functions supply a default place
 * when none was saved.
 */
#include "playback/VideoImplementationRules.h"

namespace videoimp {

namespace {
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
}

GuardedWindow PageGuard(int page)
{
    constexpr GuardedWindow kGuards[kPageCount] = {GUARDED_PLAYBACK_PAGE, GUARDED_DOWNLOAD_PAGE,
                                                   GUARDED_LOCAL_FILES_PAGE, GUARDED_ALARM_SEARCH_PAGE};
    return page >= 0 && page < kPageCount ? kGuards[page] : GUARDED_WINDOW_COUNT;
}

bool PageAllowed(int page, bool allRights, const BYTE* rights)
{
    if (page < 0 || page >= kPageCount)
        return false;
    // With a null record every byte counts as not granted, so only the all-rights flag can help.
    return MayOpenWindow(PageGuard(page), allRights, [rights](int byte) { return rights && rights[byte] != 0; });
}

int FirstAllowedPage(bool allRights, const BYTE* rights)
{
    for (int page = 0; page < kPageCount; ++page) {
        if (PageAllowed(page, allRights, rights))
            return page;
    }
    return PAGE_NONE;
}

int PageOnShow(bool hiddenByButton, int shownPage, bool allRights, const BYTE* rights)
{
    // The page is kept only if it is still allowed, as rights may differ from when the window was
    // hidden.
    if (hiddenByButton && shownPage != PAGE_NONE && PageAllowed(shownPage, allRights, rights))
        return shownPage;
    if (hiddenByButton && allRights)
        return shownPage;
    return FirstAllowedPage(allRights, rights);
}

CRect WindowedRect(const CRect& screen)
{
    int left = screen.left + (screen.Width() - kWidth) / 2;
    int top = screen.top + (screen.Height() - kHeight) / 2;
    // Replaces the centred value when the screen is too small. On an 800-wide screen at 0, left
    // becomes -224 and the right edge lands on 800, so the right part stays visible.
    if (screen.Width() < kWidth)
        left = screen.left - (kWidth - screen.Width());
    if (screen.Height() < kHeight)
        top = screen.top - (kHeight - screen.Height());
    return CRect(left, top, left + kWidth, top + kHeight);
}

CRect RestoredRect(const CRect& saved, const CRect& screen)
{
    return saved.Width() > 0 ? saved : WindowedRect(screen);
}

} // namespace videoimp
