/*
 * Pushes one 64-bit value through a chain in which every round needs the result before it, and
 * turns the system's processor count into one of at least 1.
 */
#include "bench/cpu_work.h"

#include <unistd.h>

#include <bit>

#include "util/xorshift.h"

namespace pralix {

std::uint64_t cpu_work_unit(std::uint64_t x) {
  // Xorshift, the multiply and the rotate all map zero to zero, so a set low bit keeps the value
  // from sticking there.
  x |= 1;
  for (int round = 0; round < 4096; ++round) {
    x = xorshift64_step(x);
    x *= 0x9E3779B97F4A7C15ULL;
    x = std::rotl(x, 5);
  }
  return x;
}

std::size_t processor_count_from(long online) {
  return online > 0 ? static_cast<std::size_t>(online) : 1;
}

std::size_t processor_count() {
  return processor_count_from(sysconf(_SC_NPROCESSORS_ONLN));
}

}  // namespace pralix
