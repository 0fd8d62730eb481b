#pragma once

// Every run of a test program has folders of its own: the program is started
// again from a fresh folder it is linked into, so that its own folder (where
// the system keeps its files, beside the program), its working folder and
// its temporary folder belong to that run alone. Under ctest a run is one
// test. The folders go when the run ends, however it ends.

#include <filesystem>

namespace kavo::test {

// In a test program started by hand: starts it again in folders of its own
// (StartInOwnFolder), running no object's end here. Returns in the run so
// started (or one the launcher started), or when the tests are only listed:
// the caller runs the tests itself. Called first in main.
void RunInOwnFolder(char** argv);

// Runs program with argv (argv[0] included) from a fresh folder it is
// linked into, the working folder, with a temporary folder of its own beside
// it; removes both when the run ends and ends this process with the run's
// exit status (a run killed by a signal kills this process the same way).
// A run already in folders of its own, or one that only lists the tests, is
// run as it stands. ctest starts each test through the launcher
// (kavo_test_run), which calls this: the test program is loaded only once.
[[noreturn]] void StartInOwnFolder(const std::filesystem::path& program, char** argv);

// Where a failed test leaves its pictures for a person to look at:
// "artefacts" of the folder the runner started the test program in.
std::filesystem::path ArtefactsFolder();

} // namespace kavo::test
