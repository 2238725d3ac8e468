/*
 * Checks how binary property lists are read: which values come out, and which ErrorKind a broken
 * list is refused with. One complete list written elsewhere is kept as hex and read whole. Smaller
 * ones come from binary_list, which wraps a few hand-written objects in a header, an offset table
 * and a trailer, so that a case can spoil one detail and keep the rest in order. The bytes then go
 * through read_plist, and refusal_kind turns a thrown Error into a kind that can be compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plist/codec.h"
#include "plist/refusal.h"
#include "plist/xml_dates.h"
#include "support/bytes.h"
#include "support/hostile_plists.h"

namespace pralix::plist {
namespace {

using testing::from_hex;

// Written by another property-list library: every kind of value, 1-, 2-, 4- and 8-byte integers,
// 2^64−1 as a 16-byte integer, an ASCII and a UTF-16 string.
constexpr std::string_view kBinaryAllKinds =
    "62706c6973743030de0102030405060708090a0b0c0d0e0f101112131415161718191a1b1f536e6567536d61"
    "7855736d616c6c54776964655362696755617363696955757466313654646174615464617465547265616c53"
    "796573526e6f546c69737455656d70747913ffffffffffffffff140000000000000000ffffffffffffffff10"
    "c8120001117013000001000000000052486967005600691ec700740020d83dde42430001fe3341c5f45cac80"
    "0000233ff80000000000000908a31c1d1e10015178d0d00825292d33383c42484d52575b5e63697283858a93"
    "96a5a9b2bbbcbdc1c3c5c600000000000001010000000000000020000000000000000000000000000000c7";

// The keys are compared as one list, so their order counts as well as their presence.
TEST(PlistBinaryReader, ReadsEveryKindInOrder) {
  const Value v = read_plist(from_hex(kBinaryAllKinds));
  const Dictionary& d = *v.get_if<Dictionary>();
  std::vector<std::string> keys;
  for (const auto& entry : d.entries()) keys.push_back(entry.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"neg", "max", "small", "wide", "big", "ascii", "utf16",
                                            "data", "date", "real", "yes", "no", "list", "empty"}));
  // Both integers have the same low 64 bits, all ones: -1 is stored in 8 bytes and 2^64-1 in 16
  // with a zero upper half. A reader that kept just 64 bits would make them equal.
  EXPECT_EQ(*d.get<Integer>("neg"), Integer(-1));
  EXPECT_EQ(*d.get<Integer>("max"), Integer(std::numeric_limits<std::uint64_t>::max()));
  EXPECT_EQ(d.get<Integer>("small")->as_i64(), 200);
  EXPECT_EQ(d.get<Integer>("wide")->as_i64(), 70000);
  EXPECT_EQ(d.get<Integer>("big")->as_i64(), std::int64_t(1) << 40);
  EXPECT_EQ(*d.get<std::string>("ascii"), "Hi");
  // The emoji lies above U+FFFF, so UTF-16 stores it as two surrogates that have to be joined into
  // one character.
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
  // The header takes eight bytes, so the first object sits at offset 08.
  auto bytes = from_hex("62706c6973743030");
  const auto objects_bytes = from_hex(objects_hex);
  bytes.insert(bytes.end(), objects_bytes.begin(), objects_bytes.end());
  // Taken after the objects and before the offsets are appended, because the trailer must give the
  // position where the table begins.
  const std::size_t table = bytes.size();
  const auto offsets = from_hex(offsets_hex);
  bytes.insert(bytes.end(), offsets.begin(), offsets.end());
  // The two 01 bytes set the width of an offset and of an object reference to one byte, which
  // limits these lists to positions and indexes below 256.
  const auto trailer = from_hex("0000000000000101");
  bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  for (std::uint64_t v : {std::uint64_t(objects), std::uint64_t(top), std::uint64_t(table)}) {
    // Sends the highest byte first, as the format stores its numbers: a table at 9 becomes seven
    // zero bytes and 09.
    for (int shift = 56; shift >= 0; shift -= 8) bytes.push_back(std::uint8_t(v >> shift));
  }
  return bytes;
}

TEST(PlistBinaryReader, KeepsWideIntegersAndOddDates) {
  struct Case {
    const char* object;
    const char* text;
  };
  // Marker 14 means 2^4 = 16 bytes, upper half first. An upper half of 1 over zeros is 2^64; all
  // ones over 7fff... is -2^64 + 2^63 - 1, one below the smallest 64-bit integer.
  const Case integers[] = {
      {"14 0000000000000001 0000000000000000", "18446744073709551616"},
      {"14 ffffffffffffffff 7fffffffffffffff", "-9223372036854775809"},
      {"14 7fffffffffffffff ffffffffffffffff", "170141183460469231731687303715884105727"},
      {"14 ffffffffffffffff ffffffffffffffff", "-1"},
  };
  for (const Case& c : integers) {
    const Value v = read_plist(binary_list(c.object, "08", 1));
    // ASSERT leaves the test here, before the next line would dereference a null pointer.
    ASSERT_TRUE(v.get_if<Integer>()) << c.object;
    EXPECT_EQ(v.get_if<Integer>()->text(), c.text);
  }
  // 2^64 is one more than a 64-bit unsigned integer holds, so the accessor gives nothing instead
  // of a wrapped 0.
  EXPECT_EQ(read_plist(binary_list("14 0000000000000001 0000000000000000", "08", 1))
                .get_if<Integer>()
                ->as_u64(),
            std::nullopt);
  // A date outside what XML shows is still read: one odd date must not cost a whole reply.
  for (const char* date : {"33 7ff8000000000000", "33 7ff0000000000000", "33 c3e0000000000000"}) {
    // The three doubles are a NaN, positive infinity and -2^63 seconds; each is read as a Date but
    // has no XML text.
    const Value v = read_plist(binary_list(date, "08", 1));
    ASSERT_TRUE(v.get_if<Date>()) << date;
    EXPECT_EQ(xml_date_text(*v.get_if<Date>()), std::nullopt) << date;
  }
}

TEST(PlistBinaryReader, KeepsRepeatedKeysAndRefusesBrokenLists) {
  // {"A": 1, "A": 2}: object 0 the dictionary, 1 the key (used twice), 2 and 3 the values.
  const Value repeated =
      read_plist(binary_list("d2 01 01 02 03  5141  1001  1002", "08 0d 0f 11", 4));
  const Dictionary& d = *repeated.get_if<Dictionary>();
  // The size is asserted first because the next line indexes the second entry.
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d.entries()[1].key, "A");
  EXPECT_EQ(d.get<Integer>("A")->as_i64(), 1);
  // References to one value, each a value of its own: read while they stay within the budget.
  EXPECT_EQ(read_plist(testing::shared_references(1, false, 1100)).get_if<Array>()->size(), 1000u);

  // Twenty levels of arrays that each hold the next one twice: a million values from 60 bytes.
  std::string objects, offsets;
  // Object i is an array of two references to object i + 1 and takes three bytes, so it starts at
  // 8 + 3 * i. The last array, i = 19, starts at 65.
  for (int i = 0; i < 20; ++i) {
    char object[8];
    std::snprintf(object, sizeof object, "a2%02x%02x", i + 1, i + 1);
    objects += object;
    char offset[4];
    std::snprintf(offset, sizeof offset, "%02x", 8 + 3 * i);
    offsets += offset;
  }
  // The single leaf, object 20, follows at 8 + 3 * 20 = 68, which is 44 in hex. Unfolded, it is
  // reached 2^20 = 1048576 times.
  objects += "09";
  offsets += "44";

  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    ErrorKind kind;
  };
  auto truncated = from_hex(kBinaryAllKinds);
  // The trailer is the last 32 bytes, so dropping one byte shifts each field: the object count now
  // reads as 2^56.
  truncated.resize(truncated.size() - 1);
  // The kind is checked too, so a list must be refused for the reason it was built for. Lengths of
  // 15 and more follow as an integer object: 5f 10 7f announces 127 characters where one is
  // present. In "offset inside the table" the objects end at 9, so offset 10 no longer points at
  // one.
  const Case cases[] = {
      {"too short for a trailer", from_hex("62706c697374303000"), ErrorKind::truncated},
      {"cut trailer", truncated, ErrorKind::bad_offset},
      {"reference past the objects", binary_list("a1 05", "08", 1), ErrorKind::bad_offset},
      {"offset inside the table", binary_list("a0", "0a", 1), ErrorKind::bad_offset},
      {"top object past the count", binary_list("09", "08", 1, 1), ErrorKind::bad_offset},
      {"string longer than the list", binary_list("5f 10 7f 41", "08", 1), ErrorKind::truncated},
      {"references past the table", binary_list("af 10 7f 00", "08", 1), ErrorKind::truncated},
      {"array that refers to itself", binary_list("a1 00", "08", 1), ErrorKind::too_deep},
      {"key that is no string", binary_list("d1 01 01 1001", "08 0b", 2), ErrorKind::malformed},
      {"null object", binary_list("00", "08", 1), ErrorKind::malformed},
      {"length that is no integer", binary_list("5f 22 00000000", "08", 1), ErrorKind::malformed},
      {"lone surrogate", binary_list("61 d800", "08", 1), ErrorKind::bad_text},
      {"ASCII above 127", binary_list("51 c3", "08", 1), ErrorKind::bad_text},
      {"integer of 32 bytes", binary_list("15 00", "08", 1), ErrorKind::bad_number},
      {"real of 2 bytes", binary_list("21 0000", "08", 1), ErrorKind::bad_number},
      {"date of 4 bytes", binary_list("32 00000000", "08", 1), ErrorKind::bad_date},
      {"a million values from 60 bytes", binary_list(objects, offsets, 21), ErrorKind::budget},
      {"a hundred thousand shared values", testing::shared_references(1, false, 100'100),
       ErrorKind::budget},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusal_kind([&] { read_plist(c.bytes); }), c.kind) << c.name;
  }
  // Changing the last header byte makes read_plist take the bytes for XML, where they fail as
  // invalid UTF-8. read_binary_plist makes no such choice and reports the list itself as
  // malformed.
  auto no_magic = from_hex(kBinaryAllKinds);
  no_magic[7] = '1';
  EXPECT_EQ(refusal_kind([&] { read_plist(no_magic); }), ErrorKind::bad_text);
  EXPECT_EQ(refusal_kind([&] { read_binary_plist(no_magic); }), ErrorKind::malformed);
}

}  // namespace
}  // namespace pralix::plist
