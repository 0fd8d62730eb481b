/*
 * Reads a favourites or history file into a tree of folders and entries and writes that tree back.
 * LoadFile empties the list, parses the text and passes the root to ReadNodes, which descends into
 * folders through ReadChildren; both make their nodes through ReadNode. SaveFile goes the other
 * way, from BuildDocument and BuildChildren to bytes that replace the file. m_complete is set once
 * a root is found and cleared again by ReadNode when an attribute is missing.
 */
#include "organisation/favourites/XMLHistoryFile.h"

#include "organisation/favourites/XmlFileText.h"
#include "platform/win/AtomicFile.h"
#include "platform/win/XmlParse.h"

#include <tinyxml.h>

#include <cstdio>
#include <string>

namespace {

constexpr const char* kRootName = "history";
constexpr const char* kNodeName = "favorite";

bool HoldsFolder(const XMLNodeList& list, const XMLDirectory* folder)
{
    for (const XMLHistoryBase* node : list.Nodes()) {
        const XMLDirectory* sub = AsFolder(node);
        if (sub && (sub == folder || HoldsFolder(sub->children, folder)))
            return true;
    }
    return false;
}

} // namespace

XMLHistoryFile::XMLHistoryFile() = default;

XMLHistoryFile::~XMLHistoryFile()
{
    Clear();
}

// The text stays until the next error replaces it. Success does not clear it, so look at the
// result or IsComplete first.
void XMLHistoryFile::SetError(const char* text)
{
    std::snprintf(errorText, sizeof(errorText), "%s", text);
}

bool XMLHistoryFile::ContainsFolder(const XMLDirectory* folder) const
{
    // The folder may have been released since the caller took it: it is
    // looked for by address among the live folders and never read itself.
    return folder && HoldsFolder(m_nodes, folder);
}

int XMLHistoryFile::LoadFile(const char* path)
{
    if (!path) {
        SetError("Invalid Param");
        return XMLHISTORY_INVALID_PARAM;
    }
    Clear();
    // Stays false on the early returns below, so that a file that could not be read is not taken
    // for an empty one. A null path has returned above with the old nodes and this flag untouched.
    m_complete = false;
    std::string text;
    if (!kavo::ReadXmlFileText(path, text)) {
        SetError("Load File Failed");
        return XMLHISTORY_FILE_FAILED;
    }
    // Attribute bytes are code-page text whatever the declaration says, so
    // they are read byte by byte; only a file that marks itself UTF-8 with a
    // byte-order mark is read as UTF-8.
    const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    TiXmlDocument document;
    if (!kavo::ParseXml(document, text.c_str(), bom ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY)) {
        SetError("Load File Failed");
        return XMLHISTORY_FILE_FAILED;
    }
    TiXmlElement* root = document.FirstChildElement(kRootName);
    if (!root) {
        SetError("Not Found Root Node");
        return XMLHISTORY_NO_ROOT;
    }
    m_complete = true;
    return ReadNodes(root);
}

XMLHistoryBase* XMLHistoryFile::ReadNode(TiXmlElement* element, XMLNodeList& list, XMLDirectory* parent)
{
    auto missing = [this](const char* attribute) -> XMLHistoryBase* {
        std::snprintf(errorText, sizeof(errorText), "Not Found Attribute=[%s]", attribute);
        m_complete = false;
        return nullptr;
    };
    const char* type = element->Attribute("xmltype");
    if (!type)
        return missing("xmltype");
    const char* name = element->Attribute("name");
    if (!name)
        return missing("name");
    const int xmltype = kavo::XmlLeadingInt(type);
    // Any type other than 2 makes a folder, so text without digits, read as 0, does too. The
    // remaining attributes are required of entries only.
    if (xmltype != XMLHistoryBase::kEntry)
        return list.AddFolder(name, xmltype, parent, false);
    const char* favtype = element->Attribute("favtype");
    if (!favtype)
        return missing("favtype");
    const char* id = element->Attribute("id");
    if (!id)
        return missing("id");
    const char* chlnum = element->Attribute("chlnum");
    if (!chlnum)
        return missing("chlnum");
    return list.AddFavorite(name, xmltype, id, kavo::XmlLeadingInt(favtype), kavo::XmlLeadingInt(chlnum), parent);
}

int XMLHistoryFile::ReadNodes(TiXmlElement* root)
{
    for (TiXmlElement* element = root->FirstChildElement(kNodeName); element;
         element = element->NextSiblingElement(kNodeName)) {
        XMLHistoryBase* node = ReadNode(element, m_nodes, nullptr);
        // A bad element at the top ends the load with an error: if the third of five lacks its
        // name, the first two stay in the list and the last two are not read.
        if (!node)
            return XMLHISTORY_NO_ATTRIBUTE;
        if (XMLDirectory* folder = AsFolder(node))
            ReadChildren(element, folder);
    }
    return XMLHISTORY_OK;
}

void XMLHistoryFile::ReadChildren(TiXmlElement* element, XMLDirectory* folder)
{
    for (TiXmlElement* child = element->FirstChildElement(kNodeName); child;
         child = child->NextSiblingElement(kNodeName)) {
        XMLHistoryBase* node = ReadNode(child, folder->children, folder);
        // Only the rest of this folder is skipped. The caller goes on with the folder's next
        // sibling and LoadFile may still return 0, so IsComplete has to be asked as well.
        if (!node)
            return;
        if (XMLDirectory* sub = AsFolder(node))
            ReadChildren(child, sub);
    }
}

int XMLHistoryFile::SaveFile(const char* path)
{
    if (!path) {
        SetError("Invalid Param");
        return XMLHISTORY_INVALID_PARAM;
    }
    TiXmlDocument document;
    const int built = BuildDocument(document);
    if (built != 0) {
        SetError("Packet XML Failed");
        return built;
    }
    std::string bytes;
    // Printing into memory first means that a document that fails to print leaves the old file
    // untouched.
    if (!kavo::PrintXmlDocument(document, bytes) || !kavo::CAtomicFile::Write(kavo::XmlFilePath(path), bytes)) {
        SetError("Save File Failed");
        return XMLHISTORY_FILE_FAILED;
    }
    return XMLHISTORY_OK;
}

int XMLHistoryFile::BuildDocument(TiXmlDocument& document) const
{
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    // LinkEndChild hands the element over to the document, which deletes it, so there is no delete
    // here or in BuildChildren.
    auto* root = new TiXmlElement(kRootName);
    document.LinkEndChild(root);
    BuildChildren(root, m_nodes);
    return 0;
}

// Writes what ReadNode requires: five attributes for an entry, just name and type for a folder,
// whose children are nested inside its element.
void XMLHistoryFile::BuildChildren(TiXmlElement* element, const XMLNodeList& list) const
{
    for (const XMLHistoryBase* node : list.Nodes()) {
        auto* child = new TiXmlElement(kNodeName);
        child->SetAttribute("name", node->name);
        child->SetAttribute("xmltype", node->xmltype);
        if (const XMLFavorite* entry = AsEntry(node)) {
            child->SetAttribute("favtype", entry->favtype);
            child->SetAttribute("id", entry->id);
            child->SetAttribute("chlnum", entry->chlnum);
        } else if (const XMLDirectory* folder = AsFolder(node)) {
            BuildChildren(child, folder->children);
        }
        element->LinkEndChild(child);
    }
}
