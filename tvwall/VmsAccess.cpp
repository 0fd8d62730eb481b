/*
 * Answers whether the user may watch a tour row, use a VMS or use one of its screens, by finding
 * the object in the organisation directory and asking CSourceAccess about it. FindOwnVms is the
 * common base: the screen check and the sending of a tour both start from the server it returns.
 * Whatever cannot be found counts as not permitted.
 */
#include "tvwall/VmsAccess.h"

#include "core/context/CommonData.h"
#include "core/context/RequestDoor.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "organisation/model/TreeNodes.h"
#include "platform/tolbex/Tolbex.h"

#include <cstdlib>
#include <string>

bool MayWatchTourEntry(COrganizationDirectory& directory, const tagVmsLinkChannel& entry)
{
    CFLDevice* device = directory.FindDevice(std::to_string(entry.deviceId).c_str());
    // A row names the channel by its number from 1.
    return device != nullptr && CSourceAccess::LiveStream(*device, entry.channel - 1);
}

const CFLServer* FindOwnVms(COrganizationDirectory& directory, const char* ip, int port)
{
    if (ip == nullptr || *ip == '\0')
        return nullptr;
    int count = 0;
    CFLServer* const* table = directory.GetServerTable(&count);
    // Goes through the whole table rather than the first count entries, since empty slots may lie
    // between servers.
    for (int slot = 0; slot < COrganizationDirectory::kServerSlots; ++slot) {
        const CFLServer* server = table[slot];
        // The address is compared as text, so another spelling of the same host does not match.
        if (server == nullptr || FieldText(server->serverType) != "VMS" || FieldText(server->auxText1) != ip)
            continue;
        // A server at the right address that fails the port or the right does not end the search;
        // a later slot may still match. Port -1 skips the port test.
        if ((port < 0 || std::atoi(server->auxText2) == port) && CSourceAccess::Server(*server, SourceUse::Control))
            return server;
    }
    return nullptr;
}

bool IsOwnVms(COrganizationDirectory& directory, const char* ip, int port)
{
    return FindOwnVms(directory, ip, port) != nullptr;
}

bool MayUseVmsScreen(COrganizationDirectory& directory, const char* ip, int port, int screen)
{
    const CFLServer* server = FindOwnVms(directory, ip, port);
    // The platform counts a server's outputs from 0.
    return server != nullptr && screen >= 1 && CSourceAccess::ServerChannel(*server, screen - 1);
}

tagTourAccess DirectoryTourAccess()
{
    // The functions capture nothing and fetch the directory when called, so they can be kept
    // without holding a pointer to a directory that has since gone.
    tagTourAccess access;
    access.mayWatch = [](const tagVmsLinkChannel& entry) {
        COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
        return directory != nullptr && MayWatchTourEntry(*directory, entry);
    };
    access.mayUseVms = [](const char* ip, int port) {
        COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
        return directory != nullptr && IsOwnVms(*directory, ip, port);
    };
    access.mayUseScreen = [](const char* ip, int port, int screen) {
        COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
        return directory != nullptr && MayUseVmsScreen(*directory, ip, port, screen);
    };
    return access;
}

int SendOwnTour(const char* ip, int port, int handle, const char* path)
{
    CCommonData* context = CCommonData::PeekInstance();
    COrganizationDirectory* directory = GetOrgDirectory(context);
    const CFLServer* server = directory ? FindOwnVms(*directory, ip, port) : nullptr;
    // No directory, an unknown address and a missing right all end in the same code, before
    // anything reaches the door.
    if (server == nullptr)
        return TOLBEX_E_NO_RIGHT;
    // The door gets the server's id from the directory, not the address the caller gave. The
    // temporary text lives until the call returns.
    return context->GetRequestDoor().VmsSendTour(FieldText(server->serverId).c_str(), handle, path);
}
