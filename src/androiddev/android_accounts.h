#pragma once

#include <cstdint>
#include <string_view>

namespace pralix {

// The Google and Samsung accounts still signed in, which would lock the phone after a reset.
struct AccountCounts {
  std::uint32_t google = 0;
  std::uint32_t samsung = 0;
};

// Counted from the account service's "Account {name=..., type=...}" lines; a line counts once
// for each type it names.
AccountCounts count_accounts(std::string_view account_lines);

}  // namespace pralix
