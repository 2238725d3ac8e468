#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace pralix::testing {

// Whole answers of the fixture Macs and devices, and the answer of every command whose body
// fails, kept under tests/fixtures/answers/ as JSON files that the page's tests and the browser
// tests read too, laid out as JSON.stringify(value, null, 2) lays them out with every token kept
// as written. A run compares each answer with its file; a missing file fails.
//
// A deliberate change of a record is written to the files by a run with PRALIX_REWRITE_ANSWERS=1
// and PRALIX_ANSWERS_TO_REWRITE naming the files meant to change ("mac_intel/deep_info", or
// "fallbacks/" for a whole folder; spaces or commas between them). A changed file that is not
// named still fails, so no change is blessed unseen; each file written is reported with its
// diff in the build tree's answer-rewrites.txt, which scripts/test prints.

// Which answer files a run may write.
struct AnswerRewrite {
  bool asked = false;
  std::vector<std::string> named;

  // Whether the file of this answer name is one of those named, itself or by its folder.
  bool names(std::string_view name) const;
};

// The rewrite that the environment asks for.
AnswerRewrite rewrite_from_environment();

// The answer (JSON text) against the file <folder>/<name>.json. A difference fails with a line
// diff of the file against the answer, unless `rewrite` names the file: then the answer is
// written to it and the diff goes to `log`.
::testing::AssertionResult compare_with_answer_file(const std::filesystem::path& folder,
                                                    std::string_view name, std::string_view answer,
                                                    const AnswerRewrite& rewrite,
                                                    std::ostream& log);

// A line diff of `before` against `after`: each hunk led by "@@ line N" (N counted in `before`),
// its removed lines marked "-", its added ones "+", with two lines of context around them.
std::string line_diff(std::string_view before, std::string_view after);

// For EXPECT_ANSWER: whether the answer (JSON text) is the checked-in file's.
::testing::AssertionResult matches_answer_file(const char*, const char*, std::string_view name,
                                               std::string_view answer);

// A file's answer in the native side's form: one line without spaces between tokens.
std::string pinned_answer(std::string_view name);

// The texts of the values of a JSON array, in order.
std::vector<std::string> array_items(std::string_view json);

}  // namespace pralix::testing

// Compares `answer` with tests/fixtures/answers/<name>.json.
#define EXPECT_ANSWER(name, answer) \
  EXPECT_PRED_FORMAT2(::pralix::testing::matches_answer_file, name, answer)
