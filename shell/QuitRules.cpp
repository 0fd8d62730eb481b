/*
 * Works out which quit box buttons to show and enable, and whether the unlock dialog may quit,
 * from plain values without touching a window or the session.
 */
#include "shell/QuitRules.h"

tagQuitButtons QuitButtonStates(int allRights, int userType, const tagUserRights& rights)
{
    tagQuitButtons buttons;
    if (allRights) {
        buttons.showLeaveSuper = true;
        buttons.enableLeaveSuper = userType != 0;
        buttons.enableChange = true;
        buttons.enableQuit = true;
        return buttons;
    }
    buttons.showEnterSuper = true;
    // Only a byte of exactly 1 grants the right; another nonzero value does not.
    buttons.enableChange = rights.bytes[RIGHT_USER] == 1;
    buttons.enableQuit = rights.bytes[RIGHT_EXIT] == 1;
    return buttons;
}

bool MayQuitFromUnlock(int allRights, const tagUserRights& rights, int openQuestionBoxes)
{
    if (openQuestionBoxes != 0)
        return false;
    return allRights != 0 || rights.bytes[RIGHT_EXIT] == 1;
}
