#include "plist/value.h"

#include <limits>

namespace pralix::plist {

std::optional<std::int64_t> Integer::as_i64() const {
  if (negative_) return static_cast<std::int64_t>(bits_);
  if (bits_ > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
  return static_cast<std::int64_t>(bits_);
}

std::optional<std::uint64_t> Integer::as_u64() const {
  if (negative_) return std::nullopt;
  return bits_;
}

std::string Integer::text() const {
  return negative_ ? std::to_string(static_cast<std::int64_t>(bits_)) : std::to_string(bits_);
}

Dictionary::Dictionary(std::initializer_list<Entry> entries) : entries_(entries) {}

void Dictionary::insert(std::string key, Value value) {
  entries_.push_back({std::move(key), std::move(value)});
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
