/*
 * Turns a script into a flat token list, line by line. LexInto hands lines starting with # to
 * Directive and the others to LexLine, whose tokens pass through Emit to have defined names
 * replaced. Directive keeps the stack of open #if branches and calls LexInto again for an included
 * file, so a header's tokens land where its include stands. The defines and the list of files read
 * belong to the object and are not cleared between calls, so a second script sees the names of the
 * first.
 */
#include "tools/rc/RcLexer.h"

#include "tools/rc/RcError.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rc {

namespace {

// Bounds two separate recursions: files including files in LexInto, and defines naming defines in
// Emit. A header that includes itself without a guard ends in an error instead of exhausting the
// stack.
constexpr int kMaxDepth = 32;

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Headers that stand for the Windows SDK: their names are built into the
// compiler, so including them reads nothing.
bool IsSystemHeader(const std::string& name)
{
    std::string lower;
    for (char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "windows.h" || lower == "winres.h" || lower == "afxres.h" || lower == "commctrl.h"
        || lower == "winuser.h" || lower == "richedit.h";
}

// Appends one UTF-8 sequence starting at text[pos] as a code point.
char32_t DecodeUtf8(const std::string& file, int line, const std::string& text, size_t& pos)
{
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b = byte(pos);
    // The lead byte tells how many bytes follow; -1 marks one that cannot start a sequence. The
    // mask 0x3F >> extra keeps the lead's payload bits: for the bytes C3 A9, extra is 1, C3 & 1F
    // gives 3, and (3 << 6) | 0x29 gives the code point E9.
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0)
        throw RcError(file, line, "text is not valid UTF-8");
    char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        if (pos + i >= text.size() || (byte(pos + i) & 0xC0) != 0x80)
            throw RcError(file, line, "text is not valid UTF-8");
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    pos += extra + 1;
    return cp;
}

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

} // namespace

CRcLexer::CRcLexer(std::vector<std::string> includeDirs)
    : m_includeDirs(std::move(includeDirs))
{
}

std::string CRcLexer::Resolve(const std::string& fromFile, const std::string& name) const
{
    namespace fs = std::filesystem;
    std::vector<fs::path> dirs;
    dirs.push_back(fs::path(fromFile).parent_path());
    for (const auto& d : m_includeDirs)
        dirs.emplace_back(d);
    // The first match wins, so a file beside the script hides one of the same name in an include
    // folder. With the error_code overload a path that cannot be examined counts as no match
    // instead of throwing.
    for (const auto& d : dirs) {
        fs::path p = d / name;
        std::error_code ec;
        if (fs::is_regular_file(p, ec))
            return p.string();
    }
    return {};
}

std::vector<Token> CRcLexer::LexFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw RcError(path, 0, "cannot open file");
    std::stringstream ss;
    ss << in.rdbuf();
    m_filesRead.push_back(path);
    return LexText(path, ss.str());
}

std::vector<Token> CRcLexer::LexText(const std::string& name, const std::string& text)
{
    std::vector<Token> out;
    LexInto(name, text, out, 0);
    // The list ends in an End token even for empty text, and the parser's Peek relies on it. It
    // takes the line of the last token, so that an end of file message points near the unfinished
    // statement.
    Token end;
    end.kind = TokKind::End;
    end.file = name;
    end.line = out.empty() ? 1 : out.back().line;
    out.push_back(end);
    return out;
}

void CRcLexer::LexInto(const std::string& name, const std::string& input, std::vector<Token>& out, int depth)
{
    if (depth > kMaxDepth)
        throw RcError(name, 0, "includes nested too deeply");
    std::string text = input;
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    // Both are local to one file: an #if or a block comment must be closed in the file that opened
    // it.
    std::vector<Cond> conds;
    bool inComment = false;
    int lineNo = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        bool taking = conds.empty() || conds.back().taking;
        std::string trimmed = Trim(line);
        // A # inside an open block comment is plain text, not a directive.
        if (!inComment && !trimmed.empty() && trimmed[0] == '#') {
            Directive(name, lineNo, trimmed.substr(1), conds, out, depth);
            continue;
        }
        size_t pos = 0;
        // Lines of a branch not taken are still scanned, because a block comment opened there may
        // run past an #endif and inComment must follow it. Their tokens are then dropped, and
        // passing taking as report keeps stray characters in them from raising an error.
        auto toks = LexLine(name, lineNo, line, pos, inComment, taking);
        if (!taking)
            continue;
        for (const auto& t : toks)
            Emit(t, out, 0);
    }
    if (!conds.empty())
        throw RcError(name, lineNo, "#if without #endif");
    if (inComment)
        throw RcError(name, lineNo, "comment not closed");
}

