#pragma once

// The files the program's own last saves could not write as it ended: a
// window that saves its file as it goes with the program's other windows can
// show no box then. Each is written on the error stream at once and kept for
// the end to tell, with the files the disk refused to the last
// (CAtomicFile::Finish), once the windows are gone. Any thread.

#include "platform/win/DamagedFile.h"

#include <vector>

void KeepFileLostAtEnd(const kavo::tagUnsavedFile& lost);
// What was kept, in order; taking it empties the list.
std::vector<kavo::tagUnsavedFile> TakeFilesLostAtEnd();
