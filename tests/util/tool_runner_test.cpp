/*
 * Runs small shell scripts as real child processes and checks what the runners answer.
 * spawn_and_collect and run_timed report how a run ended, while run_tool and run_with_time_limit
 * reduce a run to its output or nothing, each by its own rule. The tests also cover what a child
 * inherits, how it is ended at its limit, what happens to processes it leaves behind, how much
 * output is kept and how a program is found.
 */
#include "util/tool_runner.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>

#include "support/process_readings.h"
#include "support/temp_dir.h"
#include "util/spawn.h"

namespace pralix {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;
using testing::TempDir;

std::string s(const std::filesystem::path& p) {
  return p.string();
}

TEST(RunTool, AnswersByExitStatusAndOutput) {
  TempDir dir;
  struct Case {
    const char* body;
    std::optional<std::string> want;
  };
  // Printed text wins over a failed exit status. Nothing is answered only when the run failed and
  // standard output stayed empty; what went to standard error does not count as output.
  const Case cases[] = {
      {"exit 0", ""},
      {"exit 1", std::nullopt},
      {"echo line; exit 1", "line\n"},
      {"echo out; echo err >&2", "out\n"},
      {"echo err >&2; exit 0", ""},
      {"echo err >&2; exit 3", std::nullopt},
      {"printf 'a\\377b'",
       "a\xEF\xBF\xBD"
       "b"},
      {"kill -9 $$", std::nullopt},
  };
  int i = 0;
  for (const auto& c : cases) {
    const auto tool = dir.write_script("tool" + std::to_string(i++), c.body);
    EXPECT_EQ(run_tool(s(tool), {}), c.want) << c.body;
  }
  // A tool that can't be started gives the same answer as one that failed silently, whether it is
  // missing, not on the path or not executable.
  EXPECT_EQ(run_tool(s(dir.path() / "missing"), {}), std::nullopt);
  EXPECT_EQ(run_tool("pralix-no-such-tool", {}), std::nullopt);
  const auto plain = dir.write("not-executable", "#!/bin/sh\necho hi\n");
  EXPECT_EQ(run_tool(s(plain), {}), std::nullopt);
}

TEST(RunTool, PassesArgumentsAsSeparateWordsAndDrainsLargeOutput) {
  TempDir dir;
  // The brackets show where each argument begins and ends. A shell in between would run "$(x)" and
  // split at ";", and an empty argument could get lost.
  const auto args = dir.write_script("args", R"(for a in "$@"; do printf '[%s]' "$a"; done)");
  EXPECT_EQ(run_tool(s(args), {"a b", "$(x)", ";", ""}), "[a b][$(x)][;][]");
  // More than a pipe holds on both streams: the child must not stall.
  const auto big = dir.write_script(
      "big", "head -c 300000 /dev/zero | tr '\\0' x; head -c 300000 /dev/zero >&2");
  // A pipe holds 64 KiB by default on Linux, so a parent that read one stream to its end before
  // the other would leave the child blocked on its 300,000 bytes.
  const auto out = run_tool(s(big), {});
  ASSERT_TRUE(out);
  EXPECT_EQ(out->size(), 300000u);
  // Standard input is the null device.
  const auto reads = dir.write_script("reads", "cat");
  EXPECT_EQ(run_tool(s(reads), {}), "");
}

TEST(RunTool, ChildrenGetDefaultSigpipe) {
  TempDir dir;
  struct sigaction ignore {
  }, old{};
  // An ignored signal stays ignored across exec, unlike one with a handler, so the child has it at
  // its default only if it is set back before the tool starts.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &old);
  const auto tool = dir.write_script("sigpipe", "grep SigIgn /proc/self/status");
  const auto out = run_tool(s(tool), {});
  // Put back before the checks, so that a failed assertion does not leave the signal ignored for
  // later tests.
  sigaction(SIGPIPE, &old, nullptr);
  ASSERT_TRUE(out);
  // The ignored mask in the child must not hold SIGPIPE (bit 13, value 0x1000).
  const auto mask = std::stoull(out->substr(out->find(':') + 1), nullptr, 16);
  EXPECT_EQ(mask & 0x1000, 0u) << *out;
}

TEST(RunWithTimeLimit, AnswersOutputWhateverTheStatus) {
  TempDir dir;
  EXPECT_EQ(run_with_time_limit(s(dir.write_script("a", "echo partial; exit 4")), {}, 5),
            "partial\n");
  // Here run_tool would answer nothing. With a time limit given, a silent failure is an empty
  // output, and only a tool that did not start or ran out of time gives nothing.
  EXPECT_EQ(run_with_time_limit(s(dir.write_script("b", "exit 4")), {}, 5), "");
  EXPECT_EQ(run_with_time_limit(s(dir.write_script("c", "echo err >&2")), {}, 5), "");
  EXPECT_EQ(run_with_time_limit(s(dir.path() / "missing"), {}, 5), std::nullopt);
}

TEST(RunWithTimeLimit, AppliesOnlyTheFirstEnvironmentPairAndSearchesItsPath) {
  TempDir dir;
  const auto env =
      dir.write_script("env", R"(printf '%s|%s' "$HOMEBREW_NO_AUTO_UPDATE" "$SECOND")");
  // SECOND is not passed on, so nothing follows the bar.
  EXPECT_EQ(run_with_time_limit(s(env), {}, 5, {{"HOMEBREW_NO_AUTO_UPDATE", "1"}, {"SECOND", "x"}}),
            "1|");
  dir.write_script("bin/only-here", "echo found");
  // The program itself is looked up in the PATH given for the child. The next call, without it,
  // finds nothing.
  EXPECT_EQ(run_with_time_limit("only-here", {}, 5, {{"PATH", s(dir.path() / "bin")}}), "found\n");
  EXPECT_EQ(run_with_time_limit("only-here", {}, 5), std::nullopt);
}

TEST(RunWithTimeLimit, KillsAChildThatRunsPastItsLimit) {
  TempDir dir;
  const auto pid_file = dir.path() / "pid";
  // exec makes the sleep take over the shell's process, so the number written by $$ is that of the
  // sleep. The "early" already printed is dropped when the time runs out.
  const auto sleeper =
      dir.write_script("sleeper", "echo $$ > '" + s(pid_file) + "'; echo early; exec sleep 30");
  const auto start = steady_clock::now();
  EXPECT_EQ(run_with_time_limit(s(sleeper), {}, 1), std::nullopt);
  const auto took = steady_clock::now() - start;
  EXPECT_GE(took, milliseconds(1000));
  // Well short of the sleeper's 30 s, however busy the machine: it was ended, not waited for.
  EXPECT_LT(took, std::chrono::seconds(20));
  std::ifstream in(pid_file);
  pid_t pid = 0;
  in >> pid;
  ASSERT_GT(pid, 0);
  // Checked without waiting: the child has to be gone by the time the call returns.
  EXPECT_FALSE(testing::is_running(pid));
}

TEST(RunWithTimeLimit, ZeroLimitKillsAtTheFirstPoll) {
  TempDir dir;
  const auto start = steady_clock::now();
  EXPECT_EQ(run_with_time_limit(s(dir.write_script("slow", "sleep 30")), {}, 0), std::nullopt);
  EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(20));
}

