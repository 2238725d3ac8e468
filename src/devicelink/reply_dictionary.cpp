#include "devicelink/reply_dictionary.h"

#include "plist/codec.h"

namespace pralix::devicelink {

LinkResult<plist::Dictionary> reply_dictionary(std::span<const std::uint8_t> body) {
  try {
    plist::Value value = plist::read_plist(body);
    if (auto* dictionary = value.get_if<plist::Dictionary>()) return std::move(*dictionary);
    return DeviceLinkError{DeviceLinkError::Kind::PropertyList, "reply is no dictionary"};
  } catch (const plist::Error& e) {
    return DeviceLinkError{DeviceLinkError::Kind::PropertyList, e.what()};
  }
}

}  // namespace pralix::devicelink
