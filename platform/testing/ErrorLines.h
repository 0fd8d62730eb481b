#pragma once

// What the code under test tells on standard error (the operator's notices),
// from any thread, caught for the test while the object lives.

#include <string>
#include <vector>

namespace kavo::test {

class CErrorLines
{
public:
    CErrorLines();
    ~CErrorLines();
    CErrorLines(const CErrorLines&) = delete;
    CErrorLines& operator=(const CErrorLines&) = delete;

    // Everything written since the start or the last Forget.
    std::string Text() const;
    // Its lines that hold text (every line for none).
    std::vector<std::string> Lines(const std::string& text = {}) const;
    // How many of those lines hold text.
    int LinesWith(const std::string& text) const;
    // How many lines were written.
    int Count() const;
    // What was written so far is no longer counted.
    void Forget();

private:
    int m_caught = -1;
    int m_saved = -1;
    long m_from = 0;
};

} // namespace kavo::test
