/*
 * Reads facts about application bundles through two command-line tools. DefaultsReader fetches
 * property-list keys one run at a time and remembers a timeout. The mdls functions split a
 * NUL-separated output into pieces and turn each printed date into Unix seconds, using calendar
 * arithmetic done here in 128 bits.
 */
#include "device/bundle_probes.h"

#include <filesystem>
#include <limits>
#include <vector>

#include "util/numbers.h"
#include "util/strings.h"
#include "util/tool_runner.h"

namespace pralix {
namespace {

// Wide enough for any day count and second count built from 64-bit fields.
using Wide = __int128;

bool is_plain_file(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// The pieces of `text` between `separator`s that read as whole numbers.
std::vector<std::int64_t> numbers_between(std::string_view text, char separator) {
  std::vector<std::int64_t> numbers;
  for (;;) {
    const size_t end = text.find(separator);
    if (const auto n = parse_i64(text.substr(0, end))) numbers.push_back(*n);
    if (end == std::string_view::npos) return numbers;
    text.remove_prefix(end + 1);
  }
}

Wide floor_div(Wide a, Wide b) {
  // C++ division truncates toward zero, so -1 / 12 is 0. The correction makes it -1, which months
  // before January and years before 0 rely on.
  const Wide q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days from 1970-01-01 to the first of a month in the proleptic Gregorian calendar; `month`
// may lie outside 1 to 12 and moves the year.
Wide days_to_month(Wide year, Wide month) {
  // The year must be adjusted first, since the next line changes the month it is computed from.
  // Month 13 becomes January of the next year, and month 0 becomes December of the year before.
  year += floor_div(month - 1, 12);
  month -= floor_div(month - 1, 12) * 12;
  // Years are counted from March, so that a leap day falls at the end of a year and does not shift
  // the month offsets.
  if (month <= 2) year -= 1;
  const Wide era = floor_div(year, 400);
  const Wide year_of_era = year - era * 400;
  const Wide day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5;
  const Wide day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // A 400-year era has 146097 days. For January 1970 the terms are 4 * 146097 + 135080 = 719468,
  // so the result is 0.
  return era * 146097 + day_of_era - 719468;
}

}  // namespace

std::optional<std::string> DefaultsReader::defaults_read(const std::string& plist,
                                                         std::string_view key) {
  if (stuck_ || !is_plain_file(env_.file(plist))) return std::nullopt;
  const SpawnResult run =
      env_.run_tool_status("defaults", {"read", plist, std::string(key)}, env_.apps_limit_secs);
  // The flag is not cleared again, so the protection covers just the reads made through the same
  // reader.
  if (run.timed_out) stuck_ = true;
  const auto output = tool_output(run);
  if (!output) return std::nullopt;
  const std::string_view value = trim(*output);
  if (value.empty()) return std::nullopt;
  return std::string(value);
}

MdlsDate mdls_date(std::string_view piece) {
  piece = trim(piece);
  const size_t space = piece.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  std::string_view time = piece.substr(space + 1);
  time = time.substr(0, time.find(' '));
  const auto date = numbers_between(piece.substr(0, space), '-');
  const auto clock = numbers_between(time, ':');
  // Pieces that are not numbers were left out, so "2024-xx-01" yields two numbers and is refused
  // here.
  if (date.size() != 3 || clock.size() != 3) return std::nullopt;
  // The sum is formed in 128 bits so that the range check below sees the true value. "1970-01-02
  // 00:00:01" gives 1 * 86400 + 1 = 86401.
  const Wide secs = (days_to_month(date[0], date[1]) + date[2] - 1) * 86400 +
                    Wide{clock[0]} * 3600 + Wide{clock[1]} * 60 + clock[2];
  if (secs < std::numeric_limits<std::int64_t>::min() ||
      secs > std::numeric_limits<std::int64_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(secs);
}

std::optional<MdlsDate> next_mdls_value(MdlsOutput& output) {
  // The flag is needed because an empty rest may still stand for one last empty piece.
  if (output.ended_) return std::nullopt;
  const size_t end = output.rest_.find('\0');
  const std::string_view piece = output.rest_.substr(0, end);
  if (end == std::string_view::npos) {
    output.ended_ = true;
  } else {
    output.rest_.remove_prefix(end + 1);
  }
  // A piece without a date comes back as a present outer value holding an empty date, so a
  // caller's loop does not mistake it for the end.
  return mdls_date(piece);
}

}  // namespace pralix
