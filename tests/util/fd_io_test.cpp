/*
 * Checks reading a whole descriptor into a caller's string and opening a path, on real files in a
 * temporary folder. One string goes through several reads in turn, so anything an earlier read
 * left in it shows up as a mismatch.
 */
#include "util/fd_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace pralix {
namespace {

TEST(ReadAll, ReadsToTheEndAndKeepsNothingOfTheLastRead) {
  const testing::TempDir dir;
  std::string buffer = "left over from an earlier read";
  // Longest first, so that each later read has to shrink the string: 10,000 characters, then 5,
  // then none.
  for (const std::string& content :
       {std::string(10'000, 'x'), std::string("short"), std::string()}) {
    testing::write_file(dir.path() / "file", content);
    const UniqueFd fd = open_retrying(dir / "file", O_RDONLY | O_CLOEXEC);
    ASSERT_TRUE(fd);
    ASSERT_TRUE(read_all(fd.get(), buffer)) << content.size();
    EXPECT_EQ(buffer, content);
  }
}

TEST(ReadAll, FailsOnAFileThatCannotBeRead) {
  const testing::TempDir dir;
  // A folder can be opened read-only, but read on it fails with EISDIR, so the failure comes from
  // the read and not from the open.
  const UniqueFd folder = open_retrying(dir.path().string(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_TRUE(folder);
  std::string buffer = "old";
  EXPECT_FALSE(read_all(folder.get(), buffer));
  EXPECT_EQ(buffer, "");
}

TEST(OpenRetrying, LeavesWhyInErrno) {
  const testing::TempDir dir;
  EXPECT_FALSE(open_retrying(dir / "absent", O_RDONLY | O_CLOEXEC));
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace pralix
