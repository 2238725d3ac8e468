#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "plist/codec.h"

// Whether two values are the same, reals by their bits (so -0 is not 0, and one NaN is not
// another) and dates by their whole seconds, which is what the XML form keeps of them.
inline bool same_value(const pralix::plist::Value& a, const pralix::plist::Value& b) {
  using namespace pralix::plist;
  if (a.storage().index() != b.storage().index()) return false;
  if (const auto* real = a.get_if<double>()) {
    return std::bit_cast<std::uint64_t>(*real) == std::bit_cast<std::uint64_t>(*b.get_if<double>());
  }
  if (const auto* date = a.get_if<Date>()) {
    return std::floor(date->since_2001) == std::floor(b.get_if<Date>()->since_2001);
  }
  if (const auto* array = a.get_if<Array>()) {
    const Array& other = *b.get_if<Array>();
    if (array->size() != other.size()) return false;
    for (std::size_t i = 0; i < array->size(); ++i) {
      if (!same_value((*array)[i], other[i])) return false;
    }
    return true;
  }
  if (const auto* dictionary = a.get_if<Dictionary>()) {
    const auto& entries = dictionary->entries();
    const auto& other = b.get_if<Dictionary>()->entries();
    if (entries.size() != other.size()) return false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].key != other[i].key || !same_value(entries[i].value, other[i].value)) {
        return false;
      }
    }
    return true;
  }
  return a == b;
}

// The longest message of the device link.
inline constexpr std::size_t kMessageLimit = 4u << 20;

// Reads the bytes with `read`. Whatever it gives, the writer either refuses with its own error
// or writes an XML list that reads back as the same value; anything else stops the fuzzer.
template <class Read>
void read_and_write_back(const std::uint8_t* data, std::size_t size, Read read) {
  using namespace pralix::plist;
  Value value;
  try {
    value = read(std::span(data, size));
  } catch (const Error&) {
    return;
  }
  std::string written;
  try {
    written = write_xml_plist(value);
  } catch (const Error&) {
    return;
  }
  // A text beyond the message limit is never read back: no peer may send one.
  if (written.size() > kMessageLimit) return;
  Value back;
  try {
    back = read_xml_plist(
        std::span(reinterpret_cast<const std::uint8_t*>(written.data()), written.size()));
  } catch (const Error&) {
    std::abort();
  }
  if (!same_value(value, back)) std::abort();
}
