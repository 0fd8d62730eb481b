#pragma once

// Where the import picker puts its check boxes, headings and OK button for a
// number of tasks and plans, in pixels: five boxes a row, the plans below the
// tasks, the dialog 598 wide.

#include "platform/win/Geometry.h"

#include <vector>

// The ids of task and plan boxes meet after this many: only the first ones
// of each get a box.
constexpr int kSelectTaskMaxBoxes = 96;
constexpr int kSelectTaskWidth = 598;

struct tagSelectTaskLayout
{
    std::vector<CRect> taskBoxes;
    std::vector<CRect> planBoxes;
    bool tasksLabelShown = false;
    CPoint tasksLabel;
    bool plansLabelShown = false;
    CPoint plansLabel;
    // The line that says boxes were left out, when they were.
    bool limitNoteShown = false;
    CRect limitNote;
    CPoint okButton;
    CSize dialog;
};

// labelHeight1, labelHeight2: the headings' heights; okSize: the button's.
// The dialog's height adds the button's width, not its height, as the picker
// always has.
tagSelectTaskLayout SelectTaskLayout(int tasks, int plans, int labelHeight1, int labelHeight2, CSize okSize);