// Once the tool has ended, its output gets a second to close; then its group is ended and what
// the tool printed is the answer, long before the limit. A process that left the group is not
// ended with it, and not waited for either.
TEST(RunWithTimeLimit, AChildLeftHoldingTheOutputIsNotWaitedFor) {
  struct Case {
    const char* start;  // how the tool starts the child it leaves
    bool in_group;
  };
  // setsid moves the second sleep into a session and group of its own. A background job in a
  // script leads no group, so setsid does not fork, and $! is still the number of the sleep.
  for (const Case& c : {Case{"sleep 300 &", true}, Case{"setsid sleep 300 &", false}}) {
    TempDir dir;
    const auto pid_file = dir.path() / "child";
    const auto tool = dir.write_script(
        "leaves-child", "echo hello; " + std::string(c.start) + " echo $! > '" + s(pid_file) + "'");
    const auto start = steady_clock::now();
    EXPECT_EQ(run_with_time_limit(s(tool), {}, 60), "hello\n") << c.start;
    // This run writes a new number into the file, so the check below is on its child. With setsid
    // a second run would lose the number of the first sleep, which then nobody would kill.
    if (c.in_group) {
      EXPECT_EQ(run_tool(s(tool), {}), "hello\n");
    }
    EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(20)) << c.start;
    std::ifstream in(pid_file);
    pid_t child = 0;
    in >> child;
    ASSERT_GT(child, 0) << c.start;
    if (c.in_group) {
      // Killed, then reaped by init once its parent is gone, so allow a moment.
      EXPECT_TRUE(testing::holds_within([child] { return !testing::is_running(child); },
                                        milliseconds(5000)));
    } else {
      EXPECT_TRUE(testing::is_running(child));
      // Out of reach of the group kill, it would otherwise sleep on for 300 seconds after the
      // test.
      kill(child, SIGKILL);
    }
  }
}

