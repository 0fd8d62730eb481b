#pragma once

// The program folder and the one check every write of the layer makes
// against it. A path named inside the program folder is written only when it
// still lies there once the links among its folders are followed: a folder
// of the program ("picture", "Record", "Alarm", ...) that is a link to a
// folder elsewhere is refused, so nothing of the program's is written (or
// created, moved or deleted) outside its folder. A path named elsewhere (a
// folder the user chose in the settings) is the user's to choose and is not
// checked here; a link at the file's own name is the writers' matter (they
// never follow one).

#include <filesystem>
#include <functional>

namespace kavo {

// The folder whose files the program keeps: the executable's folder until
// one is set (a test sets its own folder; an empty path restores the
// executable's).
void SetProgramFolder(const std::filesystem::path& folder);
std::filesystem::path ProgramFolder();

// False, with errno EACCES, when path is named inside the program folder but
// a linked folder on its way leads outside it; the notice is then told, once
// a run for each such folder.
bool MayWriteAt(const std::filesystem::path& path);

// Called on the thread that was refused, with the program's folder that is a
// link and where it leads. A folder refused before any notice is installed
// is told when one is; installing null removes the notice and forgets what
// was not told.
using OutsideFolderNotice =
    std::function<void(const std::filesystem::path& folder, const std::filesystem::path& leadsTo)>;
void SetOutsideFolderNotice(OutsideFolderNotice notice);

} // namespace kavo
