#pragma once

// Reads a resource script and the headers it includes into one stream of
// tokens: comments dropped, #define names replaced by their values, #if
// branches resolved, every token keeping the file and line it came from.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rc {

enum class TokKind { Ident, Number, String, Punct, End };

struct Token {
    TokKind kind = TokKind::End;
    std::string text;      // identifier, punctuation or number as written
    std::u32string str;    // decoded string literal
    std::int64_t value = 0;
    std::string file;
    int line = 0;
};

class CRcLexer {
public:
    explicit CRcLexer(std::vector<std::string> includeDirs);

    // Tokens of a script held in memory (name used in messages and to find
    // included files next to it).
    std::vector<Token> LexText(const std::string& name, const std::string& text);
    std::vector<Token> LexFile(const std::string& path);

    // Resolves a file named by a script: beside the script first, then in the
    // include folders. Empty when not found.
    std::string Resolve(const std::string& fromFile, const std::string& name) const;

    // Every file read so far (scripts and headers), for the build's depfile.
    const std::vector<std::string>& FilesRead() const { return m_filesRead; }

private:
    struct Cond {
        bool taking;      // this branch's lines are read
        bool parentTaking;
        bool anyTaken;    // some branch of this #if was taken already
    };

    void LexInto(const std::string& name, const std::string& text, std::vector<Token>& out, int depth);
    void Directive(const std::string& file, int line, const std::string& body, std::vector<Cond>& conds,
                   std::vector<Token>& out, int depth);
    std::vector<Token> LexLine(const std::string& file, int line, const std::string& text, size_t& pos,
                               bool& inComment, bool expand);
    void Emit(const Token& tok, std::vector<Token>& out, int depth) const;
    std::int64_t EvalCondition(const std::string& file, int line, const std::string& text);

    std::vector<std::string> m_includeDirs;
    std::map<std::string, std::vector<Token>> m_defines;
    std::vector<std::string> m_filesRead;
};

} // namespace rc
