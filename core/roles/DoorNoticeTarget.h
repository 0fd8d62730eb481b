#pragma once

// The live-view panel `CManageDlg`, slot 2, as the request door's notices
// reach it: what the door's work could not carry out, told after that work.

#include "platform/win/CString.h"

class IDoorNoticeTarget
{
public:
    virtual ~IDoorNoticeTarget() = default;
    // A line on the panel's message bar, in the user's language.
    virtual void ShowDoorNotice(const CString& text) = 0;
};
