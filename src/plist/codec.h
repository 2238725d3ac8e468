#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "plist/value.h"

namespace pralix::plist {

// Why bytes could not be read as a property list, or a value could not be written as one.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The value of a property list in binary form (bytes that begin with "bplist00") or XML form.
// Throws Error.
Value read_plist(std::span<const std::uint8_t> bytes);
Value read_xml_plist(std::span<const std::uint8_t> bytes);
Value read_binary_plist(std::span<const std::uint8_t> bytes);

// The XML property list of a value: the XML declaration, the property-list DOCTYPE and the
// opening `plist` tag on lines of their own, then the value with one tab of indentation per
// level of nesting and dictionary keys in their order, and last the closing `plist` tag with no
// line end after it.
std::string write_xml_plist(const Value& value);

// Nesting deeper than this is refused by both readers, so hostile input cannot exhaust the stack.
inline constexpr int kMaxNesting = 256;

}  // namespace pralix::plist
