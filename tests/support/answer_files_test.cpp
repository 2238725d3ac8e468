/*
 * Checks how a JSON answer is compared with its file on disk, when a differing file may be
 * rewritten, how the environment asks for that, and how a line diff is laid out. The tests that
 * need files go through compare, which runs compare_with_answer_file against a TempDir and gathers
 * the outcome, the failure message and the log in one Compared. The environment and line diff
 * tests call their functions directly. A refused difference has to speak through the message and
 * leave the log empty, while a rewrite passes and speaks through the log.
 */
#include "support/answer_files.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace pralix::testing {
namespace {

// The record as a file holds it, and the same record as a command writes it.
constexpr std::string_view kFile =
    "{\n  \"model\": \"Mac\",\n  \"cores\": 8,\n  \"disks\": [],\n  \"battery\": null\n}\n";
constexpr std::string_view kAnswer = R"({"model":"Mac","cores":8,"disks":[],"battery":null})";

struct Compared {
  bool passed;
  std::string message;
  std::string log;
};

// With the default rewrite nothing is asked for, so a difference must fail and the file must stay
// as it is.
Compared compare(const TempDir& dir, std::string_view answer, const AnswerRewrite& rewrite = {},
                 std::string_view name = "mac/device_info") {
  std::ostringstream log;
  const auto result = compare_with_answer_file(dir.path(), name, answer, rewrite, log);
  return {bool(result), result.message(), log.str()};
}

TEST(AnswerFiles, TheSameRecordPassesHoweverItIsSpaced) {
  TempDir dir;
  dir.write("mac/device_info.json", kFile);
  EXPECT_TRUE(compare(dir, kAnswer).passed);
  EXPECT_TRUE(compare(dir, kFile).passed);
  EXPECT_TRUE(
      compare(dir, R"({ "model" : "Mac", "cores" : 8, "disks" : [ ], "battery" : null })").passed);
}

TEST(AnswerFiles, AChangedAMissingAndAnExtraKeyEachFailWithTheirDiff) {
  TempDir dir;
  dir.write("mac/device_info.json", kFile);
  const struct {
    const char* what;
    std::string_view answer;
    std::string diff;
  } cases[] = {
      {"a changed value", R"({"model":"Mac","cores":10,"disks":[],"battery":null})",
       "@@ line 1\n {\n   \"model\": \"Mac\",\n-  \"cores\": 8,\n+  \"cores\": 10,\n"
       "   \"disks\": [],\n   \"battery\": null\n"},
      {"a missing key", R"({"model":"Mac","cores":8,"disks":[]})",
       "@@ line 2\n   \"model\": \"Mac\",\n   \"cores\": 8,\n-  \"disks\": [],\n"
       "-  \"battery\": null\n+  \"disks\": []\n }\n"},
      {"an extra key", R"({"model":"Mac","cores":8,"disks":[],"battery":null,"kind":"ssd"})",
       "@@ line 3\n   \"cores\": 8,\n   \"disks\": [],\n-  \"battery\": null\n"
       "+  \"battery\": null,\n+  \"kind\": \"ssd\"\n }\n"},
      {"a renamed key", R"({"model":"Mac","cores":8,"disk":[],"battery":null})",
       "@@ line 2\n   \"model\": \"Mac\",\n   \"cores\": 8,\n-  \"disks\": [],\n+  \"disk\": [],\n"
       "   \"battery\": null\n }\n"},
  };
  for (const auto& c : cases) {
    const Compared result = compare(dir, c.answer);
    EXPECT_FALSE(result.passed) << c.what;
    EXPECT_NE(result.message.find("answer file mac/device_info differs from the answer"),
              std::string::npos)
        << c.what << ": " << result.message;
    EXPECT_NE(result.message.find(c.diff), std::string::npos) << c.what << ": " << result.message;
    EXPECT_EQ(result.log, "") << c.what;
  }
  EXPECT_EQ(read_file(dir.path() / "mac/device_info.json"), kFile);
}

TEST(AnswerFiles, AnAnswerWithoutAFileFails) {
  TempDir dir;
  const Compared result = compare(dir, kAnswer);
  EXPECT_FALSE(result.passed);
  EXPECT_NE(result.message.find("no answer file mac/device_info (new) at "), std::string::npos)
      << result.message;
  EXPECT_NE(result.message.find("+  \"cores\": 8,\n"), std::string::npos) << result.message;
  // The failed comparison must not leave an empty folder behind.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "mac"));
}

// A rewrite writes only the files it names, and says what it changed in each.
TEST(AnswerFiles, ARewriteWritesOnlyTheFilesItNames) {
  const std::string changed = R"({"model":"Mac","cores":10,"disks":[],"battery":null})";
  const std::string laid_out =
      "{\n  \"model\": \"Mac\",\n  \"cores\": 10,\n  \"disks\": [],\n  \"battery\": null\n}\n";
  {
    TempDir dir;
    dir.write("mac/device_info.json", kFile);
    // A rewrite is asked for, but for a neighbour in the same folder, so this file has to be
    // refused and left alone.
    const Compared refused = compare(dir, changed, {.asked = true, .named = {"mac/this_ids"}});
    EXPECT_FALSE(refused.passed);
    EXPECT_NE(refused.message.find("not rewritten: PRALIX_ANSWERS_TO_REWRITE does not name "
                                   "mac/device_info"),
              std::string::npos)
        << refused.message;
    EXPECT_EQ(refused.log, "");
    EXPECT_EQ(read_file(dir.path() / "mac/device_info.json"), kFile);
  }
  // The file may be named by itself or by its folder; the unrelated other/ in the list must not
  // get in the way.
  for (const char* named : {"mac/device_info", "mac/"}) {
    TempDir dir;
    dir.write("mac/device_info.json", kFile);
    const Compared blessed = compare(dir, changed, {.asked = true, .named = {"other/", named}});
    EXPECT_TRUE(blessed.passed) << named;
    EXPECT_EQ(blessed.log,
              "answer file mac/device_info rewritten:\n@@ line 1\n {\n"
              "   \"model\": \"Mac\",\n-  \"cores\": 8,\n+  \"cores\": 10,\n"
              "   \"disks\": [],\n   \"battery\": null\n")
        << named;
    EXPECT_EQ(read_file(dir.path() / "mac/device_info.json"), laid_out) << named;
    // Nothing to write the second time.
    EXPECT_EQ(compare(dir, changed, {.asked = true, .named = {named}}).log, "") << named;
  }
  // Nothing is put in this folder first, so the rewrite has to make mac/ as well as the file.
  TempDir dir;
  const Compared added = compare(dir, changed, {.asked = true, .named = {"mac/device_info"}});
  EXPECT_TRUE(added.passed);
  EXPECT_EQ(added.log.substr(0, added.log.find('\n')),
            "answer file mac/device_info (new) rewritten:");
  EXPECT_EQ(read_file(dir.path() / "mac/device_info.json"), laid_out);
  // Named files are written only when a rewrite is asked for.
  EXPECT_FALSE(compare(dir, kAnswer, {.asked = false, .named = {"mac/"}}).passed);
  EXPECT_EQ(read_file(dir.path() / "mac/device_info.json"), laid_out);
}

TEST(AnswerFiles, TheEnvironmentNamesFilesAndFoldersBySpacesOrCommas) {
  {
    ScopedEnv asked("PRALIX_REWRITE_ANSWERS", "1");
    // A comma with a blank after it, and a blank followed by two commas, must not yield empty
    // names.
    ScopedEnv named("PRALIX_ANSWERS_TO_REWRITE", "mac_intel/deep_info, fallbacks/ ,,android/x");
    const AnswerRewrite rewrite = rewrite_from_environment();
    EXPECT_TRUE(rewrite.asked);
    EXPECT_EQ(rewrite.named,
              (std::vector<std::string>{"mac_intel/deep_info", "fallbacks/", "android/x"}));
    EXPECT_TRUE(rewrite.names("mac_intel/deep_info"));
    EXPECT_TRUE(rewrite.names("fallbacks/live_stats"));
    // A name without a closing slash matches whole names only, so a longer name that begins with
    // it is not covered.
    EXPECT_FALSE(rewrite.names("mac_intel/deep_info_2"));
    EXPECT_FALSE(rewrite.names("mac_intel/device_info"));
    EXPECT_FALSE(rewrite.names("android/xy"));
  }
  for (const char* value : {"0", "yes", ""}) {
    ScopedEnv asked("PRALIX_REWRITE_ANSWERS", value);
    EXPECT_FALSE(rewrite_from_environment().asked) << value;
  }
  ScopedEnv unset("PRALIX_REWRITE_ANSWERS", std::nullopt);
  ScopedEnv none("PRALIX_ANSWERS_TO_REWRITE", std::nullopt);
  EXPECT_FALSE(rewrite_from_environment().asked);
  EXPECT_TRUE(rewrite_from_environment().named.empty());
}

// Changes far apart are hunks of their own, each with its context.
TEST(AnswerFiles, TheLineDiffKeepsTwoLinesOfContextAroundEachChange) {
  EXPECT_EQ(line_diff("a\nb\nc\nd\ne\nf\ng\nh\ni\n", "a\nB\nc\nd\ne\nf\ng\nh\nI\n"),
            "@@ line 1\n a\n-b\n+B\n c\n d\n@@ line 7\n g\n h\n-i\n+I\n");
  EXPECT_EQ(line_diff("a\nb\nc\n", "a\nb\nc\n"), "");
  EXPECT_EQ(line_diff("", "a\n"), "@@ line 1\n+a\n");
}

}  // namespace
}  // namespace pralix::testing
