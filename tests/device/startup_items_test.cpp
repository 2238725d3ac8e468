/*
 * Checks how launch folder listings become startup items: first the name filter and the sort
 * alone, then the full read over three folders. The fixture redirects the home folder and /Library
 * into a temporary folder through env_, so the tests control everything that is listed. Results
 * are compared as JSON text, which fixes the order as well as the content.
 */
#include "device/startup_items.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "support/working_folder.h"

namespace pralix {
namespace {

namespace fs = std::filesystem;

TEST(StartupItems, PropertyListNamesOfAListing) {
  // The suffix must be exactly ".plist" in lower case, and a file named just that gives an empty
  // name. The byte FF is not valid UTF-8, so it comes out as the replacement character, EF BF BD.
  EXPECT_EQ(to_json(startup_items_in({"com.example.agent.plist", "README", ".plist", "upper.PLIST",
                                      "a.plist.bak", "a.plistx", "plist", "x\xff.plist"},
                                     "all")),
            R"([{"name":"com.example.agent","location":"all"},{"name":"","location":"all"},)"
            "{\"name\":\"x\xEF\xBF\xBD\",\"location\":\"all\"}]");
}

TEST(StartupItems, SortedByNameBytesKeepingTheScanOrder) {
  // Bytes are compared, not letters: "Z" (5A) comes before "a" (61), and "é" starts with C3, after
  // "z" (7A). The three "alpha" items must keep their order user, all, system, which needs a
  // stable sort.
  std::vector<StartupItem> items = {{"alpha", "user"}, {"éclair", "user"}, {"Zeta", "all"},
                                    {"alpha", "all"},  {"zulu", "system"}, {"alpha", "system"}};
  sort_startup_items(items);
  EXPECT_EQ(to_json(items),
            R"([{"name":"Zeta","location":"all"},{"name":"alpha","location":"user"},)"
            R"({"name":"alpha","location":"all"},{"name":"alpha","location":"system"},)"
            R"({"name":"zulu","location":"system"},)"
            R"({"name":"éclair","location":"user"}])");
}

// The three launch folders under one temporary folder, the home folder being "/Users/u".
class LaunchFolders : public ::testing::Test {
 protected:
  LaunchFolders() {
    env_.home = "/Users/u";
    env_.file_roots = {{"/Users/u", dir_ / "home"}, {"/Library", dir_ / "Library"}};
  }
  void add(std::string_view folder, std::string_view name) const {
    dir_.write(std::string(folder) + "/" + std::string(name), "<plist/>");
  }
  std::string items() const { return to_json(read_startup_items(env_)); }

  testing::TempDir dir_;
  InspectEnv env_;
};

TEST_F(LaunchFolders, EveryFolderByNameWithItsLocation) {
  add("home/Library/LaunchAgents", "com.example.agent.plist");
  add("Library/LaunchAgents", "com.example.agent.plist");
  add("Library/LaunchAgents", "notes.txt");
  // A folder named like a property list is listed; what it holds is not.
  add("Library/LaunchAgents/Folder.plist", "inner.plist");
  add("Library/LaunchDaemons", "com.docker.vmnetd.plist");
  // The entries are not opened: a link to nothing counts like any other.
  fs::create_symlink(dir_ / "missing", dir_ / "Library/LaunchDaemons/org.link.plist");
  // The two com.example.agent items show that the home folder is scanned before the machine's
  // folders.
  EXPECT_EQ(items(), R"([{"name":"Folder","location":"all"},)"
                     R"({"name":"com.docker.vmnetd","location":"system"},)"
                     R"({"name":"com.example.agent","location":"user"},)"
                     R"({"name":"com.example.agent","location":"all"},)"
                     R"({"name":"org.link","location":"system"}])");
}

TEST_F(LaunchFolders, FoldersThatCannotBeListedAddNothing) {
  // None of the three folders exists yet.
  EXPECT_EQ(items(), "[]");
  add("Library/LaunchDaemons", "com.docker.vmnetd.plist");
  // Puts a plain file where the folder is expected; the daemons must still be listed.
  dir_.write("home/Library/LaunchAgents", "a file, not a folder");
  EXPECT_EQ(items(), R"([{"name":"com.docker.vmnetd","location":"system"}])");
}

TEST_F(LaunchFolders, WithoutAUsableHomeFolderTheMachinesFoldersCountOnce) {
  add("Library/LaunchAgents", "com.example.all.plist");
  add("Library/LaunchDaemons", "com.example.system.plist");
  // What a home folder relative to the working folder would find.
  add("cwd/Library/LaunchAgents", "com.example.cwd.plist");
  const testing::WorkingFolder cwd(dir_.path() / "cwd");
  // No home, a relative one, and the root. With "/" the user's folder would be
  // /Library/LaunchAgents itself, and com.example.all would be listed a second time as a user
  // item.
  for (const auto& home : {std::optional<std::string>(), std::optional<std::string>("Users/u"),
                           std::optional<std::string>("/")}) {
    env_.home = home;
    EXPECT_EQ(items(), R"([{"name":"com.example.all","location":"all"},)"
                       R"({"name":"com.example.system","location":"system"}])")
        << home.value_or("(none)");
  }
}

}  // namespace
}  // namespace pralix
