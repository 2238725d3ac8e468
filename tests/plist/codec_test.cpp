/*
 * Checks property lists in both directions: dictionaries written as XML, XML text read back, and
 * binary lists read from bytes. Reading goes through read_plist, which takes both formats and
 * tells them apart by the bytes. XML cases reach it through read_text, small binary ones through
 * binary_list, which adds the header, offset table and trailer around hand-written objects.
 * Refusals are checked only as a thrown Error, without regard to its kind.
 */
#include "plist/codec.h"

#include <gtest/gtest.h>

#include <limits>

#include "plist/xml_dates.h"
#include "support/bytes.h"

namespace pralix::plist {
namespace {

using testing::bytes_of;
using testing::from_hex;

// Lets the XML cases be written as string literals, though read_plist takes bytes.
Value read_text(std::string_view text) {
  return read_plist(bytes_of(text));
}

// Must match the writer's output to the byte, including the line end after each of its lines,
// since the test below compares whole strings.
constexpr std::string_view kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

// The daemon client's tests hold a request written out by hand as well.
TEST(PlistXmlWriter, WritesTheLayoutByteForByte) {
  // "Z first" stands before "A <&>" so that a writer that sorted its keys would fail. Low and High
  // are the two ends of what 64-bit integers hold, signed and unsigned, and Date{0} is the start
  // of 2001, from which dates count their seconds.
  const Dictionary nested = Dictionary()
                                .with("Z first", Dictionary().with("In", Array{true, 2.5}))
                                .with("A <&>", "")
                                .with("Empty", Array{})
                                .with("None", Dictionary())
                                .with("Bytes", Bytes{0, 1, 0xFE})
                                .with("When", Date{0})
                                .with("Low", std::numeric_limits<std::int64_t>::min())
                                .with("High", std::numeric_limits<std::uint64_t>::max());
  // Each level indents by one tab. An empty array or dictionary becomes a single closed tag, while
  // an empty string keeps both its tags. The bytes 0, 1, 0xFE give the base64 text AAH+, and there
  // is no line end after </plist>.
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
                                         "</dict>\n"
                                         "</plist>");
}

TEST(PlistXml, ValuesSurviveWritingAndReading) {
  // Picks values that are easily lost on the way: spaces at the ends of a text, a text of one
  // space, and a byte 0 inside data. The real -0.125 is exact in binary, so comparing for equality
  // is sound.
  const Dictionary all = Dictionary()
                             .with("minus one", -1)
                             .with("all ones", std::numeric_limits<std::uint64_t>::max())
                             .with("text", "  Việt \t spaced ")
                             .with("blank", " ")
                             .with("data", Bytes{0, 0xFF, 7})
                             .with("date", Date{737'193'600})
                             .with("real", -0.125)
                             .with("list", Array{false, Dictionary(), "x"});
  const Value back = read_plist(bytes_of(write_xml_plist(all)));
  // Compares the whole tree at once, so order, kinds and nested values all have to match.
  EXPECT_EQ(back, Value(all));

  const Dictionary& d = *back.get_if<Dictionary>();
  const Integer minus_one = *d.get<Integer>("minus one");
  const Integer all_ones = *d.get<Integer>("all ones");
  // As 64-bit patterns the two are the same, so an Integer has to keep the sign apart from the
  // bits. Each accessor answers only when the number fits its type: -1 has no unsigned form and
  // 2^64-1 no signed one.
  EXPECT_NE(minus_one, all_ones);
  EXPECT_EQ(minus_one.as_i64(), -1);
  EXPECT_EQ(minus_one.as_u64(), std::nullopt);
  EXPECT_EQ(all_ones.as_u64(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(all_ones.as_i64(), std::nullopt);
  // 737193600 seconds are 8532 days and 8 hours after the start of 2001, which is 12 May 2024,
  // 08:00.
  EXPECT_EQ(xml_date_text(*d.get<Date>("date")), "2024-05-12T08:00:00Z");
}

TEST(PlistXmlReader, ReadsWhatOtherWritersWrite) {
  // Another writer's spacing, a CDATA section, a comment, a root value without <plist>, a key
  // given twice (both entries stay, a lookup finds the first).
  const Value v = read_text(
      "<?xml version=\"1.0\"?>\r\n<plist version=\"1.0\"><!-- note -->\n"
      "  <dict><key>A</key>  <string>x<![CDATA[<y>]]></string>\n"
      "  <key>N</key><integer> +42 </integer><key>A</key><false/>"
      "  <key>D</key><data>\n  AAH+\n  </data></dict></plist>");
  const Dictionary& d = *v.get_if<Dictionary>();
  // Stops the test if an entry is missing, since entry 2 is indexed below. The four are A, N, A
  // and D in the order of the markup.
  ASSERT_EQ(d.size(), 4u);
  // The text before the CDATA section and the text inside it join into one string, and the
  // section's "<" is not read as markup.
  EXPECT_EQ(*d.get<std::string>("A"), "x<y>");
  EXPECT_EQ(d.entries()[2].key, "A");
  EXPECT_EQ(d.entries()[2].value, Value(false));
  // The spaces around the number and its plus sign are accepted.
  EXPECT_EQ(d.get<Integer>("N")->as_i64(), 42);
  EXPECT_EQ(*d.get<Bytes>("D"), (Bytes{0, 1, 0xFE}));
  EXPECT_EQ(read_text("<array><real>+infinity</real><real>1e3</real></array>"),
            Value(Array{std::numeric_limits<double>::infinity(), 1000.0}));
}

TEST(PlistXmlReader, RefusesWhatIsNoPropertyList) {
  const char* cases[] = {
      "",
      "not xml",
      "<plist><dict><key>A</key></dict></plist>",
      "<plist><dict><string>A</string><string>B</string></dict></plist>",
      "<plist><dict>loose text</dict></plist>",
      "<plist><string>a</string><string>b</string></plist>",
      "<plist></plist>",
      "<plist><integer>12x</integer></plist>",
      "<plist><integer>18446744073709551616</integer></plist>",
      "<plist><integer>-9223372036854775809</integer></plist>",
      "<plist><integer></integer></plist>",
      "<plist><real>one</real></plist>",
      "<plist><date>2024-02-30T00:00:00Z</date></plist>",
      "<plist><data>A=B</data></plist>",
      "<plist><string><b/></string></plist>",
      "<plist><nil/></plist>",
  };
  for (const char* text : cases) {
    EXPECT_THROW(read_text(text), Error) << text;
  }
  // Goes two levels past kMaxNesting. Each array is closed again, so the depth is the only thing
  // wrong with this text.
  std::string deep;
  for (int i = 0; i < kMaxNesting + 2; ++i) deep += "<array>";
  for (int i = 0; i < kMaxNesting + 2; ++i) deep += "</array>";
  EXPECT_THROW(read_text(deep), Error);
}

// Written by another property-list library: every kind of value, 1-, 2-, 4- and 8-byte integers,
// 2^64−1 as a 16-byte integer, an ASCII and a UTF-16 string.
constexpr std::string_view kBinaryAllKinds =
    "62706c6973743030de0102030405060708090a0b0c0d0e0f101112131415161718191a1b1f536e6567536d61"
    "7855736d616c6c54776964655362696755617363696955757466313654646174615464617465547265616c53"
    "796573526e6f546c69737455656d70747913ffffffffffffffff140000000000000000ffffffffffffffff10"
    "c8120001117013000001000000000052486967005600691ec700740020d83dde42430001fe3341c5f45cac80"
    "0000233ff80000000000000908a31c1d1e10015178d0d00825292d33383c42484d52575b5e63697283858a93"
    "96a5a9b2bbbcbdc1c3c5c600000000000001010000000000000020000000000000000000000000000000c7";

// Entries must come out in the order in which the dictionary lists its keys, so the keys are
// collected and compared as a sequence.
TEST(PlistBinaryReader, ReadsEveryKindInOrder) {
  const Value v = read_plist(from_hex(kBinaryAllKinds));
  const Dictionary& d = *v.get_if<Dictionary>();
  std::vector<std::string> keys;
  for (const auto& entry : d.entries()) keys.push_back(entry.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"neg", "max", "small", "wide", "big", "ascii", "utf16",
                                            "data", "date", "real", "yes", "no", "list", "empty"}));
  // -1 and 2^64-1 agree in their low 64 bits; only the zero upper half of the 16-byte form tells
  // them apart.
  EXPECT_EQ(*d.get<Integer>("neg"), Integer(-1));
  EXPECT_EQ(*d.get<Integer>("max"), Integer(std::numeric_limits<std::uint64_t>::max()));
  EXPECT_EQ(d.get<Integer>("small")->as_i64(), 200);
  EXPECT_EQ(d.get<Integer>("wide")->as_i64(), 70000);
  EXPECT_EQ(d.get<Integer>("big")->as_i64(), std::int64_t(1) << 40);
  EXPECT_EQ(*d.get<std::string>("ascii"), "Hi");
  // Needs two UTF-16 units for the emoji, which must be joined before they become UTF-8.
  EXPECT_EQ(*d.get<std::string>("utf16"), "Việt 🙂");
  EXPECT_EQ(*d.get<Bytes>("data"), (Bytes{0, 1, 0xFE}));
  EXPECT_EQ(xml_date_text(*d.get<Date>("date")), "2024-05-06T07:08:09Z");
  EXPECT_EQ(*d.get<double>("real"), 1.5);
  EXPECT_EQ(*d.get<bool>("yes"), true);
  EXPECT_EQ(*d.get<bool>("no"), false);
  EXPECT_EQ(*d.get<Array>("list"), (Array{1, "x", Dictionary()}));
  EXPECT_TRUE(d.get<Dictionary>("empty")->empty());
}

// A binary list: header, objects, offset table of 1-byte offsets and the trailer.
std::vector<std::uint8_t> binary_list(std::string_view objects_hex, std::string_view offsets_hex,
                                      unsigned objects, unsigned top = 0) {
  // Eight header bytes come first, so offsets count from there: the first object is at 08.
  auto bytes = from_hex("62706c6973743030");
  const auto objects_bytes = from_hex(objects_hex);
  bytes.insert(bytes.end(), objects_bytes.begin(), objects_bytes.end());
  // Must be read before the offsets are added, as the size at this moment is the table's position.
  const std::size_t table = bytes.size();
  const auto offsets = from_hex(offsets_hex);
  bytes.insert(bytes.end(), offsets.begin(), offsets.end());
  // Ends in two width bytes, one for offsets and one for references, both 1. With the three 8-byte
  // numbers that follow, the trailer is 32 bytes long.
  const auto trailer = from_hex("0000000000000101");
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  for (std::uint64_t v : {std::uint64_t(objects), std::uint64_t(top), std::uint64_t(table)}) {
    // Writes the most significant byte first, which is the byte order of the format.
    for (int shift = 56; shift >= 0; shift -= 8) bytes.push_back(std::uint8_t(v >> shift));
  }
  return bytes;
}

TEST(PlistBinaryReader, KeepsRepeatedKeysAndRefusesBrokenLists) {
  // {"A": 1, "A": 2}: object 0 the dictionary, 1 the key (used twice), 2 and 3 the values.
  const Value repeated =
      read_plist(binary_list("d2 01 01 02 03  5141  1001  1002", "08 0d 0f 11", 4));
  const Dictionary& d = *repeated.get_if<Dictionary>();
  // Both entries must be kept although their keys are equal; the size is asserted before the
  // second one is indexed. The lookup further down finds the first, with the value 1.
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d.entries()[1].key, "A");
  EXPECT_EQ(d.get<Integer>("A")->as_i64(), 1);

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  auto truncated = from_hex(kBinaryAllKinds);
  // One missing byte is enough, because the trailer is found from the end of the list and all its
  // fields shift with it.
  truncated.resize(truncated.size() - 1);
  auto no_magic = from_hex(kBinaryAllKinds);
  // Alters the last byte of the header, so the list is no longer taken for a binary one.
  no_magic[7] = '1';
  // The hex pairs are objects and their offsets. "a1 05" is an array of one reference to object 5
  // in a list of one object, "a1 00" an array that holds itself, and "61 d800" a string of one
  // UTF-16 unit that lacks its partner.
  const Case cases[] = {
      {"too short for a trailer", from_hex("62706c697374303000")},
      {"cut trailer", truncated},
      {"no magic (read as XML)", no_magic},
      {"reference past the objects", binary_list("a1 05", "08", 1)},
      {"offset inside the table", binary_list("a0", "0a", 1)},
      {"array that refers to itself", binary_list("a1 00", "08", 1)},
      {"string longer than the list", binary_list("5f 10 7f 41", "08", 1)},
      {"key that is no string", binary_list("d1 01 01 1001", "08 0b", 2)},
      {"lone surrogate", binary_list("61 d800", "08", 1)},
      {"ASCII above 127", binary_list("51 c3", "08", 1)},
      {"integer beyond 64 bits", binary_list("14 0000000000000001 0000000000000000", "08", 1)},
      {"null object", binary_list("00", "08", 1)},
      {"date that is no number", binary_list("33 7ff8000000000000", "08", 1)},
      {"top object past the count", binary_list("09", "08", 1, 1)},
  };
  // The name is printed on failure, and EXPECT lets the remaining cases run.
  for (const Case& c : cases) {
    EXPECT_THROW(read_plist(c.bytes), Error) << c.name;
  }

  // Twenty levels of arrays that each hold the next one twice: a million values from 60 bytes.
  std::string objects, offsets;
  // Level i is the array a2 followed by the index i + 1 twice. Level 0 is a20101 at offset 8,
  // level 1 is a20202 at offset 11, each three bytes after the one before.
  for (int i = 0; i < 20; ++i) {
    char object[8];
    std::snprintf(object, sizeof object, "a2%02x%02x", i + 1, i + 1);
    objects += object;
    char offset[4];
    std::snprintf(offset, sizeof offset, "%02x", 8 + 3 * i);
    offsets += offset;
  }
  // The value at the bottom is object 20 at offset 68, or 44 in hex, which makes 21 objects in
  // all.
  objects += "09";
  offsets += "44";
  // The list is well formed and only 20 arrays deep; what must stop it is the number of values,
  // which doubles at each level up to 2^20.
  EXPECT_THROW(read_plist(binary_list(objects, offsets, 21)), Error);
}

}  // namespace
}  // namespace pralix::plist
