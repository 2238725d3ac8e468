#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace pralix {

// Reports carry a one-line JSON header; a first line longer than this is no header.
inline constexpr size_t kMaxFirstLine = 64 * 1024;

// The bytes of a file up to and including its first line feed (or to its end). None when the
// path is not a regular file once opened (links are not followed and nothing waits for a
// writer), cannot be opened, or its first line is longer than `kMaxFirstLine` bytes. A read
// error ends the line with the bytes read before it.
std::optional<std::string> read_first_line(const std::string& path);

}  // namespace pralix
