#pragma once

// A window with a list of the users whose records the logged-in user may
// read: himself, and every user while all rights are granted. The log
// window, the local recordings page and the alarm search page each register
// in their window-table slot; the list is filled again whenever the
// all-rights state begins or ends.
class IUserListOwner
{
public:
    virtual ~IUserListOwner() = default;
    virtual void FillUserCombo() = 0;
};
