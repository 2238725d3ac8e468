#include "platform/sharing.h"

namespace pralix::platform {

// Only Macs have an AirDrop service; without one nothing can take the address.
bool offer_via_airdrop(std::string_view) {
  return false;
}

}  // namespace pralix::platform
