#pragma once

// Every XML text of the program reaches TinyXML through one entry,
// platform/win/XmlParse, which checks size and nesting first (TinyXML's
// parser recurses once per level). This finds calls that go around it.

#include <string>
#include <string_view>
#include <vector>

namespace layering {

// The file that may call TinyXML's Parse and LoadFile.
inline constexpr std::string_view kXmlEntryFile = "platform/win/XmlParse.cpp";

// One call of Parse or LoadFile on a TinyXML object.
struct TinyXmlCall
{
    int line = 0;
    std::string text;
};

// Calls of Parse or LoadFile on names the text declares with a TinyXML type
// (objects, pointers, references, members), and on temporaries of one.
std::vector<TinyXmlCall> FindTinyXmlParseCalls(std::string_view text);

}  // namespace layering
