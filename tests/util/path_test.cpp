/*
 * Checks splitting a path into components, finding its last name and joining two parts. The work
 * is on text alone: the paths in the tables need not exist, and a ".." is never resolved against
 * the component before it.
 */
#include "util/path.h"

#include <gtest/gtest.h>

namespace pralix {
namespace {

using Parts = std::vector<std::string_view>;

TEST(Path, ComponentsFollowTheSeparatorRules) {
  struct Case {
    std::string_view path;
    Parts parts;
  };
  // A "." survives only as the first component, while ".." stays wherever it stands. Repeated and
  // trailing separators add no empty components.
  const Case cases[] = {
      {"/Users/user/x", {"/", "Users", "user", "x"}},
      {"//Users///user/", {"/", "Users", "user"}},
      {"/Users/./user/.", {"/", "Users", "user"}},
      {"./a/./b", {".", "a", "b"}},
      {"a/../b", {"a", "..", "b"}},
      {"relative", {"relative"}},
      {"/", {"/"}},
      {".", {"."}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(path_components(c.path), c.parts) << c.path;
}

TEST(Path, LastComponentNamesSomethingOrNothing) {
  struct Case {
    std::string_view path;
    std::optional<std::string_view> last;
  };
  // A trailing "/" or "/." is passed over to reach the name before it, but a path ending in ".."
  // names nothing.
  const Case cases[] = {
      {"report.csv", "report.csv"},
      {"a/b/report.csv", "report.csv"},
      {"../../etc/hosts", "hosts"},
      {"report.csv/.", "report.csv"},
      {"dir/", "dir"},
      {"", std::nullopt},
      {"/", std::nullopt},
      {".", std::nullopt},
      {"..", std::nullopt},
      {"a/..", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(last_component(c.path), c.last) << c.path;
}

TEST(Path, JoinPutsExactlyOneSeparator) {
  EXPECT_EQ(join_path("/home/u", ".Trash"), "/home/u/.Trash");
  EXPECT_EQ(join_path("/home/u/", "Downloads"), "/home/u/Downloads");
  EXPECT_EQ(join_path("/", "x"), "/x");
  // An empty folder adds no separator, which would otherwise turn the relative name into an
  // absolute one.
  EXPECT_EQ(join_path("", "Downloads"), "Downloads");
}

}  // namespace
}  // namespace pralix
