#include "iosdev/ios_model_name.h"

#include <gtest/gtest.h>

namespace pralix {
namespace {

TEST(IosModelName, NamesKnownIdentifiersAndFallsBackOnAnyOther) {
  const std::pair<std::string, std::string> cases[] = {
      {"iPhone12,8", "iPhone SE (2nd generation)"},
      {"iPhone18,4", "iPhone Air"},
      {"iPhone8,1", "iPhone 6s"},
      {"iPad16,5", "iPad Pro 13-inch (M4)"},
      {"iPad13,10", "iPad Pro (12.9-inch) (5th generation)"},
      {"iPad5,1", "iPad mini 4"},
      // Both variants of a pair.
      {"iPhone10,3", "iPhone X"},
      {"iPhone10,6", "iPhone X"},
      // Gaps in a generation, and identifiers beyond the table.
      {"iPhone14,1", "iPhone (iPhone14,1)"},
      {"iPad8,13", "iPad (iPad8,13)"},
      {"iPad17,1", "iPad (iPad17,1)"},
      {"iPhone7,2", "iPhone (iPhone7,2)"},
      // Matched whole and case-sensitively.
      {"ipad16,5", "iPhone (ipad16,5)"},
      {"iPhone15,2 ", "iPhone (iPhone15,2 )"},
      {"iPad16,5\n", "iPad (iPad16,5\n)"},
      {"iPhone15", "iPhone (iPhone15)"},
      // Short and foreign texts.
      {"", "iPhone ()"},
      {"iPa", "iPhone (iPa)"},
      {"iPad", "iPad (iPad)"},
      {"iPod9,1", "iPhone (iPod9,1)"},
      {"Watch6,1", "iPhone (Watch6,1)"},
  };
  for (const auto& [product_type, name] : cases) {
    EXPECT_EQ(ios_model_name(product_type), name) << product_type;
  }
}

}  // namespace
}  // namespace pralix
