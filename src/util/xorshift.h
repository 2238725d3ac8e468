#pragma once

#include <cstdint>

namespace pralix {

// One step of Marsaglia's xorshift64 generator (shifts 13, 7, 17): the state that follows
// `state`. A state of 0 stays 0.
constexpr std::uint64_t xorshift64_step(std::uint64_t state) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

}  // namespace pralix
