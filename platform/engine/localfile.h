// Reads one of the app's own files whole, safely: regular files only (a FIFO
// or a device in the file's place is refused without blocking), up to a size
// cap, so a wrong file can neither hang nor balloon the game.
#pragma once
#include <cstddef>
#include <string>

namespace eng {

// Data files of the game (levels, catalogue, policies) are a few kilobytes.
constexpr size_t kMaxLocalFileBytes = size_t(4) << 20;

// False with *error set ("missing", "not a regular file", "larger than N
// bytes", or the system's reason) when the file cannot be used.
bool ReadLocalFile(const std::string& path, std::string* out, std::string* error = nullptr,
                   size_t maxBytes = kMaxLocalFileBytes);

}  // namespace eng
