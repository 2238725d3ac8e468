/*
 * Checks how the application starts and how its start can fail. run_app takes two parts: one
 * builds the context on a thread of its own, the other is the shell, which receives the finished
 * setup and context on the calling thread and supplies the exit code. prepare_process is tested
 * separately in child processes, because it changes streams, signals and limits for the whole
 * process.
 */
#include "lib/run_app.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <stdexcept>

#include "platform/file_limit.h"
#include "support/fixture_assets.h"
#include "util/spawn.h"

namespace pralix {
namespace {

using testing::fixture_context;

TEST(RunApp, BuildsTheContextOnABigThreadThenRunsTheShell) {
  size_t stack_size = 0;
  // Linux thread names take at most 16 bytes with the closing zero, so this holds any name.
  char thread_name[16] = {};
  bool on_main_thread = true;
  const pthread_t main_thread = pthread_self();
  ShellSetup seen;
  std::string seen_title;

  const int code = run_app({[&] {
                              pthread_attr_t attr;
                              // Reads the attributes of the running thread, so the size is the one
                              // it really got. They must be destroyed again, since glibc may
                              // allocate memory for them.
                              pthread_getattr_np(pthread_self(), &attr);
                              pthread_attr_getstacksize(&attr, &stack_size);
                              pthread_attr_destroy(&attr);
                              pthread_getname_np(pthread_self(), thread_name, sizeof thread_name);
                              on_main_thread = pthread_equal(pthread_self(), main_thread);
                              return fixture_context();
                            },
                            [&](ShellSetup setup, AppContext context) -> ShellResult {
                              EXPECT_TRUE(pthread_equal(pthread_self(), main_thread));
                              // The setup is moved out so that it can be checked after run_app has
                              // returned.
                              seen = std::move(setup);
                              seen_title = context.window.title;
                              return 7;
                            }});
  EXPECT_EQ(code, 7);
  EXPECT_GE(stack_size, 8u * 1024 * 1024);
  EXPECT_STREQ(thread_name, "app-context");
  EXPECT_FALSE(on_main_thread);
  EXPECT_EQ(seen_title, "Pralix");
  EXPECT_EQ(seen.bridge_key.size(), 20u);
  ASSERT_EQ(seen.page_scripts.size(), 2u);
  // The first page script carries the key as a quoted string; the second must not contain it at
  // all.
  EXPECT_NE(seen.page_scripts[0].find("\"" + seen.bridge_key + "\""), std::string::npos);
  EXPECT_EQ(seen.page_scripts[1].find(seen.bridge_key), std::string::npos);
  EXPECT_TRUE(seen.state && seen.commands);
}

TEST(RunApp, EveryFailedStepEndsWith101AndALine) {
  struct Case {
    AppParts parts;
    std::string line;
  };
  bool shell_ran = false;
  const Case cases[] = {
      {{[]() -> AppContext { throw std::runtime_error("pattern malformed"); },
        [&](ShellSetup, AppContext) -> ShellResult {
          shell_ran = true;
          return 0;
        }},
       "the generated application context failed during its creation: pattern malformed\n"},
      {{fixture_context,
        [](ShellSetup, AppContext) -> ShellResult { return ShellError{"cannot open display"}; }},
       "error while running the Pralix application: cannot open display\n"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    // The whole of stderr is compared, so a failed start prints exactly one line, with the reason
    // after the colon.
    EXPECT_EQ(run_app(c.parts), kStartFailedExitCode);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
  }
  // When the context cannot be built, the shell must not be started.
  EXPECT_FALSE(shell_ran);
}

bool is_dev_null(int fd) {
  struct stat a, b;
  // st_rdev names the device a file stands for and has meaning only for device files, hence the
  // S_ISCHR test. Both stat results are read only if both calls succeeded.
  return fstat(fd, &a) == 0 && stat("/dev/null", &b) == 0 && a.st_rdev == b.st_rdev &&
         S_ISCHR(a.st_mode);
}

// Gives the name of the process's first thread, or an empty string if it cannot be read; the
// caller checks for empty so that two failed reads do not pass as equal names.
std::string process_name() {
  std::ifstream comm("/proc/self/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

TEST(RunApp, ProcessStartReopensClosedStreamsAndIgnoresSigpipe) {
  // In this style the child runs the test program afresh instead of going on from a fork, which
  // matters once threads have been started.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A newly opened file gets the lowest free descriptor, so a closed stream left alone could end
  // up as some later file and receive the program's output. The sets cover one gap, two separate
  // gaps and all three streams.
  for (const std::vector<int>& closed : {std::vector<int>{1}, {0, 2}, {0, 1, 2}}) {
    EXPECT_EXIT(
        {
          const std::string name_before = process_name();
          for (int fd : closed) close(fd);
          prepare_process();
          bool ok = true;
          for (int fd : closed) ok = ok && is_dev_null(fd);
          ok = ok && ::write(1, "x", 1) == 1;
          struct sigaction action;
          sigaction(SIGPIPE, nullptr, &action);
          ok = ok && action.sa_handler == SIG_IGN;
          // Naming the first thread would rename the process as `ps` and `top` show it.
          ok = ok && !name_before.empty() && process_name() == name_before;
          _exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

// The process sampler may keep a file open for every process, so start-up takes as many files
// as the system lets it; the programs it starts get the limit it was started with, since a
// program written for it may use select(), which takes no descriptor past 1023.
TEST(RunApp, ProcessStartRaisesTheFileLimitAndChildrenKeepTheOldOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child lowers its soft limit to 512 first, which leaves room to rise and gives a value to
  // recognise. `ulimit -Sn` in the spawned shell must print that 512 and not the raised limit, and
  // `ulimit -Hn` the unchanged hard limit. The results are gathered in ok because the parent sees
  // only the exit status.
  EXPECT_EXIT(
      {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = 512;
        bool ok = setrlimit(RLIMIT_NOFILE, &limit) == 0;
        prepare_process();
        rlimit raised{};
        getrlimit(RLIMIT_NOFILE, &raised);
        ok = ok &&
             raised.rlim_cur ==
                 platform::raised_file_limit(limit, platform::kernel_file_ceiling()) &&
             raised.rlim_cur > 512 && raised.rlim_max == limit.rlim_max;
        const SpawnResult child =
            spawn_and_collect({.program = "/bin/sh", .args = {"-c", "ulimit -Sn; ulimit -Hn"}});
        ok =
            ok && child.succeeded() && child.out == "512\n" + std::to_string(limit.rlim_max) + "\n";
        _exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace pralix
