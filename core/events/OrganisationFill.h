#pragma once

// A new organisation the module fills beside the one in use, on a thread of
// its own, so that the interface never waits for it.
class IOrganisationFill
{
public:
    virtual ~IOrganisationFill() = default;
    // Any thread: whether the module has ended its fill.
    virtual bool Ended() const = 0;
    // Interface thread: waits for the fill's end, then puts the new
    // organisation in place of the old one as the directory's Reload does and
    // answers as it does: the first department's index, -1 for none, or
    // kOrganisationFillFailed with the last organisation kept. Once only.
    virtual int Adopt() = 0;
};
