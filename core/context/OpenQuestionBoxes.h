#pragma once

// Raised by a window while it holds a yes/no question box open (the alarm
// editors' save questions among them); the shell's Change and Quit do
// nothing while it is not 0. Interface thread.
extern int g_nOpenQuestionBoxes;
