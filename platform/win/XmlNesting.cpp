#include "platform/win/InputLimits.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace kavo {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Follows TinyXML 2.6's reading of a text step for step, without recursion,
// to learn how deep its recursive element parser would go. Each function
// mirrors the parser's function of the same name and returns the position it
// returns, kNone where the parser returns null (it gives up there, and
// nothing deeper is built after that). Where the parser would read past the
// end of the text the walk refuses the text outright.
class NestingWalk
{
public:
    NestingWalk(std::string_view xml, int limit) : m_xml(xml), m_limit(limit) {}

    int Run(XmlTextEncoding encoding)
    {
        // Like the parser, the walk stops at the first zero byte unless a
        // character step carries it past.
        const bool mark = At(0) == '\xEF' && At(1) == '\xBB' && At(2) == '\xBF';
        if (encoding == XmlTextEncoding::Unknown && mark)
            encoding = XmlTextEncoding::Utf8;
        if (At(0))
            Document(0, encoding);
        if (m_overrun)
            return -1;
        return m_deepest;
    }

private:
    enum class Kind { None, Declaration, Comment, Cdata, Unknown, Element };

    char At(std::size_t i) const { return i < m_xml.size() ? m_xml[i] : '\0'; }
    bool Stopped() const { return m_overrun || m_deepest > m_limit; }

    static bool IsWhiteSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r'; }
    static bool IsAlpha(char c)
    {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 127 || std::isalpha(byte);
    }
    static bool IsAlphaNum(char c)
    {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 127 || std::isalnum(byte);
    }
    int ToLower(char c) const
    {
        const auto byte = static_cast<unsigned char>(c);
        return m_utf8 && byte >= 128 ? byte : std::tolower(byte);
    }

    bool StringEqual(std::size_t p, const char* tag, bool ignoreCase) const
    {
        if (p == kNone || !At(p))
            return false;
        for (; *tag; ++tag, ++p) {
            const char c = At(p);
            if (!c || (ignoreCase ? ToLower(c) != ToLower(*tag) : c != *tag))
                return false;
        }
        return true;
    }

    std::size_t SkipWhiteSpace(std::size_t p) const
    {
        if (p == kNone || !At(p))
            return kNone;
        for (;;) {
            if (m_utf8 && At(p) == '\xEF' &&
                ((At(p + 1) == '\xBB' && At(p + 2) == '\xBF') || (At(p + 1) == '\xBF' && At(p + 2) == '\xBE') ||
                 (At(p + 1) == '\xBF' && At(p + 2) == '\xBF'))) {
                p += 3;
            } else if (At(p) && IsWhiteSpace(At(p))) {
                ++p;
            } else {
                return p;
            }
        }
    }

    std::size_t ReadName(std::size_t p) const
    {
        if (p == kNone || !At(p) || !(IsAlpha(At(p)) || At(p) == '_'))
            return kNone;
        while (At(p) && (IsAlphaNum(At(p)) || std::strchr("_-.:", At(p))))
            ++p;
        return p;
    }

    // strchr(from, ';'): the first ';' before the text's end, kNone when the
    // end comes first. Entities search forwards, so the last answer is kept.
    std::size_t FindSemicolon(std::size_t from)
    {
        if (m_semicolonFrom == kNone || from < m_semicolonFrom || from > m_semicolonAt) {
            m_semicolonFrom = from;
            m_semicolonAt = m_xml.find_first_of(std::string_view(";\0", 2), from);
            if (m_semicolonAt == kNone)
                m_semicolonAt = m_xml.size();
        }
        return m_semicolonAt < m_xml.size() && m_xml[m_semicolonAt] == ';' ? m_semicolonAt : kNone;
    }

    // A numeric reference runs to the next ';' and is checked backwards only
    // to the last 'x' or '#': "&#</a>#;" is one character to the parser.
    std::size_t GetEntity(std::size_t p)
    {
        if (At(p + 1) != '#' || !At(p + 2))
            return p + 1;
        const bool hex = At(p + 2) == 'x';
        if (hex && !At(p + 3))
            return kNone;
        const std::size_t end = FindSemicolon(hex ? p + 3 : p + 2);
        if (end == kNone)
            return kNone;
        for (std::size_t q = end - 1; At(q) != (hex ? 'x' : '#'); --q) {
            const auto c = static_cast<unsigned char>(At(q));
            if (!(hex ? std::isxdigit(c) : std::isdigit(c)))
                return kNone;
        }
        return end + 1;
    }

