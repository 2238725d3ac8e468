// clang-format off
// A standard header comes before Asio here, on purpose: see the other file of this pair.
#include <cstdlib>
#include <asio/detail/config.hpp>
#include "devicelink/asio_setting.h"
// clang-format on

namespace pralix::testing {

bool aligned_alloc_seen_with_standard_first() {
  return kAsioAlignedAllocHere;
}

}  // namespace pralix::testing
