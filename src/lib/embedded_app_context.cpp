/*
 * Builds the application's context from the assets and icon compiled into the executable.
 */
#include "lib/app_context.h"
#include "lib/embedded_assets.h"

namespace pralix {

AppContext build_app_context() {
  return make_app_context(embedded_assets(), embedded_window_icon());
}

}  // namespace pralix
