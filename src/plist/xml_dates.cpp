/*
 * Converts between seconds since 2001 and the 20-character UTC form, as in 2001-01-01T00:00:00Z.
 * Both directions count from the same epoch day and give nothing for a date or text that does not
 * fit. Writing drops fractions of a second.
 */
#include "plist/xml_dates.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace pralix::plist {
namespace {

using namespace std::chrono;

constexpr sys_days kEpoch2001 = sys_days(year(2001) / January / 1);
// The seconds since 2001 of the first date that four digits of year show, and of the first
// that they do not.
constexpr double kFirstShown =
    double((sys_days(year(0) / January / 1) - kEpoch2001).count()) * 86400;
constexpr double kPastLastShown =
    double((sys_days(year(10000) / January / 1) - kEpoch2001).count()) * 86400;

// Takes exactly `width` digits; checking them first keeps out a minus sign, which from_chars would
// accept.
bool read_number(std::string_view text, std::size_t at, std::size_t width, int& out) {
  if (at + width > text.size()) return false;
  for (std::size_t i = at; i < at + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  std::from_chars(text.data() + at, text.data() + at + width, out);
  return true;
}

}  // namespace

std::optional<std::string> xml_date_text(Date date) {
  // Negating the range test also refuses NaN, which fails both comparisons, and the bounds keep
  // the integer cast below in range.
  if (!(date.since_2001 >= kFirstShown && date.since_2001 < kPastLastShown)) return std::nullopt;
  // Rounds down, not toward zero: −0.5 becomes −1 and shows 2000-12-31T23:59:59Z.
  const auto seconds = std::int64_t(std::floor(date.since_2001));
  const sys_seconds at = sys_seconds(kEpoch2001) + std::chrono::seconds(seconds);
  const sys_days day = floor<days>(at);
  const year_month_day ymd(day);
  const hh_mm_ss clock(at - day);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lldZ", int(ymd.year()),
                unsigned(ymd.month()), unsigned(ymd.day()),
                static_cast<long long>(clock.hours().count()),
                static_cast<long long>(clock.minutes().count()),
                static_cast<long long>(clock.seconds().count()));
  return text;
}

std::optional<Date> parse_xml_date(std::string_view text) {
  int y, mo, d, h, mi, s;
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
      text[16] != ':' || text[19] != 'Z' || !read_number(text, 0, 4, y) ||
      !read_number(text, 5, 2, mo) || !read_number(text, 8, 2, d) || !read_number(text, 11, 2, h) ||
      !read_number(text, 14, 2, mi) || !read_number(text, 17, 2, s)) {
    return std::nullopt;
  }
  const year_month_day ymd{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
  // A second of 60 passes, as for a leap second, and rolls over: 23:59:60 reads as 00:00:00 of the
  // next day.
  if (!ymd.ok() || h > 23 || mi > 59 || s > 60) return std::nullopt;
  const auto at = sys_seconds(sys_days(ymd)) + hours(h) + minutes(mi) + seconds(s);
  return Date{double((at - sys_seconds(kEpoch2001)).count())};
}

}  // namespace pralix::plist
