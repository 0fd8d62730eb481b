#pragma once

// The live view's VMS logins as the request door reaches them: the handle
// live for a VMS now, renewed by the live view's relogin timer after a drop.

#include <string>

class IVmsLoginTable
{
public:
    virtual ~IVmsLoginTable() = default;
    // The handle of the first logged-in entry of that address; 0 when none.
    virtual int HandleOf(const std::string& address) const = 0;
    // The address of the entry holding that handle; "" when none does.
    virtual std::string AddressOf(int handle) const = 0;
    // The entry holding that handle is marked logged out, so the next relogin
    // renews it; false when no entry holds it.
    virtual bool MarkLoggedOut(int handle) = 0;
};
