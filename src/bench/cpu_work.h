#pragma once

#include <cstddef>
#include <cstdint>

namespace pralix {

// The fixed integer work that every processor score counts: 4096 rounds of xorshift, a multiply
// by the golden-ratio constant and a rotate on one 64-bit value. Its rounds and constants set the
// scale of every stored score, so they must never change.
std::uint64_t cpu_work_unit(std::uint64_t x);

// Makes the compiler treat the value as used, so the work that produced it is kept.
inline void keep_value(std::uint64_t v) {
  asm volatile("" : : "r"(v) : "memory");
}

// The processors to load: the system's answer for online processors, at least 1.
std::size_t processor_count();
// The same rule applied to the system's raw answer (0 or an error give 1).
std::size_t processor_count_from(long online);

}  // namespace pralix
