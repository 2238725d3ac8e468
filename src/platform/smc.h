#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace pralix::platform {

// The Mac's system management controller, reached through its kernel user client. Every call
// exchanges one fixed-size parameter block each way; what the block holds is the caller's
// business (device/smc_block.h), this layer only carries it.
inline constexpr std::size_t kSmcBlockSize = 80;
using SmcBlock = std::array<std::uint8_t, kSmcBlockSize>;

// An open connection to the controller, closed when the object goes.
class SmcConnection {
 public:
  virtual ~SmcConnection() = default;
  // One call of the user client's structure method with `input`; the output block, or nothing
  // when the kernel refused the call.
  virtual std::optional<SmcBlock> exchange(const SmcBlock& input) = 0;
};

// A fresh connection, or nothing when the machine has no controller or it refuses to open one.
std::unique_ptr<SmcConnection> open_smc();

}  // namespace pralix::platform
