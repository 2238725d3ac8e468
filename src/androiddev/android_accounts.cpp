#include "androiddev/android_accounts.h"

#include "util/strings.h"

namespace pralix {

AccountCounts count_accounts(std::string_view account_lines) {
  AccountCounts counts;
  for (const std::string_view line : split_lines(account_lines)) {
    if (line.find("type=com.google}") != std::string_view::npos) ++counts.google;
    if (line.find("type=com.osp.app.signin}") != std::string_view::npos) ++counts.samsung;
  }
  return counts;
}

}  // namespace pralix
