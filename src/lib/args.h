#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lib/bridge_call.h"

namespace pralix {

enum class ArgKind { Text, U64 };

struct ArgSpec {
  std::string_view key;
  ArgKind kind;
};

// The argument values of one call, in the order the command declares them.
class Args {
 public:
  const std::string& text(size_t i) const { return std::get<std::string>(values_.at(i)); }
  std::uint64_t u64(size_t i) const { return std::get<std::uint64_t>(values_.at(i)); }

 private:
  friend struct ArgsReader;
  std::vector<std::variant<std::string, std::uint64_t>> values_;
};

struct ArgsResult {
  std::optional<Args> args;
  std::string error;  // set when args is empty
};

// Reads the declared arguments in order; the first missing or mistyped one ends the reading with
// its error text.
ArgsResult read_args(std::string_view command, std::span<const ArgSpec> specs,
                     const CallBody& body);

}  // namespace pralix
