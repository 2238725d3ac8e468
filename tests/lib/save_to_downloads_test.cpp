/*
 * Runs the save_to_downloads command through the command table, and write_new_file directly,
 * against a temporary home folder, then reads the disk to see what was saved. The fixture points
 * HOME at that folder and unsets USERPROFILE, so a save lands in its Downloads unless the test
 * changes the environment. A successful answer is the saved path as JSON text, or null when
 * nothing was saved. Tests that run several cases in Downloads delete and recreate it first,
 * because leftovers would change the number a name gets.
 */
#include "lib/save_to_downloads.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>

#include "lib/app_commands.h"
#include "support/dispatch_call.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace pralix {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::ScopedEnv;
using testing::TempDir;

// Sorted because directory_iterator has no specified order. Callers compare the whole list, so a
// stray extra file fails a test too.
std::vector<std::string> folder_names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::ranges::sort(names);
  return names;
}

class SaveToDownloads : public ::testing::Test {
 protected:
  SaveToDownloads() { fs::create_directory(downloads_); }

  // The command's answer: the saved file's path as text, or null.
  json save(const std::string& name, const std::string& content) {
    // State and table are built anew for each call, so nothing but the disk carries over from one
    // save to the next.
    AppState state;
    const auto answer = testing::call_inline(build_command_table(state), "save_to_downloads",
                                             {{"name", name}, {"content", content}});
    // A failed call is recorded here with its text; if that text is not JSON, the parse below
    // throws and ends the test.
    EXPECT_TRUE(answer.ok) << answer.text;
    return json::parse(answer.text);
  }

  // Order matters: downloads_ and home_env_ are initialised from home_. Destruction runs in
  // reverse, so the environment overrides end while home_ still exists.
  TempDir home_;
  const std::string downloads_ = home_ / "Downloads";
  ScopedEnv home_env_{"HOME", home_.path()};
  ScopedEnv profile_env_{"USERPROFILE", std::nullopt};
};

TEST_F(SaveToDownloads, NamesTakeTheLastComponentAndTheFirstFreeNumber) {
  struct Case {
    std::vector<std::string> existing;
    std::string name;
    std::optional<std::string> saved_as;
  };
  // The number goes before the last dot, counting from 2: archive.tar.gz gives "archive.tar
  // (2).gz", and .profile, with nothing before its dot, gives " (2).profile". The names with a
  // null byte are built with explicit lengths, 7 and 19, since a plain literal would end at the
  // null. The second has a usable last component, report.csv, and is still refused, so the null
  // counts wherever it stands in the name.
  const Case cases[] = {
      {{}, "report.csv", "report.csv"},
      {{"report.csv", "report (2).csv"}, "report.csv", "report (3).csv"},
      {{"archive.tar.gz"}, "archive.tar.gz", "archive.tar (2).gz"},
      {{"README"}, "README", "README (2)"},
      {{".profile"}, ".profile", " (2).profile"},
      {{"x."}, "x.", "x (2)."},
      {{}, "../../etc/hosts", "hosts"},
      {{}, "a/b/report.csv", "report.csv"},
      {{}, "Việt Nam.txt", "Việt Nam.txt"},
      {{}, "", std::nullopt},
      {{}, "/", std::nullopt},
      {{}, "a/..", std::nullopt},
      {{}, std::string("a\0b.csv", 7), std::nullopt},
      {{}, std::string("../../x\0/report.csv", 19), std::nullopt},
  };
  for (const auto& c : cases) {
    fs::remove_all(downloads_);
    fs::create_directory(downloads_);
    for (const auto& name : c.existing) testing::write_file(downloads_ + "/" + name, "old");

    const json answer = save(c.name, "new");
    // The folder must hold the earlier files plus at most the one new name; a refused name leaves
    // the listing as it was.
    auto expected_names = c.existing;
    if (c.saved_as) {
      EXPECT_EQ(answer, downloads_ + "/" + *c.saved_as) << c.name;
      EXPECT_EQ(testing::read_file(downloads_ + "/" + *c.saved_as), "new") << c.name;
      expected_names.push_back(*c.saved_as);
    } else {
      EXPECT_TRUE(answer.is_null()) << c.name;
    }
    std::ranges::sort(expected_names);
    EXPECT_EQ(folder_names(downloads_), expected_names) << c.name;
    for (const auto& name : c.existing) {
      EXPECT_EQ(testing::read_file(downloads_ + "/" + name), "old") << name;
    }
  }
}

// Both keys are missing, so the key named in the error shows which is read first.
TEST_F(SaveToDownloads, ReadsTheNameBeforeTheContent) {
  AppState state;
  const auto answer =
      testing::call_inline(build_command_table(state), "save_to_downloads", json::object());
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.text,
            "invalid args `name` for command `save_to_downloads`: command save_to_downloads "
            "missing required key name");
  EXPECT_EQ(folder_names(downloads_), std::vector<std::string>{});
}

