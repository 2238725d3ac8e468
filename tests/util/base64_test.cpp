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
