/*
 * Exercises uncached I/O and flushing on a real file, then the choice of temporary folder under
 * different TMPDIR values.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/uncached_io.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace pralix::platform {
namespace {

TEST(UncachedIo, BypassesTheCacheOnADiskFileSystemAndFlushes) {
  pralix::testing::TempDir dir;
  const auto path = dir.write("f", "data");
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(bypass_file_cache(fd)) << "the test folder's file system refuses uncached I/O";
  EXPECT_TRUE(fcntl(fd, F_GETFL) & O_DIRECT);
  EXPECT_TRUE(flush_to_medium(fd));
  close(fd);
  // The number is closed now, so both calls have to report failure through their result.
  EXPECT_FALSE(flush_to_medium(fd));
  EXPECT_FALSE(bypass_file_cache(fd));
}

TEST(UncachedIo, TemporaryFolderIsTmpdirElseTmp) {
  struct Case {
    std::optional<std::string> tmpdir;
    const char* folder;
  };
  // An empty TMPDIR counts as unset: both "" and nullopt give "/tmp", while "/var/scratch" is
  // taken as it is.
  for (const Case& c :
       {Case{"/var/scratch", "/var/scratch"}, Case{"", "/tmp"}, Case{std::nullopt, "/tmp"}}) {
    const pralix::testing::ScopedEnv env("TMPDIR", c.tmpdir);
    EXPECT_EQ(temporary_folder(), c.folder) << c.tmpdir.value_or("(unset)");
  }
}

}  // namespace
}  // namespace pralix::platform
