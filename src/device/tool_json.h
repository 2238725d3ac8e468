#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Readers of the JSON documents that tools print (`system_profiler -json`, `brew --json`).
// Lookups are by exact member name; a member of another type than asked for counts as missing.
namespace pralix {

// The whole text as one JSON value (only white space may follow it); null when there is no text
// or it does not parse.
nlohmann::json parse_tool_json(const std::optional<std::string>& text);

// The member as text when `value` is an object that has it: a string unchanged, true/false as
// words, a number in its JSON form; "" otherwise (missing, null, a list or an object).
std::string json_text_value(const nlohmann::json& value, std::string_view key);

// null gives no items, a list its items, any other value a list of that one value.
std::vector<nlohmann::json> json_as_list(const nlohmann::json& value);

// `json_as_list` of the member; no items when it is missing.
std::vector<nlohmann::json> json_member_list(const nlohmann::json& value, std::string_view key);

// The member when `value` is an object that has it; nullptr otherwise.
const nlohmann::json* json_member(const nlohmann::json& value, std::string_view key);

// The member when it is a string.
std::optional<std::string> json_text_member(const nlohmann::json& value, std::string_view key);

// The member when it is a non-negative integer, as its low 32 bits.
std::optional<std::uint32_t> json_u32_member(const nlohmann::json& value, std::string_view key);

}  // namespace pralix
