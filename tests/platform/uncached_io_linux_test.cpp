#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/uncached_io.h"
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
  EXPECT_FALSE(flush_to_medium(fd));
  EXPECT_FALSE(bypass_file_cache(fd));
}

TEST(UncachedIo, TemporaryFolderIsTmpdirElseTmp) {
  struct Case {
    std::optional<const char*> tmpdir;
    const char* folder;
  };
  const char* const saved = getenv("TMPDIR");
  const std::optional<std::string> original =
      saved ? std::optional<std::string>(saved) : std::nullopt;
  for (const Case c :
       {Case{"/var/scratch", "/var/scratch"}, Case{"", "/tmp"}, Case{std::nullopt, "/tmp"}}) {
    if (c.tmpdir) {
      setenv("TMPDIR", *c.tmpdir, 1);
    } else {
      unsetenv("TMPDIR");
    }
    EXPECT_EQ(temporary_folder(), c.folder) << c.tmpdir.value_or("(unset)");
  }
  if (original) setenv("TMPDIR", original->c_str(), 1);
}

}  // namespace
}  // namespace pralix::platform
