#include "device/bundle_probes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "support/fake_tools.h"
#include "support/temp_dir.h"

namespace pralix {
namespace {

using namespace std::string_literals;
using Runs = std::vector<std::string>;

TEST(MdlsDate, DateAndTimeAsUtcSeconds) {
  struct Case {
    std::string_view piece;
    MdlsDate secs;
  };
  const Case cases[] = {
      {"2024-05-01 10:20:30 +0000", 1'714'558'830},
      {"1970-01-01 00:00:00 +0000", 0},
      {"2000-03-01 00:00:00 +0000", 951'868'800},
      {"1969-12-31 23:59:59 +0000", -1},
      {"0000-03-01 00:00:00 +0000", -62'162'035'200},
      // The offset is not applied; blanks around the piece do not count.
      {"2024-05-01 10:20:30 -0700", 1'714'558'830},
      {" \n2024-05-01 10:20:30\n", 1'714'558'830},
      // Fields count on past their ranges.
      {"2024-13-01 00:00:00 +0000", 1'735'689'600},
      {"2024-02-30 00:00:00 +0000", 1'709'251'200},
      {"2024-05-01 25:00:00 +0000", 1'714'611'600},
      // Pieces that are no number are dropped before the fields are counted.
      {"2024--05-01 10:20:+30 +0000", 1'714'558'830},
      {"2024-05-01 10:20:x30 +0000", std::nullopt},
      {"1970-01-01 00:00:9223372036854775807", 9'223'372'036'854'775'807},
      {"1970-01-01 00:00:9223372036854775808", std::nullopt},
      {"1970-01-01 00:00:01 9223372036854775807", 1},
      // Seconds beyond 64 bits are no date, not a wrapped one.
      {"292277026596-12-04 15:30:08 +0000", std::nullopt},
      {"1970-01-01 2562047788015216:00:00", std::nullopt},
      {"(null)", std::nullopt},
      {"", std::nullopt},
      {"2024-05-01  10:20:30 +0000", std::nullopt},  // two spaces: no time
      {"2024-05-01 10:20 +0000", std::nullopt},
      {"2024-05-01-07 10:20:30 +0000", std::nullopt},
      {"2024-05-01T10:20:30Z", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(mdls_date(c.piece), c.secs) << c.piece;
}

TEST(MdlsOutput, OneValuePerPieceUntilTheEnd) {
  struct Case {
    std::string output;
    std::vector<MdlsDate> values;
  };
  const Case cases[] = {
      {"2024-05-01 10:20:30 +0000\0(null)\0001970-01-01 00:00:00 +0000"s,
       {1'714'558'830, std::nullopt, 0}},
      // A final NUL leaves one more, empty piece.
      {"(null)\0002000-03-01 00:00:00 +0000\0"s, {std::nullopt, 951'868'800, std::nullopt}},
      {"", {std::nullopt}},
      {"\0\0"s, {std::nullopt, std::nullopt, std::nullopt}},
  };
  for (const auto& c : cases) {
    MdlsOutput output(c.output);
    std::vector<MdlsDate> values;
    while (const auto value = next_mdls_value(output)) values.push_back(*value);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(next_mdls_value(output), std::nullopt);  // the end stays the end
  }
}

// A bundle under a stand-in for "/Applications" and the `defaults` tool.
class DefaultsRead : public ::testing::Test {
 protected:
  DefaultsRead() {
    env_.file_roots = {{"/Applications", dir_ / "Applications"}};
    // Far above what a fake tool takes on a busy machine; the test of a hung tool shortens it.
    env_.apps_limit_secs = 30;
  }
  void make_plist() const { dir_.write("Applications/A.app/Contents/Info.plist", "<plist/>"); }

  static constexpr const char* kPlist = "/Applications/A.app/Contents/Info.plist";
  testing::TempDir dir_;
  testing::FakeTools tools_;
  InspectEnv env_;
};

TEST_F(DefaultsRead, TheValueTrimmedOrNothing) {
  make_plist();
  tools_.answer("defaults", {"read", kPlist, "CFBundleShortVersionString"}, " \t17.5 (beta)\n")
      .answer("defaults", {"read", kPlist, "Blank"}, " \n")
      .answer("defaults", {"read", kPlist, "Failing"}, "2.0\n", 1);
  // "Missing": the tool fails without output, as for a key the list lacks.
  DefaultsReader reader(env_);
  EXPECT_EQ(reader.defaults_read(kPlist, "CFBundleShortVersionString"), "17.5 (beta)");
  EXPECT_EQ(reader.defaults_read(kPlist, "Missing"), std::nullopt);
  EXPECT_EQ(reader.defaults_read(kPlist, "Blank"), std::nullopt);
  EXPECT_EQ(reader.defaults_read(kPlist, "Failing"), "2.0");
}

TEST_F(DefaultsRead, OnlyARegularFileGoesToTheTool) {
  const std::filesystem::path contents = dir_.path() / "Applications/A.app/Contents";
  std::filesystem::create_directories(contents);
  tools_.answer("defaults", {"read", kPlist, "CFBundleIdentifier"}, "com.example.a\n");
  DefaultsReader reader(env_);
  // Missing, a pipe that no one writes to, a folder.
  EXPECT_EQ(reader.defaults_read(kPlist, "CFBundleIdentifier"), std::nullopt);
  ASSERT_EQ(mkfifo((contents / "Info.plist").c_str(), 0600), 0);
  EXPECT_EQ(reader.defaults_read(kPlist, "CFBundleIdentifier"), std::nullopt);
  std::filesystem::remove(contents / "Info.plist");
  std::filesystem::create_directory(contents / "Info.plist");
  EXPECT_EQ(reader.defaults_read(kPlist, "CFBundleIdentifier"), std::nullopt);
  EXPECT_EQ(tools_.runs(), Runs{});
  // A link to a regular file is one.
  std::filesystem::remove(contents / "Info.plist");
  dir_.write("elsewhere.plist", "<plist/>");
  std::filesystem::create_symlink(dir_.path() / "elsewhere.plist", contents / "Info.plist");
  EXPECT_EQ(reader.defaults_read(kPlist, "CFBundleIdentifier"), "com.example.a");
}

TEST_F(DefaultsRead, AToolPastItsLimitIsNotStartedAgain) {
  make_plist();
  tools_.hang("defaults", {"read", kPlist, "CFBundleIdentifier"})
      .answer("defaults", {"read", kPlist, "CFBundleShortVersionString"}, "1.0\n");
  env_.apps_limit_secs = 1;
  DefaultsReader reader(env_);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(reader.defaults_read(kPlist, "CFBundleIdentifier"), std::nullopt);
  // The hung tool sleeps for an hour: ending well inside that means it was not waited for.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
  EXPECT_EQ(reader.defaults_read(kPlist, "CFBundleShortVersionString"), std::nullopt);
  EXPECT_EQ(tools_.runs(), Runs{"defaults read "s + kPlist + " CFBundleIdentifier"});
  // A new reader starts afresh.
  EXPECT_EQ(DefaultsReader(env_).defaults_read(kPlist, "CFBundleShortVersionString"), "1.0");
}

}  // namespace
}  // namespace pralix
