#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pralix {

// The build's list of the vendor's device-enrolment and management service hosts (the
// PRALIX_MANAGEMENT_HOSTS setting), in its order.
std::vector<std::string> management_hosts_setting();

// The names of a comma-separated list, each trimmed, empty ones left out.
std::vector<std::string> split_host_list(std::string_view list);

}  // namespace pralix
