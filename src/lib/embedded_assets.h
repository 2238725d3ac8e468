#pragma once

#include "lib/app_context.h"
#include "lib/assets.h"

namespace pralix {

// The front end's production build, compressed into the executable at build time.
const AssetTable& embedded_assets();

// The window icon, decoded from the build's favicon at build time.
WindowIcon embedded_window_icon();

}  // namespace pralix
