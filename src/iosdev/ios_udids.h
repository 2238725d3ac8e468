#pragma once

#include <string>
#include <vector>

#include "device/inspect_env.h"

namespace pralix {

// The UDIDs of the iPhones and iPads attached by USB, in the multiplexing daemon's order.
std::vector<std::string> ios_list_udids(const InspectEnv& env);

}  // namespace pralix
