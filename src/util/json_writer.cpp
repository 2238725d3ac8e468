#include "util/json_writer.h"

#include <charconv>
#include <cmath>

#include "util/utf8.h"

namespace pralix {
namespace {

template <class F>
std::string format_float(F v) {
  if (!std::isfinite(v)) return "null";
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, res.ptr);
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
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
  out_ += v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace pralix
