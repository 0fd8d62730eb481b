#pragma once

#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "organisation/tree/MyTreeCtrl.h"
#include "platform/win/CString.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Shared steps of the tree filling (DeviceTreeFill*.cpp).

// Reuses the item where the next child belongs (after previous, else the
// parent's first child) or appends one; sets text, images and the node as
// item data. 0 when the control cannot insert.
HTREEITEM PlaceTreeItem(CMyTreeCtrl& tree, HTREEITEM parent, HTREEITEM previous, const CString& text,
                        int image, CFLXmlNode* node);
// Deletes every item after last under parent (all of them when last is 0).
void DeleteLeftoverItems(CMyTreeCtrl& tree, HTREEITEM parent, HTREEITEM last);

// The listed children of a collection with their names, in index order. The
// names are read in place: a department of 100,000 devices is listed at
// every refill.
template <class Node, class Map, class Listed, class Name>
std::vector<std::pair<std::string_view, CFLXmlNode*>> NamedListed(const Map& children, Listed listed, Name name)
{
    std::vector<std::pair<std::string_view, CFLXmlNode*>> named;
    named.reserve(children.size());
    for (const auto& [index, child] : children) {
        auto* node = dynamic_cast<Node*>(child);
        if (node && listed(*node))
            named.emplace_back(name(*node), node);
    }
    return named;
}

// Whether an iDms channel passes the alarm test and has any of its three rights.
bool IDmsChannelListed(const CFLiDms& unit, const CFLiDmsChannel& channel, int alarmOnly);
