#pragma once

// The local store of the PTZ panel: per logged-in user and channel one
// ".Preset" file (36-byte records sorted by preset number) and one ".Cruise"
// file (the cruise XML padded with zeros to 7168 bytes) in the folder "Ptz" of
// the program folder. Every name component passes the file-name sanitiser;
// writes replace the file whole.

#include "liveview/PtzChannelKey.h"
#include "platform/win/CString.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

class CCruiseConfig;

struct tagPresetRecord
{
    uint8_t number;   // 1 to 128
    char name[32];    // code-page bytes, zero-terminated
};

inline constexpr std::size_t kPresetRecordSize = 36;
inline constexpr int kMaxPresetNumber = 128;

// The presets of one channel, by number, and the channel they belong to.
struct tagChannelPresets
{
    tagChannelKey key;
    std::map<int, tagPresetRecord> presets;
};

tagPresetRecord MakePresetRecord(int number, std::string_view name);

// The file bytes: the records in ascending number order, field by field.
std::string EncodePresets(const std::map<int, tagPresetRecord>& presets);
// Records numbered 1 to 128 whose name ends within its 32 bytes; others are
// skipped, and so is a partial record at the end. Damaged records are
// skipped (false, the sound ones kept, error says how many).
bool DecodePresets(std::string_view bytes, std::map<int, tagPresetRecord>& presets, std::string* error);

// The 7168-byte block of a configuration; false with the writer's code
// when the text does not fit.
bool EncodeCruiseBlock(CCruiseConfig& config, std::string& block, int* code);

class CPtzFiles
{
public:
    enum LoadResult { kLoaded, kMissing, kRefused };

    CPtzFiles(std::filesystem::path programFolder, CString server, CString user);

    std::filesystem::path Folder() const { return m_folder; }
    // Creates "Ptz" when missing; a failure is left to the writes to report.
    void EnsureFolder() const;
    // "<server>_<user>_<device>_<channel><extension>" in the folder.
    std::filesystem::path FilePath(const tagChannelKey& key, const wchar_t* extension) const;

    // Every record of a file of any length is read. A missing file gives an
    // empty list; one that cannot be read is refused and left on disk; a
    // file with damaged records gives its sound ones and is kept aside.
    LoadResult LoadPresets(const tagChannelKey& key, tagChannelPresets& list, std::string* error) const;
    // Writes list into key's file; false (file untouched) when the list is
    // another channel's or the write fails.
    bool SavePresets(const tagChannelKey& key, const tagChannelPresets& list, std::string* error) const;
    // The text up to the file's first zero byte, whatever the file's length.
    // A missing file is created empty; it and an empty file give an empty
    // configuration; one that cannot be read is refused and left on disk.
    // Otherwise the XML reader's code is reported through xmlCode.
    LoadResult LoadCruises(const tagChannelKey& key, CCruiseConfig& config, int* xmlCode, std::string* error) const;
    bool SaveCruises(const tagChannelKey& key, CCruiseConfig& config, std::string* error) const;

private:
    std::filesystem::path m_folder;
    CString m_server;
    CString m_user;
};
