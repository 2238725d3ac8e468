#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pralix {

// Z85 (ZeroMQ's base-85 text form): every 4-byte group becomes 5 characters. The length of
// `bytes` must be a multiple of 4.
std::string z85_encode(std::span<const std::uint8_t> bytes);

// The per-process key that the page presents with every bridge call: 16 fresh random bytes as
// 20 Z85 characters. Nothing when the system's random source fails.
std::optional<std::string> bridge_key();

// Compares a presented key with the expected one in time that depends only on their lengths.
bool key_matches(std::string_view expected, std::string_view presented);

}  // namespace pralix
