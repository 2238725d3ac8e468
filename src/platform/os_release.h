#pragma once

#include <string_view>

#include "platform/sysinfo.h"

namespace pralix::platform {

// The versions of an os-release file: the long one joins NAME, VERSION_ID and VERSION_CODENAME
// with blanks (the Mac's "macOS 14.5 Sonoma" form), the bare one is VERSION_ID. Either is
// nothing when the file names no version. The kernel name is left empty.
OsReading parse_os_release(std::string_view text);

}  // namespace pralix::platform
