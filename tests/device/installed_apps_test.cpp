#include "device/installed_apps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "support/fake_tools.h"
#include "support/json_records.h"
#include "support/temp_dir.h"
#include "util/folder.h"

namespace pralix {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::in_answer_order;
using Paths = std::vector<std::string>;

TEST(InstalledApps, AppNamesAndTheirNames) {
  struct Case {
    std::string_view name;
    bool app;
    std::string_view without_extension;
  };
  const Case cases[] = {
      {"Safari.app", true, "Safari"},
      {"Foo.bar.app", true, "Foo.bar"},
      {"..app", true, "."},
      {".app", false, ".app"},
      {"Foo.APP", false, "Foo"},
      {"Foo.app.zip", false, "Foo.app"},
      {"app", false, "app"},
      {"Foo.", false, "Foo"},
      {"Utilities", false, "Utilities"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_app_name(c.name), c.app) << c.name;
    EXPECT_EQ(without_extension(c.name), c.without_extension) << c.name;
  }
}

TEST(InstalledApps, SizesThatDuPrinted) {
  const auto sizes = parse_du_sizes(
      "2048\t/Applications/Safari.app\n"
      "  12 \t/Applications/A b.app  \n"  // the size is trimmed, the path is not
      "+3\t/plus\n"
      "1\t/tab\tin name\n"
      "5\t/twice\n7\t/twice\n"
      "18014398509481983\t/largest\n"
      "18014398509481984\t/too large\n"
      "12x\t/bad\n-1\t/negative\n\t/empty\nno tab at all\n"
      "9\t/last line without a feed");
  const std::unordered_map<std::string, std::uint64_t> want = {
      {"/Applications/Safari.app", 2'097'152},
      {"/Applications/A b.app  ", 12'288},
      {"/plus", 3'072},
      {"/tab\tin name", 1'024},
      {"/twice", 7'168},
      {"/largest", 18'446'744'073'709'550'592u},
      {"/last line without a feed", 9'216},
  };
  EXPECT_EQ(sizes, want);
}

TEST(InstalledApps, DatesPairedByPositionOrNotAtAll) {
  using Dates = std::vector<MdlsDate>;
  const std::string two = "(null)\0002024-05-01 10:20:30 +0000"s;
  EXPECT_EQ(mdls_dates_by_position(two, 2), (Dates{std::nullopt, 1'714'558'830}));
  EXPECT_EQ(mdls_dates_by_position(two + "\0"s, 2), (Dates{std::nullopt, 1'714'558'830}));
  // One value short: which file lost its value is unknown.
  EXPECT_EQ(mdls_dates_by_position(two, 3), (Dates{std::nullopt, std::nullopt, std::nullopt}));
}

// "/Applications" and the home folder "/Users/u" under one temporary folder, with fake tools.
class AppFolders : public ::testing::Test {
 protected:
  AppFolders() {
    env_.home = "/Users/u";
    env_.file_roots = {{"/Applications", dir_ / "Applications"}, {"/Users/u", dir_ / "home"}};
    // Far above what a fake tool takes on a busy machine; the tests of hung tools shorten it.
    env_.apps_limit_secs = 30;
    fs::create_directories(dir_.path() / "Applications");
  }

  // A bundle at its path as the readers name it, with the values its property list gives;
  // without any, the bundle has no property list.
  void bundle(const std::string& path, std::optional<std::string> identifier = std::nullopt,
              std::optional<std::string> version = std::nullopt) {
    fs::create_directories(env_.file(path + "/Contents"));
    if (!identifier && !version) return;
    const std::string plist = path + "/Contents/Info.plist";
    testing::write_file(env_.file(plist), "<plist/>");
    if (identifier) tools_.answer("defaults", {"read", plist, "CFBundleIdentifier"}, *identifier);
    if (version) tools_.answer("defaults", {"read", plist, "CFBundleShortVersionString"}, *version);
  }
  // The sizes that `du` prints; it prints nothing for other paths.
  void sizes(const std::map<std::string, std::string>& kib) {
    std::map<std::string, std::string> lines;
    for (const auto& [path, size] : kib) lines[path] = size + "\t" + path + "\n";
    tools_.per_argument("du", {"-sk"}, lines, std::nullopt);
  }
  // The dates that `mdls` prints; `others` for other paths, or for none a path it cannot find.
  void dates(const std::map<std::string, std::string>& dates,
             std::optional<std::string_view> others = "(null)") {
    tools_.per_argument("mdls", {"-name", "kMDItemLastUsedDate", "-raw"}, dates, others, "\0"s);
  }
  std::string apps() const { return to_json(read_installed_apps(env_)); }

  testing::TempDir dir_;
  testing::FakeTools tools_;
  InspectEnv env_;
};

TEST_F(AppFolders, EachBundleWithItsToolsFacts) {
  bundle("/Applications/Safari.app", "com.apple.Safari\n", " 17.5\n");
  bundle("/Applications/Magnet.app", "com.crowdcafe.windowmagnet", "2.14.0");
  testing::write_file(env_.file("/Applications/Magnet.app/Contents/_MASReceipt"), "receipt");
  bundle("/Applications/Lookalike.app", "com.apple", "1.0");
  bundle("/Applications/Pralix.app");  // no property list, still this application
  bundle("/Users/u/Applications/Safari.app", "com.apple.Safari", "17.4");
  sizes({{"/Applications/Safari.app", "2048"}, {"/Applications/Magnet.app", "10240"}});
  dates({{"/Applications/Safari.app", "2024-05-01 10:20:30 +0000"},
         {"/Users/u/Applications/Safari.app", "2000-03-01 00:00:00 -0800"}});
  const std::string answer = apps();
  EXPECT_EQ(answer,
            in_answer_order(
                answer,
                {R"({"id":"/Applications/Safari.app","name":"Safari","version":"17.5",)"
                 R"("publisher":null,"bytes":2097152,"last_used":1714558830,"installed":null,)"
                 R"("store":false,"system":true})",
                 R"({"id":"/Applications/Magnet.app","name":"Magnet","version":"2.14.0",)"
                 R"("publisher":null,"bytes":10485760,"last_used":null,"installed":null,)"
                 R"("store":true,"system":false})",
                 R"({"id":"/Applications/Lookalike.app","name":"Lookalike","version":"1.0",)"
                 R"("publisher":null,"bytes":null,"last_used":null,"installed":null,)"
                 R"("store":false,"system":false})",
                 R"({"id":"/Applications/Pralix.app","name":"Pralix","version":null,)"
                 R"("publisher":null,"bytes":null,"last_used":null,"installed":null,)"
                 R"("store":false,"system":true})"},
                // The home folder's bundles come after those of "/Applications".
                {R"({"id":"/Users/u/Applications/Safari.app","name":"Safari","version":"17.4",)"
                 R"("publisher":null,"bytes":null,"last_used":951868800,"installed":null,)"
                 R"("store":false,"system":true})"}));
}

TEST_F(AppFolders, BundlesInListingOrderWithEachSubfoldersInItsPlace) {
  const fs::path apps = dir_.path() / "Applications";
  bundle("/Applications/Alpha.app");
  bundle("/Applications/Utilities/Terminal.app");
  bundle("/Applications/Utilities/Deep/TooDeep.app");
  dir_.write("Applications/Utilities/readme.txt", "");
  dir_.write("Applications/Beta.APP/Contents/x", "");
  dir_.write("Applications/.app/Contents/x", "");
  dir_.write("Applications/Gamma.app.zip", "");
  dir_.write("Applications/Plain.app", "");  // any kind of entry
  bundle("/Users/u/Applications/Home.app");
  // A link named like a bundle is one; a link to a folder is entered like one.
  dir_.write("elsewhere/Linked.app/Contents/x", "");
  fs::create_symlink(dir_.path() / "elsewhere/Linked.app", apps / "Alias.app");
  fs::create_symlink(dir_.path() / "elsewhere", apps / "Elsewhere");
  fs::create_symlink(dir_.path() / "missing", apps / "Missing");

  const std::map<std::string, Paths> found_for = {
      {"Alpha.app", {"/Applications/Alpha.app"}},
      {"Utilities", {"/Applications/Utilities/Terminal.app"}},
      {"Plain.app", {"/Applications/Plain.app"}},
      {"Alias.app", {"/Applications/Alias.app"}},
      {"Elsewhere", {"/Applications/Elsewhere/Linked.app"}},
  };
  Paths want;
  const auto listing = list_folder(apps);
  ASSERT_TRUE(listing);
  for (const std::string& name : *listing) {
    if (const auto it = found_for.find(name); it != found_for.end()) {
      want.insert(want.end(), it->second.begin(), it->second.end());
    }
  }
  want.push_back("/Users/u/Applications/Home.app");
  EXPECT_EQ(find_app_bundles(env_), want);
}

TEST_F(AppFolders, NoBundleRunsNoTool) {
  dir_.write("Applications/notes.txt", "");
  EXPECT_EQ(apps(), "[]");
  env_.file_roots.clear();  // neither folder exists on this machine
  EXPECT_EQ(apps(), "[]");
  EXPECT_EQ(tools_.runs(), Paths{});
}

TEST_F(AppFolders, WithoutToolsOnlyTheFoldersFactsRemain) {
  bundle("/Applications/Pralix.app");
  testing::write_file(env_.file("/Applications/Pralix.app/Contents/Info.plist"), "<plist/>");
  fs::create_directories(env_.file("/Applications/Pralix.app/Contents/_MASReceipt"));
  EXPECT_EQ(apps(), R"([{"id":"/Applications/Pralix.app","name":"Pralix","version":null,)"
                    R"("publisher":null,"bytes":null,"last_used":null,"installed":null,)"
                    R"("store":true,"system":true}])");
}

TEST_F(AppFolders, ToolsPastTheirLimitLeaveTheirFieldsEmpty) {
  bundle("/Applications/Safari.app", "com.apple.Safari", "17.5");
  tools_.hang("du", {"-sk", "/Applications/Safari.app"})
      .hang("mdls", {"-name", "kMDItemLastUsedDate", "-raw", "/Applications/Safari.app"});
  env_.apps_limit_secs = 1;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(apps(), R"([{"id":"/Applications/Safari.app","name":"Safari","version":"17.5",)"
                    R"("publisher":null,"bytes":null,"last_used":null,"installed":null,)"
                    R"("store":false,"system":true}])");
  // The hung tools sleep for an hour: ending well inside that means they were not waited for.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST_F(AppFolders, OddPathsCannotMisleadTheTools) {
  bundle("/Applications/Safari.app", "com.apple.Safari", "17.5");
  // A name with a line feed, whose size line would begin like another bundle's.
  const std::string forger = "/Applications/Safari.app\n1.app";
  bundle(forger);
  // A link to nothing, for which the date tool would print no value at all.
  fs::create_symlink(dir_.path() / "missing", dir_.path() / "Applications/Gone.app");
  // Not UTF-8: the tools get the path's own bytes.
  bundle("/Applications/Caf\xe9.app", "com.example.cafe", "1.2");
  // The genuine bundle's size cannot be read, so only the forged line could give it one.
  sizes({{forger, "999"}, {"/Applications/Caf\xe9.app", "8"}, {"/Applications/Gone.app", "0"}});
  dates({{"/Applications/Safari.app", "2024-05-01 10:20:30 +0000"},
         {forger, "(null)"},
         {"/Applications/Caf\xe9.app", "2000-03-01 00:00:00 +0000"}},
        std::nullopt);
  const std::string answer = apps();
  EXPECT_EQ(answer,
            in_answer_order(
                answer, {R"({"id":"/Applications/Safari.app","name":"Safari","version":"17.5",)"
                         R"("publisher":null,"bytes":null,"last_used":1714558830,"installed":null,)"
                         R"("store":false,"system":true})",
                         R"({"id":"/Applications/Safari.app\n1.app","name":"Safari.app\n1",)"
                         R"("version":null,"publisher":null,"bytes":null,"last_used":null,)"
                         R"("installed":null,"store":false,"system":false})",
                         R"({"id":"/Applications/Gone.app","name":"Gone","version":null,)"
                         R"("publisher":null,"bytes":0,"last_used":null,"installed":null,)"
                         R"("store":false,"system":false})",
                         "{\"id\":\"/Applications/Caf\uFFFD.app\",\"name\":\"Caf\uFFFD\","
                         R"("version":"1.2","publisher":null,"bytes":8192,"last_used":951868800,)"
                         R"("installed":null,"store":false,"system":false})"}));
}

}  // namespace
}  // namespace pralix
