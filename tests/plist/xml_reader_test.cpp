/*
 * Checks how XML property lists are read: the values that come out, the room their containers
 * take, and the ErrorKind of each refusal. Markup goes through read_text into read_plist, and the
 * result is compared with a Value built in code. For refusals, refusal_kind turns the thrown Error
 * into its kind, or into nothing when the text was read. Several tests run a table of cases and
 * print the offending text on failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "plist/codec.h"
#include "plist/refusal.h"
#include "support/bytes.h"
#include "support/hostile_plists.h"

namespace pralix::plist {
namespace {

using testing::bytes_of;

// Takes a view with its length, so a text with a NUL inside is passed on in full.
Value read_text(std::string_view text) {
  return read_plist(bytes_of(text));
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
  // The entries are A, N, A and D; the size is asserted because entry 2 is indexed below.
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(*d.get<std::string>("A"), "x<y>");
  EXPECT_EQ(d.entries()[2].key, "A");
  EXPECT_EQ(d.entries()[2].value, Value(false));
  EXPECT_EQ(d.get<Integer>("N")->as_i64(), 42);
  EXPECT_EQ(*d.get<Bytes>("D"), (Bytes{0, 1, 0xFE}));
  EXPECT_EQ(read_text("<array><real>+infinity</real><real>1e3</real></array>"),
            Value(Array{std::numeric_limits<double>::infinity(), 1000.0}));
  // What may follow the root: the line end the daemon and devices send, comments, instructions.
  for (const char* after : {"\n", "\r\n\t \n", "<!-- written by hand -->\n", "<?pi data?>"}) {
    // A root followed by such text must give the same value as the root alone.
    EXPECT_EQ(read_text(std::string("<plist><true/></plist>") + after), Value(true)) << after;
  }
  // Starts with a UTF-8 byte order mark, which must not end up in the value or count as text
  // before the root.
  EXPECT_EQ(read_text("\xEF\xBB\xBF<string>Vi\xE1\xBB\x87t</string>"), Value("Việt"));
}

// Whether every array and dictionary in the value holds no more room than its items take.
bool exact_room(const Value& v) {
  // Works on the value through pointers and references. A copied vector usually gets just the room
  // its items need, so checking a copy could hide spare room.
  if (const Array* array = v.get_if<Array>()) {
    return array->capacity() == array->size() &&
           std::all_of(array->begin(), array->end(), exact_room);
  }
  if (const Dictionary* dictionary = v.get_if<Dictionary>()) {
    const auto& entries = dictionary->entries();
    // Looks at the room of the entry list and then at each entry's value; keys are not checked.
    return entries.capacity() == entries.size() &&
           std::all_of(entries.begin(), entries.end(),
                       [](const Dictionary::Entry& e) { return exact_room(e.value); });
  }
  // The other kinds hold no values of their own, so they end the recursion.
  return true;
}

TEST(PlistXmlReader, GivesEachContainerTheRoomOfItsValues) {
  // Each container is given its room from a first pass over the markup, which "<" and ">" in
  // comments, instructions, CDATA sections and attribute values must not lead astray.
  const Value v = read_text(
      "<plist><array><!-- <true/> > --><array a=\"/>\" b='<true/>'><true/><?pi <false/> >?>"
      "<string><![CDATA[<string>]]>x</string></array>\n"
      "<dict><key>a</key><array/><key>b</key><array>\t</array></dict><dict/>"
      "<array><array><integer>1</integer><integer>2</integer></array><true/></array></array></"
      "plist>");
  // The tags inside the comment, the attributes, the instruction and the CDATA section leave no
  // trace here. Counting them would give a container too much room, and an array holding just a
  // tab must count as empty.
  EXPECT_EQ(
      v, Value(Array{Array{true, "<string>x"}, Dictionary().with("a", Array()).with("b", Array()),
                     Dictionary(), Array{Array{1, 2}, true}}));
  // Equal values are not enough: a vector that grew item by item could hold the same items with
  // room to spare.
  EXPECT_TRUE(exact_room(v));
  // A container counted in full and refused on the way is refused for what it holds.
  EXPECT_EQ(refusal_kind([] {
              // The <nil/> after the many values is what must decide the answer, so the expected
              // kind is malformed and not budget.
              read_plist(testing::repeated("<array>", "<true/>", "<nil/></array>", 100'000));
            }),
            ErrorKind::malformed);
}

TEST(PlistXmlReader, KeepsIntegersBeyond64Bits) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> as_u64;
    std::optional<std::int64_t> as_i64;
  };
  // Walks both edges of the 64-bit types, then the ends of the signed 128-bit range, 2^127-1 and
  // -2^127. Past 64 bits both accessors give nothing, and only text() still shows the number.
  const Case cases[] = {
      {"18446744073709551615", std::numeric_limits<std::uint64_t>::max(), std::nullopt},
      {"18446744073709551616", std::nullopt, std::nullopt},
      {"-9223372036854775808", std::nullopt, std::numeric_limits<std::int64_t>::min()},
      {"-9223372036854775809", std::nullopt, std::nullopt},
      {"170141183460469231731687303715884105727", std::nullopt, std::nullopt},
      {"-170141183460469231731687303715884105728", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const Value v = read_text(std::string("<integer>") + c.text + "</integer>");
    const Integer& i = *v.get_if<Integer>();
    EXPECT_EQ(i.text(), c.text);
    EXPECT_EQ(i.as_u64(), c.as_u64) << c.text;
    EXPECT_EQ(i.as_i64(), c.as_i64) << c.text;
  }
  // Numbers are compared by value: a minus before zero and leading zeros make no difference.
  EXPECT_EQ(read_text("<integer>-0</integer>"), Value(0));
  EXPECT_EQ(read_text("<integer>007</integer>"), Value(7));
}

TEST(PlistXmlReader, ReadsCharacterReferencesAsTheCharactersTheyName) {
  struct Case {
    const char* markup;  // inside <string>
    std::optional<std::string> text;
    std::optional<ErrorKind> refusal;
  };
  // Each row sets either the text or the refusal. U+D7FF and U+E000 are the neighbours of the
  // surrogate range and must pass. 4294967361 is 2^32 + 65, so a reader that let the number wrap
  // at 32 bits would take it for "A" instead of refusing it.
  const Case cases[] = {
      {"&#x1F600;", "\xF0\x9F\x98\x80", std::nullopt},
      {"&#128512;", "\xF0\x9F\x98\x80", std::nullopt},
      {"&#x10FFFF;", "\xF4\x8F\xBF\xBF", std::nullopt},
      {"&#xD7FF;&#xe000;", "\xED\x9F\xBF\xEE\x80\x80", std::nullopt},
      {"&#65;&#x000042;", "AB", std::nullopt},
      {"a&lt;b&gt;&amp;&apos;&quot;", "a<b>&'\"", std::nullopt},
      {"<![CDATA[&#x0;]]>&#x41;", "&#x0;A", std::nullopt},
      // What the raw bytes could not carry either: NUL, surrogates, beyond U+10FFFF.
      {"a&#x0;b", std::nullopt, ErrorKind::bad_text},
      {"&#0;", std::nullopt, ErrorKind::bad_text},
      {"&#xD800;", std::nullopt, ErrorKind::bad_text},
      {"&#xdfff;", std::nullopt, ErrorKind::bad_text},
      {"&#55296;", std::nullopt, ErrorKind::bad_text},
      {"&#x110000;", std::nullopt, ErrorKind::bad_text},
      {"&#1114112;", std::nullopt, ErrorKind::bad_text},
      {"&#x100000041;", std::nullopt, ErrorKind::bad_text},
      {"&#4294967361;", std::nullopt, ErrorKind::bad_text},
      // No reference at all.
      {"&#x;", std::nullopt, ErrorKind::malformed},
      {"&#12 ", std::nullopt, ErrorKind::malformed},
      {"&#x4G;", std::nullopt, ErrorKind::malformed},
      {"&nbsp;", std::nullopt, ErrorKind::malformed},
      {"a & b", std::nullopt, ErrorKind::malformed},
  };
  for (const Case& c : cases) {
    // Each markup is tried as a string and as a key, since references must be read alike in both
    // places.
    for (const std::string& list :
         {std::string("<plist><string>") + c.markup + "</string></plist>",
          std::string("<plist><dict><key>") + c.markup + "</key><true/></dict></plist>"}) {
      const auto kind = refusal_kind([&] { read_text(list); });
      EXPECT_EQ(kind, c.refusal) << list;
      // Goes on only when the text was read; otherwise the second read_text would throw out of the
      // test.
      if (kind || !c.text) continue;
      const Value v = read_text(list);
      const Dictionary* d = v.get_if<Dictionary>();
      // A dictionary means the markup stood in its key; without one, the root is the string
      // itself.
      EXPECT_EQ(d ? d->entries()[0].key : *v.get_if<std::string>(), *c.text) << list;
    }
  }
}

TEST(PlistXmlReader, RefusesWhatIsNoPropertyList) {
  struct Case {
    std::string text;
    ErrorKind kind;
  };
  // Two levels deeper than kMaxNesting and properly closed, so nothing but the depth can be the
  // reason.
  std::string deep;
  for (int i = 0; i < kMaxNesting + 2; ++i) deep += "<array>";
  for (int i = 0; i < kMaxNesting + 2; ++i) deep += "</array>";
  // Bad bytes are refused wherever they stand, even in a comment after the root. The text with a
  // NUL gives its length, 22 + 1 + 8 = 31, because a string built from the pointer alone would end
  // at the NUL and be accepted. The two longest integers lie one past either end of the signed
  // 128-bit range.
  const Case cases[] = {
      {"", ErrorKind::malformed},
      {"not xml", ErrorKind::malformed},
      {"<plist><dict>", ErrorKind::malformed},
      {"<plist><dict><key>A</key></dict></plist>", ErrorKind::malformed},
      {"<plist><dict><string>A</string><string>B</string></dict></plist>", ErrorKind::malformed},
      {"<plist><dict>loose text</dict></plist>", ErrorKind::malformed},
      {"<plist><string>a</string><string>b</string></plist>", ErrorKind::malformed},
      {"<plist></plist>", ErrorKind::malformed},
      {"<plist><string><b/></string></plist>", ErrorKind::malformed},
      {"<plist><nil/></plist>", ErrorKind::malformed},
      {"<a>", ErrorKind::malformed},  // a short name at the very end of the list
      {"<plist><d>", ErrorKind::malformed},
      {"<plist><data>A=B</data></plist>", ErrorKind::malformed},
      {"<plist><true/></plist><plist><false/></plist>", ErrorKind::malformed},
      {"<plist><true/></plist><false/>", ErrorKind::malformed},
      {"<plist><true/></plist>x", ErrorKind::malformed},
      {"junk<plist><true/></plist>", ErrorKind::malformed},
      {"<!DOCTYPE plist [<!ENTITY e \"x\">]><plist><string>&e;</string></plist>",
       ErrorKind::malformed},
      {"<plist><string>\xC3</string></plist>", ErrorKind::bad_text},
      {"<plist><dict><key>\xED\xA0\x80</key><true/></dict></plist>", ErrorKind::bad_text},
      {"<plist><true/></plist><!-- \xFF -->", ErrorKind::bad_text},
      {std::string("<plist><true/></plist>\0<false/>", 31), ErrorKind::bad_text},
      {"<plist><integer>12x</integer></plist>", ErrorKind::bad_number},
      {"<plist><integer>0x10</integer></plist>", ErrorKind::bad_number},
      {"<plist><integer>170141183460469231731687303715884105728</integer></plist>",
       ErrorKind::bad_number},
      {"<plist><integer>-170141183460469231731687303715884105729</integer></plist>",
       ErrorKind::bad_number},
      {"<plist><integer></integer></plist>", ErrorKind::bad_number},
      {"<plist><real>one</real></plist>", ErrorKind::bad_number},
      {"<plist><date>2024-02-30T00:00:00Z</date></plist>", ErrorKind::bad_date},
      {"<plist><date>2024-02-03</date></plist>", ErrorKind::bad_date},
      {deep, ErrorKind::too_deep},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusal_kind([&] { read_text(c.text); }), c.kind) << c.text;
  }
}

}  // namespace
}  // namespace pralix::plist
