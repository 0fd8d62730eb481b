#pragma once

#include "platform/win/WinTypes.h"

#include <optional>

// States of the software update dialog.
enum SoftUpdataState : int
{
    UPDATA_CANCELLED = 1,
    UPDATA_DOWNLOADING = 2,
    UPDATA_FAILED = 3,
    UPDATA_DOWNLOADED = 4,
    UPDATA_NOTHING = 5
};

// The device service's result of an update that had nothing to fetch.
inline constexpr int kUpdataNothingToUpdate = static_cast<int>(0x81000018u);

// What a result (event 410) changes: the new state, the button's and the
// log line's English keys; null keeps the button text or adds no line.
struct tagUpdataStep
{
    int state;
    LPCTSTR buttonKey;
    LPCTSTR logKey;
};

tagUpdataStep UpdataStepForResult(int state, int result, int subCode);

// The start could not be sent (no device service, or the request refused):
// the dialog shows the failure and offers a new try instead of waiting.
tagUpdataStep UpdataStepForRefusedStart();

// The progress bar's position for done of total (truncated percent); none
// without a total.
std::optional<int> UpdataProgress(int done, int total);
