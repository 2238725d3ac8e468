/*
 * Checks a call's body against the arguments its command declares and collects the values.
 * read_args goes through ArgsReader, which takes the specs in order and stops at the first that
 * fails, wording the error with arg_error and found_value. The result holds either all the values
 * or an error text, never a partial set.
 */
#include "lib/args.h"

#include <charconv>
#include <string>

namespace pralix {
namespace {

std::string arg_error(std::string_view key, std::string_view command, std::string_view reason) {
  std::string out = "invalid args `";
  out.append(key).append("` for command `").append(command).append("`: ").append(reason);
  return out;
}

// A float the way the page's JSON reader prints it: plain decimal, never an exponent, with a
// decimal point always present.
std::string found_float(double v) {
  // Fixed notation writes out every zero: the largest double has 309 digits before the point and
  // the smallest needs over 320 after it, so 400 characters hold either.
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string s(buf, res.ptr);
  // Whole numbers come out without a point: 5.0 is printed as "5" and becomes "5.0" here.
  if (s.find('.') == std::string::npos) s += ".0";
  return s;
}

// Names a JSON value the way the type and value errors name what they found.
std::string found_value(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return v.get<bool>() ? "boolean `true`" : "boolean `false`";
    // Signed and unsigned are read apart because values above the int64 maximum fit only the
    // unsigned type and negative ones only the signed.
    case nlohmann::json::value_t::number_unsigned:
      return "integer `" + std::to_string(v.get<std::uint64_t>()) + "`";
    case nlohmann::json::value_t::number_integer:
      return "integer `" + std::to_string(v.get<std::int64_t>()) + "`";
    case nlohmann::json::value_t::number_float:
      return "floating point `" + found_float(v.get<double>()) + "`";
    case nlohmann::json::value_t::array:
      return "sequence";
    case nlohmann::json::value_t::object:
      return "map";
    case nlohmann::json::value_t::string:
      // Dumping adds the quotes and escapes; the replace handler keeps invalid UTF-8 from
      // throwing, as the default handler would.
      return "string " + v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    default:
      return "unexpected value";
  }
}

}  // namespace

// A struct because Args names it as a friend: it alone fills values_, whose position i must match
// specs[i] for text(i) and u64(i) to find the right value.
struct ArgsReader {
  static ArgsResult read(std::string_view command, std::span<const ArgSpec> specs,
                         const CallBody& body) {
    Args args;
    for (const ArgSpec& spec : specs) {
      // Tested inside the loop, so a command that declares no arguments accepts a bytes payload
      // too.
      if (std::holds_alternative<RawBytes>(body)) {
        return {std::nullopt,
                arg_error(spec.key, command,
                          "command " + std::string(command) + " expected a value for key " +
                              std::string(spec.key) + " but the IPC call used a bytes payload")};
      }
      const auto& json = std::get<nlohmann::json>(body);
      const auto it = json.is_object() ? json.find(spec.key) : json.end();
      // A body that is not an object counts as lacking the key. A key present with null gets past
      // this and fails as a wrong type.
      if (!json.is_object() || it == json.end()) {
        return {std::nullopt, arg_error(spec.key, command,
                                        "command " + std::string(command) +
                                            " missing required key " + std::string(spec.key))};
      }
      const nlohmann::json& v = *it;
      if (spec.kind == ArgKind::Text) {
        if (!v.is_string()) {
          return {std::nullopt,
                  arg_error(spec.key, command,
                            "invalid type: " + found_value(v) + ", expected a string")};
        }
        args.values_.emplace_back(v.get<std::string>());
      } else {
        // A value built in memory holds a non-negative integer as signed; parsed text never does.
        if (v.is_number_integer() && !v.is_number_unsigned() && v.get<std::int64_t>() < 0) {
          return {std::nullopt, arg_error(spec.key, command,
                                          "invalid value: " + found_value(v) + ", expected u64")};
        }
        if (!v.is_number_integer()) {
          return {std::nullopt, arg_error(spec.key, command,
                                          "invalid type: " + found_value(v) + ", expected u64")};
        }
        args.values_.emplace_back(v.get<std::uint64_t>());
      }
    }
    return {std::move(args), {}};
  }
};

ArgsResult read_args(std::string_view command, std::span<const ArgSpec> specs,
                     const CallBody& body) {
  return ArgsReader::read(command, specs, body);
}

}  // namespace pralix
