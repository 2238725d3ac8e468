#pragma once

#include <string>
#include <vector>

#include "device/inspect_env.h"

namespace pralix {

// The UDIDs of the iPhones and iPads attached by USB. The program has no client of the USB
// multiplexing daemon yet, so this answers none.
std::vector<std::string> ios_list_udids(const InspectEnv& env);

}  // namespace pralix
