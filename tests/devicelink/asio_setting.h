#pragma once

namespace pralix::testing {

// Whether Asio took the standard aligned allocation, as seen by a file that included an Asio
// header before any standard header, and by one that included a standard header first.
bool aligned_alloc_seen_with_asio_first();
bool aligned_alloc_seen_with_standard_first();

}  // namespace pralix::testing
