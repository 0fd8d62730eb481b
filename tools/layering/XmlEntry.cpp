/*
 * Searches source text with two regular expressions: the first gathers the names declared with a
 * TiXml type, the second finds Parse and LoadFile calls, of which those made on such a name are
 * kept. Names are gathered from the whole text, without regard to scope.
 */
#include "tools/layering/XmlEntry.h"

#include <algorithm>
#include <regex>
#include <set>

namespace layering {

namespace {

int LineAt(std::string_view text, size_t offset)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

}  // namespace

std::vector<TinyXmlCall> FindTinyXmlParseCalls(std::string_view view)
{
    const std::string text(view);
    // "TiXmlDocument doc", "TiXmlDocument* document", "const TiXmlNode& node",
    // "TiXmlDocument m_document": the names that hold a TinyXML object.
    static const std::regex declared(R"(\bTiXml\w+\s*(?:const\s*)?[*&]?\s*(?:const\s*)?(\w+)\s*[;,)=({\[])");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), declared); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1].str());

    static const std::regex call(R"((\w+)\s*(?:\(\s*\)\s*)?(?:\.|->)\s*(?:Parse|LoadFile)\s*\()");
    std::vector<TinyXmlCall> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
        const std::string object = (*it)[1].str();
        // The prefix test catches temporaries: in TiXmlDocument().Parse(text) the matched word is
        // the type itself, not a declared name.
        if (names.count(object) || object.rfind("TiXml", 0) == 0)
            found.push_back({LineAt(view, static_cast<size_t>(it->position())), it->str()});
    }
    return found;
}

}  // namespace layering
