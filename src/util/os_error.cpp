#include "util/os_error.h"

#include <system_error>

namespace pralix {

std::string os_error_text(int code) {
  return std::system_category().message(code) + " (os error " + std::to_string(code) + ")";
}

}  // namespace pralix
