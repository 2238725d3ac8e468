#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "plist/value.h"

namespace pralix::plist {

// Why a list was refused, for callers and tests that must tell one refusal from another.
enum class ErrorKind {
  truncated,   // the bytes end inside something they announce
  bad_offset,  // an offset, a reference or a count points outside the list
  too_deep,    // nesting beyond kMaxNesting
  budget,      // reading would hold more memory than the list's size allows
  bad_text,    // text that is no UTF-8, or a character XML cannot carry
  bad_number,  // an integer or real that cannot be read or held
  bad_date,    // a date that cannot be read or written
  malformed,   // no property list: not XML, an unknown element or object, a misplaced part
};

// Why bytes could not be read as a property list, or a value could not be written as one.
class Error : public std::runtime_error {
 public:
  Error(ErrorKind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  ErrorKind kind() const { return kind_; }

 private:
  ErrorKind kind_;
};

// The value of a property list in binary form (bytes that begin with "bplist00") or XML form.
// Throws Error. Reading holds at most 32 bytes of memory for each byte of the list and 64 KiB
// besides (and never more than 256 MiB): a list that would take more is refused as `budget`.
Value read_plist(std::span<const std::uint8_t> bytes);
Value read_xml_plist(std::span<const std::uint8_t> bytes);
Value read_binary_plist(std::span<const std::uint8_t> bytes);

// The XML property list of a value: the XML declaration, the property-list DOCTYPE and the
// opening `plist` tag on lines of their own, then the value with one tab of indentation per
// level of nesting and dictionary keys in their order, and last the closing `plist` tag with no
// line end after it. Throws Error for what XML cannot carry back as it was: a string or key with
// a character XML 1.0 excludes (`bad_text`), a date before year 0 or after year 9999, or no
// number (`bad_date`), nesting beyond kMaxNesting (`too_deep`).
std::string write_xml_plist(const Value& value);

// Nesting deeper than this is refused by both readers, so hostile input cannot exhaust the stack.
inline constexpr int kMaxNesting = 256;

}  // namespace pralix::plist
