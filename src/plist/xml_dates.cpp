#include "plist/xml_dates.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace pralix::plist {
namespace {

using namespace std::chrono;

constexpr sys_days kEpoch2001 = sys_days(year(2001) / January / 1);

bool read_number(std::string_view text, std::size_t at, std::size_t width, int& out) {
  if (at + width > text.size()) return false;
  for (std::size_t i = at; i < at + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  std::from_chars(text.data() + at, text.data() + at + width, out);
  return true;
}

}  // namespace

std::string xml_date_text(Date date) {
  const double whole = std::floor(date.since_2001);
  // Outside what a year of four digits can hold, the date is pinned to the nearest end.
  const double limit = 250000.0 * 366 * 86400;
  const auto seconds = std::int64_t(std::clamp(whole, -limit, limit));
  const sys_seconds at = sys_seconds(kEpoch2001) + std::chrono::seconds(seconds);
  const sys_days day = floor<days>(at);
  const year_month_day ymd(day);
  const hh_mm_ss clock(at - day);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02lld:%02lld:%02lldZ",
                std::clamp(int(ymd.year()), 0, 9999), unsigned(ymd.month()), unsigned(ymd.day()),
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
  if (!ymd.ok() || h > 23 || mi > 59 || s > 60) return std::nullopt;
  const auto at = sys_seconds(sys_days(ymd)) + hours(h) + minutes(mi) + seconds(s);
  return Date{double((at - sys_seconds(kEpoch2001)).count())};
}

}  // namespace pralix::plist
