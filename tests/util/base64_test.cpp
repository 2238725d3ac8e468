#include "util/base64.h"

#include <gtest/gtest.h>

#include <optional>

namespace pralix {
namespace {

std::optional<std::string> decoded(std::string_view text, const char* ignored = nullptr) {
  const auto bytes = from_base64(text, ignored);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

TEST(Base64, ReadsPaddedTextAndRefusesAnythingElse) {
  struct Case {
    const char* text;
    const char* ignored;
    std::optional<std::string> bytes;
  };
  const char* kSpace = " \t\r\n";
  const Case cases[] = {
      {"", nullptr, ""},
      {"QQ==", nullptr, "A"},
      {"QUI=", nullptr, "AB"},
      {"QUJD", nullptr, "ABC"},
      // Long enough to be read sixteen characters at a time, with both of the last two letters.
      {"QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo=", nullptr, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"+/+/+/+/+/+/+/+/+/+/", nullptr,
       "\xFB\xFF\xBF\xFB\xFF\xBF\xFB\xFF\xBF\xFB\xFF\xBF\xFB\xFF\xBF"},
      // Characters passed over anywhere, between the padding and after it too.
      {"\n\tQU\nJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo=\n\t", kSpace, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      {"QQ= =\n", kSpace, "A"},
      {"QU JD", nullptr, std::nullopt},
      {"QQ", nullptr, std::nullopt},
      {"QQ=", nullptr, std::nullopt},
      {"QQ===", nullptr, std::nullopt},
      {"QUJD=", nullptr, std::nullopt},
      {"QR==", nullptr, std::nullopt},  // bits past the last byte
      {"Q", nullptr, std::nullopt},
      {"QQ==QQ==", nullptr, std::nullopt},
      {"QUJDREVGR0hJSktM!", nullptr, std::nullopt},
      {"QUJDREVGR0hJSkt-TU5PUFFS", nullptr, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(decoded(c.text, c.ignored), c.bytes) << c.text;
}

// Every byte value in every place of a run that is read sixteen characters at a time, against
// the same character where it is read on its own (the last of "QUJD" and one more group). The
// padding character is left out: at the end of a run it ends the text rightly.
TEST(Base64, ReadsEachCharacterInARunAsItReadsItAlone) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int byte = 0; byte < 256; ++byte) {
    const char c = char(byte);
    const std::size_t value = alphabet.find(c);
    const auto alone = from_base64(std::string("QUJD") + c + "AAA");
    ASSERT_EQ(alone.has_value(), value != std::string::npos) << byte;
    if (alone) {
      EXPECT_EQ((*alone)[3], std::uint8_t(value << 2)) << byte;
    }
    if (c == '=') continue;
    for (std::size_t at = 0; at < 16; ++at) {
      std::string run(16, 'A');
      run[at] = c;
      const auto bytes = from_base64(run);
      ASSERT_EQ(bytes.has_value(), value != std::string::npos) << byte << " at " << at;
      if (!bytes) continue;
      // The run's value: all bits zero but the six of the one character.
      SecureBytes expected(12, 0);
      const std::size_t bit = 6 * at;
      const unsigned wide = unsigned(value) << (10 - bit % 8);
      expected[bit / 8] = std::uint8_t(wide >> 8);
      if (bit / 8 + 1 < 12) expected[bit / 8 + 1] = std::uint8_t(wide);
      EXPECT_EQ(*bytes, expected) << byte << " at " << at;
    }
  }
}

TEST(Base64, ReadsBackWhatItWrites) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < 1000; ++i) bytes.push_back(std::uint8_t(i * 37 + i / 256));
  for (std::size_t size : {0, 1, 2, 3, 47, 48, 49, 1000}) {
    const std::span<const std::uint8_t> part(bytes.data(), size);
    std::string text = to_base64(part);
    EXPECT_EQ(from_base64(text), SecureBytes(part.begin(), part.end())) << size;
    // In lines, as XML lists carry it.
    for (std::size_t at = 68; at < text.size(); at += 70) text.insert(at, "\n\t");
    EXPECT_EQ(from_base64(text, " \t\r\n"), SecureBytes(part.begin(), part.end())) << size;
  }
}

}  // namespace
}  // namespace pralix
