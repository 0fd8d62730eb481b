/*
 * Keeps the table of servers and moves each entry between logged out and logged in. AddServer
 * lists a server with handle 0, Relogin gives it a handle, and OnDisconnect, MarkLoggedOut and
 * TakeHandles set that handle back to 0, which makes the entry due for the next Relogin. The
 * lookups count a handle as valid only above 0, and they return copies, so a result can be out of
 * date once the lock is released.
 */
#include "tvwall/VmsLogins.h"

void CVmsLogins::AddServer(const std::string& address, uint16_t port)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Address and port together identify a server: one address with two ports makes two entries.
    for (const tagVmsLoginEntry& entry : m_entries)
        if (entry.address == address && entry.port == port)
            return;
    m_entries.push_back(tagVmsLoginEntry{address, port, 0, 0});
}

std::vector<tagVmsLoginEntry> CVmsLogins::Entries() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_entries;
}

std::vector<int> CVmsLogins::Relogin(const LoginFn& login)
{
    std::vector<tagVmsLoginEntry> pending;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (const tagVmsLoginEntry& entry : m_entries)
            if (entry.handle <= 0)
                pending.push_back(entry);
    }
    std::vector<int> handles;
    for (tagVmsLoginEntry& entry : pending) {
        int value = 0;
        const int handle = login(entry.address.c_str(), entry.port, &value);
        if (handle <= 0)
            continue;
        std::lock_guard<std::mutex> hold(m_lock);
        // The list may have changed during the login, so the entry is searched again by address
        // and port, and a handle already stored is not overwritten.
        for (tagVmsLoginEntry& stored : m_entries)
            if (stored.address == entry.address && stored.port == entry.port && stored.handle <= 0) {
                stored.handle = handle;
                stored.value = value;
                handles.push_back(handle);
                break;
            }
    }
    return handles;
}

bool CVmsLogins::OnDisconnect(const char* address, int port, int handle)
{
    if (!address)
        return false;
    std::lock_guard<std::mutex> hold(m_lock);
    // The cast brings a port that arrives as a negative number back into range: -5536 becomes
    // 60000.
    for (tagVmsLoginEntry& entry : m_entries)
        if (entry.address == address && entry.port == static_cast<uint16_t>(port) && entry.handle == handle) {
            entry.handle = 0;
            return true;
        }
    return false;
}

std::vector<int> CVmsLogins::TakeHandles()
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<int> handles;
    for (tagVmsLoginEntry& entry : m_entries)
        if (entry.handle > 0) {
            handles.push_back(entry.handle);
            entry.handle = 0;
        }
    return handles;
}

int CVmsLogins::HandleOf(const std::string& address) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    // The port is not compared, so the first logged-in entry of the address answers.
    for (const tagVmsLoginEntry& entry : m_entries)
        if (entry.address == address && entry.handle > 0)
            return entry.handle;
    return 0;
}

std::string CVmsLogins::AddressOf(int handle) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (const tagVmsLoginEntry& entry : m_entries)
        if (handle > 0 && entry.handle == handle)
            return entry.address;
    return std::string();
}

bool CVmsLogins::MarkLoggedOut(int handle)
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (tagVmsLoginEntry& entry : m_entries)
        if (handle > 0 && entry.handle == handle) {
            entry.handle = 0;
            return true;
        }
    return false;
}

std::vector<int> CVmsLogins::LiveHandles() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<int> handles;
    for (const tagVmsLoginEntry& entry : m_entries)
        if (entry.handle > 0)
            handles.push_back(entry.handle);
    return handles;
}
