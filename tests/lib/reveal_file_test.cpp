/*
 * Checks that reveal_file shows a file only if it exists inside the home folder. inside_home is
 * tested alone on path texts; the command is then run against a private session bus with a fake
 * file manager, so each request it makes can be read back.
 */
#include "lib/reveal_file.h"

#include <gtest/gtest.h>

#include "lib/app_commands.h"
#include "support/dispatch_call.h"
#include "support/fake_opener.h"
#include "support/scoped_env.h"
#include "support/session_bus.h"

namespace pralix {
namespace {

using testing::FakeFileManager;
using testing::FakeOpener;
using testing::ScopedEnv;
using testing::TempDir;
using Runs = std::vector<std::vector<std::string>>;

TEST(RevealFile, OnlyPathsInsideTheHomeFolderAreAdmitted) {
  struct Case {
    std::string_view path, home;
    bool inside;
  };
  // Paths are compared by component, so /Users/user2 is not inside /Users/user although the text
  // begins the same. Doubled slashes and "." make no difference. A path with ".." is refused, even
  // /Users/user/x/.., which leads back to the home folder itself.
  const Case cases[] = {
      {"/Users/user/x", "/Users/user", true},
      {"/Users/user", "/Users/user", true},
      {"/Users//user/./x/", "/Users/user", true},
      {"/Users/user/x", "/Users/user/", true},
      {"/anything", "/", true},
      {"/Users/user2/x", "/Users/user", false},
      {"/Users/user/../other/x", "/Users/user", false},
      {"/Users/user/x/..", "/Users/user", false},
      {"/Users", "/Users/user", false},
      {"Users/user/x", "/Users/user", false},
      {"./Users/user/x", "/Users/user", false},
      {"", "/Users/user", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inside_home(c.path, c.home), c.inside) << c.path << " in " << c.home;
  }
}

// Member order matters: the bus must exist before the file manager and the environment variable
// take its address, and the opener before state_ takes its program. HOME is left to each test.
class RevealFileCommand : public ::testing::Test {
 protected:
  RevealFileCommand() {
    std::filesystem::create_directory(home_ / "docs");
    testing::write_file(home_ / "docs/a b.txt", "x");
    testing::write_file(outside_ / "x.txt", "x");
  }

  testing::RecordingReply::Answer reveal(const std::string& path) {
    return testing::call_inline(build_command_table(state_), "reveal_file", {{"path", path}});
  }

  TempDir home_, outside_;
  testing::PrivateBus bus_;
  FakeFileManager file_manager_{bus_.address(), FakeFileManager::Answer::Shows};
  ScopedEnv session_{"DBUS_SESSION_BUS_ADDRESS", bus_.address()};
  FakeOpener opener_;
  AppState state_{.opener = Opener(opener_.program())};
};

TEST_F(RevealFileCommand, ShowsAnExistingFileOfTheHomeFolder) {
  ScopedEnv home("HOME", home_.path());
  const auto answer = reveal(home_ / "docs/a b.txt");
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.text, "true");
  // The file manager gets a file URL, so the space in "a b.txt" arrives as %20.
  EXPECT_EQ(file_manager_.calls(), Runs{{"file://" + home_.path().string() + "/docs/a%20b.txt"}});
}

TEST_F(RevealFileCommand, AnswersFalseAndShowsNothingForAnyOtherPath) {
  struct Case {
    std::optional<std::string> home;
    std::string path;
  };
  const std::string inside = home_ / "docs/a b.txt";
  // The paths with a NUL byte begin with the name of an existing file. A system call would stop
  // reading at the NUL and find that file, so the whole text has to be judged and refused.
  const Case cases[] = {
      {home_.path(), home_ / "docs/missing.txt"},
      {home_.path(), outside_ / "x.txt"},
      {home_.path(),
       home_ / "../" + std::filesystem::path(outside_.path()).filename().string() + "/x.txt"},
      {home_.path(), "docs/a b.txt"},
      {home_.path(), inside + std::string(1, '\0') + "/../../x.txt"},
      {home_.path(), inside + std::string(1, '\0')},
      {"", inside},
      {std::nullopt, inside},
  };
  for (const auto& c : cases) {
    ScopedEnv home("HOME", c.home);
    const auto answer = reveal(c.path);
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.text, "false") << c.path;
  }
  // Both recorders live through all the cases, so one check after the loop covers every path:
  // neither the file manager nor the opener was asked.
  EXPECT_EQ(file_manager_.calls(), Runs{});
  EXPECT_EQ(opener_.runs(), Runs{});
}

}  // namespace
}  // namespace pralix
