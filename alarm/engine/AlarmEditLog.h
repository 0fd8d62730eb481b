#pragma once

// The operation log entry the task and plan editors send on a save.

#include <string>

struct tagEditLogCodes
{
    int created;
    int modified;
    int deleted;
};

// The code for `editMode` (new, modify or delete) with `name`: a delete goes
// out as a logic command, the others are posted to the log service. Nothing
// in view mode or without the shared context.
void SendAlarmEditLog(int editMode, const tagEditLogCodes& codes, const std::wstring& name);
