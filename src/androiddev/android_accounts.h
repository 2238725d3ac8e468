#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pralix {

// The Google and Samsung accounts still signed in, which would lock the phone after a reset;
// each none when it was not read.
struct AccountCounts {
  std::optional<std::uint32_t> google;
  std::optional<std::uint32_t> samsung;
};

// Counted from the account service's "Account {name=..., type=...}" lines; a line counts once
// for each type it names. A count above 1,000 is no real phone's and counts as not read.
AccountCounts count_accounts(std::string_view account_lines);

// The counts of the account query's output, none for it. The query ends in `grep`, so a phone
// without accounts prints nothing as well: its silence counts as no accounts only when the
// battery query printed something, and otherwise as a device that no longer answers.
AccountCounts read_accounts(const std::optional<std::string>& account_lines,
                            const std::optional<std::string>& battery_output);

}  // namespace pralix
