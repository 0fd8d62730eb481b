#pragma once

#include "toolkit/SkinImageCache.h"

#include "core/language/StoreFailure.h"

#include "platform/win/CString.h"

#include <optional>
#include <string>
#include <vector>

// The start-up packing of a picture folder ("LoginWait", "bmp") into its
// archive ("LoginWait.ini", "Bmp.ini") and the loading of the archive into
// the skin image cache.

// Every file whose name contains ".bmp" (as written) in the folder and its
// subfolders (those not beginning with "."), as paths relative to the folder,
// in the order found.
void CollectPictureNames(const CString& folder, std::vector<CString>& names);
// Packs each listed picture, read from where it was found, under its file
// name; a picture that cannot be read gives the empty entry (both lengths 0).
// False when the archive could not be written: error (when given) says why and
// unwritten (when given) receives the archive's bytes.
bool PackPictureFolder(const CString& archive, const CString& folder, const std::vector<CString>& names,
                       std::string* error = nullptr, std::vector<BYTE>* unwritten = nullptr);
// Puts every entry into the cache, decoded on first use (a later entry of a
// name replaces an earlier one; a picture that does not decode is kept as no
// bitmap). A truncated or damaged archive is read up to its last complete
// entry, and error says where it stopped. False, with error, when the file
// cannot be read or is not an archive; the cache is then left as it was.
bool LoadPictureArchive(const CString& archive, SkinImageCache& cache, CString* error = nullptr);
// The whole sequence for one folder of the program folder: collect, then load
// the archive when it holds just the collected pictures and is newer than
// every picture and folder under the folder, else delete it, pack and load.
// An archive that cannot be written (a full disk) is loaded from memory and
// notWritten (when given) says which file and why. False when the archive
// could not be loaded.
bool RebuildPictureArchive(const CString& programFolder, LPCTSTR folderName, LPCTSTR archiveName,
                           std::vector<CString>& names, SkinImageCache& cache, CString* error = nullptr,
                           std::optional<tagStoreFailure>* notWritten = nullptr);
