#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// The heap of this test program, watched: every block of operator new carries its size, so the
// bytes held are known at each moment, and a block given back can be searched before it goes.
// The XML library's blocks are counted too, and the TLS library's given back are searched apart.
namespace pralix::testing::heap {

// Routes the XML and TLS libraries through the watch; first thing in main, before either of
// them has allocated anything.
void install();

// The bytes that operator new and the XML library hold now, and the most they held since the
// last reset_peak().
std::size_t held();
std::size_t peak();
void reset_peak();

// While a search runs, each block given back is searched for the needles (which must outlive
// it), and the blocks that hold one are counted: those of operator delete and those of the TLS
// library apart.
struct FreedCopies {
  std::size_t ours = 0;
  std::size_t tls_library = 0;
};
void start_search(std::span<const std::string_view> needles);
FreedCopies stop_search();

}  // namespace pralix::testing::heap
