#pragma once

// Every run of a test program has folders of its own: the program is started
// again from a fresh folder it is linked into, so that its own folder (where
// the system keeps its files, beside the program), its working folder and
// its temporary folder belong to that run alone. Under ctest a run is one
// test. The folders go when the run ends, however it ends.

#include <filesystem>

namespace kavo::test {

// In the process started by the runner: runs the same command from a folder
// of its own, removes the folder and ends with the run's exit status (a run
// killed by a signal kills this process the same way), running no object's
// end here. Returns only in the process so started, or when the tests are
// only listed: the caller runs the tests itself. Called first in main.
void RunInOwnFolder(char** argv);

// Where a failed test leaves its pictures for a person to look at:
// "artefacts" of the folder the runner started the test program in.
std::filesystem::path ArtefactsFolder();

} // namespace kavo::test
