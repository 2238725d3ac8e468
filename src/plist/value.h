#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "util/secure_bytes.h"

namespace pralix::plist {

// A property-list integer: a 128-bit two's-complement value, the widest that a list carries.
// Signed and unsigned values stay apart: −1 and 2^64−1 share their low 64 bits but not their
// sign, and both read and write back as they came.
class Integer {
 public:
  constexpr Integer() = default;
  template <std::integral T>
  requires(!std::same_as<T, bool>) constexpr Integer(T v)
      : high_(is_negative_value(v) ? ~std::uint64_t(0) : 0), low_(static_cast<std::uint64_t>(v)) {}
  // The value whose high and low 64 bits these are.
  static constexpr Integer from_bits(std::uint64_t high, std::uint64_t low) {
    Integer i;
    i.high_ = high;
    i.low_ = low;
    return i;
  }

  // The value as a signed 64-bit number, when it fits one.
  std::optional<std::int64_t> as_i64() const;
  // The value as an unsigned 64-bit number, when it fits one.
  std::optional<std::uint64_t> as_u64() const;
  bool negative() const { return high_ >> 63; }
  std::uint64_t high_bits() const { return high_; }
  std::uint64_t low_bits() const { return low_; }
  // The value in decimal.
  std::string text() const;

  friend bool operator==(const Integer&, const Integer&) = default;

 private:
  template <class T>
  static constexpr bool is_negative_value(T v) {
    if constexpr (std::is_signed_v<T>) {
      return v < 0;
    } else {
      return false;
    }
  }
  std::uint64_t high_ = 0, low_ = 0;
};

// A point in time: seconds since 2001-01-01 00:00:00 UTC, the epoch of property lists.
struct Date {
  double since_2001 = 0;
  friend bool operator==(const Date&, const Date&) = default;
};

using Bytes = SecureBytes;
class Value;
using Array = std::vector<Value>;

// A dictionary that keeps its entries in the order they were added. A key added twice is kept
// twice, so a reader that must refuse repeated keys can see them; lookups find the first.
class Dictionary {
 public:
  struct Entry;

  // Declared here and defaulted below, where Entry is complete.
  Dictionary();
  Dictionary(const Dictionary&);
  Dictionary(Dictionary&&) noexcept;
  Dictionary& operator=(const Dictionary&);
  Dictionary& operator=(Dictionary&&) noexcept;
  ~Dictionary();
  Dictionary(std::initializer_list<Entry> entries);
  // The entries as they stand, in their order.
  explicit Dictionary(std::vector<Entry> entries);

  // Adds an entry after the others, whether or not the key is there already.
  void insert(std::string key, Value value);
  // Room for `count` entries in all, so adding them allocates nothing more.
  void reserve(std::size_t count);
  // `insert` that answers the dictionary, for building requests in one expression.
  Dictionary&& with(std::string key, Value value) &&;

  // The value of the first entry with the key, or nothing.
  const Value* find(std::string_view key) const;
  // The first entry's value when it holds a T (bool, Integer, double, std::string, Bytes, Date,
  // Array or Dictionary), else nothing.
  template <class T>
  const T* get(std::string_view key) const;

  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const;
  bool empty() const;

  friend bool operator==(const Dictionary&, const Dictionary&);

 private:
  std::vector<Entry> entries_;
};

// One value of a property list.
class Value {
 public:
  using Storage = std::variant<bool, Integer, double, std::string, Bytes, Date, Array, Dictionary>;

  Value() : storage_(false) {}
  Value(bool v) : storage_(v) {}
  template <std::integral T>
  requires(!std::same_as<T, bool>) Value(T v) : storage_(Integer(v)) {}
  Value(Integer v) : storage_(v) {}
  Value(double v) : storage_(v) {}
  Value(std::string v) : storage_(std::move(v)) {}
  Value(std::string_view v) : storage_(std::string(v)) {}
  Value(const char* v) : storage_(std::string(v)) {}
  Value(Bytes v) : storage_(std::move(v)) {}
  Value(Date v) : storage_(v) {}
  Value(Array v) : storage_(std::move(v)) {}
  Value(Dictionary v) : storage_(std::move(v)) {}

  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&storage_);
  }
  template <class T>
  T* get_if() {
    return std::get_if<T>(&storage_);
  }
  const Storage& storage() const { return storage_; }

  friend bool operator==(const Value&, const Value&) = default;

 private:
  Storage storage_;
};

struct Dictionary::Entry {
  std::string key;
  Value value;
  friend bool operator==(const Entry&, const Entry&) = default;
};

inline Dictionary::Dictionary() = default;
inline Dictionary::Dictionary(const Dictionary&) = default;
inline Dictionary::Dictionary(Dictionary&&) noexcept = default;
inline Dictionary& Dictionary::operator=(const Dictionary&) = default;
inline Dictionary& Dictionary::operator=(Dictionary&&) noexcept = default;
inline Dictionary::~Dictionary() = default;

inline std::size_t Dictionary::size() const {
  return entries_.size();
}
inline bool Dictionary::empty() const {
  return entries_.empty();
}

template <class T>
const T* Dictionary::get(std::string_view key) const {
  const Value* value = find(key);
  return value ? value->get_if<T>() : nullptr;
}

}  // namespace pralix::plist
