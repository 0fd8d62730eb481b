#pragma once

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

// Which buttons of the settings panel the logged-in user may press.
struct tagConfigButtonRights
{
    bool localSetting = false;
    bool log = false;
    bool pages = false;
    bool licensedTo = false;
    bool modifyPassword = false;
    bool importExport = false;
};

// rights: the 28-byte rights record. The user name is compared exactly.
tagConfigButtonRights ConfigButtonRights(bool allRights, int userType, const CString& user, const BYTE* rights);

// Where a configuration page of its size opens: in full screen or over the
// maximised panel centred on the monitor the panel covers, its corner kept on
// it; else for 974 x 718 on the live-view panel's window.
POINT ConfigPagePosition(bool fullScreenOrMaximised, const RECT& monitor, const RECT& panel, SIZE page);

// Pages 4 (recording plans) and 5 (alarm recording plans) edit the plan files
// the recording service runs by.
inline bool IsRecordPlanPage(int page)
{
    return page == 4 || page == 5;
}
