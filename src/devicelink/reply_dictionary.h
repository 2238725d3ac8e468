#pragma once

#include <cstdint>
#include <span>

#include "devicelink/device_link_error.h"
#include "plist/value.h"

namespace pralix::devicelink {

// The property list of a reply's body, which must be a dictionary: a PropertyList failure for
// bytes that are no property list or hold a value of another type.
LinkResult<plist::Dictionary> reply_dictionary(std::span<const std::uint8_t> body);

}  // namespace pralix::devicelink
