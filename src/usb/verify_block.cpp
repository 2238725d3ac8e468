#include "usb/verify_block.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "util/xorshift.h"

namespace pralix {
namespace {

// The seed's multiplier is ours to choose; writing and checking must agree on it.
constexpr std::uint64_t kSeedFactor = 0x9E3779B97F4A7C15;

// Words are stored little-endian whatever the processor's own order; on a little-endian one the
// copies are single loads and stores.
std::uint64_t little_endian(std::uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) return v;
  return __builtin_bswap64(v);
}

void put_le64(std::uint8_t* at, std::uint64_t v) {
  v = little_endian(v);
  std::memcpy(at, &v, sizeof v);
}

std::uint64_t get_le64(const std::uint8_t* at) {
  std::uint64_t v;
  std::memcpy(&v, at, sizeof v);
  return little_endian(v);
}

// Calls `word(offset, value)` for every 8-byte word of block `index`, in order, until it answers
// false; answers whether it went through them all.
template <class Word>
bool for_each_word(std::uint64_t index, std::size_t size, Word word) {
  if (!word(0, index)) return false;
  std::uint64_t state = (index * kSeedFactor) | 1;
  for (std::size_t at = 8; at + 8 <= size; at += 8) {
    state = xorshift64_step(state);
    if (!word(at, state)) return false;
  }
  return true;
}

}  // namespace

void fill_verify_block(std::uint64_t index, std::span<std::uint8_t> out) {
  for_each_word(index, out.size(), [&](std::size_t at, std::uint64_t value) {
    put_le64(out.data() + at, value);
    return true;
  });
}

bool verify_block_matches(std::uint64_t index, std::span<const std::uint8_t> block) {
  return block.size() == kVerifyBlockBytes &&
         for_each_word(index, block.size(), [&](std::size_t at, std::uint64_t value) {
           return get_le64(block.data() + at) == value;
         });
}

std::string verify_file_name(std::uint64_t number) {
  char name[32];
  std::snprintf(name, sizeof(name), "%05llu.dat", static_cast<unsigned long long>(number));
  return name;
}

}  // namespace pralix