void CRcLexer::Directive(const std::string& file, int line, const std::string& body, std::vector<Cond>& conds,
                         std::vector<Token>& out, int depth)
{
    std::string rest = Trim(body);
    size_t cut = rest.find("//");
    // Cuts a trailing // comment unless a quote comes before it, since the slashes may then be
    // inside a string, as in #define A "x//y".
    if (cut != std::string::npos && rest.find('"') > cut)
        rest = Trim(rest.substr(0, cut));
    size_t sp = 0;
    while (sp < rest.size() && IsIdentChar(rest[sp]))
        ++sp;
    std::string word = rest.substr(0, sp);
    std::string arg = Trim(rest.substr(sp));
    bool taking = conds.empty() || conds.back().taking;

    if (word == "ifdef" || word == "ifndef" || word == "if") {
        bool value;
        // An #if inside a skipped branch is not evaluated, so its condition cannot raise an error.
        // It is pushed all the same, to pair with its own #endif.
        if (word == "if")
            value = taking && EvalCondition(file, line, arg) != 0;
        else
            value = (m_defines.count(arg) != 0) == (word == "ifdef");
        conds.push_back({taking && value, taking, taking && value});
        return;
    }
    if (word == "else" || word == "elif") {
        if (conds.empty())
            throw RcError(file, line, "#" + word + " without #if");
        Cond& c = conds.back();
        bool value = word == "else" || (c.parentTaking && !c.anyTaken && EvalCondition(file, line, arg) != 0);
        // At most one branch of a chain is taken. For #if 0, #elif 1, #else, the entry starts with
        // anyTaken false, the #elif sets taking and anyTaken, and the #else finds anyTaken set and
        // is skipped. Under a skipped parent no branch is taken.
        c.taking = c.parentTaking && !c.anyTaken && value;
        c.anyTaken = c.anyTaken || c.taking;
        return;
    }
    if (word == "endif") {
        if (conds.empty())
            throw RcError(file, line, "#endif without #if");
        conds.pop_back();
        return;
    }
    // The conditionals are handled above because nesting must be tracked in skipped text too. From
    // here on a skipped directive has no effect, not even an error for an unknown word.
    if (!taking)
        return;
    if (word == "define") {
        size_t n = 0;
        while (n < arg.size() && IsIdentChar(arg[n]))
            ++n;
        if (n == 0 || !IsIdentStart(arg[0]))
            throw RcError(file, line, "#define needs a name");
        // Only a bracket touching the name means arguments: A(x) is refused, while A (1) defines A
        // as the tokens ( 1 ).
        if (n < arg.size() && arg[n] == '(')
            throw RcError(file, line, "macros with arguments are not supported");
        size_t pos = 0;
        bool inComment = false;
        std::string value = arg.substr(n);
        // The value is stored unexpanded, and names in it are looked up at each use: after #define
        // A B and #define B 5, A gives 5. A second #define of a name replaces the first, and an
        // empty value makes the name vanish from the stream.
        m_defines[arg.substr(0, n)] = LexLine(file, line, value, pos, inComment, true);
        if (inComment)
            throw RcError(file, line, "comment not closed in #define");
        return;
    }
    if (word == "undef") {
        m_defines.erase(arg);
        return;
    }
    if (word == "include") {
        if (arg.size() < 2 || !((arg.front() == '"' && arg.back() == '"') || (arg.front() == '<' && arg.back() == '>')))
            throw RcError(file, line, "#include needs a file name in quotes");
        std::string name = arg.substr(1, arg.size() - 2);
        if (IsSystemHeader(name))
            return;
        std::string path = Resolve(file, name);
        if (path.empty())
            throw RcError(file, line, "cannot find included file \"" + name + "\"");
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        m_filesRead.push_back(path);
        // Appends to the same out and works on the same m_defines, so names the header defines
        // stay in force after it. A header included twice is read twice unless its own #ifndef
        // guard empties it.
        LexInto(path, ss.str(), out, depth + 1);
        return;
    }
    if (word == "pragma")
        return;
    throw RcError(file, line, "unknown directive #" + word);
}

// Understands an optional !, then defined NAME, defined(NAME) or something that expands to a
// single number; there is no && and no comparison. A lone name without a define counts as 0, as in
// C, but a name defined as nothing leaves no token and is an error.
std::int64_t CRcLexer::EvalCondition(const std::string& file, int line, const std::string& text)
{
    std::string t = Trim(text);
    bool negate = false;
    if (!t.empty() && t[0] == '!') {
        negate = true;
        t = Trim(t.substr(1));
    }
    std::int64_t value;
    if (t.compare(0, 7, "defined") == 0) {
        std::string name = Trim(t.substr(7));
        if (!name.empty() && name.front() == '(' && name.back() == ')')
            name = Trim(name.substr(1, name.size() - 2));
        value = m_defines.count(name) ? 1 : 0;
    } else {
        size_t pos = 0;
        bool inComment = false;
        auto toks = LexLine(file, line, t, pos, inComment, true);
        std::vector<Token> expanded;
        for (const auto& tok : toks)
            Emit(tok, expanded, 0);
        if (expanded.size() == 1 && expanded[0].kind == TokKind::Number)
            value = expanded[0].value;
        else if (expanded.size() == 1 && expanded[0].kind == TokKind::Ident)
            value = 0;
        else
            throw RcError(file, line, "#if takes a number or defined(NAME)");
    }
    return negate ? !value : value;
}

