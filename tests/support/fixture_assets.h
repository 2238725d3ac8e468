#pragma once

#include "lib/app_context.h"

namespace pralix::testing {

// The small asset folder of the tests, embedded by the same build tool as the real page.
const AssetTable& fixture_assets();
WindowIcon fixture_window_icon();

inline AppContext fixture_context() {
  return make_app_context(fixture_assets(), fixture_window_icon());
}

}  // namespace pralix::testing
