// Its own executable: the linker sends this program's write calls to `__wrap_write` below, which
// can play a file that takes no bytes (as some devices and network file systems answer).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "lib/save_to_downloads.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "util/fd_io.h"

extern "C" ssize_t __real_write(int fd, const void* data, size_t size);

namespace {

bool regular_files_take_nothing = false;
int writes_taking_nothing = 0;

}  // namespace

// While the switch is on, a write to a plain file takes nothing; a caller that kept trying gets
// an error after a thousand tries, so a loop that never ends shows as a count instead of a hang.
extern "C" ssize_t __wrap_write(int fd, const void* data, size_t size) {
  struct stat status;
  if (regular_files_take_nothing && fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    if (++writes_taking_nothing > 1000) {
      errno = EIO;
      return -1;
    }
    return 0;
  }
  return __real_write(fd, data, size);
}

namespace pralix {
namespace {

namespace fs = std::filesystem;

class ZeroWrite : public ::testing::Test {
 protected:
  ZeroWrite() {
    writes_taking_nothing = 0;
    regular_files_take_nothing = true;
  }
  ~ZeroWrite() override { regular_files_take_nothing = false; }
};

TEST_F(ZeroWrite, WriteAllFailsAtOnce) {
  const testing::TempDir dir;
  const UniqueFd fd = open_retrying(dir / "out", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_TRUE(fd);
  EXPECT_FALSE(write_all(fd.get(), std::string_view("some bytes")));
  EXPECT_EQ(writes_taking_nothing, 1);
}

TEST_F(ZeroWrite, SavingToDownloadsAnswersNothingAndLeavesNoFile) {
  const testing::TempDir home;
  fs::create_directory(home.path() / "Downloads");
  const testing::ScopedEnv home_env("HOME", home.path().string());

  EXPECT_EQ(save_to_downloads("report.csv", "a,b\n"), std::nullopt);
  EXPECT_EQ(writes_taking_nothing, 1);
  EXPECT_TRUE(fs::is_empty(home.path() / "Downloads"));
}

}  // namespace
}  // namespace pralix
