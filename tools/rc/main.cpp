// kavo_rc: compiles a resource script into a C++ source of tables.
//
//   kavo_rc [--register] [-I dir]... [--name NAME] [--depfile out.d] -o out.cpp script.rc
//
// On a fault it prints "file:line: error: message" and exits with 1, so the
// build stops and names the line.

#include "tools/rc/RcError.h"
#include "tools/rc/RcLexer.h"
#include "tools/rc/RcParser.h"
#include "tools/rc/RcWriter.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

// Runs one compilation in a straight line: arguments, lexer, parser, table text in memory, a
// temporary file, a rename onto the output, then the optional dependency list. The parser keeps a
// reference to the lexer, so the lexer is made first, and it is asked again at the end which files
// it read. The exit code is 2 for a bad command line, 1 for a script fault or a failed write, and
// 0 otherwise.
int main(int argc, char** argv)
{
    std::vector<std::string> includes;
    std::string output, script, depfile, name = "g_programResources";
    bool registerTable = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--register")
            registerTable = true;
        else if (a == "-I" && i + 1 < argc)
            includes.emplace_back(argv[++i]);
        else if (a == "-o" && i + 1 < argc)
            output = argv[++i];
        else if (a == "--depfile" && i + 1 < argc)
            depfile = argv[++i];
        else if (a == "--name" && i + 1 < argc)
            name = argv[++i];
        else if (!a.empty() && a[0] != '-' && script.empty())
            script = a;
        else {
            // An option that comes last without its value also ends here, because its test needs a
            // following argument; so does a second script name.
            std::cerr << "kavo_rc: unknown argument " << a << "\n";
            return 2;
        }
    }
    if (script.empty() || output.empty()) {
        std::cerr << "usage: kavo_rc [--register] [-I dir]... [--name NAME] [--depfile out.d] -o out.cpp script.rc\n";
        return 2;
    }
    try {
        rc::CRcLexer lexer(includes);
        rc::CRcParser parser(lexer);
        rc::Script compiled = parser.Parse(lexer.LexFile(script));
        std::ostringstream text;
        rc::WriteTables(compiled, name, registerTable, text);
        // The text goes to a neighbouring file first, so a failed write leaves the previous output
        // as it was.
        std::string tmp = output + ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary);
            out << text.str();
            // Flushing here brings out a full disk while it can still be reported; the destructor
            // would swallow it. The block then closes the stream before the rename.
            if (!out.flush()) {
                std::cerr << output << ": error: cannot write\n";
                return 1;
            }
        }
        if (std::rename(tmp.c_str(), output.c_str()) != 0) {
            std::cerr << output << ": error: cannot write\n";
            return 1;
        }
        if (!depfile.empty()) {
            std::ofstream dep(depfile, std::ios::binary);
            dep << output << ":";
            for (const auto& f : lexer.FilesRead())
                dep << " \\\n  " << f;
            // Pictures are not among the lexer's files, so they are added here; otherwise a
            // changed picture would not trigger a rebuild.
            for (const auto& image : compiled.images)
                dep << " \\\n  " << image.path;
            dep << "\n";
        }
    } catch (const rc::RcError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
