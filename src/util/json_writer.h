#pragma once

#include <concepts>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pralix {

// Writes JSON text with the project's number rules: floats in their shortest form for their own
// width (f32 or f64), in plain decimal where JavaScript writes one (from 1e-6 up to 1e21), whole
// floats with one decimal ("37.0"), non-finite floats as null.
// Records are written field by field in declaration order through `field`; each record type
// provides `void write(JsonWriter&, const Record&)` beside its declaration.
class JsonWriter {
 public:
  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  void key(std::string_view name);

  void null();
  void boolean(bool v);
  void text(std::string_view v);
  void f32(float v);
  void f64(double v);
  void u64(std::uint64_t v);
  void i64(std::int64_t v);
  // A generic value: keys in ascending byte order, numbers as nlohmann holds them (so an f32
  // stored in it is written as the exact double).
  void generic(const nlohmann::json& v);

  template <class T>
  JsonWriter& field(std::string_view name, const T& value);

  const std::string& str() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void before_value();
  std::string out_;
  std::vector<bool> first_in_level_;
  bool after_key_ = false;
};

// Shortest round-trip text of a float, in JavaScript's layout with ".0" added to whole values;
// "null" when not finite.
std::string format_f32(float v);
std::string format_f64(double v);

inline void write(JsonWriter& w, std::nullptr_t) {
  w.null();
}
inline void write(JsonWriter& w, bool v) {
  w.boolean(v);
}
inline void write(JsonWriter& w, std::string_view v) {
  w.text(v);
}
inline void write(JsonWriter& w, const char* v) {
  w.text(v);
}
inline void write(JsonWriter& w, const std::string& v) {
  w.text(v);
}
inline void write(JsonWriter& w, float v) {
  w.f32(v);
}
inline void write(JsonWriter& w, double v) {
  w.f64(v);
}
inline void write(JsonWriter& w, const nlohmann::json& v) {
  w.generic(v);
}

template <std::integral T>
requires(!std::same_as<T, bool>) void write(JsonWriter& w, T v) {
  if constexpr (std::is_signed_v<T>) {
    w.i64(v);
  } else {
    w.u64(v);
  }
}

template <class T>
void write(JsonWriter& w, const std::optional<T>& v) {
  if (v) {
    write(w, *v);
  } else {
    w.null();
  }
}

template <class T>
void write(JsonWriter& w, const std::vector<T>& items) {
  w.begin_array();
  for (const auto& item : items) write(w, item);
  w.end_array();
}

template <class T>
JsonWriter& JsonWriter::field(std::string_view name, const T& value) {
  key(name);
  write(*this, value);
  return *this;
}

// Drops the control characters of every text inside a generic value; its keys stay.
void drop_control_chars(nlohmann::json& value);

// An optional as a generic value: null when it holds nothing.
template <class T>
nlohmann::json value_or_null(const std::optional<T>& v) {
  return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
}

// The JSON text of any value that has a `write` overload.
template <class T>
std::string to_json(const T& value) {
  JsonWriter w;
  write(w, value);
  return w.take();
}

}  // namespace pralix
