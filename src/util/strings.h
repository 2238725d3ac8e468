#pragma once

#include <string_view>
#include <vector>

namespace pralix {

// Removes Unicode white space at both ends.
std::string_view trim(std::string_view text);

// The words of `text` between runs of Unicode white space, without empty ones.
std::vector<std::string_view> split_words(std::string_view text);

}  // namespace pralix
