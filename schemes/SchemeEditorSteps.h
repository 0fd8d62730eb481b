#pragma once

// The steps the task and plan editors share after an edit: store the plan
// file, tell the device service, refresh the bottom bar's task and plan menus.

#include "platform/win/CString.h"

class CWnd;

// Saves the monitoring scheme through the application; false when it failed.
bool SaveSchemeFile();
// The operation-log request of a task or plan change.
void SendSchemeRequest(int code, const CString& name);
void RefreshBarTaskPlanMenus();

// The question an editor asks when it closes while editing, its buttons
// saying what they do: true for "Save and exit" (Yes), false for "Exit
// without saving" (No).
bool AskSaveBeforeExit(CWnd& editor);

// Holds a flag set for a scope: an editor's Del command, its question
// included, during which the runner's timer may fire.
class CFlagHold
{
public:
    explicit CFlagHold(int& flag) : m_flag(flag) { m_flag = 1; }
    ~CFlagHold() { m_flag = 0; }
    CFlagHold(const CFlagHold&) = delete;
    CFlagHold& operator=(const CFlagHold&) = delete;

private:
    int& m_flag;
};
