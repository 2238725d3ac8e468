#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "plist/codec.h"

namespace pralix::plist {

// The memory a reader may hold while it reads one list: 32 bytes for each byte of the list and
// 64 KiB besides, at most 256 MiB. Shared references and dense markup can make a small list
// expand into a huge value, so each part is charged at what it really takes (a value's slot, a
// dictionary entry, the heap of a text or of bytes, the XML parser's nodes) before it is made.
class Budget {
 public:
  explicit Budget(std::size_t input_size)
      : left_(std::min<std::uint64_t>(32 * std::uint64_t(input_size) + 65536, 256u << 20)) {}

  void spend(std::uint64_t bytes) {
    if (bytes > left_) throw Error(ErrorKind::budget, "property list expands beyond its size");
    left_ -= bytes;
  }
  // `count` parts of `each` bytes, without overflowing.
  void spend(std::uint64_t count, std::uint64_t each) {
    if (count > left_ / each) spend(left_ + 1);
    spend(count * each);
  }
  // The slots of an array of `count` values, reserved at once.
  void spend_values(std::uint64_t count) { spend(count, sizeof(Value)); }
  // The entries of a dictionary of `count` keys, reserved at once.
  void spend_entries(std::uint64_t count) { spend(count, sizeof(Dictionary::Entry)); }
  // The heap block of a text of `length` bytes; short texts live inside the string itself.
  void spend_text(std::uint64_t length) {
    if (length > kInlineText) spend(length + 1);
  }
  // Room for one more item at the end of `items`, which doubles when full and is charged as it
  // grows.
  template <class Items>
  void make_room(Items& items) {
    if (items.size() < items.capacity()) return;
    const std::size_t capacity = std::max<std::size_t>(64, 2 * items.capacity());
    spend(capacity, sizeof(typename Items::value_type));
    items.reserve(capacity);
  }

 private:
  static inline const std::size_t kInlineText = std::string().capacity();
  std::uint64_t left_;
};

}  // namespace pralix::plist
