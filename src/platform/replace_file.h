#pragma once

#include <string>
#include <string_view>

namespace pralix {

// Makes `content` the whole of the file at `path`: it is written to a new hidden file beside it,
// flushed to the medium and renamed over the old one, so the file holds either its old content
// or the new, never a part. A file that was there keeps its permission bits. False on any
// failure (a full or read-only volume among them); the old file then stays as it was and the
// hidden file is gone. Hidden files that earlier writers left there when they were killed are
// removed first, and after the rename the folder is flushed as well.
bool replace_file(const std::string& path, std::string_view content);

}  // namespace pralix
