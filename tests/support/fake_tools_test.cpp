/*
 * Drives the fake tools through the real tool runner, so that the generated scripts, the changed
 * PATH and the runner are checked together. Each test makes its own FakeTools, registers its
 * cases, runs tools by name or path and compares what comes back. The log is read last, since it
 * covers just the runs made so far.
 */
#include "support/fake_tools.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "util/tool_runner.h"

namespace pralix::testing {
namespace {

TEST(FakeTools, AnswersExactArgumentListsOnly) {
  FakeTools tools;
  // The blank and the quote in "it's quoted" have to survive being written into a shell script.
  tools.answer("sysctl", {"-n", "hw.physicalcpu"}, "10\n")
      .answer("sysctl", {"-n", "it's quoted"}, "odd words\n")
      .answer("uname", {}, "Darwin", 3)
      .silent("ioreg", {"-l"}, 2);
  EXPECT_EQ(run_tool("sysctl", {"-n", "hw.physicalcpu"}), "10\n");
  EXPECT_EQ(run_tool("sysctl", {"-n", "it's quoted"}), "odd words\n");
  // One argument too many or too few matches no case, so the script exits with 1 and prints
  // nothing, which `run_tool` turns into nullopt.
  EXPECT_EQ(run_tool("sysctl", {"-n", "hw.physicalcpu", "extra"}), std::nullopt);
  EXPECT_EQ(run_tool("sysctl", {"-n"}), std::nullopt);
  // A failing tool still answers what it printed; one that fails silently answers nothing.
  EXPECT_EQ(run_tool("uname", {}), "Darwin");
  EXPECT_EQ(run_tool("ioreg", {"-l"}), std::nullopt);
  // The time-limited call keeps a silent failure apart from a timeout: "" here, nullopt when the
  // limit ends the run.
  EXPECT_EQ(run_with_time_limit("ioreg", {"-l"}, 5), "");
  EXPECT_EQ(run_tool(tools.path("sysctl").string(), {"-n", "hw.physicalcpu"}), "10\n");
  // Unanswered and failing runs are logged too, and a tool started by its full path appears under
  // its bare name.
  EXPECT_EQ(tools.runs(),
            (std::vector<std::string>{"sysctl -n hw.physicalcpu", "sysctl -n it's quoted",
                                      "sysctl -n hw.physicalcpu extra", "sysctl -n", "uname",
                                      "ioreg -l", "ioreg -l", "sysctl -n hw.physicalcpu"}));
}

TEST(FakeTools, AnswersEachFurtherArgumentInTurn) {
  using namespace std::string_literals;
  FakeTools tools;
  // "/c*" has to match as plain text, so "/cx" falls to "(null)". The `s` suffix keeps the zero
  // byte, which a plain "\0" would lose as an empty string.
  tools.per_argument("mdls", {"-raw"}, {{"/a b", "one"}, {"/c*", "two"}}, "(null)", "\0"s);
  EXPECT_EQ(run_tool("mdls", {"-raw", "/c*", "/cx", "/a b"}), "two\0(null)\0one"s);
  // No further argument still counts as a match: empty output with exit code 0 is "", not nullopt.
  EXPECT_EQ(run_tool("mdls", {"-raw"}), "");
  EXPECT_EQ(run_tool("mdls", {"/c*"}), std::nullopt);  // without the leading arguments
  // Without a text for the others, they are left out, separator and all.
  tools.per_argument("du", {"-sk"}, {{"/a", "1\t/a\n"}, {"/b", "2\t/b\n"}}, std::nullopt, "-");
  // Just "/b" and "/a" have texts, so a single "-" stands between them and the skipped paths add
  // none.
  EXPECT_EQ(run_tool("du", {"-sk", "/x", "/b", "/y", "/a", "/z"}), "2\t/b\n-1\t/a\n");
}

TEST(FakeTools, StandAloneOnPathUntilTheEnd) {
  // Copied into a string, because the pointer from getenv may not survive a change of PATH.
  const std::string before = std::getenv("PATH");
  {
    FakeTools tools;
    EXPECT_EQ(std::getenv("PATH"), tools.folder().string());
    // This machine's own tools are out of reach.
    EXPECT_EQ(run_tool("uname", {"-m"}), std::nullopt);
    EXPECT_EQ(run_tool("du", {"-sk", "/"}), std::nullopt);
  }
  EXPECT_EQ(std::getenv("PATH"), before);
  EXPECT_NE(run_tool("uname", {"-s"}), std::nullopt);
}

TEST(FakeTools, AHangingToolIsKilledAtTheLimit) {
  FakeTools tools;
  tools.hang("softwareupdate", {"-l"});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(run_with_time_limit("softwareupdate", {"-l"}, 1), std::nullopt);
  // The limit is 1 second; the wide bound of 20 leaves room for a slow machine and still catches a
  // wait without end.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
}  // namespace pralix::testing
