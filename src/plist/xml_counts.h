#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "plist/budget.h"

namespace pralix::plist {

// How many elements stand directly inside each <array> and <dict> that has an end tag, in the
// order of their start tags, from the root element's "<" at `root` on: a first quick pass, so
// that the reader gives each container the room it needs once, before it reads its values.
// Only a hint, right for every list that reads: markup that is no XML may end the counts early
// or count what the reader then refuses.
std::vector<std::uint32_t> count_children(std::string_view text, std::size_t root, Budget& budget);

}  // namespace pralix::plist