void CRcLexer::Emit(const Token& tok, std::vector<Token>& out, int depth) const
{
    if (tok.kind == TokKind::Ident) {
        auto it = m_defines.find(tok.text);
        if (it != m_defines.end()) {
            if (depth > kMaxDepth)
                throw RcError(tok.file, tok.line, "#define of " + tok.text + " refers to itself");
            // A copy, since the stored token carries the place of the #define. Writing in the
            // place of use makes error messages, and the parser's search for picture files, go by
            // the file that used the name.
            for (Token sub : it->second) {
                sub.file = tok.file;
                sub.line = tok.line;
                Emit(sub, out, depth + 1);
            }
            return;
        }
    }
    out.push_back(tok);
}

// Both pos and inComment are carried in and out; the latter lets a block comment span lines. With
// report false, unknown characters pass in silence.
std::vector<Token> CRcLexer::LexLine(const std::string& file, int line, const std::string& text, size_t& pos,
                                     bool& inComment, bool report)
{
    std::vector<Token> toks;
    while (pos < text.size()) {
        if (inComment) {
            size_t end = text.find("*/", pos);
            if (end == std::string::npos) {
                pos = text.size();
                break;
            }
            pos = end + 2;
            inComment = false;
            continue;
        }
        char c = text[pos];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++pos;
            continue;
        }
        if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '/')
            break;
        if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '*') {
            inComment = true;
            pos += 2;
            continue;
        }
        Token tok;
        tok.file = file;
        tok.line = line;
        // The L is dropped, as wide and plain strings both end up as code points in str. It is a
        // prefix only when the quote touches it; otherwise it starts an identifier.
        bool wide = (c == 'L' && pos + 1 < text.size() && text[pos + 1] == '"');
        if (c == '"' || wide) {
            if (wide)
                ++pos;
            ++pos;
            tok.kind = TokKind::String;
            bool closed = false;
            while (pos < text.size()) {
                char d = text[pos];
                if (d == '"') {
                    // A doubled quote stands for one quote, so it must be tested before the string
                    // is closed: "a""b" gives a"b.
                    if (pos + 1 < text.size() && text[pos + 1] == '"') {
                        tok.str += U'"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    closed = true;
                    break;
                }
                if (d == '\\' && pos + 1 < text.size()) {
                    char e = text[pos + 1];
                    pos += 2;
                    switch (e) {
                    case 'n': tok.str += U'\n'; break;
                    case 't': tok.str += U'\t'; break;
                    case 'r': tok.str += U'\r'; break;
                    case 'a': tok.str += U'\a'; break;
                    case '0': tok.str += U'\0'; break;
                    case '\\': tok.str += U'\\'; break;
                    case '"': tok.str += U'"'; break;
                    case 'x': {
                        size_t n = 0;
                        char32_t v = 0;
                        // At most four digits belong to the escape: \x00411 gives 0x41 and then
                        // the character 1.
                        while (n < 4 && pos < text.size() && std::isxdigit(static_cast<unsigned char>(text[pos]))) {
                            v = v * 16 + static_cast<char32_t>(std::stoi(std::string(1, text[pos]), nullptr, 16));
                            ++pos;
                            ++n;
                        }
                        if (n == 0)
                            throw RcError(file, line, "\\x needs hex digits");
                        tok.str += v;
                        break;
                    }
                    default:
                        throw RcError(file, line, std::string("unknown escape \\") + e);
                    }
                    continue;
                }
                tok.str += DecodeUtf8(file, line, text, pos);
            }
            if (!closed)
                throw RcError(file, line, "string not closed");
            toks.push_back(tok);
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t start = pos;
            while (pos < text.size() && IsIdentChar(text[pos]))
                ++pos;
            tok.kind = TokKind::Number;
            tok.text = text.substr(start, pos - start);
            std::string digits = tok.text;
            while (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l' || digits.back() == 'U'
                                       || digits.back() == 'u'))
                digits.pop_back();
            size_t used = 0;
            try {
                // Base 0 reads 0x as hex and a leading 0 as octal, so 010 is 8. Comparing used
                // with the length refuses leftovers such as 12ab, and an overflow ends as used 0.
                // A minus sign is a token of its own, applied by the parser.
                tok.value = static_cast<std::int64_t>(std::stoull(digits, &used, 0));
            } catch (const std::exception&) {
                used = 0;
            }
            if (used == 0 || used != digits.size())
                throw RcError(file, line, "bad number " + tok.text);
            toks.push_back(tok);
            continue;
        }
        if (IsIdentStart(c)) {
            size_t start = pos;
            while (pos < text.size() && IsIdentChar(text[pos]))
                ++pos;
            tok.kind = TokKind::Ident;
            tok.text = text.substr(start, pos - start);
            toks.push_back(tok);
            continue;
        }
        if (std::string(",|(){}+-~").find(c) != std::string::npos) {
            tok.kind = TokKind::Punct;
            tok.text = std::string(1, c);
            ++pos;
            toks.push_back(tok);
            continue;
        }
        if (report)
            throw RcError(file, line, std::string("unexpected character '") + c + "'");
        ++pos;
    }
    return toks;
}

} // namespace rc
