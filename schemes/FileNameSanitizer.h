#pragma once

#include <string>
#include <string_view>

// A file or folder name built from outside text (here a device id): path
// separators, "..", ":", control characters and the characters a file system
// refuses become "_". Ordinary names come out unchanged, so files stored
// earlier are still found.
std::string SanitizeFileName(std::string_view name);
