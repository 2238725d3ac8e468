/*
 * Pins down the XML property list writer from three sides: the exact text it produces, the values
 * that come back through read_plist, and the values it must refuse. The second and third tests
 * meet at the same edges: the last date that survives the round trip is one second before the
 * first one refused, and the plain quiet NaN passes where its signed and payload variants do not.
 * Nothing is carried from one test to another, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <limits>

#include "plist/codec.h"
#include "plist/refusal.h"
#include "plist/xml_dates.h"
#include "support/bytes.h"

namespace pralix::plist {
namespace {

using testing::bytes_of;

// The plist element is left open here, so the expected text has to bring its own closing tag.
constexpr std::string_view kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

// Seconds since 2001 of the first moment of a year.
double year_start(int y) {
  using namespace std::chrono;
  // Subtracting two day counts gives whole days, which become seconds at 86400 each: 2002 gives
  // 365 * 86400 = 31536000. Years before 2001 come out negative.
  return double((sys_days(year(y) / January / 1) - sys_days(year(2001) / January / 1)).count()) *
         86400;
}

// The daemon client's tests hold a request written out by hand as well.
TEST(PlistXmlWriter, WritesTheLayoutByteForByte) {
  // "Z first" comes before "A <&>" to show that keys keep their insertion order and are not
  // sorted. The bytes 00 01 FE split into the six-bit groups 0, 0, 7 and 62, hence AAH+. A
  // carriage return has to go out as &#13; because an XML parser turns a raw one into a line feed,
  // while the line feed itself can stay as it is.
  const Dictionary nested = Dictionary()
                                .with("Z first", Dictionary().with("In", Array{true, 2.5}))
                                .with("A <&>", "")
                                .with("Empty", Array{})
                                .with("None", Dictionary())
                                .with("Bytes", Bytes{0, 1, 0xFE})
                                .with("When", Date{0})
                                .with("Low", std::numeric_limits<std::int64_t>::min())
                                .with("High", std::numeric_limits<std::uint64_t>::max())
                                .with("Line\r", "ends\r\n");
  // The comparison covers the whole text, so it also fixes one tab per level, the short forms for
  // empty containers, and no line feed after the closing plist tag.
  EXPECT_EQ(write_xml_plist(nested), std::string(kHead) +
                                         "<dict>\n"
                                         "\t<key>Z first</key>\n"
                                         "\t<dict>\n"
                                         "\t\t<key>In</key>\n"
                                         "\t\t<array>\n"
                                         "\t\t\t<true/>\n"
                                         "\t\t\t<real>2.5</real>\n"
                                         "\t\t</array>\n"
                                         "\t</dict>\n"
                                         "\t<key>A &lt;&amp;&gt;</key>\n"
                                         "\t<string></string>\n"
                                         "\t<key>Empty</key>\n"
                                         "\t<array/>\n"
                                         "\t<key>None</key>\n"
                                         "\t<dict/>\n"
                                         "\t<key>Bytes</key>\n"
                                         "\t<data>AAH+</data>\n"
                                         "\t<key>When</key>\n"
                                         "\t<date>2001-01-01T00:00:00Z</date>\n"
                                         "\t<key>Low</key>\n"
                                         "\t<integer>-9223372036854775808</integer>\n"
                                         "\t<key>High</key>\n"
                                         "\t<integer>18446744073709551615</integer>\n"
                                         "\t<key>Line&#13;</key>\n"
                                         "\t<string>ends&#13;\n</string>\n"
                                         "</dict>\n"
                                         "</plist>");
}

TEST(PlistXml, ValuesSurviveWritingAndReading) {
  // The first argument is the high half of a 128-bit two's complement number and the second the
  // low half. High 1 with low 0 is 2^64; a high half of all ones counts as -2^64, and adding a low
  // half of 2^63-1 gives -2^63-1.
  const Integer above_64_bits = Integer::from_bits(1, 0);
  const Integer below_64_bits = Integer::from_bits(~std::uint64_t(0), ~std::uint64_t(0) >> 1);
  const Integer widest = Integer::from_bits(~std::uint64_t(0) >> 1, ~std::uint64_t(0));
  const Integer lowest = Integer::from_bits(std::uint64_t(1) << 63, 0);
  // The text ends in U+FFFD, the last character before the refused U+FFFE. The middle date is 8532
  // days and 8 hours after the start of 2001, which is 08:00 on 12 May 2024.
  const Dictionary all = Dictionary()
                             .with("minus one", -1)
                             .with("all ones", std::numeric_limits<std::uint64_t>::max())
                             .with("2^64", above_64_bits)
                             .with("-2^63-1", below_64_bits)
                             .with("2^127-1", widest)
                             .with("-2^127", lowest)
                             .with("text", "  Việt \t spaced \r\n\r and \xEF\xBF\xBD")
                             .with("blank", " ")
                             .with("returns\r\r", "\r")
                             .with("data", Bytes{0, 0xFF, 7})
                             .with("date", Date{737'193'600})
                             .with("first date", Date{year_start(0)})
                             .with("last date", Date{year_start(10000) - 1})
                             .with("real", -0.125)
                             .with("list", Array{false, Dictionary(), "x"});
  const Value back = read_plist(bytes_of(write_xml_plist(all)));
  EXPECT_EQ(back, Value(all));

  // This refers into back, which has to stay alive for the checks below.
  const Dictionary& d = *back.get_if<Dictionary>();
  const Integer minus_one = *d.get<Integer>("minus one");
  const Integer all_ones = *d.get<Integer>("all ones");
  // Both numbers have the same low 64 bits, all ones, and differ only in the high half, so a
  // reader that dropped it would make them equal.
  EXPECT_NE(minus_one, all_ones);
  EXPECT_EQ(minus_one.as_i64(), -1);
  EXPECT_EQ(minus_one.as_u64(), std::nullopt);
  EXPECT_EQ(all_ones.as_u64(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(all_ones.as_i64(), std::nullopt);
  EXPECT_EQ(xml_date_text(*d.get<Date>("date")), "2024-05-12T08:00:00Z");
  EXPECT_EQ(xml_date_text(*d.get<Date>("first date")), "0000-01-01T00:00:00Z");
  EXPECT_EQ(xml_date_text(*d.get<Date>("last date")), "9999-12-31T23:59:59Z");
  EXPECT_EQ(d.get<Integer>("2^64")->text(), "18446744073709551616");
  EXPECT_EQ(d.get<Integer>("-2^63-1")->text(), "-9223372036854775809");
  EXPECT_EQ(d.get<Integer>("2^127-1")->text(), "170141183460469231731687303715884105727");
  EXPECT_EQ(d.get<Integer>("-2^127")->text(), "-170141183460469231731687303715884105728");

  // A NaN is unequal even to itself, so it is tested apart from the dictionary and compared by its
  // bits.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Value nan_back = read_plist(bytes_of(write_xml_plist(nan)));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(*nan_back.get_if<double>()),
            std::bit_cast<std::uint64_t>(nan));
}

TEST(PlistXmlWriter, RefusesWhatWouldNotReadBackTheSame) {
  struct Case {
    const char* name;
    Value value;
    ErrorKind kind;
  };
  // One array wrapped kMaxNesting + 1 more times makes kMaxNesting + 2 levels.
  Value deep = Array{};
  for (int i = 0; i < kMaxNesting + 1; ++i) deep = Array{deep};
  const double infinity = std::numeric_limits<double>::infinity();
  // The explicit length 3 keeps the text from ending at its zero byte. The date before year 0 is
  // only half a second early, so rounding toward zero would wrongly land it on the first valid
  // second. The NaN with a payload has its lowest bit set, which the plain one does not.
  const Case cases[] = {
      {"zero byte", std::string("a\0b", 3), ErrorKind::bad_text},
      {"control character", "bell\a", ErrorKind::bad_text},
      {"unit separator", "\x1F", ErrorKind::bad_text},
      {"U+FFFE", "a\xEF\xBF\xBE", ErrorKind::bad_text},
      {"U+FFFF", "\xEF\xBF\xBF", ErrorKind::bad_text},
      {"control character in a key", Dictionary().with("tab\v", 1), ErrorKind::bad_text},
      {"U+FFFF in a nested key", Array{Dictionary().with("\xEF\xBF\xBF", 1)}, ErrorKind::bad_text},
      {"endless future", Date{infinity}, ErrorKind::bad_date},
      {"endless past", Date{-infinity}, ErrorKind::bad_date},
      {"no number", Date{std::nan("")}, ErrorKind::bad_date},
      {"a second before year 0", Date{year_start(0) - 0.5}, ErrorKind::bad_date},
      {"year 10000", Date{year_start(10000)}, ErrorKind::bad_date},
      {"year 40000", Date{year_start(40000)}, ErrorKind::bad_date},
      {"a NaN with a sign", -std::numeric_limits<double>::quiet_NaN(), ErrorKind::bad_number},
      {"a NaN with a payload", std::bit_cast<double>(std::uint64_t(0x7FF8000000000001)),
       ErrorKind::bad_number},
      {"nested too deeply", deep, ErrorKind::too_deep},
  };
  for (const Case& c : cases) {
    // Each row gets its own call and its name in the failure message, so one wrong kind does not
    // hide the rows after it.
    EXPECT_EQ(refusal_kind([&] { (void)write_xml_plist(c.value); }), c.kind) << c.name;
  }
}

}  // namespace
}  // namespace pralix::plist
