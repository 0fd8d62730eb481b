#pragma once

// The VMS login entries: server address, port, the login's value and handle
// (above 0 while logged in). The list is shared with the VMS client's
// disconnect callback, which comes on the client's own thread, so every
// access holds the list's lock, and the lock is never held across a login:
// a relogin copies the entries, logs in outside the lock and stores the
// results under it.

#include "core/roles/VmsLoginTable.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct tagVmsLoginEntry
{
    std::string address;
    uint16_t port = 0;
    int value = 0;
    int handle = 0;
};

class CVmsLogins : public IVmsLoginTable
{
public:
    // Logs in to address and port; the handle (negative on failure) and the
    // login's value.
    using LoginFn = std::function<int(const char* address, int port, int* value)>;

    // Adds an entry for a server not listed yet (its handle 0).
    void AddServer(const std::string& address, uint16_t port);
    std::vector<tagVmsLoginEntry> Entries() const;
    // Logs in every entry without a valid handle; the handles of the new logins.
    std::vector<int> Relogin(const LoginFn& login);
    // The disconnect callback: the first entry with that address, port and
    // handle loses its handle, so the next relogin renews it. Any thread.
    bool OnDisconnect(const char* address, int port, int handle);
    // Every valid handle, each entry left without one (for logging out).
    std::vector<int> TakeHandles();
    int HandleOf(const std::string& address) const override;
    std::string AddressOf(int handle) const override;
    bool MarkLoggedOut(int handle) override;
    // The valid handles, the entries keeping them.
    std::vector<int> LiveHandles() const;

private:
    mutable std::mutex m_lock;
    std::vector<tagVmsLoginEntry> m_entries;
};
