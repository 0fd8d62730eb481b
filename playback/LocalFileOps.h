#pragma once

#include "platform/win/CString.h"
#include "platform/win/Time.h"

#include <vector>

// Snapshot names and folders, and deletion of the page's files: only files
// inside the recordings folders are ever removed.

// Kinds whose played file can be snapshotted: 1, 2, 8, 9, 11, 12.
bool LocalSnapshotAllowed(int fileKind);

// The played file's name up to its last "_", then "_HHMMSS.bmp"; the time
// alone ("_HHMMSS.bmp") when the name has no "_" past its first character;
// empty when the path has no folder part.
CString LocalSnapshotName(const CString& playedFile, const CTime& now);

// root/user/YYYYMMDD made when missing (the user through the file-name
// cleaner); empty when it cannot be made. The current folder is not touched.
CString LocalSnapshotFolder(const CString& pictureRoot, const CString& user, const CTime& now);

// path lies inside one of the roots (after resolving "..", links included).
bool LocalPathInside(const CString& path, const std::vector<CString>& roots);

// Deletes a row's file with its companion tracks: ".dat" takes ".src" and
// ".des" along; ".src" and ".des" take each other. False when the file (or
// the companion that counts) could not be removed or lies outside the roots.
bool DeleteLocalFile(const CString& path, const std::vector<CString>& roots);