// At most kOutputLimitBytes of output are kept; a tool that prints more is still read to its end
// (it is not stalled and finishes its work), and answers nothing, as an unreadable run does.
TEST(RunTool, OutputBeyondTheLimitAnswersNothing) {
  TempDir dir;
  const std::string done = dir / "done";
  // Each script creates the marker file after its output, so the marker shows that the tool got to
  // its last command and was not stopped while printing.
  const auto prints = [&](std::uint64_t bytes) {
    return s(
        dir.write_script("prints-" + std::to_string(bytes),
                         "head -c " + std::to_string(bytes) + " /dev/zero; : > '" + done + "'"));
  };
  // The limit itself still fits; the run below goes over it by a single byte.
  const auto at_limit = run_tool(prints(kOutputLimitBytes), {});
  ASSERT_TRUE(at_limit);
  EXPECT_EQ(at_limit->size(), kOutputLimitBytes);
  const auto timed = run_timed(prints(kOutputLimitBytes + 1), {}, 60);
  EXPECT_TRUE(timed.cut);
  EXPECT_EQ(timed.exit_code, 0);
  // Nothing is kept of an output that is too long, not even its beginning, although the tool
  // itself ended with status 0.
  EXPECT_TRUE(timed.out.empty());
  EXPECT_EQ(timed_output(timed), std::nullopt);
  // The runs above have made the marker too; without this, the last check would pass whatever the
  // third run did.
  std::filesystem::remove(done);
  EXPECT_EQ(run_tool(prints(40 * 1024 * 1024), {}), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(done));
}

TEST(RunTool, EveryToolHasATimeLimit) {
  // A program given by its full path can have a longer limit as well, and 10 seconds is what a
  // name without one gets. A shared beginning is not enough: du-like gets 10, not the 40 of du.
  const std::pair<const char*, std::uint64_t> limits[] = {
      {"system_profiler", 60},
      {"softwareupdate", 60},
      {"/opt/homebrew/bin/brew", 60},
      {"/usr/local/bin/mas", 60},
      {"mdls", 40},
      {"du", 40},
      {"defaults", 40},
      {"ioreg", 10},
      {"/usr/libexec/ApplicationFirewall/socketfilterfw", 10},
      {"adb", 10},
      {"/usr/bin/du-like", 10},
  };
  for (const auto& [program, secs] : limits)
    EXPECT_EQ(tool_time_limit_secs(program), secs) << program;
}

