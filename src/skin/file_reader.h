#pragma once

#include <cstddef>
#include <string>

namespace skin::internal {

enum class ReadStatus { kOk, kCannotOpen, kEmpty, kTooLarge, kShortRead };

// Reads a whole regular file of at most `max_size` bytes into `out`.
ReadStatus ReadWholeFile(const std::string& path, size_t max_size, std::string& out);

}  // namespace skin::internal
