#include "plist/xml_counts.h"

#include <cstring>
#include <limits>

#include "plist/codec.h"
#include "plist/xml_space.h"

namespace pralix::plist {
namespace {

constexpr std::uint32_t kNoContainer = std::numeric_limits<std::uint32_t>::max();
// Elements open at once: the `plist` element and a value at each level of nesting. The reader
// refuses more, so the counting stops there.
constexpr int kMostOpen = kMaxNesting + 2;

// Whether the start tag `tag`, whose ">" stands at `end`, is of the element `name`.
template <std::size_t N>
bool names(std::string_view tag, std::size_t end, const char (&name)[N]) {
  if (end < N || std::memcmp(tag.data() + 1, name, N - 1) != 0) return false;
  const char after = tag[N];
  return is_xml_space(after) || after == '/' || after == '>';
}

}  // namespace

std::vector<std::uint32_t> count_children(std::string_view text, std::size_t at, Budget& budget) {
  std::vector<std::uint32_t> counts;
  std::uint32_t open[kMostOpen];  // each open element's count, or kNoContainer
  int depth = 0;
  // Past the next `end` from `from`, or the text's end when none comes.
  const auto past = [text](std::size_t from, std::string_view end) {
    const std::size_t found = text.find(end, from);
    return found == std::string_view::npos ? text.size() : found + end.size();
  };
  for (;;) {
    at = text.find('<', at);
    if (at == std::string_view::npos || at + 1 >= text.size()) return counts;
    const std::string_view tag = text.substr(at);
    if (tag[1] == '/') {
      if (--depth <= 0) return counts;
      at += 2;
      continue;
    }
    if (tag[1] == '?') {
      at = past(at + 2, "?>");
      continue;
    }
    if (tag[1] == '!') {
      if (tag.starts_with("<!--")) {
        at = past(at + 4, "-->");
      } else if (tag.starts_with("<![CDATA[")) {
        at = past(at + 9, "]]>");
      } else {
        return counts;
      }
      continue;
    }
    // A start tag, up to the ">" that stands outside quoted attribute values.
    std::size_t end = 1;
    for (; end < tag.size() && tag[end] != '>'; ++end) {
      if (tag[end] == '"' || tag[end] == '\'') {
        end = tag.find(tag[end], end + 1);
        if (end == std::string_view::npos) return counts;
      }
    }
    if (end == tag.size()) return counts;
    at += end + 1;
    if (depth > 0 && open[depth - 1] != kNoContainer) {
      std::uint32_t& count = counts[open[depth - 1]];
      if (count < kNoContainer - 1) ++count;
    }
    if (tag[end - 1] == '/') {
      if (depth == 0) return counts;
      continue;
    }
    if (depth == kMostOpen) return counts;
    if (names(tag, end, "array") || names(tag, end, "dict")) {
      budget.make_room(counts);
      open[depth++] = std::uint32_t(counts.size());
      counts.push_back(0);
    } else {
      open[depth++] = kNoContainer;
    }
  }
}

}  // namespace pralix::plist
