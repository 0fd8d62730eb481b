#pragma once

// What every harness shares: a folder of its own for the files it writes,
// and the way a lost file is reported (an abort, which libFuzzer keeps as a
// crash with its input).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace kavo::fuzz {

// The harness's own folder, made at the first call and emptied of what an
// earlier run left; the program folder of the readers that ask for one.
const std::filesystem::path& Folder();

// Writes the bytes to a file of that name in the folder; its path.
std::filesystem::path Write(const std::string& name, const std::uint8_t* data, std::size_t size);
std::filesystem::path Write(const std::string& name, const std::string& bytes);
// The whole file; empty when it cannot be read.
std::string Read(const std::filesystem::path& file);

// A file that loaded did not load back the same after a save: said on
// stderr, then the run ends as a crash.
[[noreturn]] void Lost(const char* what, const std::string& detail = {});

} // namespace kavo::fuzz
