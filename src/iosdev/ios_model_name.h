#pragma once

#include <string>
#include <string_view>

namespace pralix {

// The marketing name of an iPhone or iPad from its hardware identifier ("iPhone15,2" gives
// "iPhone 14 Pro"), matched whole and case-sensitively. Any other text gives the family word
// and the text in round brackets: "iPad (iPad17,1)", "iPhone (iPod9,1)", "iPhone ()".
std::string ios_model_name(std::string_view product_type);

}  // namespace pralix
