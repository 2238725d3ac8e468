/*
 * Turns the text tools print into JSON values and reads members from them, giving an empty result
 * where the text or a member is not as expected. The typed readers go through json_member, which
 * also covers a parent that is not an object, so callers can chain lookups without testing each
 * level.
 */
#include "device/tool_json.h"

namespace pralix {

using nlohmann::json;

json parse_tool_json(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  // The false argument turns parse exceptions off; bad text then comes back as a discarded value,
  // which is mapped to null.
  json value = json::parse(*text, nullptr, false);
  return value.is_discarded() ? json(nullptr) : value;
}

// The pointer leads into the given value, so it is valid only while that value lives unchanged.
const json* json_member(const json& value, std::string_view key) {
  if (!value.is_object()) return nullptr;
  const auto it = value.find(key);
  return it == value.end() ? nullptr : &*it;
}

std::string json_text_value(const json& value, std::string_view key) {
  const json* member = json_member(value, key);
  if (!member) return "";
  if (member->is_string()) return member->get<std::string>();
  if (member->is_boolean()) return member->get<bool>() ? "true" : "false";
  if (member->is_number()) return member->dump();
  return "";
}

std::vector<json> json_as_list(const json& value) {
  if (value.is_null()) return {};
  if (value.is_array()) return value.get<std::vector<json>>();
  return {value};
}

std::vector<json> json_member_list(const json& value, std::string_view key) {
  const json* member = json_member(value, key);
  return member ? json_as_list(*member) : std::vector<json>{};
}

std::optional<std::string> json_text_member(const json& value, std::string_view key) {
  const json* member = json_member(value, key);
  if (!member || !member->is_string()) return std::nullopt;
  return member->get<std::string>();
}

// A number written with a fraction, such as 3.0, counts as missing. Larger integers wrap:
// 4294967297 gives 1.
std::optional<std::uint32_t> json_u32_member(const json& value, std::string_view key) {
  const json* member = json_member(value, key);
  if (!member || !member->is_number_integer()) return std::nullopt;
  if (member->is_number_unsigned()) return static_cast<std::uint32_t>(member->get<std::uint64_t>());
  const std::int64_t n = member->get<std::int64_t>();
  if (n < 0) return std::nullopt;
  return static_cast<std::uint32_t>(n);
}

}  // namespace pralix
