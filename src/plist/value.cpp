/*
 * Narrows and prints integers held as two 64-bit halves, and keeps dictionary entries in a plain
 * vector, so a lookup walks them from the front in linear time.
 */
#include "plist/value.h"

namespace pralix::plist {

std::optional<std::int64_t> Integer::as_i64() const {
  // The value fits when the high half merely repeats bit 63 of the low half: 2^63 has that bit set
  // but a high half of 0, so it gives nothing.
  const std::uint64_t sign_extension = (low_ >> 63) ? ~std::uint64_t(0) : 0;
  if (high_ != sign_extension) return std::nullopt;
  return static_cast<std::int64_t>(low_);
}

std::optional<std::uint64_t> Integer::as_u64() const {
  if (high_ != 0) return std::nullopt;
  return low_;
}

std::string Integer::text() const {
  __extension__ using Unsigned128 = unsigned __int128;
  Unsigned128 magnitude = Unsigned128(high_) << 64 | low_;
  if (negative()) magnitude = ~magnitude + 1;  // −2^127 stays 2^127, as it should
  std::string digits;
  // Digits come lowest first and are reversed at the end; testing after the division lets zero
  // still give one digit.
  do {
    digits.push_back(char('0' + int(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative()) digits.push_back('-');
  return {digits.rbegin(), digits.rend()};
}

Dictionary::Dictionary(std::initializer_list<Entry> entries) : entries_(entries) {}

Dictionary::Dictionary(std::vector<Entry> entries) : entries_(std::move(entries)) {}

void Dictionary::insert(std::string key, Value value) {
  entries_.push_back({std::move(key), std::move(value)});
}

void Dictionary::reserve(std::size_t count) {
  entries_.reserve(count);
}

Dictionary&& Dictionary::with(std::string key, Value value) && {
  insert(std::move(key), std::move(value));
  return std::move(*this);
}

const Value* Dictionary::find(std::string_view key) const {
  for (const Entry& entry : entries_) {
    if (entry.key == key) return &entry.value;
  }
  return nullptr;
}

bool operator==(const Dictionary& a, const Dictionary& b) {
  return a.entries_ == b.entries_;
}

}  // namespace pralix::plist
