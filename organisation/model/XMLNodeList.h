#pragma once

#include <cstddef>
#include <vector>

class XMLDirectory;
class XMLFavorite;
class XMLHistoryBase;

// The ordered list of nodes of a folder or of a document's top level, which
// holds one reference to each node. Names are compared byte for byte, the
// wanted name taken as at most 63 bytes; the first match wins.
class XMLNodeList
{
public:
    XMLNodeList() = default;
    ~XMLNodeList();
    XMLNodeList(const XMLNodeList&) = delete;
    XMLNodeList& operator=(const XMLNodeList&) = delete;

    bool HasName(const char* name) const;
    XMLHistoryBase* FindByName(const char* name) const;
    // New nodes, owned by the list, parent set; null for a null name.
    XMLDirectory* AddFolder(const char* name, int xmltype, XMLDirectory* parent, bool first);
    XMLFavorite* AddFavorite(const char* name, int xmltype, const char* id, int favtype, int chlnum,
                             XMLDirectory* parent);
    // 0 after releasing the first node of that name, -1 when there is none.
    int RemoveByName(const char* name);
    // 0 after releasing this very node, -1 when the list does not hold it.
    int Remove(XMLHistoryBase* node);
    void Clear();

    XMLHistoryBase* GetFirst();
    XMLHistoryBase* GetNext();
    const std::vector<XMLHistoryBase*>& Nodes() const { return m_nodes; }
    bool Contains(const XMLHistoryBase* node) const;

    // Takes this very node out without releasing it: 1, or -1 when the list
    // does not hold it. (Taken by name, a duplicate name from a file would
    // leave the node in two lists.)
    int Detach(XMLHistoryBase* node);
    // Appends, taking over the caller's reference.
    void Attach(XMLHistoryBase* node, XMLDirectory* parent);
    // After the first node bearing the target's name: 0, or -1 (not inserted).
    int InsertAfter(const XMLHistoryBase* target, XMLHistoryBase* node, XMLDirectory* parent);

private:
    std::ptrdiff_t IndexOf(const char* name) const;

    std::vector<XMLHistoryBase*> m_nodes;
    std::size_t m_cursor = 0;
};
