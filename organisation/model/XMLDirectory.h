#pragma once

#include "organisation/favourites/XMLHistoryBase.h"
#include "organisation/model/XMLNodeList.h"

class XMLFavorite;

// A folder of the favourites or a day of the history. Its children are in
// display order, which is also the file's order; releasing the folder
// releases its whole subtree.
class XMLDirectory : public XMLHistoryBase
{
public:
    XMLDirectory(const char* text, int type);
    ~XMLDirectory() override;

    bool HasName(const char* text) const { return children.HasName(text); }
    XMLHistoryBase* FindByName(const char* text) const { return children.FindByName(text); }
    XMLDirectory* AddFolder(const char* text, int type) { return children.AddFolder(text, type, this, false); }
    XMLFavorite* AddFavorite(const char* text, int type, const char* idText, int kind, int channel)
    {
        return children.AddFavorite(text, type, idText, kind, channel, this);
    }
    int RemoveByName(const char* text) { return children.RemoveByName(text); }
    int RemoveNode(XMLHistoryBase* node) { return children.Remove(node); }
    XMLHistoryBase* GetFirst() { return children.GetFirst(); }
    XMLHistoryBase* GetNext() { return children.GetNext(); }
    int Detach(XMLHistoryBase* node) { return children.Detach(node); }
    void Attach(XMLHistoryBase* node) { children.Attach(node, this); }
    int InsertAfter(const XMLHistoryBase* target, XMLHistoryBase* node)
    {
        return children.InsertAfter(target, node, this);
    }
    void ReleaseChildren() { children.Clear(); }

    XMLNodeList children;
};

// The folder behind a node, null for an entry.
inline XMLDirectory* AsFolder(XMLHistoryBase* node)
{
    return dynamic_cast<XMLDirectory*>(node);
}

inline const XMLDirectory* AsFolder(const XMLHistoryBase* node)
{
    return dynamic_cast<const XMLDirectory*>(node);
}
