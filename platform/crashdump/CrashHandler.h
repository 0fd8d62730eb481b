#pragma once

#include <string>

// The process's crash handler. On a fatal signal (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT, SIGSYS) it writes one dump file (signal, faulting address,
// the backtrace of every thread that answers, the memory map), replacing an
// old dump, and then ends the process with that signal. Everything it needs is
// prepared at installation, so the handler itself only makes system calls.

// The dump of a program: its path with ".dmp" appended.
std::string CrashDumpPathFor(const std::string& programPath);

// Installs the handler with the dump beside the running executable. Returns
// false when the handler could not be installed.
bool InstallCrashHandler();
// Installs the handler writing to the given path (at most 4095 bytes).
bool InstallCrashHandler(const std::string& dumpPath);