    // Read as UTF-8, a lead byte takes the bytes after it whatever they are
    // ('<' and the end of the text included).
    std::size_t GetChar(std::size_t p)
    {
        const auto byte = static_cast<unsigned char>(At(p));
        std::size_t length = 1;
        if (m_utf8 && byte >= 0xC2 && byte <= 0xF4)
            length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        if (length == 1)
            return At(p) == '&' ? GetEntity(p) : p + 1;
        if (p + length > m_xml.size()) {
            m_overrun = true;
            return kNone;
        }
        return p + length;
    }

    std::size_t ReadText(std::size_t p, const char* end, bool trim)
    {
        if (trim)
            p = SkipWhiteSpace(p);
        while (p != kNone && At(p) && !StringEqual(p, end, false))
            p = trim && IsWhiteSpace(At(p)) ? p + 1 : GetChar(p);
        if (p != kNone && At(p))
            p += std::strlen(end);
        return p != kNone && At(p) ? p : kNone;
    }

    std::size_t Attribute(std::size_t p)
    {
        p = SkipWhiteSpace(p);
        p = ReadName(p);
        if (p == kNone || !At(p))
            return kNone;
        p = SkipWhiteSpace(p);
        if (p == kNone || At(p) != '=')
            return kNone;
        p = SkipWhiteSpace(p + 1);
        if (p == kNone || !At(p))
            return kNone;
        if (At(p) == '\'')
            return ReadText(p + 1, "'", false);
        if (At(p) == '"')
            return ReadText(p + 1, "\"", false);
        for (; At(p) && !IsWhiteSpace(At(p)) && At(p) != '/' && At(p) != '>'; ++p) {
            if (At(p) == '\'' || At(p) == '"')
                return kNone;
        }
        return p;
    }

    std::size_t Declaration(std::size_t p)
    {
        p = SkipWhiteSpace(p);
        if (!StringEqual(p, "<?xml", true))
            return kNone;
        p += 5;
        while (p != kNone && At(p)) {
            if (At(p) == '>')
                return p + 1;
            p = SkipWhiteSpace(p);
            if (p == kNone || !At(p))
                return kNone;
            if (StringEqual(p, "version", true) || StringEqual(p, "encoding", true) ||
                StringEqual(p, "standalone", true)) {
                p = Attribute(p);
            } else {
                while (At(p) && At(p) != '>' && !IsWhiteSpace(At(p)))
                    ++p;
            }
        }
        return kNone;
    }

    std::size_t Comment(std::size_t p) const
    {
        p = SkipWhiteSpace(p);
        if (!StringEqual(p, "<!--", false))
            return kNone;
        for (p += 4; At(p) && !StringEqual(p, "-->", false); ++p) {
        }
        return At(p) ? p + 3 : p;
    }

    std::size_t Cdata(std::size_t p)
    {
        if (!StringEqual(p, "<![CDATA[", false))
            return kNone;
        for (p += 9; At(p) && !StringEqual(p, "]]>", false); ++p) {
        }
        return ReadText(p, "]]>", false);
    }

    std::size_t Unknown(std::size_t p) const
    {
        p = SkipWhiteSpace(p);
        if (p == kNone || At(p) != '<')
            return kNone;
        for (++p; At(p) && At(p) != '>'; ++p) {
        }
        return At(p) == '>' ? p + 1 : p;
    }

    std::size_t Text(std::size_t p)
    {
        p = ReadText(p, "<", true);
        return p != kNone && At(p) ? p - 1 : kNone;
    }

    Kind Identify(std::size_t p) const
    {
        p = SkipWhiteSpace(p);
        if (p == kNone || At(p) != '<')
            return Kind::None;
        if (StringEqual(p, "<?xml", true))
            return Kind::Declaration;
        if (StringEqual(p, "<!--", false))
            return Kind::Comment;
        if (StringEqual(p, "<![CDATA[", false))
            return Kind::Cdata;
        if (StringEqual(p, "<!", false))
            return Kind::Unknown;
        if (IsAlpha(At(p + 1)) || At(p + 1) == '_')
            return Kind::Element;
        return Kind::Unknown;
    }

