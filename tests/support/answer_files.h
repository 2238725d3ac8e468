#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace pralix::testing {

// Whole answers of the fixture Macs and devices, kept under tests/fixtures/answers/ as JSON files
// that the page's tests and the browser tests read too, laid out as JSON.stringify(value, null, 2)
// lays them out with every token kept as written. A run compares each answer with its file; with
// PRALIX_REWRITE_ANSWERS=1 it writes the answer to the file instead. A missing file fails.

// For EXPECT_ANSWER: whether the answer (JSON text) is the file's.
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
