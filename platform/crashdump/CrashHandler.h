#pragma once

#include <string>

// The process's crash handler. On a fatal signal (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT, SIGSYS) it writes one dump file (signal, faulting address,
// the backtrace of every thread that answers, the memory map), replacing an
// old dump, then a small notice for the next start naming the dump (the
// crashing program can show nothing), and then ends the process with that
// signal. Everything it needs is prepared at installation, so the handler
// itself only makes system calls.

// The dump of a program: its path with ".dmp" appended.
std::string CrashDumpPathFor(const std::string& programPath);
// The notice a crash leaves for the program's next start: its path with
// ".crashed" appended (see CrashNotice.h).
std::string CrashNoticePathFor(const std::string& programPath);

// Installs the handler with the dump and the notice beside the running
// executable. Returns false when the handler could not be installed.
bool InstallCrashHandler();
// Installs the handler for the program at that path (at most 4000 bytes):
// its dump and notice beside it.
bool InstallCrashHandler(const std::string& programPath);
