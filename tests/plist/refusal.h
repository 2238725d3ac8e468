#pragma once

#include <optional>
#include <ostream>

#include "plist/codec.h"

namespace pralix::plist {

// The kind of the Error that `step` throws, or nothing when it throws none.
template <class Step>
std::optional<ErrorKind> refusal_kind(Step step) {
  try {
    step();
  } catch (const Error& e) {
    return e.kind();
  }
  return std::nullopt;
}

inline void PrintTo(ErrorKind kind, std::ostream* out) {
  constexpr const char* kNames[] = {"truncated", "bad_offset", "too_deep", "budget",
                                    "bad_text",  "bad_number", "bad_date", "malformed"};
  *out << kNames[int(kind)];
}

}  // namespace pralix::plist
