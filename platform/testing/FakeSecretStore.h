#pragma once

// A keyring in memory for tests, switched on or off by its available flag.

#include "platform/win/SecretStore.h"

#include <map>
#include <string>

namespace kavo::test {

class CFakeSecretStore : public ISecretStore
{
public:
    bool Available() override
    {
        ++asked;
        return available;
    }
    bool Read(const std::string& key, std::string* secret) override
    {
        const auto it = secrets.find(key);
        if (!available || it == secrets.end())
            return false;
        *secret = it->second;
        return true;
    }
    bool Write(const std::string& key, const std::string& secret) override
    {
        if (!available || failWrites)
            return false;
        secrets[key] = secret;
        return true;
    }
    bool Remove(const std::string& key) override
    {
        if (!available)
            return false;
        secrets.erase(key);
        return true;
    }

    bool available = true;
    bool failWrites = false;
    int asked = 0; // times Available was called
    std::map<std::string, std::string> secrets;
};

} // namespace kavo::test
