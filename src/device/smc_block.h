#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/smc.h"

namespace pralix {

// Where the fields of the controller's parameter block lie. Integers are in the processor's byte
// order; the bytes of a request that no field here names are sent as zero.
namespace smc_field {
inline constexpr std::size_t kKey = 0;        // u32, a packed four-character code
inline constexpr std::size_t kDataSize = 28;  // u32, of the key's value in bytes
inline constexpr std::size_t kDataType = 32;  // u32, a packed four-character code
// The key's data type, attributes and the padding after them, which a value read sends back.
inline constexpr std::size_t kTypeAndAttributes = 32;
inline constexpr std::size_t kTypeAndAttributesSize = 8;
inline constexpr std::size_t kResult = 40;   // u8, 0 for success
inline constexpr std::size_t kCommand = 42;  // u8, one of `SmcCommand`
inline constexpr std::size_t kValue = 48;    // the value's bytes
inline constexpr std::size_t kValueSize = 32;
}  // namespace smc_field

enum class SmcCommand : std::uint8_t { ReadValue = 5, ReadKeyInfo = 9 };

// Four ASCII characters as one integer, the first in the most significant byte.
constexpr std::uint32_t smc_code(std::string_view code) {
  std::uint32_t packed = 0;
  for (const char c : code) packed = packed << 8 | static_cast<std::uint8_t>(c);
  return packed;
}

// One key's value as the controller gives it, before decoding.
struct SmcValue {
  std::uint32_t data_type = 0;  // packed like a key: smc_code("fpe2")
  std::uint32_t data_size = 0;
  std::array<std::uint8_t, smc_field::kValueSize> bytes{};
};

// Reads a key in two calls, its key information and then its value. Nothing for a key that is
// not four bytes long, or when either call fails or answers a non-zero result.
std::optional<SmcValue> smc_read_value(platform::SmcConnection& smc, std::string_view key);

}  // namespace pralix
