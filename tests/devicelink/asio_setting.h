#pragma once

// Asio's configuration as the including file has it: after the headers that came before.
#include <asio/detail/config.hpp>

namespace pralix::testing {

// Whether Asio took the standard aligned allocation in the including file (internal linkage, so
// each file keeps its own).
static constexpr bool kAsioAlignedAllocHere =
#if defined(ASIO_HAS_STD_ALIGNED_ALLOC)
    true;
#else
    false;
#endif

// The same as seen by a file that included an Asio header before any standard header, and by
// one that included a standard header first.
bool aligned_alloc_seen_with_asio_first();
bool aligned_alloc_seen_with_standard_first();

}  // namespace pralix::testing
