/*
 * Fuzzes the binary list reader through the shared XML round-trip check.
 */
#include "plist_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  read_and_write_back(data, size, pralix::plist::read_binary_plist);
  return 0;
}
