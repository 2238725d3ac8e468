#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pralix {

// A semantic version, MAJOR.MINOR.PATCH with an optional pre-release ("-rc.1"); build metadata
// ("+sha") is accepted and takes no part in ordering.
struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers; empty for a release
};

// Nothing when the text is not a semantic version (leading zeros, empty parts, stray text).
std::optional<SemVer> parse_semver(std::string_view text);

// Precedence: numbers first, then a pre-release sorts below its release; pre-release
// identifiers compare numerically when both are numbers, else as text, numbers below text.
std::strong_ordering compare(const SemVer& a, const SemVer& b);

}  // namespace pralix
