#pragma once

// Where the client keeps secrets (saved passwords): the desktop keyring (a
// Secret Service, reached through QtKeychain) when one runs. With none, the
// store says so and the caller keeps its own stored form. Tests install a
// store of their own for a scope.

#include <string>

namespace kavo {

class ISecretStore
{
public:
    virtual ~ISecretStore() = default;
    // True when secrets can be kept here.
    virtual bool Available() = 0;
    // False when there is no such secret (or no store).
    virtual bool Read(const std::string& key, std::string* secret) = 0;
    virtual bool Write(const std::string& key, const std::string& secret) = 0;
    // True when the secret is gone (also when there was none).
    virtual bool Remove(const std::string& key) = 0;
};

class CSecretStore
{
public:
    // Installs a store (null restores the desktop keyring); returns the
    // previous one. The store must outlive its installation.
    static ISecretStore* Install(ISecretStore* store);
    static ISecretStore& Current();
};

class CScopedSecretStore
{
public:
    explicit CScopedSecretStore(ISecretStore& store) : m_previous(CSecretStore::Install(&store)) {}
    ~CScopedSecretStore() { CSecretStore::Install(m_previous); }
    CScopedSecretStore(const CScopedSecretStore&) = delete;
    CScopedSecretStore& operator=(const CScopedSecretStore&) = delete;

private:
    ISecretStore* m_previous;
};

} // namespace kavo
