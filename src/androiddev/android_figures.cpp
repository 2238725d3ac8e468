/*
 * Turns the text of /proc/meminfo and of `df` into gigabyte figures. Both readers work on the
 * given text alone, parse it step by step and answer none as soon as a piece is missing. Memory is
 * rounded up to a size that is sold, storage only to one decimal.
 */
#include "androiddev/android_figures.h"

#include <array>
#include <cmath>
#include <string>

#include "androiddev/android_text.h"
#include "util/numbers.h"
#include "util/rounding.h"
#include "util/strings.h"

namespace pralix {
namespace {

constexpr std::array<double, 13> kMemorySizes = {1, 1.5, 2, 3, 4, 6, 8, 10, 12, 16, 18, 24, 32};
constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
constexpr double kMostBytes = 4 * 1024 * kGiB;  // 4 TiB

// 1K-blocks as GB of 10^9 bytes, one decimal.
std::optional<double> blocks_gb(std::string_view word) {
  const auto blocks = parse_f64(word);
  if (!blocks) return std::nullopt;
  // 117,000,000 blocks are 119.808 GB, given as 119.8.
  return round1(*blocks * 1024 / 1e9);
}

}  // namespace

std::optional<double> ram_gb_from_meminfo(std::string_view meminfo) {
  auto total = dumpsys_line_value(meminfo, "MemTotal");
  if (!total) return std::nullopt;
  std::string_view kilobytes = *total;
  while (kilobytes.ends_with("kB")) kilobytes.remove_suffix(2);
  const auto kb = parse_number_text(std::string(trim(kilobytes)));
  // No memory at all and more than any device holds are no readings, nor is a NaN.
  if (!kb || !(std::trunc(*kb * 1024) > 0) || !(*kb * 1024 <= kMostBytes)) return std::nullopt;
  // The kernel leaves its reserved memory out of MemTotal, so the figure is rounded up: 7,800,000
  // kB are about 7.44 and give 8.
  const double gb = std::trunc(*kb * 1024) / kGiB;
  for (const double size : kMemorySizes) {
    if (size >= gb) return size;
  }
  return std::ceil(gb);
}

DataPartition data_partition_from_df(std::string_view df_output) {
  const auto lines = split_lines(df_output);
  if (lines.size() < 2) return {};
  const auto words = split_words(lines[1]);
  // Free space is the fourth column, so a shorter line gives neither figure.
  if (words.size() <= 3) return {};
  return {blocks_gb(words[1]), blocks_gb(words[3])};
}

}  // namespace pralix
