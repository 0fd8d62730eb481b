/*
 * Computes the picker's positions by arithmetic alone, without touching a window. A running y
 * moves down from the tasks past the plans and the limit note to the OK button, and a section
 * without boxes adds no height.
 */
#include "schemes/SelectTaskLayout.h"

#include <algorithm>

namespace {

constexpr int kPerRow = 5;
// The whole step but a small gap: a box of 100 cut names such as "Day and
// Night" in this platform's fonts, wider than the ones the boxes were laid for.
constexpr int kBoxWidth = 113;
constexpr int kBoxHeight = 15;
constexpr int kColumnStep = 115;
constexpr int kRowStep = 30;
constexpr int kNoteHeight = 15;

// Index 7 with top 40 lands in column 2 of row 1: left 25 + 115 * 2 = 255, top 40 + 30 = 70.
CRect BoxAt(int index, int top)
{
    const int left = 25 + kColumnStep * (index % kPerRow);
    const int boxTop = top + kRowStep * (index / kPerRow);
    return CRect(left, boxTop, left + kBoxWidth, boxTop + kBoxHeight);
}

} // namespace

tagSelectTaskLayout SelectTaskLayout(int tasks, int plans, int labelHeight1, int labelHeight2, CSize okSize)
{
    tagSelectTaskLayout layout;
    const int taskBoxes = std::clamp(tasks, 0, kSelectTaskMaxBoxes);
    const int planBoxes = std::clamp(plans, 0, kSelectTaskMaxBoxes);
    layout.tasksLabel = CPoint(10, 10);
    layout.tasksLabelShown = taskBoxes > 0;
    for (int i = 0; i < taskBoxes; ++i)
        layout.taskBoxes.push_back(BoxAt(i, labelHeight1 + 25));
    // Six tasks under a heading 12 high start at 37; the second row ends at 82, so the plans'
    // heading goes to y = 97.
    int y = taskBoxes > 0 ? layout.taskBoxes.back().bottom + 15 : 10;

    layout.plansLabel = CPoint(10, y);
    layout.plansLabelShown = planBoxes > 0;
    y += labelHeight2;
    if (planBoxes == 0) {
        y -= labelHeight2;
    } else {
        for (int i = 0; i < planBoxes; ++i)
            layout.planBoxes.push_back(BoxAt(i, y + 15));
        y = layout.planBoxes.back().bottom + 15;
    }
    if (tasks > kSelectTaskMaxBoxes || plans > kSelectTaskMaxBoxes) {
        layout.limitNoteShown = true;
        layout.limitNote = CRect(25, y, kSelectTaskWidth - 25, y + kNoteHeight);
        y += kNoteHeight + 10;
    }
    layout.okButton = CPoint((kSelectTaskWidth - okSize.cx) / 2, y);
    layout.dialog = CSize(kSelectTaskWidth, y + okSize.cx + 20);
    return layout;
}
