#pragma once

#include "core/context/OpenQuestionBoxes.h"

class IShellSession;

// The shell's ways out and in, shared by the quit box, the unlock dialog and
// the main frame. Interface thread.

// Change user: the pre-exit step, "AutoLogin" becomes "0", the restart flag
// is set and the exit message is sent to the main window, so the program
// starts again into the login. False (nothing done) while a question box is open.
bool ChangeUserAndRestart(IShellSession& session);
// Quit: the pre-exit step, "AutoLogin" becomes "1" and the exit message is
// posted to the main window. pending is set by the first accepted call; a
// call while it is set, or while a question box is open, does nothing.
bool QuitProgram(IShellSession& session, bool& pending);

// The quit command of the bar, the panel and the frame: the quit box, or
// while the screen is locked the unlock dialog (mode 0). One at a time.
void RunQuitCommand(IShellSession& session);
// The unlock dialog in mode 1; on success all rights are granted and applied.
// Returns the all-rights flag; nothing is shown when it is already set.
int EnterSuperUserMode(IShellSession& session);
// Clears the all-rights flag and applies the rights record again.
void LeaveSuperUserMode(IShellSession& session);
// Tells the bottom bar to apply the rights of the session again.
void ApplyUserRightsToBar();