TEST_F(SaveToDownloads, WritesTheContentWithTheUmasksPermissions) {
  const std::string content = "model;serial\nMacBook Pro;C02\xC3\x9D\n";
  // With this mask a file requested as 0666 ends up as 0666 & ~027 = 0640. The mask belongs to the
  // whole process, so it is put back before any assertion can leave the test.
  const mode_t old_mask = umask(027);
  const json answer = save("report.csv", content);
  umask(old_mask);
  ASSERT_TRUE(answer.is_string());
  EXPECT_EQ(testing::read_file(answer.get<std::string>()), content);
  struct stat status;
  ASSERT_EQ(stat(answer.get<std::string>().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST_F(SaveToDownloads, TheBaseFolderIsHomeElseUserProfile) {
  TempDir profile, working;
  fs::create_directory(profile / "Downloads");
  // An empty variable must not mean the working folder's Downloads.
  fs::create_directory(working / "Downloads");
  // Also process-wide, so it is restored after the loop; the checks in between are EXPECTs, which
  // do not return early.
  const auto old_working = fs::current_path();
  fs::current_path(working.path());
  struct Case {
    std::optional<std::string> home, user_profile, base;
  };
  // A HOME ending in \xFF, a byte that cannot occur in UTF-8, falls through to USERPROFILE just as
  // an unset or empty one does.
  const Case cases[] = {
      {home_.path(), profile.path(), home_.path()},
      {std::nullopt, profile.path(), profile.path()},
      {"", profile.path(), profile.path()},
      {home_.path().string() + "\xFF", profile.path(), profile.path()},
      {std::nullopt, std::nullopt, std::nullopt},
      {"", "", std::nullopt},
  };
  for (const auto& c : cases) {
    ScopedEnv home("HOME", c.home);
    ScopedEnv user_profile("USERPROFILE", c.user_profile);
    const json answer = save("note.txt", "x");
    if (c.base) {
      EXPECT_EQ(answer, *c.base + "/Downloads/note.txt");
      // Three cases share the profile folder; without this removal the second of them would be
      // saved as "note (2).txt".
      fs::remove(*c.base + "/Downloads/note.txt");
    } else {
      EXPECT_TRUE(answer.is_null());
    }
  }
  fs::current_path(old_working);
}

TEST_F(SaveToDownloads, WithoutADownloadsFolderNothingIsCreated) {
  fs::remove_all(downloads_);
  EXPECT_TRUE(save("report.csv", "x").is_null());
  EXPECT_FALSE(fs::exists(downloads_));
}

TEST_F(SaveToDownloads, NeverFollowsALinkOutOfTheFolder) {
  TempDir outside;
  testing::write_file(outside / "kept.csv", "outside");
  // The first target does not exist. A check that followed links would take report.csv for free
  // and create missing.csv outside; the link itself must count as a taken name.
  for (const std::string& target : {outside / "missing.csv", outside / "kept.csv"}) {
    fs::remove_all(downloads_);
    fs::create_directory(downloads_);
    fs::create_symlink(target, downloads_ + "/report.csv");

    EXPECT_EQ(save("report.csv", "new"), downloads_ + "/report (2).csv") << target;
    EXPECT_EQ(folder_names(outside.path()), std::vector<std::string>{"kept.csv"});
    EXPECT_EQ(testing::read_file(outside / "kept.csv"), "outside");
    EXPECT_EQ(fs::read_symlink(downloads_ + "/report.csv"), target);
  }
}

// The callback's false tells the search that the path is free, although it has just written the
// file. Creation must therefore fail on an existing file and move on to the next number.
TEST_F(SaveToDownloads, AFileThatAppearsAfterTheSearchIsNotTruncated) {
  // The search finds report.csv free; someone creates it before the file is made.
  const auto appears = [&](const std::string& path) {
    if (path == downloads_ + "/report.csv") testing::write_file(path, "theirs");
    return false;
  };
  EXPECT_EQ(write_new_file(downloads_, "report.csv", "ours", appears),
            downloads_ + "/report (2).csv");
  EXPECT_EQ(testing::read_file(downloads_ + "/report.csv"), "theirs");
  EXPECT_EQ(testing::read_file(downloads_ + "/report (2).csv"), "ours");
}

TEST_F(SaveToDownloads, AFailedWriteLeavesNoHalfWrittenFile) {
  // The file-size limit lets the first bytes through and fails the rest.
  rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  // SIGXFSZ ends the process by default; when it is ignored, the write past the limit fails with
  // an error instead.
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  // Only the soft limit is lowered, to 4 of the content's 20 bytes, so it can be raised again
  // without privileges.
  small.rlim_cur = 4;
  setrlimit(RLIMIT_FSIZE, &small);
  const json answer = save("report.csv", "more than four bytes");
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);

  EXPECT_TRUE(answer.is_null());
  EXPECT_EQ(folder_names(downloads_), std::vector<std::string>{});
}

}  // namespace
}  // namespace pralix
