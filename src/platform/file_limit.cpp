#include "platform/file_limit.h"

#include <algorithm>

#include "util/spawn.h"

namespace pralix::platform {
namespace {

// The kernel's own default ceiling, for an infinite soft limit where the ceiling is unknown.
constexpr rlim_t kUsualCeiling = 1024 * 1024;

}  // namespace

rlim_t raised_file_limit(const rlimit& limit, std::optional<rlim_t> kernel_ceiling) {
  const rlim_t bound = std::min(limit.rlim_max, kernel_ceiling.value_or(RLIM_INFINITY));
  if (bound == RLIM_INFINITY) return limit.rlim_cur;  // nothing says how far
  return std::max(limit.rlim_cur, bound);
}

rlim_t usable_file_limit(const rlimit& limit, std::optional<rlim_t> kernel_ceiling) {
  if (limit.rlim_cur != RLIM_INFINITY) return limit.rlim_cur;
  return kernel_ceiling.value_or(kUsualCeiling);
}

void raise_file_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  rlimit raised = limit;
  raised.rlim_cur = raised_file_limit(limit, kernel_file_ceiling());
  if (raised.rlim_cur == limit.rlim_cur || ::setrlimit(RLIMIT_NOFILE, &raised) != 0) return;
  // Programs written for the usual limit may use select(), which takes no higher descriptor.
  set_child_file_limit(limit);
}

}  // namespace pralix::platform
