/*
 * Checks the text helpers: masking serials, looking up values in profiler output, trimming,
 * splitting, replacing, dropping control characters and changing case. Inputs mix ASCII,
 * Vietnamese, multi-byte spaces and invalid bytes, because the helpers differ in whether they work
 * on bytes or on characters. Several splitters answer views into the text they are given, so that
 * text has to outlive the result.
 */
#include <gtest/gtest.h>

#include "util/mask_serial.h"
#include "util/profiler_value.h"
#include "util/strings.h"

namespace pralix {
namespace {

TEST(MaskSerial, KeepsTheEndsOfLongSerialsOnly) {
  struct Case {
    std::string in, out;
  };
  // White space is trimmed first, and length is counted in characters, not bytes. Up to 7
  // characters, each becomes a dot; from 8 on, the first 4 and last 3 stay around exactly four
  // dots. The 12 characters of C02XK1ZJJGH5 hide five behind four dots, so the result does not
  // tell the length.
  const Case cases[] = {
      {"", ""},
      {"   \t ", ""},
      {"A", "•"},
      {"ABCDEFG", "•••••••"},
      {"ABCDEFGH", "ABCD••••FGH"},
      {"C02XK1ZJJGH5", "C02X••••GH5"},
      {"  C02XK1ZJJGH5\n", "C02X••••GH5"},
      {"ĐẶNGĐẶNGXYZ", "ĐẶNG••••XYZ"},
      {"ẮẮẮẮẮẮẮ", "•••••••"},
      {"\u00A0ABCDEFGH\u3000", "ABCD••••FGH"},
  };
  for (const auto& c : cases) EXPECT_EQ(mask_serial(c.in), c.out) << c.in;
}

TEST(FindProfilerValue, TakesTheFirstPrefixMatch) {
  const std::string text =
      "Hardware:\n\n    Hardware Overview:\n\n      Model Name: MacBook Pro\n"
      "      Serial Number (system): C02XK1ZJJGH5  \r\n      Empty:\n"
      "      Model Name: second\n      Spaced : v\n      Colons::: many\n";
  struct Case {
    std::string key;
    std::optional<std::string> want;
  };
  // The value is what follows the key on its line, less the colons directly after the key and the
  // white space around it. "Serial Number" therefore also matches the longer label and answers
  // "(system): C02XK1ZJJGH5", and "Spaced" keeps its colon because a space comes before it. Case
  // counts, and a key with an empty value differs from a missing one.
  const Case cases[] = {
      {"Model Name", "MacBook Pro"},
      {"Serial Number (system)", "C02XK1ZJJGH5"},
      {"Serial Number", "(system): C02XK1ZJJGH5"},
      {"Empty", ""},
      {"Spaced", ": v"},
      {"Colons", "many"},
      {"model name", std::nullopt},
      {"Missing", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(find_profiler_value(text, c.key), c.want) << c.key;
  EXPECT_EQ(find_profiler_value("Key: last line without newline", "Key"),
            "last line without newline");
}

TEST(Trim, RemovesUnicodeWhiteSpace) {
  EXPECT_EQ(trim(" \t\n x y \r\n"), "x y");
  EXPECT_EQ(trim("\u2003x\u00A0"), "x");
  EXPECT_EQ(trim("\u00A0"), "");
  EXPECT_EQ(trim("ẫ"), "ẫ");  // a letter whose bytes resemble no space
}

TEST(SplitWords, AtRunsOfUnicodeWhiteSpace) {
  using Words = std::vector<std::string_view>;
  // Only white space separates words, so the colons of the address stay inside them.
  EXPECT_EQ(split_words("Ethernet Address: a4:83:e7:01:02:03\n"),
            (Words{"Ethernet", "Address:", "a4:83:e7:01:02:03"}));
  EXPECT_EQ(split_words("\u3000 a\u00A0\u00A0b\tẫ "), (Words{"a", "b", "ẫ"}));
  EXPECT_EQ(split_words(" \n\t"), Words{});
  EXPECT_EQ(split_words(""), Words{});
}

TEST(Text, LinesReplacementsAndAsciiLowering) {
  using Lines = std::vector<std::string_view>;
  // Only the newline is taken away, so a carriage return stays. A final newline leaves an empty
  // last line, and empty text is one empty line, where split_words gives no words at all.
  EXPECT_EQ(split_lines("a\r\n\nb"), (Lines{"a\r", "", "b"}));
  EXPECT_EQ(split_lines("a\n"), (Lines{"a", ""}));
  EXPECT_EQ(split_lines(""), Lines{""});
  EXPECT_EQ(replace_all("1 x 2 x 3", " x ", " × "), "1 × 2 × 3");
  EXPECT_EQ(replace_all("Up to Up to 40", "Up to ", ""), "40");
  // The first two letters become one and the search goes on after it; starting over on the result
  // would shrink "aa" once more, to "a".
  EXPECT_EQ(replace_all("aaa", "aa", "a"), "aa");  // left to right, never over what was put in
  EXPECT_EQ(ascii_lower("DeviceEnrollment.APPLE.com \xC3\x89\xFF"),
            "deviceenrollment.apple.com \xC3\x89\xFF");
}

TEST(Text, ForEachLineStopsWhereTheCallbackSaysSo) {
  std::vector<std::string_view> seen;
  for_each_line("a\nstop\nc", [&](std::string_view line) {
    seen.push_back(line);
    // The line that stops the walk has already been handed over, so "stop" is seen and "c" is not.
    return line != "stop";
  });
  EXPECT_EQ(seen, (std::vector<std::string_view>{"a", "stop"}));
}

TEST(Text, TakeLineReadsOneLineAtATime) {
  std::string_view text = "a\r\n\nb";
  EXPECT_EQ(take_line(text), "a\r");
  // A blank line and exhausted text both answer an empty line, so a loop has to test the remaining
  // text, not the result.
  EXPECT_EQ(take_line(text), "");
  EXPECT_EQ(take_line(text), "b");
  EXPECT_EQ(text, "");
  EXPECT_EQ(take_line(text), "");
}

TEST(Text, ControlCharactersAreDroppedAndTheRestKept) {
  // The length 13 is given because the text holds a zero byte, at which a plain literal would end.
  // Of an escape sequence only the escape character goes, so "[0m" stays. A lone 0xC2 is kept too,
  // although it is the first byte of every C1 control.
  const std::pair<std::string, std::string> cases[] = {
      {std::string("A\0B\tC\r\nD\x1b[0m\x7f", 13), "ABCD[0m"},
      {"Galaxy\xC2\x80\xC2\x9F S24", "Galaxy S24"},  // C1, U+0080 to U+009F
      // No-break space, line separator, invalid bytes: not controls.
      {"\xC2\xA0"
       "của \xE2\x80\xA8\xFF\xC2",
       "\xC2\xA0"
       "của \xE2\x80\xA8\xFF\xC2"},
      {"", ""},
  };
  for (const auto& [text, kept] : cases) EXPECT_EQ(without_control_chars(text), kept);
}

// Each byte around the ranges' ends, and bytes past ASCII (a UTF-8 sequence's, say "²").
TEST(Text, AsciiDigitsAndHexDigitsOfEitherCaseOrLowerCaseOnly) {
  struct Case {
    char c;
    bool digit, lower_hex, any_hex;
  };
  const Case cases[] = {
      {'0', true, true, true},       {'9', true, true, true},       {'/', false, false, false},
      {':', false, false, false},    {'a', false, true, true},      {'f', false, true, true},
      {'`', false, false, false},    {'g', false, false, false},    {'A', false, false, true},
      {'F', false, false, true},     {'@', false, false, false},    {'G', false, false, false},
      {'\xC2', false, false, false}, {'\xB2', false, false, false}, {'\0', false, false, false},
  };
  for (const auto& c : cases) {
    // Printed as a number, since several of these bytes can't be shown as characters.
    EXPECT_EQ(is_ascii_digit(c.c), c.digit) << int(c.c);
    EXPECT_EQ(is_hex_digit(c.c, HexLetters::LowerCase), c.lower_hex) << int(c.c);
    EXPECT_EQ(is_hex_digit(c.c, HexLetters::EitherCase), c.any_hex) << int(c.c);
  }
}

TEST(LowerCase, LowersEveryScriptNotOnlyAscii) {
  struct Case {
    std::string in, out;
  };
  // Characters are mapped one by one without looking at their neighbours: the last sigma of a word
  // becomes the ordinary small one, not the final form. Invalid bytes turn into U+FFFD.
  const Case cases[] = {
      {"Kernel-2024.PANIC", "kernel-2024.panic"},
      {"ĐẶNG Việt", "đặng việt"},
      {"\u212Aernel", "kernel"},  // the Kelvin sign lowers to an ASCII letter
      {"İ", "i\u0307"},           // one character becomes two
      {"ΣΑΣ", "σασ"},
      {"\U00010400", "\U00010428"},  // outside the basic plane
      {"a\xFF", "a\uFFFD"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(lower_case(c.in), c.out) << c.in;
}

TEST(UpperCase, RaisesWithTheFullMapping) {
  struct Case {
    std::string in, out;
  };
  // The result can outgrow the input: U+0390 takes two bytes, and its three capitals and marks
  // take six.
  const Case cases[] = {
      {"sm-a356e", "SM-A356E"},
      {"đặng việt", "ĐẶNG VIỆT"},
      {"straße", "STRASSE"},             // one character becomes two
      {"\u0390", "\u0399\u0308\u0301"},  // or three
      {"\uFB03x", "FFIX"},
      {"\u017Fm", "SM"},  // the long s raises to an ASCII letter
      {"\U00010428", "\U00010400"},
      {"a\xFF", "A\uFFFD"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(upper_case(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace pralix
