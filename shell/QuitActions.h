#pragma once

// The shell's ways out and in, shared by the quit box, the unlock dialog and
// the main frame. All run on the interface thread and work on theApp.

#include "platform/win/CString.h"

// The program folder, ending with its separator.
CString ProgramFolder();

// Raised by a window while it holds a yes/no question box open; Change and
// Quit do nothing while it is not 0.
extern int g_nOpenQuestionBoxes;

// Change user: the live view's state is saved, "AutoLogin" becomes "0" and
// the program ends to start again into the login. False (nothing done)
// while a question box is open.
bool ChangeUserAndRestart();
// Quit: the live view's state is saved, "AutoLogin" becomes "1" and the exit
// message is posted to the main window. pending is set by the first accepted
// call; a call while it is set, or while a question box is open, does nothing.
bool QuitProgram(bool& pending);

// The quit command of the bar, the panel and the frame: the quit box, or
// while the screen is locked the unlock dialog (mode 0).
void RunQuitCommand();
// The unlock dialog in mode 1; on success all rights are granted and applied.
// Returns the all-rights flag; nothing is shown when it is already set.
int EnterSuperUserMode();
// Clears the all-rights flag and applies the rights record again.
void LeaveSuperUserMode();
// Tells the bottom bar to apply the rights of the application object again.
void ApplyUserRightsToBar();
