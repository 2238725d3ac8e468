#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "util/secure_bytes.h"

namespace pralix::devicelink {

// One section of a textual encoding (RFC 7468): its label and the bytes of its content.
struct PemSection {
  std::string label;
  SecureBytes content;
};

// The first section whose label `wanted` accepts, reading the text line by line (a line ends at a
// line feed or a carriage return) and passing over sections with other labels. Nothing when no
// section is wanted, a section before it or it has no end line, or its content is no base64.
std::optional<PemSection> first_pem_section(std::string_view text,
                                            const std::function<bool(std::string_view)>& wanted);

}  // namespace pralix::devicelink
