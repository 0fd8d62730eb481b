#pragma once

#include "organisation/favourites/XMLFavorite.h"
#include "organisation/model/XMLDirectory.h"
#include "organisation/model/XMLNodeList.h"

class TiXmlElement;
class TiXmlDocument;

// Results of reading and writing.
enum XMLHistoryResult : int
{
    XMLHISTORY_OK = 0,
    XMLHISTORY_INVALID_PARAM = -101,
    XMLHISTORY_FILE_FAILED = -102,
    XMLHISTORY_NO_ROOT = -201,
    XMLHISTORY_NO_ATTRIBUTE = -202,
};

// One favourites or history file: root "history", one element "favorite" per
// node with its attributes in a fixed order, folders nesting their children.
// Attribute values are the model's ANSI code-page bytes as they are, under a
// UTF-8 declaration, as files written so far hold them. Paths are narrow, in
// the ANSI code page. Writes go to a temporary file renamed over the old one.
// Interface thread only.
class XMLHistoryFile
{
public:
    XMLHistoryFile();
    ~XMLHistoryFile();
    XMLHistoryFile(const XMLHistoryFile&) = delete;
    XMLHistoryFile& operator=(const XMLHistoryFile&) = delete;

    // 0 or an error code; empties the document first (not for a null path).
    int LoadFile(const char* path);
    int SaveFile(const char* path);
    // False when the last load stopped early or skipped part of a folder: the
    // document then holds less than the file.
    bool IsComplete() const { return m_complete; }

    bool HasName(const char* name) const { return m_nodes.HasName(name); }
    XMLHistoryBase* FindByName(const char* name) const { return m_nodes.FindByName(name); }
    XMLDirectory* AddFolder(const char* name, int xmltype) { return m_nodes.AddFolder(name, xmltype, nullptr, false); }
    XMLDirectory* AddFolderFirst(const char* name) { return m_nodes.AddFolder(name, 1, nullptr, true); }
    XMLFavorite* AddFavorite(const char* name, int xmltype, const char* id, int favtype, int chlnum)
    {
        return m_nodes.AddFavorite(name, xmltype, id, favtype, chlnum, nullptr);
    }
    int RemoveByName(const char* name) { return m_nodes.RemoveByName(name); }
    int RemoveNode(XMLHistoryBase* node) { return m_nodes.Remove(node); }
    void Clear() { m_nodes.Clear(); }
    XMLHistoryBase* GetFirst() { return m_nodes.GetFirst(); }
    XMLHistoryBase* GetNext() { return m_nodes.GetNext(); }
    const std::vector<XMLHistoryBase*>& Nodes() const { return m_nodes.Nodes(); }
    int Detach(XMLHistoryBase* node) { return m_nodes.Detach(node); }
    void Attach(XMLHistoryBase* node) { m_nodes.Attach(node, nullptr); }
    int InsertAfter(const XMLHistoryBase* target, XMLHistoryBase* node)
    {
        return m_nodes.InsertAfter(target, node, nullptr);
    }
    // Whether the folder is still held anywhere in the document.
    bool ContainsFolder(const XMLDirectory* folder) const;

    char errorText[1024] = {};

private:
    void SetError(const char* text);
    int ReadNodes(TiXmlElement* root);
    void ReadChildren(TiXmlElement* element, XMLDirectory* folder);
    // The node of one element added to the list; null with errorText set
    // when an attribute is missing.
    XMLHistoryBase* ReadNode(TiXmlElement* element, XMLNodeList& list, XMLDirectory* parent);
    int BuildDocument(TiXmlDocument& document) const;
    void BuildChildren(TiXmlElement* element, const XMLNodeList& list) const;

    XMLNodeList m_nodes;
    bool m_complete = true;
};
