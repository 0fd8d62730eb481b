#include "organisation/favourites/XMLHistoryFile.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/CString.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "platform/win/InputLimits.h"

#include <tinyxml.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr const char* kRootName = "history";
constexpr const char* kNodeName = "favorite";

// Leading decimal digits (after blanks and a sign), 0 when there are none,
// held within int.
int LeadingInt(const char* text)
{
    long long value = 0;
    bool negative = false;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            break;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::filesystem::path FilePath(const char* path)
{
    return kavo::NativePath(CString(kavo::ToWide(path)));
}

// The file's bytes with line ends made "\n", as TinyXML's own file loading
// does; false when it cannot be read.
bool ReadText(const char* path, std::string& text)
{
    std::ifstream in(FilePath(path), std::ios::binary);
    if (!in)
        return false;
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(FilePath(path), sizeError);
    if (sizeError || size > kavo::kMaxXmlBytes)
        return false;
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    text.clear();
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r') {
            text += '\n';
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
        } else {
            text += raw[i];
        }
    }
    return true;
}

// TinyXML's printing of a document to a file, into memory.
bool PrintDocument(const TiXmlDocument& document, std::string& bytes)
{
    char* buffer = nullptr;
    std::size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    if (!stream)
        return false;
    const bool printed = document.SaveFile(stream);
    const bool closed = std::fclose(stream) == 0;
    if (buffer)
        bytes.assign(buffer, size);
    std::free(buffer);
    return printed && closed;
}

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
    m_complete = false;
    std::string text;
    if (!ReadText(path, text)) {
        SetError("Load File Failed");
        return XMLHISTORY_FILE_FAILED;
    }
    // Attribute bytes are code-page text whatever the declaration says, so
    // they are read byte by byte; only a file that marks itself UTF-8 with a
    // byte-order mark is read as UTF-8.
    const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (!kavo::CheckXmlShape(text)) {
        SetError("Load File Failed");
        return XMLHISTORY_FILE_FAILED;
    }
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, bom ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY);
    if (document.Error()) {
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
    const int xmltype = LeadingInt(type);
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
    return list.AddFavorite(name, xmltype, id, LeadingInt(favtype), LeadingInt(chlnum), parent);
}

int XMLHistoryFile::ReadNodes(TiXmlElement* root)
{
    for (TiXmlElement* element = root->FirstChildElement(kNodeName); element;
         element = element->NextSiblingElement(kNodeName)) {
        XMLHistoryBase* node = ReadNode(element, m_nodes, nullptr);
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
    if (!PrintDocument(document, bytes) || !kavo::CAtomicFile::Write(FilePath(path), bytes)) {
        SetError("Save File Failed");
        return XMLHISTORY_FILE_FAILED;
    }
    return XMLHISTORY_OK;
}

int XMLHistoryFile::BuildDocument(TiXmlDocument& document) const
{
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement(kRootName);
    document.LinkEndChild(root);
    BuildChildren(root, m_nodes);
    return 0;
}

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
