#pragma once

#include "platform/marlet/PaneGrid.h"

// Method 40 (handle, action, image, show) on the pane of that handle.
//
//   action 1, show 1 / 0   show / hide state icon `image` (0 play, 1/3/4 alarm kinds, 5 recording)
//   action 1, image 6, show 2
//                          mark the pane as a window of the running task; its task index (method 49)
//                          becomes the pane's index at this moment and stays with the pane when panes
//                          are exchanged, so method 48 answers 2 until the mark is released
//   action 5, image 6, show 2
//                          release the task mark (method 48 answers 0 again, method 49 -1)
//   action 2               window closed or its stream stopped: every state icon goes; a task mark stays
//   action 0 / 3           an alarm of kind `image` on the pane's channel (show carries the pane's mode):
//                          the alarm icon; the recording icon shown with 3 and taken away with 0
//                          (kind 5 is the recording's own change: only the recording icon follows)
//   action 4 / 6           voice talk started / stopped: show / hide icon `image` (7, or 8 when recorded)
//
// Other actions and images outside 0..31 change nothing. Returns true when the pane changed.
bool ApplyStateIcon(tagPaneState& pane, int paneIndex, int action, int image, int show);

constexpr bool HasIcon(const tagPaneState& pane, int image)
{
    return image >= 0 && image <= kIconLast && (pane.icons & (1u << image)) != 0;
}
