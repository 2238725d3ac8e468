/*
 * Checks how a call's body is turned into typed arguments by `read_args`, given a command name and
 * a list of `ArgSpec`. The result holds either the arguments or an error text, and both sides are
 * covered. Error texts are compared word for word, so any change in their wording fails here.
 * Successful reads are fetched by position with `text` and `u64`, where the position is that of
 * the spec, not of the key in the body.
 */
#include "lib/args.h"

#include <gtest/gtest.h>

namespace pralix {
namespace {

using nlohmann::json;

// Expects the read to fail and returns its message. The check does not stop the test, so an
// unexpected success is reported here and the caller's comparison still runs.
std::string error_of(std::string_view command, std::vector<ArgSpec> specs, CallBody body) {
  const ArgsResult r = read_args(command, specs, body);
  EXPECT_FALSE(r.args.has_value());
  return r.error;
}

TEST(ReadArgs, EveryReasonIsWordedExactly) {
  // The kind decides the end of a type error: `U64` gives "expected u64", `Text` gives "expected a
  // string".
  const std::vector<ArgSpec> verify = {{"mount", ArgKind::Text}, {"maxGb", ArgKind::U64}};
  const std::vector<ArgSpec> secs = {{"secs", ArgKind::U64}};
  const std::vector<ArgSpec> target = {{"target", ArgKind::Text}};
  const std::vector<ArgSpec> save = {{"name", ArgKind::Text}, {"content", ArgKind::Text}};
  struct Case {
    std::string_view command;
    std::vector<ArgSpec> specs;
    CallBody body;
    std::string want;
  };
  // In the `usb_verify_start` rows `mount` is valid, so the error must name the second argument.
  // With both keys missing, as for `save_to_downloads`, only the first in spec order is reported.
  // An array body counts as one without the key, while a bytes payload has its own message.
  // Numbers are judged by their JSON form, not their value: 1.0 and 1e3 are whole but parse as
  // floating point, so they are refused, and 1e3 is printed back as `1000.0`. A string "10" is not
  // converted either.
  const Case cases[] = {
      {"usb_verify_start", verify, json{{"mount", "/Volumes/X"}},
       "invalid args `maxGb` for command `usb_verify_start`: command usb_verify_start missing "
       "required key maxGb"},
      {"usb_verify_start", verify, json{{"mount", "/Volumes/X"}, {"maxGb", -1}},
       "invalid args `maxGb` for command `usb_verify_start`: invalid value: integer `-1`, "
       "expected u64"},
      {"usb_verify_start", verify, json{{"mount", "/Volumes/X"}, {"maxGb", 2.5}},
       "invalid args `maxGb` for command `usb_verify_start`: invalid type: floating point "
       "`2.5`, expected u64"},
      {"usb_verify_start", verify, json::parse(R"({"mount":"/V","maxGb":1.0})"),
       "invalid args `maxGb` for command `usb_verify_start`: invalid type: floating point "
       "`1.0`, expected u64"},
      {"usb_verify_start", verify, json::parse(R"({"mount":"/V","maxGb":1e3})"),
       "invalid args `maxGb` for command `usb_verify_start`: invalid type: floating point "
       "`1000.0`, expected u64"},
      {"save_to_downloads", save, json::object(),
       "invalid args `name` for command `save_to_downloads`: command save_to_downloads missing "
       "required key name"},
      {"save_to_downloads", save, json::array(),
       "invalid args `name` for command `save_to_downloads`: command save_to_downloads missing "
       "required key name"},
      {"stress_cpu", secs, json{{"secs", "10"}},
       "invalid args `secs` for command `stress_cpu`: invalid type: string \"10\", expected u64"},
      {"stress_cpu", secs, json{{"secs", nullptr}},
       "invalid args `secs` for command `stress_cpu`: invalid type: null, expected u64"},
      {"stress_cpu", secs, json{{"secs", true}},
       "invalid args `secs` for command `stress_cpu`: invalid type: boolean `true`, expected "
       "u64"},
      {"stress_cpu", secs, json{{"secs", json::array()}},
       "invalid args `secs` for command `stress_cpu`: invalid type: sequence, expected u64"},
      {"stress_cpu", secs, json{{"secs", json::object()}},
       "invalid args `secs` for command `stress_cpu`: invalid type: map, expected u64"},
      {"open_system", target, json{{"target", 5}},
       "invalid args `target` for command `open_system`: invalid type: integer `5`, expected a "
       "string"},
      {"open_system", target, json{{"target", -5}},
       "invalid args `target` for command `open_system`: invalid type: integer `-5`, expected a "
       "string"},
      {"open_system", target, json{{"target", false}},
       "invalid args `target` for command `open_system`: invalid type: boolean `false`, "
       "expected a string"},
      {"open_system", target, RawBytes{{1, 2, 3}},
       "invalid args `target` for command `open_system`: command open_system expected a value "
       "for key target but the IPC call used a bytes payload"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.command, c.specs, c.body), c.want);
}

TEST(ReadArgs, ReadsInOrderAndIgnoresExtraKeys) {
  const std::vector<ArgSpec> verify = {{"mount", ArgKind::Text}, {"maxGb", ArgKind::U64}};
  // The body's keys are in another order than the specs, and `x` has no spec. 18446744073709551615
  // is 2^64 - 1, the largest u64, so this also shows that the value does not pass through a signed
  // or floating-point type on its way.
  const ArgsResult r =
      read_args("usb_verify_start", verify,
                json{{"x", 1}, {"maxGb", 18446744073709551615u}, {"mount", "/Volumes/Ổ"}});
  // Must hold before `r.args->` is used below, hence an assertion that ends the test.
  ASSERT_TRUE(r.args.has_value());
  EXPECT_EQ(r.args->text(0), "/Volumes/Ổ");
  EXPECT_EQ(r.args->u64(1), 18446744073709551615u);

  // A non-negative integer built in memory is held signed; it is still a valid u64.
  const ArgsResult built = read_args("stress_cpu", {{{"secs", ArgKind::U64}}}, json{{"secs", 7}});
  // The literal 7 is an `int`, which the JSON library stores as a signed number, unlike a parsed
  // 7, which it stores as unsigned. A check for the unsigned type alone would refuse it.
  ASSERT_TRUE(built.args.has_value()) << built.error;
  EXPECT_EQ(built.args->u64(0), 7u);

  // A bytes payload is only an error when the command reads an argument.
  EXPECT_TRUE(read_args("live_stats", {}, RawBytes{}).args.has_value());
  // With no specs there is no key to look up, so even a null body, which is not an object, is
  // accepted.
  EXPECT_TRUE(read_args("live_stats", {}, json(nullptr)).args.has_value());
}

}  // namespace
}  // namespace pralix
