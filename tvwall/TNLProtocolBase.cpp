#include "tvwall/TNLProtocolBase.h"

#include "organisation/favourites/XmlFileText.h"
#include "platform/win/XmlParse.h"
#include "tvwall/TunnelXml.h"

#include <tinyxml.h>

#include <climits>
#include <cstring>
#include <new>

namespace {

constexpr int kFirstTextSize = 8192;
constexpr int kTextGrowth = 4;

} // namespace

CTNLProtocolBase::~CTNLProtocolBase()
{
    FreeText();
}

void CTNLProtocolBase::FreeText()
{
    delete[] m_pText;
    m_pText = nullptr;
    m_nTextSize = 0;
}

void CTNLProtocolBase::BuildBody(TiXmlElement*) {}

void CTNLProtocolBase::ParseBody(TiXmlElement*) {}

bool CTNLProtocolBase::Build()
{
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* tunnel = new TiXmlElement("Tunnel");
    document.LinkEndChild(tunnel);
    tunnel::AddNumber(tunnel, "CmdType", m_nCmdType);
    BuildBody(tunnel);
    std::string text;
    if (!kavo::PrintXmlDocument(document, text)) {
        FreeText();
        return false;
    }
    return PrintInto(text);
}

// The buffer starts at 8192 bytes and grows fourfold until the text with its
// terminator fits.
bool CTNLProtocolBase::PrintInto(const std::string& text)
{
    FreeText();
    long long size = kFirstTextSize;
    while (static_cast<long long>(text.size()) + 1 > size)
        size *= kTextGrowth;
    if (size > INT_MAX)
        return false;
    m_pText = new (std::nothrow) char[static_cast<std::size_t>(size)];
    if (!m_pText)
        return false;
    m_nTextSize = static_cast<int>(size);
    std::memcpy(m_pText, text.c_str(), text.size() + 1);
    return true;
}

bool CTNLProtocolBase::Parse(const char* text)
{
    // Values are code-page bytes: read byte for byte, as far as the text is
    // well formed. A text refused by the limits leaves the document empty and
    // is dropped like one without "Tunnel".
    TiXmlDocument document;
    kavo::ParseXml(document, text, TIXML_ENCODING_LEGACY);
    TiXmlElement* tunnel = document.FirstChildElement("Tunnel");
    if (!tunnel)
        return false;
    m_nCmdType = tunnel::Number(tunnel, "CmdType");
    ParseBody(tunnel);
    return true;
}

int GetTunnelCmdType(const char* text)
{
    CTNLProtocolBase probe;
    return probe.Parse(text) ? probe.GetCmdType() : 0;
}
