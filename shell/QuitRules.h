#pragma once

#include "shell/UserRights.h"

// Bytes of the rights record that the quit box and the unlock dialog test.
enum QuitRight : int
{
    RIGHT_USER = 25,
    RIGHT_EXIT = 26,
};

// What the quit box shows and enables for the rights state of the login.
struct tagQuitButtons
{
    bool showEnterSuper = false;
    bool showLeaveSuper = false;
    bool enableLeaveSuper = false;
    bool enableChange = false;
    bool enableQuit = false;
};

// With the all-rights flag: leave-super shown (disabled for user type 0),
// Change and Quit enabled. Without it: enter-super shown, Change by byte 25,
// Quit by byte 26.
tagQuitButtons QuitButtonStates(int allRights, int userType, const tagUserRights& rights);

// Whether the program may end on the unlock dialog's quit command: only
// with the "Exit" right or all rights, and never while a question box is open.
bool MayQuitFromUnlock(int allRights, const tagUserRights& rights, int openQuestionBoxes);
