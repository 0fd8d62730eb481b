/*
 * Decides which favourites and history nodes the current rights let appear, and finds or removes
 * nodes by that same rule. IsNodeShown asks IsEntryWithheld about an entry and calls itself for a
 * folder's children; RemoveShownNodes and FindShownByName build on it. Nothing is cached here, so
 * a change of rights counts from the next call.
 */
#include "organisation/favourites/WithheldEntry.h"

#include "organisation/favourites/XMLFavorite.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/model/XMLDirectory.h"
#include "platform/win/CodePage.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

bool IsEntryWithheld(COrganizationDirectory& directory, const XMLFavorite& entry)
{
    if (entry.favtype != FAV_DEVICE && entry.favtype != FAV_IPC && entry.favtype != FAV_CHANNEL)
        return false;
    const std::string id = FieldText(entry.id);
    if (!directory.FindDevice(id.c_str()))
        return false;
    // A channel needs both the right to its device, asked for with -1 in place of a channel
    // number, and the right to the channel itself.
    const bool seen = directory.MayUse(tagSourceRef{SourceRefKind::Device, id, -1, false}, SourceUse::See) &&
                      (entry.favtype != FAV_CHANNEL ||
                       directory.MayUse(tagSourceRef{SourceRefKind::Device, id, entry.chlnum, false}, SourceUse::See));
    return !seen;
}

bool IsNodeShown(COrganizationDirectory* directory, const XMLHistoryBase& node)
{
    if (const XMLFavorite* entry = AsEntry(&node))
        return !directory || !IsEntryWithheld(*directory, *entry);
    const XMLDirectory* folder = AsFolder(&node);
    if (!folder)
        return false;
    const std::vector<XMLHistoryBase*>& children = folder->children.Nodes();
    return children.empty() || std::any_of(children.begin(), children.end(), [directory](const XMLHistoryBase* child) {
               return IsNodeShown(directory, *child);
           });
}

bool RemoveShownNodes(COrganizationDirectory* directory, XMLDirectory& folder)
{
    // A copy, because RemoveNode changes the list being walked.
    const std::vector<XMLHistoryBase*> children = folder.children.Nodes();
    for (XMLHistoryBase* child : children) {
        XMLDirectory* sub = AsFolder(child);
        // A sub-folder goes once nothing withheld is left in it, even if it was empty from the
        // start.
        if (sub ? RemoveShownNodes(directory, *sub) : IsNodeShown(directory, *child))
            folder.RemoveNode(child);
    }
    return folder.children.Nodes().empty();
}

XMLHistoryBase* FindShownByName(COrganizationDirectory* directory, const std::vector<XMLHistoryBase*>& nodes,
                                const char* name)
{
    if (!name)
        return nullptr;
    // Compared as the file keeps a name.
    std::string_view wanted(name);
    // A stored name has at most 63 bytes, so without this cut a longer one would never match its
    // own entry.
    wanted = wanted.substr(0, kavo::CutLength(wanted, XMLHistoryBase::kNameBytes - 1));
    for (XMLHistoryBase* node : nodes) {
        if (wanted == node->name && IsNodeShown(directory, *node))
            return node;
    }
    return nullptr;
}
