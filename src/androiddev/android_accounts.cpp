#include "androiddev/android_accounts.h"

#include "util/plausible.h"
#include "util/strings.h"

namespace pralix {
namespace {

// More accounts than any phone holds is no reading.
constexpr std::uint32_t kMostAccounts = 1000;

std::optional<std::uint32_t> plausible(std::uint32_t count) {
  return within(std::optional(count), 0, kMostAccounts);
}

}  // namespace

AccountCounts count_accounts(std::string_view account_lines) {
  std::uint32_t google = 0;
  std::uint32_t samsung = 0;
  // One line at a time: the output may hold millions of them.
  for_each_line(account_lines, [&](std::string_view line) {
    if (line.find("type=com.google}") != std::string_view::npos) ++google;
    if (line.find("type=com.osp.app.signin}") != std::string_view::npos) ++samsung;
  });
  return {plausible(google), plausible(samsung)};
}

AccountCounts read_accounts(const std::optional<std::string>& account_lines,
                            const std::optional<std::string>& battery_output) {
  if (!account_lines) return {};
  if (account_lines->empty() && battery_output.value_or("").empty()) return {};
  return count_accounts(*account_lines);
}

}  // namespace pralix
