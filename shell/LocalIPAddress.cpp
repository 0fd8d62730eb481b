/*
 * Resolves the computer's own host name to an IPv4 address and gives an empty string when a step
 * fails.
 */
#include "shell/LocalIPAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

CString GetLocalIPAddress()
{
    char host[256] = {};
    // The last byte is held back so that a truncated name still ends in zero.
    if (gethostname(host, sizeof(host) - 1) != 0)
        return CString();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr)
        return CString();
    char text[INET_ADDRSTRLEN] = {};
    // The hints ask for AF_INET alone, which makes this cast valid.
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool ok = inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)) != nullptr;
    freeaddrinfo(found);
    return ok ? CString(text) : CString();
}
