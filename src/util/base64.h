#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "util/secure_bytes.h"

namespace pralix {

// Standard base64 (RFC 4648 alphabet, "=" padding) of the bytes.
std::string to_base64(std::span<const std::uint8_t> bytes);

// The bytes of standard base64 text with its padding; the characters of `ignored` may stand
// anywhere and are passed over. Nothing when the text is not such base64.
std::optional<SecureBytes> from_base64(std::string_view text, const char* ignored = nullptr);

}  // namespace pralix