    std::size_t Node(Kind kind, std::size_t p)
    {
        switch (kind) {
        case Kind::Declaration:
            return Declaration(p);
        case Kind::Comment:
            return Comment(p);
        case Kind::Cdata:
            return Cdata(p);
        case Kind::Unknown:
            return Unknown(p);
        case Kind::Element:
            return Element(p);
        case Kind::None:
            break;
        }
        return kNone;
    }

    // The start tag up to its '>' or "/>"; content tells which.
    std::size_t StartTag(std::size_t p, std::string_view& name, bool& content)
    {
        p = SkipWhiteSpace(p);
        if (p == kNone || At(p) != '<')
            return kNone;
        p = SkipWhiteSpace(p + 1);
        const std::size_t start = p;
        p = ReadName(p);
        if (p == kNone || !At(p))
            return kNone;
        name = m_xml.substr(start, p - start);
        for (;;) {
            p = SkipWhiteSpace(p);
            if (p == kNone || !At(p))
                return kNone;
            if (At(p) == '/')
                return At(p + 1) == '>' ? p + 2 : kNone;
            if (At(p) == '>') {
                content = true;
                return p + 1;
            }
            p = Attribute(p);
            if (p == kNone || !At(p))
                return kNone;
        }
    }

    std::size_t EndTag(std::size_t p, std::string_view name) const
    {
        if (!StringEqual(p, "</", false) || m_xml.substr(p + 2, name.size()) != name)
            return kNone;
        p = SkipWhiteSpace(p + 2 + name.size());
        return p != kNone && At(p) == '>' ? p + 1 : kNone;
    }

    // The open elements' content (the parser's ReadValue), up to the start
    // of a child element (child set) or past the end tag of the outermost.
    std::size_t Content(std::size_t p, bool& child)
    {
        child = false;
        if (m_open.empty())
            return p;
        p = SkipWhiteSpace(p);
        while (p != kNone && At(p)) {
            if (At(p) != '<') {
                p = Text(p);
            } else if (StringEqual(p, "</", false)) {
                p = EndTag(p, m_open.back());
                if (p == kNone)
                    return kNone;
                m_open.pop_back();
                if (m_open.empty())
                    return p;
            } else {
                const Kind kind = Identify(p);
                if (kind == Kind::Element) {
                    child = true;
                    return p;
                }
                p = Node(kind, p);
            }
            p = SkipWhiteSpace(p);
        }
        return kNone;
    }

    // An element and everything inside it; where the parser recurses into a
    // child, the walk pushes the open element's name.
    std::size_t Element(std::size_t p)
    {
        m_open.clear();
        for (;;) {
            const int depth = static_cast<int>(m_open.size()) + 1;
            if (depth > m_deepest)
                m_deepest = depth;
            if (Stopped())
                return kNone;
            std::string_view name;
            bool content = false;
            p = StartTag(p, name, content);
            if (p == kNone)
                return kNone;
            if (content)
                m_open.push_back(name);
            bool child = false;
            p = Content(p, child);
            if (!child || Stopped())
                return p;
        }
    }

    // The document's top-level nodes. The first declaration read while the
    // encoding is unknown sets it from its encoding attribute (entities
    // included): the rest is walked both ways.
    void Document(std::size_t p, XmlTextEncoding encoding)
    {
        m_utf8 = encoding == XmlTextEncoding::Utf8;
        for (;;) {
            p = SkipWhiteSpace(p);
            if (p == kNone || !At(p))
                return;
            const Kind kind = Identify(p);
            if (kind == Kind::None)
                return;
            p = Node(kind, p);
            if (Stopped())
                return;
            if (kind == Kind::Declaration && encoding == XmlTextEncoding::Unknown) {
                Document(p, XmlTextEncoding::Utf8);
                if (!Stopped())
                    Document(p, XmlTextEncoding::Legacy);
                return;
            }
        }
    }

    std::string_view m_xml;
    int m_limit;
    int m_deepest = 0;
    bool m_overrun = false;
    bool m_utf8 = false;
    std::vector<std::string_view> m_open;
    std::size_t m_semicolonFrom = kNone;
    std::size_t m_semicolonAt = kNone;
};

} // namespace

int XmlNestingDepth(std::string_view xml, int limit, XmlTextEncoding encoding)
{
    return NestingWalk(xml, limit).Run(encoding);
}

} // namespace kavo
