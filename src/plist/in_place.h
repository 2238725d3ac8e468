#pragma once

#include <type_traits>

namespace pralix::plist {

// What `make` returns, made where it is to stand: an item that a container's emplace_back makes
// of it is built in its slot, instead of being moved there from a temporary that is then
// destroyed.
template <class Make>
struct InPlace {
  Make make;
  operator std::invoke_result_t<Make&>() && { return make(); }
};
template <class Make>
InPlace(Make) -> InPlace<Make>;

}  // namespace pralix::plist
