#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Lookups into the text that `ioreg -l` prints, where a property is the key in double quotes,
// "=" and the value ("CurrentCapacity" = 85 on a line of its own, without the blanks inside
// nested dictionaries). A quoted key never matches inside a longer key that ends with it.
namespace pralix {

// The first place where the quoted key is followed (blanks allowed) by "=" and a run of ASCII
// digits gives that run as a float; a decimal point ends the run, so 12.5 gives 12. Places
// whose value starts otherwise (a sign, a quote, a brace) are passed over.
std::optional<float> ioreg_int_value(std::string_view text, std::string_view key);

// Like `ioreg_int_value`, for the first run of digits that fits an unsigned 32-bit number; a run
// beyond that range is passed over.
std::optional<std::uint32_t> ioreg_u32_value(std::string_view text, std::string_view key);

// The characters after the first `"key" = ` (one blank on each side) while they are ASCII
// letters, digits or "-"; possibly empty.
std::optional<std::string> ioreg_value_text(std::string_view text, std::string_view key);

// `ioreg_value_text` read as a signed 64-bit integer.
std::optional<std::int64_t> ioreg_value_integer(std::string_view text, std::string_view key);

// The text in quotes after the first `"key" = <"`, up to the next quote or the end; possibly
// empty.
std::optional<std::string> ioreg_quoted_text(std::string_view text, std::string_view key);

// The charge in percent from the battery registry's CurrentCapacity and MaxCapacity. An Intel
// Mac gives both in mAh (MaxCapacity above 100): the charge is their ratio, in whole percent.
// Apple silicon gives CurrentCapacity in percent with MaxCapacity 100: it stands as it is.
float registry_charge_pct(float current_capacity, std::optional<float> max_capacity);

}  // namespace pralix
