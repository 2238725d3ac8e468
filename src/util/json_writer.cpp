/*
 * Builds JSON text in one growing string and places the commas itself. Methods that write a key, a
 * value or an opening bracket first call before_value, which reads a stack with one flag per open
 * object or array. A key sets after_key_, so the value behind it gets no comma. Calls must nest:
 * each end closes the innermost open level, and inside an object each value follows its key.
 */
#include "util/json_writer.h"

#include <charconv>
#include <cmath>

#include "util/strings.h"
#include "util/utf8.h"

namespace pralix {
namespace {

// The shortest digits that read back to `v` in its own width, laid out as JavaScript writes a
// number: plain decimal from 1e-6 up to 1e21, an exponent ("1e-7", "1e+21") outside that range.
template <class F>
std::string format_float(F v) {
  // JSON has no spelling for NaN or infinity, and the steps below need digits and an exponent to
  // split.
  if (!std::isfinite(v)) return "null";
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const std::string_view text(buf, static_cast<size_t>(res.ptr - buf));  // "-d.ddde+XX"
  const size_t e_at = text.find('e');
  const bool negative = text.front() == '-';
  // The digits without sign and point: 37.5 arrives as "3.75e+01" and gives "375" with exponent 1.
  std::string digits;
  for (const char c : text.substr(negative ? 1 : 0, e_at - (negative ? 1 : 0))) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  // from_chars reads a "-" but refuses a "+", so a plus is stepped over.
  std::from_chars(text.data() + e_at + (text[e_at + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  exponent);

  std::string out = negative ? "-" : "";
  const int count = static_cast<int>(digits.size());
  if (exponent < -6 || exponent > 20) {
    out += digits.front();
    if (count > 1) out += "." + digits.substr(1);
    return out + (exponent < 0 ? "e-" : "e+") + std::to_string(std::abs(exponent));
  }
  // 0.05 has digits "5" and exponent -2: one zero goes between "0." and the digits.
  if (exponent < 0) return out + "0." + std::string(size_t(-exponent - 1), '0') + digits;
  // 1500 has digits "15" and exponent 3, so 3 - 2 + 1 = 2 zeros fill it up to "1500.0".
  if (exponent >= count - 1)
    return out + digits + std::string(size_t(exponent - count + 1), '0') + ".0";
  return out + digits.substr(0, size_t(exponent + 1)) + "." + digits.substr(size_t(exponent + 1));
}

void append_escaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed and be
        // escaped as control characters.
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

}  // namespace

std::string format_f32(float v) {
  // Stays in float: 0.1f widened to double would print as 0.10000000149011612.
  return format_float(v);
}
std::string format_f64(double v) {
  return format_float(v);
}

void JsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!first_in_level_.empty()) {
    if (!first_in_level_.back()) out_ += ',';
    first_in_level_.back() = false;
  }
}

void JsonWriter::begin_object() {
  before_value();
  out_ += '{';
  // Pushed only after before_value, so that the comma is decided by the enclosing level's flag.
  first_in_level_.push_back(true);
}

void JsonWriter::end_object() {
  out_ += '}';
  first_in_level_.pop_back();
}

void JsonWriter::begin_array() {
  before_value();
  out_ += '[';
  first_in_level_.push_back(true);
}

void JsonWriter::end_array() {
  out_ += ']';
  first_in_level_.pop_back();
}

void JsonWriter::key(std::string_view name) {
  before_value();
  append_escaped(out_, to_valid_utf8(name));
  out_ += ':';
  after_key_ = true;
}

void JsonWriter::null() {
  before_value();
  out_ += "null";
}

void JsonWriter::boolean(bool v) {
  before_value();
  out_ += v ? "true" : "false";
}

void JsonWriter::text(std::string_view v) {
  before_value();
  append_escaped(out_, to_valid_utf8(v));
}

void JsonWriter::f32(float v) {
  before_value();
  out_ += format_f32(v);
}

void JsonWriter::f64(double v) {
  before_value();
  out_ += format_f64(v);
}

void JsonWriter::u64(std::uint64_t v) {
  before_value();
  out_ += std::to_string(v);
}

void JsonWriter::i64(std::int64_t v) {
  before_value();
  out_ += std::to_string(v);
}

void JsonWriter::generic(const nlohmann::json& v) {
  before_value();
  // Compact output; invalid UTF-8 becomes the replacement character, where dump would throw by
  // default.
  out_ += v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void drop_control_chars(nlohmann::json& value) {
  if (value.is_string()) {
    value = without_control_chars(value.get_ref<const std::string&>());
  } else if (value.is_structured()) {
    for (nlohmann::json& item : value) drop_control_chars(item);
  }
}

}  // namespace pralix
