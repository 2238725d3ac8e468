#include "util/utf8.h"

#include <gtest/gtest.h>

namespace pralix {
namespace {

TEST(Utf8, InvalidSequencesBecomeReplacementCharacters) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"vi\xE1\xBB\x87t", "vi\xE1\xBB\x87t"},    // "việt"
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // four bytes
      {"a\xFF"
       "b",
       "a" + r + "b"},
      {"\xC0\xAF", r + r},          // overlong form
      {"\xED\xA0\x80", r + r + r},  // surrogate
      {"\xE1\xBB", r},              // cut short at the end
      {"\xE1\xBB"
       "x",
       r + "x"},                            // cut short before a character
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      // Past runs of ASCII, which are read eight bytes at a time.
      {"0123456789abcdef\xFF", "0123456789abcdef" + r},
      {"01234567\xE1\xBB\x87"
       "89abcdefgh",
       "01234567\xE1\xBB\x87"
       "89abcdefgh"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_valid_utf8(c.in), c.out) << c.in;
    EXPECT_EQ(is_valid_utf8(c.in), c.in == c.out) << c.in;
    EXPECT_EQ(encode_utf8(decode_utf8(c.in)), c.out) << c.in;
  }
  EXPECT_EQ(decode_utf8("a\xC3\xA9\xE1\xBB\x87\xF0\x9F\x98\x80"), U"a\u00E9\u1EC7\U0001F600");
}

}  // namespace
}  // namespace pralix
