/*
 * Turns icon calls into changes of a pane's icon bits or its task index, which are kept apart. The
 * result tells whether anything really changed, so repeating a call returns false.
 */
#include "platform/marlet/StateIcons.h"

namespace {

constexpr int kTaskMarkShow = 2;

bool SetIcon(tagPaneState& pane, int image, bool on)
{
    // Also keeps the shift within the 32 bits of the mask.
    if (image < 0 || image > kIconLast)
        return false;
    const uint32_t before = pane.icons;
    if (on)
        pane.icons |= 1u << image;
    else
        pane.icons &= ~(1u << image);
    return pane.icons != before;
}

}  // namespace

bool ApplyStateIcon(tagPaneState& pane, int paneIndex, int action, int image, int show)
{
    switch (action)
    {
    case 1:
        if (image == kIconTask && show == kTaskMarkShow)
        {
            // Marking again after an exchange takes the new position: a mark of 3 now at pane 7
            // becomes 7.
            const bool changed = pane.taskIndex != paneIndex;
            pane.taskIndex = paneIndex;
            return changed;
        }
        return SetIcon(pane, image, show != 0);
    case 5:
        if (image == kIconTask && show == kTaskMarkShow && pane.taskIndex >= 0)
        {
            pane.taskIndex = -1;
            return true;
        }
        return false;
    case 2:
    {
        const bool changed = pane.icons != 0;
        pane.icons = 0;
        return changed;
    }
    case 0:
    case 3:
    {
        // The action says whether the channel is recorded now, so a stopped
        // recording takes its icon away; kind 5 is that recording itself.
        bool changed = image > 0 && image != kIconRecord && SetIcon(pane, image, true);
        // SetIcon stands left of the || so that it runs even when the alarm icon changed. Image 3
        // with action 3 sets bits 3 and 5, 0x28.
        changed = SetIcon(pane, kIconRecord, action == 3) || changed;
        return changed;
    }
    case 4:
        return SetIcon(pane, image, true);
    case 6:
        return SetIcon(pane, image, false);
    default:
        return false;
    }
}
