#pragma once

#include <string_view>

namespace pralix::platform {

// Offers a web address to the system's AirDrop service, whose own sheet then lets the user pick
// a nearby device; the transfer itself is the system's business and is not waited for. Only on
// the main thread. True when the service accepted the address and showed its sheet; false when
// the text is no address it takes, there is no AirDrop service, or the service cannot take the
// item now (Wi-Fi or Bluetooth off).
bool offer_via_airdrop(std::string_view url);

}  // namespace pralix::platform
