#include "iosdev/ios_udids.h"

namespace pralix {

std::vector<std::string> ios_list_udids(const InspectEnv&) {
  return {};
}

}  // namespace pralix
