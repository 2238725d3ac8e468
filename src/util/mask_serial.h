#pragma once

#include <string>
#include <string_view>

namespace pralix {

// Hides the middle of a serial before it leaves the native side: 8 or more characters keep the
// first 4 and the last 3 around four bullets; shorter serials become one bullet per character.
std::string mask_serial(std::string_view serial);

}  // namespace pralix
