#pragma once

// A fault in a script, named by file and line so the build log points at it.

#include <stdexcept>
#include <string>

namespace rc {

class RcError : public std::runtime_error {
public:
    RcError(std::string file, int line, const std::string& message)
        : std::runtime_error(file + ":" + std::to_string(line) + ": error: " + message)
        , m_file(std::move(file))
        , m_line(line)
    {
    }

    const std::string& File() const { return m_file; }
    int Line() const { return m_line; }

private:
    std::string m_file;
    int m_line;
};

} // namespace rc
