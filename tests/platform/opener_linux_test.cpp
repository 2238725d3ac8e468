/*
 * Runs the opener against small programs in temporary folders and compares the argument lists they
 * record, so nothing on the real desktop is opened. A recorded run is a list of arguments, and the
 * list of runs also shows when no program was started. The reveal tests add a private session bus:
 * its address must be in the environment before the opener is asked, and a fake file manager on it
 * either shows the item, fails or is absent. When the item is not shown, control falls back to
 * opening its folder.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

#include "platform/opener.h"
#include "support/fake_opener.h"
#include "support/scoped_env.h"
#include "support/session_bus.h"
#include "support/temp_dir.h"

namespace pralix {
namespace {

using testing::FakeFileManager;
using testing::FakeOpener;
using testing::PrivateBus;
using testing::ScopedEnv;
using testing::TempDir;
using Runs = std::vector<std::vector<std::string>>;

TEST(Opener, HandsTheTargetOverAsOneArgumentWithoutAShell) {
  for (const std::string target :
       {"/Applications", "/home/u/My Files/a b.txt", "x; touch pwned $(id) 'q' \"d\" *", ""}) {
    FakeOpener fake;
    EXPECT_TRUE(Opener(fake.program()).open(target)) << target;
    // One run with one argument: a shell would split the third text at its blanks and run `touch`.
    // The empty target must still arrive as an empty argument, not as a run with none.
    EXPECT_EQ(fake.runs(), Runs{{target}}) << target;
  }
}

TEST(Opener, AnswersTrueExactlyOnExitStatusZero) {
  struct Case {
    std::optional<std::string> script;  // none: the program does not exist
    mode_t mode;
    bool opened;
  };
  // A program killed by a signal has no exit status, so it counts as failed, like one that cannot
  // be started.
  const Case cases[] = {
      {"exit 0", 0755, true},      {"exit 1", 0755, false}, {"exit 4", 0755, false},
      {"kill -9 $$", 0755, false}, {"exit 0", 0644, false},  // cannot be started
      {std::nullopt, 0, false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string program = dir / "opener";
    if (c.script) {
      testing::write_file(program, "#!/bin/sh\n" + *c.script + "\n");
      chmod(program.c_str(), c.mode);
    }
    EXPECT_EQ(Opener(program).open("/tmp"), c.opened) << c.script.value_or("missing");
  }
}

TEST(Opener, SharesTheEnvironmentAndStandardOutput) {
  TempDir dir;
  const std::string program = dir / "opener";
  testing::write_file(program, "#!/bin/sh\nprintf '%s:%s' \"$PRALIX_TEST_NOTE\" \"$1\"\n");
  chmod(program.c_str(), 0755);
  ScopedEnv note("PRALIX_TEST_NOTE", "inherited");

  const std::string captured = dir / "stdout";
  // Text still buffered here would otherwise be flushed into the captured file later.
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(file, STDOUT_FILENO);
  close(file);
  const bool opened = Opener(program).open("/tmp");
  // Put back before the checks, so that their failure messages reach the real output.
  dup2(saved, STDOUT_FILENO);
  close(saved);

  EXPECT_TRUE(opened);
  EXPECT_EQ(testing::read_file(captured), "inherited:/tmp");
}

TEST(Opener, ThePlatformsOpenerIsXdgOpenFoundOnPath) {
  FakeOpener fake(0, "xdg-open");
  // The fake's folder goes first to win the lookup; the old path stays so that scripts still find
  // their tools.
  ScopedEnv path("PATH", fake.folder() + ":" + getenv("PATH"));
  EXPECT_TRUE(Opener().open("/tmp"));
  EXPECT_EQ(fake.runs(), Runs{{"/tmp"}});
}

TEST(Opener, SettingsPaneAddressesHaveNoHandlerHere) {
  FakeOpener fake;
  for (const std::string target :
       {"x-apple.systempreferences:com.apple.settings.Storage",
        "x-apple.systempreferences:com.apple.LoginItems-Settings.extension"}) {
    EXPECT_FALSE(Opener(fake.program()).open(target)) << target;
  }
  // The fake exits with 0 by default, so the false answers come from refusing the address before
  // any start.
  EXPECT_EQ(fake.runs(), Runs{});
}

TEST(Opener, RevealAsksTheFileManagerToShowTheItem) {
  PrivateBus bus;
  FakeFileManager file_manager(bus.address(), FakeFileManager::Answer::Shows);
  ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", bus.address());
  TempDir home;
  testing::write_file(home / "a b.txt", "x");
  FakeOpener fake;

  EXPECT_TRUE(Opener(fake.program()).reveal(home / "a b.txt"));
  // The blank in the name is percent-encoded, since the file manager is given a URI and not a
  // path.
  EXPECT_EQ(file_manager.calls(), Runs{{"file://" + home.path().string() + "/a%20b.txt"}});
  EXPECT_EQ(fake.runs(), Runs{});
}

TEST(Opener, RevealOpensTheFolderWhenNoFileManagerShowsIt) {
  enum class Bus { FileManagerFails, NoFileManager, NoBus };
  struct Case {
    Bus bus;
    std::string name;  // below the home folder
    int opener_status;
    bool revealed;
  };
  const Case cases[] = {
      {Bus::FileManagerFails, "report.csv", 0, true},
      {Bus::NoFileManager, "report.csv", 0, true},
      {Bus::NoBus, "report.csv", 0, true},
      {Bus::NoBus, "sub/", 0, true},
      {Bus::NoBus, "report.csv", 1, false},
  };
  for (const auto& c : cases) {
    TempDir home;
    PrivateBus bus;
    std::optional<FakeFileManager> file_manager;
    if (c.bus == Bus::FileManagerFails) {
      file_manager.emplace(bus.address(), FakeFileManager::Answer::Fails);
    }
    // Without a bus the address names a socket that was never created, so connecting fails.
    ScopedEnv session("DBUS_SESSION_BUS_ADDRESS",
                      c.bus == Bus::NoBus ? "unix:path=" + (home / "no-bus") : bus.address());
    FakeOpener fake(c.opener_status);

    EXPECT_EQ(Opener(fake.program()).reveal(home / c.name), c.revealed) << c.name;
    // The parent is what gets opened, for `sub/` too, despite its closing slash. No case creates
    // its item first.
    EXPECT_EQ(fake.runs(), Runs{{home.path()}}) << c.name;
    if (file_manager) {
      EXPECT_EQ(file_manager->calls().size(), 1u);
    }
  }
}

}  // namespace
}  // namespace pralix
