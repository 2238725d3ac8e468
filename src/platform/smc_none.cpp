#include "platform/smc.h"

namespace pralix::platform {

// Only Macs have the controller.
std::unique_ptr<SmcConnection> open_smc() {
  return nullptr;
}

}  // namespace pralix::platform
