/*
 * Keeps an ordered list of reference-counted nodes, with lookup by name, adding, removing and a
 * cursor walk. Lookups by name go through IndexOf, and removal goes through Detach, which finds
 * the node by pointer, before the reference is released. GetFirst and GetNext share one cursor, so
 * two walks over the same list would disturb each other.
 */
#include "organisation/model/XMLNodeList.h"

#include "organisation/favourites/XMLFavorite.h"
#include "organisation/model/XMLDirectory.h"
#include "platform/win/CodePage.h"

#include <algorithm>
#include <cstring>
#include <string_view>

XMLNodeList::~XMLNodeList()
{
    Clear();
}

std::ptrdiff_t XMLNodeList::IndexOf(const char* name) const
{
    if (!name)
        return -1;
    std::string_view wanted(name);
    // A longer name is cut to the room a node has for its name; uncut, it could not match the node
    // made from it.
    wanted = wanted.substr(0, kavo::CutLength(wanted, XMLHistoryBase::kNameBytes - 1));
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        if (wanted == m_nodes[i]->name)
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

bool XMLNodeList::HasName(const char* name) const
{
    return IndexOf(name) >= 0;
}

XMLHistoryBase* XMLNodeList::FindByName(const char* name) const
{
    const std::ptrdiff_t index = IndexOf(name);
    return index < 0 ? nullptr : m_nodes[static_cast<std::size_t>(index)];
}

XMLDirectory* XMLNodeList::AddFolder(const char* name, int xmltype, XMLDirectory* parent, bool first)
{
    if (!name)
        return nullptr;
    auto* folder = new XMLDirectory(name, xmltype);
    folder->parent = parent;
    if (first)
        m_nodes.insert(m_nodes.begin(), folder);
    else
        m_nodes.push_back(folder);
    return folder;
}

XMLFavorite* XMLNodeList::AddFavorite(const char* name, int xmltype, const char* id, int favtype, int chlnum,
                                      XMLDirectory* parent)
{
    if (!name)
        return nullptr;
    auto* entry = new XMLFavorite(name, xmltype, id, favtype, chlnum);
    entry->parent = parent;
    m_nodes.push_back(entry);
    return entry;
}

int XMLNodeList::RemoveByName(const char* name)
{
    const std::ptrdiff_t index = IndexOf(name);
    if (index < 0)
        return -1;
    return Remove(m_nodes[static_cast<std::size_t>(index)]);
}

int XMLNodeList::Remove(XMLHistoryBase* node)
{
    if (Detach(node) < 0)
        return -1;
    // Released after it has left the list, so the list does not keep a pointer to a node that this
    // call may destroy.
    node->Release();
    return 0;
}

void XMLNodeList::Clear()
{
    std::vector<XMLHistoryBase*> nodes;
    // The list is emptied before the first Release, so code reached from a node's destruction
    // finds no half-released entries here.
    nodes.swap(m_nodes);
    m_cursor = 0;
    for (XMLHistoryBase* node : nodes)
        node->Release();
}

XMLHistoryBase* XMLNodeList::GetFirst()
{
    m_cursor = 0;
    return m_nodes.empty() ? nullptr : m_nodes.front();
}

XMLHistoryBase* XMLNodeList::GetNext()
{
    if (m_cursor + 1 >= m_nodes.size()) {
        // Parked past the last node, so a repeated call returns null again.
        m_cursor = m_nodes.size();
        return nullptr;
    }
    return m_nodes[++m_cursor];
}

bool XMLNodeList::Contains(const XMLHistoryBase* node) const
{
    return std::find(m_nodes.begin(), m_nodes.end(), node) != m_nodes.end();
}

int XMLNodeList::Detach(XMLHistoryBase* node)
{
    const auto found = std::find(m_nodes.begin(), m_nodes.end(), node);
    if (found == m_nodes.end())
        return -1;
    const auto index = static_cast<std::size_t>(found - m_nodes.begin());
    m_nodes.erase(found);
    // Keeps a running walk in step: with the cursor at 2, removing node 2 sets it to 1, and
    // GetNext then returns the node that moved into place 2.
    if (index <= m_cursor && m_cursor > 0)
        --m_cursor;
    return 1;
}

void XMLNodeList::Attach(XMLHistoryBase* node, XMLDirectory* parent)
{
    if (!node)
        return;
    node->parent = parent;
    m_nodes.push_back(node);
}

int XMLNodeList::InsertAfter(const XMLHistoryBase* target, XMLHistoryBase* node, XMLDirectory* parent)
{
    if (!target || !node)
        return -1;
    const std::ptrdiff_t index = IndexOf(target->name);
    if (index < 0)
        return -1;
    // Reached once the place is known: on -1 the node's parent is unchanged and the caller still
    // holds its reference.
    node->parent = parent;
    m_nodes.insert(m_nodes.begin() + index + 1, node);
    return 0;
}
