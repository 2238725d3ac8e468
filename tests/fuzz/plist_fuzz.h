#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "plist/codec.h"

// Reads the bytes with `read`; whatever it gives must write back as XML (or be refused by the
// writer with its own error, as a string with a zero byte is).
template <class Read>
void read_and_write_back(const std::uint8_t* data, std::size_t size, Read read) {
  using namespace pralix::plist;
  Value value;
  try {
    value = read(std::span(data, size));
  } catch (const Error&) {
    return;
  }
  try {
    (void)write_xml_plist(value);
  } catch (const Error&) {
  }
}