TEST(RunTimed, ReportsHowTheRunEnded) {
  TempDir dir;
  const SpawnResult failed = run_timed(s(dir.write_script("a", "echo out; exit 3")), {}, 5);
  EXPECT_TRUE(failed.started);
  EXPECT_FALSE(failed.timed_out);
  EXPECT_EQ(failed.exit_code, 3);
  EXPECT_EQ(timed_output(failed), "out\n");
  // With a limit of 0 the run still starts and is then ended, so it counts as started but timed
  // out.
  const SpawnResult killed =
      run_timed(s(dir.write_script("b", "echo early; exec sleep 30")), {}, 0);
  EXPECT_TRUE(killed.timed_out);
  EXPECT_EQ(timed_output(killed), std::nullopt);
  const SpawnResult missing = run_timed(s(dir.path() / "missing"), {}, 5);
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(timed_output(missing), std::nullopt);
  // The rule of `run_tool` for a finished run.
  EXPECT_EQ(tool_output(failed), "out\n");
  // Status 3 with nothing printed gives no answer, while the same status after "out" above kept
  // the text.
  EXPECT_EQ(tool_output(run_timed(s(dir.write_script("c", "exit 3")), {}, 5)), std::nullopt);
}

TEST(SpawnAndCollect, ReportsHowTheChildEnded) {
  TempDir dir;
  const auto r1 = spawn_and_collect({.program = s(dir.write_script("a", "echo x; exit 7"))});
  EXPECT_TRUE(r1.started);
  EXPECT_EQ(r1.exit_code, 7);
  EXPECT_EQ(r1.signal, std::nullopt);
  EXPECT_EQ(r1.out, "x\n");
  const auto r2 = spawn_and_collect({.program = s(dir.write_script("b", "kill -TERM $$"))});
  // A child ended by a signal has no exit status, so exactly one of the two fields is set for a
  // child that ran to its end.
  EXPECT_EQ(r2.exit_code, std::nullopt);
  EXPECT_EQ(r2.signal, SIGTERM);
  const auto r3 = spawn_and_collect({.program = s(dir.path() / "none")});
  EXPECT_FALSE(r3.started);
}

TEST(SpawnAndCollect, ChildrenGetTheEnvironmentWithoutTheVariablesLeftOut) {
  TempDir dir;
  setenv("PRALIX_TEST_OWN_ONLY", "mine", 1);
  setenv("PRALIX_TEST_SHARED", "theirs", 1);
  leave_out_of_child_environment("PRALIX_TEST_OWN_ONLY");
  // The form with "-unset" prints that word only for a variable that does not exist; an empty one
  // would print as nothing, so the two can't be confused.
  const auto show = s(dir.write_script(
      "show", R"(printf '%s|%s' "${PRALIX_TEST_OWN_ONLY-unset}" "${PRALIX_TEST_SHARED-unset}")"));
  EXPECT_EQ(spawn_and_collect({.program = show}).out, "unset|theirs");
  // A value the caller gives the child itself still reaches it.
  EXPECT_EQ(
      spawn_and_collect({.program = show, .extra_env = {{"PRALIX_TEST_OWN_ONLY", "given"}}}).out,
      "given|theirs");
  // Leaving a variable out concerns the children alone; this process still has its own value.
  EXPECT_STREQ(std::getenv("PRALIX_TEST_OWN_ONLY"), "mine");
}

TEST(FindProgram, SearchesThePathInOrder) {
  TempDir dir;
  dir.write_script("one/tool", "true");
  dir.write_script("two/tool", "true");
  dir.write("three/tool", "not executable");
  // The folder with the plain file comes first: a match that can't be executed is passed over, and
  // the search goes on to "one" before "two".
  const std::string path =
      s(dir.path() / "three") + ":" + s(dir.path() / "one") + ":" + s(dir.path() / "two");
  EXPECT_EQ(find_program("tool", path), s(dir.path() / "one/tool"));
  // A name with a slash is answered as it stands, without a search, even though the test has made
  // no such file.
  EXPECT_EQ(find_program("/abs/tool", path), "/abs/tool");
  EXPECT_EQ(find_program("missing", path), std::nullopt);
  // An empty name joined to a folder would give the folder itself, which also has execute
  // permission.
  EXPECT_EQ(find_program("", path), std::nullopt);
}

}  // namespace
}  // namespace pralix
