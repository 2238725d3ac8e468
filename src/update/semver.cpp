/*
 * Parses semantic versions and orders them, which is how the updater decides whether a release is
 * newer than the running program. parse_semver cuts the text from its end, build metadata and then
 * pre-release, and checks each dot-separated part of what it cut. compare relies on the parser
 * having refused leading zeros, since numeric pre-release identifiers stay text.
 */
#include "update/semver.h"

#include <algorithm>
#include <charconv>

namespace pralix {
namespace {

bool is_number(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

// A numeric part without a leading zero ("0" itself is fine).
std::optional<std::uint64_t> numeric_part(std::string_view s) {
  if (!is_number(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  // Digits alone can still fail here: 18446744073709551616 is one past the 64-bit range and is
  // refused rather than wrapped.
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// Empty parts are kept, so "1..2" gives "1", "" and "2", and the callers' checks can refuse them.
std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t dot = s.find('.', start);
    parts.push_back(s.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// Works on the text, without converting: "9" is below "10" because it is shorter, and "10" is
// below "11" because digits of equal length sort as numbers do.
std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  const bool a_num = is_number(a), b_num = is_number(b);
  if (a_num && b_num) {
    if (a.size() != b.size()) return a.size() <=> b.size();  // no leading zeros: longer is larger
    return a.compare(b) <=> 0;
  }
  if (a_num != b_num) return a_num ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::optional<SemVer> parse_semver(std::string_view text) {
  // Build metadata goes first because it may contain a dash: "1.0.0+a-b" has no pre-release.
  if (const size_t plus = text.find('+'); plus != std::string_view::npos) {
    for (std::string_view id : split_dots(text.substr(plus + 1))) {
      if (!is_identifier(id)) return std::nullopt;
    }
    text = text.substr(0, plus);
  }
  std::string_view pre;
  if (const size_t dash = text.find('-'); dash != std::string_view::npos) {
    pre = text.substr(dash + 1);
    // Refused here, since an empty `pre` means below that there is no pre-release.
    if (pre.empty()) return std::nullopt;
    text = text.substr(0, dash);
  }
  const auto core = split_dots(text);
  if (core.size() != 3) return std::nullopt;
  const auto major = numeric_part(core[0]), minor = numeric_part(core[1]),
             patch = numeric_part(core[2]);
  if (!major || !minor || !patch) return std::nullopt;

  SemVer v{*major, *minor, *patch, {}};
  if (!pre.empty()) {
    for (std::string_view id : split_dots(pre)) {
      // Refuses "rc.01" for its leading zero, while "rc.0" and "rc.0a" pass.
      if (!is_identifier(id) || (is_number(id) && !numeric_part(id))) return std::nullopt;
      v.pre_release.emplace_back(id);
    }
  }
  return v;
}

std::strong_ordering compare(const SemVer& a, const SemVer& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  if (a.pre_release.empty() != b.pre_release.empty()) {
    return a.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  const size_t n = std::min(a.pre_release.size(), b.pre_release.size());
  for (size_t i = 0; i < n; ++i) {
    if (auto c = compare_identifier(a.pre_release[i], b.pre_release[i]); c != 0) return c;
  }
  // With all shared identifiers equal the longer list is higher: "rc" is below "rc.1".
  return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace pralix
