/*
 * Splits the comma-separated host list that the build supplies as a macro; compilation stops
 * without it.
 */
#include "inspect/management_hosts.h"

#include "util/strings.h"

#ifndef PRALIX_MANAGEMENT_HOSTS
#error "PRALIX_MANAGEMENT_HOSTS is set by the build"
#endif

namespace pralix {

std::vector<std::string> management_hosts_setting() {
  return split_host_list(PRALIX_MANAGEMENT_HOSTS);
}

std::vector<std::string> split_host_list(std::string_view list) {
  std::vector<std::string> names;
  while (true) {
    const size_t comma = list.find(',');
    // Without a comma, substr takes the rest as the last name. "a, ,b" gives "a" and "b".
    const std::string_view name = trim(list.substr(0, comma));
    if (!name.empty()) names.emplace_back(name);
    if (comma == std::string_view::npos) return names;
    list.remove_prefix(comma + 1);
  }
}

}  // namespace pralix
