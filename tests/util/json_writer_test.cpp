/*
 * Compares the exact JSON text produced for numbers, strings, records and generic JSON values.
 * Records go through a write overload that lists their fields by hand, while nlohmann values are
 * walked as they are, and the two differ in key order and in how a float is printed. Most checks
 * are tables of produced and wanted text.
 */
#include "util/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pralix {
namespace {

struct Sample {
  std::string zebra;
  float f;
  std::optional<double> maybe;
  std::vector<std::uint64_t> list;
};

// to_json on a Sample, alone or inside a vector, gives what this overload writes. The order of the
// field calls is the order of the keys.
void write(JsonWriter& w, const Sample& s) {
  w.begin_object();
  w.field("zebra", s.zebra).field("f", s.f).field("maybe", s.maybe).field("list", s.list);
  w.end_object();
}

TEST(JsonWriter, NumberRules) {
  struct Case {
    std::string got;
    std::string want;
  };
  // A whole floating-point value keeps a ".0", so 37.0 stays apart from an integer such as -5.
  // JSON has no NaN or infinity, so these become null, as an empty optional does.
  const Case cases[] = {
      {to_json(37.0f), "37.0"},
      {to_json(37.0), "37.0"},
      {to_json(0.1f), "0.1"},
      {to_json(0.1), "0.1"},
      {to_json(12.3f), "12.3"},
      {to_json(-2.5), "-2.5"},
      {to_json(0.0f), "0.0"},
      {to_json(std::nanf("")), "null"},
      {to_json(std::numeric_limits<double>::infinity()), "null"},
      {to_json(-std::numeric_limits<float>::infinity()), "null"},
      {to_json(std::uint64_t{18446744073709551615u}), "18446744073709551615"},
      {to_json(-5), "-5"},
      {to_json(true), "true"},
      {to_json(std::optional<float>{}), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// Plain decimal where JavaScript writes one, from 1e-6 up to (not including) 1e21, and the
// exponent as JavaScript writes it outside; 32-bit fields keep their own shortest digits.
TEST(JsonWriter, DecimalOrExponentAsJavaScriptWritesThem) {
  struct Case {
    std::string got;
    std::string want;
  };
  // 1e20 is still written out, as 21 digits and ".0", while 1e21 turns to "1e+21", which has no
  // ".0".
  const Case cases[] = {
      {to_json(1e-7), "1e-7"},
      {to_json(1e-6), "0.000001"},
      {to_json(0.0001), "0.0001"},
      {to_json(100000.0), "100000.0"},
      {to_json(1e20), "100000000000000000000.0"},
      {to_json(1e21), "1e+21"},
      {to_json(1.5e-7), "1.5e-7"},
      {to_json(-2.5e21), "-2.5e+21"},
      {to_json(0.000123), "0.000123"},
      {to_json(123456.789), "123456.789"},
      {to_json(1.2345678901234567e20), "123456789012345670000.0"},
      {to_json(std::numeric_limits<double>::max()), "1.7976931348623157e+308"},
      {to_json(5e-324), "5e-324"},
      {to_json(0.0001f), "0.0001"},
      {to_json(1e-7f), "1e-7"},
      {to_json(100000.0f), "100000.0"},
      {to_json(1e20f), "100000000000000000000.0"},
      {to_json(87.3f), "87.3"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(JsonWriter, RecordKeepsDeclarationOrder) {
  // The empty optional still writes its key, with null as the value, and the list keeps its order
  // 3, 1.
  const Sample s{"z", 87.3f, std::nullopt, {3, 1}};
  EXPECT_EQ(to_json(s), R"({"zebra":"z","f":87.3,"maybe":null,"list":[3,1]})");
  EXPECT_EQ(to_json(std::vector<Sample>{}), "[]");
  EXPECT_EQ(to_json(std::vector<Sample>{s, s}),
            R"([{"zebra":"z","f":87.3,"maybe":null,"list":[3,1]},)"
            R"({"zebra":"z","f":87.3,"maybe":null,"list":[3,1]}])");
}

TEST(JsonWriter, GenericValuesSortKeysAndWidenFloats) {
  nlohmann::json v;
  v["serial"] = "C02";
  v["imei"] = nlohmann::json::array();
  v["Bt"] = 1;
  // A generic value stores floating-point numbers as double, so 87.3f is widened first and prints
  // as 87.30000305175781, where a float field prints 87.3.
  v["pct"] = 87.3f;
  v["whole"] = 37.0;
  v["nan"] = std::nan("");
  // Keys come out in byte order, not in the order they were added, which puts the capital B of
  // "Bt" before the small letters.
  EXPECT_EQ(to_json(v),
            R"({"Bt":1,"imei":[],"nan":null,"pct":87.30000305175781,"serial":"C02","whole":37.0})");
}

TEST(JsonWriter, TextEscaping) {
  EXPECT_EQ(to_json(std::string("a\"b\\c\n\t\x01")), R"("a\"b\\c\n\t\u0001")");
  EXPECT_EQ(to_json(std::string("kiểm tra • /")), "\"kiểm tra • /\"");
  // The byte 0xFF can't occur in UTF-8 and is replaced by U+FFFD, so the output stays valid text.
  EXPECT_EQ(to_json(std::string("bad\xff")), "\"bad\xEF\xBF\xBD\"");
}

}  // namespace
}  // namespace pralix
