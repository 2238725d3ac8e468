#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plist/value.h"

namespace pralix::plist {

// "YYYY-MM-DDTHH:MM:SSZ" in UTC, the form of `<date>`; fractions of a second are dropped.
// Nothing for a date that four digits of year cannot show (before 0000-01-01, from 10000-01-01)
// and for one that is no number.
std::optional<std::string> xml_date_text(Date date);
// The date of such a text, or nothing when it is not one.
std::optional<Date> parse_xml_date(std::string_view text);

}  // namespace pralix::plist
