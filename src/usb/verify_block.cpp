#include "usb/verify_block.h"

#include <cstdio>

namespace pralix {
namespace {

// The seed's multiplier is ours to choose; writing and checking must agree on it.
constexpr std::uint64_t kSeedFactor = 0x9E3779B97F4A7C15;

void put_le64(std::uint8_t* at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

void fill_verify_block(std::uint64_t index, std::span<std::uint8_t> out) {
  put_le64(out.data(), index);
  std::uint64_t state = (index * kSeedFactor) | 1;
  for (std::size_t at = 8; at + 8 <= out.size(); at += 8) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    put_le64(out.data() + at, state);
  }
}

std::string verify_file_name(std::uint64_t number) {
  char name[32];
  std::snprintf(name, sizeof(name), "%05llu.dat", static_cast<unsigned long long>(number));
  return name;
}

}  // namespace pralix
