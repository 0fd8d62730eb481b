#pragma once

// Turns the token stream of a script into its resources. Strict: anything it
// does not know is an error naming the file and line.

#include "tools/rc/RcLexer.h"
#include "tools/rc/RcModel.h"

#include <set>
#include <utility>

namespace rc {

class CRcParser {
public:
    explicit CRcParser(const CRcLexer& lexer);

    Script Parse(const std::vector<Token>& tokens);

private:
    const Token& Peek(size_t ahead = 0) const;
    const Token& Next();
    bool IsWord(const Token& t, const char* word) const;
    bool AcceptWord(const char* word);
    bool AcceptPunct(const char* p);
    void ExpectPunct(const char* p);
    void ExpectComma() { ExpectPunct(","); }
    void ExpectBegin();
    bool AcceptEnd();
    [[noreturn]] void Fail(const Token& at, const std::string& message) const;

    std::int64_t Expr();
    std::int64_t Term();
    std::int64_t Primary();
    std::uint32_t Style(std::uint32_t base);
    std::u32string String();
    std::uint32_t ResourceId(const Token& at, std::int64_t value);

    void SkipMemoryOptions();
    void ParseDialog(std::uint32_t id, bool ex);
    void ParseControl(Dialog& dlg);
    void ParseMenu(std::uint32_t id);
    std::uint32_t ParseMenuItems(Menu& menu, int depth);
    void ParseStringTable();
    void ParseImage(std::uint32_t id, ImageKind kind, const Token& at);

    const CRcLexer& m_lexer;
    const std::vector<Token>* m_tokens = nullptr;
    size_t m_pos = 0;
    Script m_script;
    std::set<std::pair<int, std::uint32_t>> m_seen; // (type, id)
};

} // namespace rc
