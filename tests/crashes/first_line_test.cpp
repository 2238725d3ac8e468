/*
 * Runs read_first_line on real files in a temporary folder. Ordinary files fix how much comes back
 * and when the length limit gives nothing, other kinds of path must give nothing, and a pipe must
 * not block the caller.
 */
#include "crashes/first_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <future>

#include "support/temp_dir.h"

namespace pralix {
namespace {

using testing::TempDir;

TEST(FirstLine, ReadsUpToTheFirstFeedWithinTheCap) {
  // The cap leaves out the feed itself: kMaxFirstLine bytes plus a feed come back whole, one byte
  // longer than the cap, while one more byte before the feed gives nullopt.
  const std::string cap(kMaxFirstLine, 'x');
  struct Case {
    std::string content;
    // An empty file gives an empty string, so nullopt is kept for a refused read.
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"{\"bug_type\":\"309\"}\n{\"rest\":1}\n", "{\"bug_type\":\"309\"}\n"},
      {"no feed at all", "no feed at all"},
      {"", ""},
      {"\nsecond", "\n"},
      {std::string(10'000, 'a') + "\nrest", std::string(10'000, 'a') + "\n"},  // over buffers
      {cap, cap},
      {cap + "\nrest", cap + "\n"},
      {cap + "y", std::nullopt},
      {cap + "y\n", std::nullopt},
      {cap + std::string(100'000, 'y'), std::nullopt},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const auto path = dir.write("report.ips", c.content);
    EXPECT_EQ(read_first_line(path), c.want) << c.content.substr(0, 40);
  }
}

TEST(FirstLine, OnlyRegularFilesAreRead) {
  TempDir dir;
  const auto target = dir.write("real.ips", "{\"bug_type\":\"210\"}\n");
  std::filesystem::create_symlink(target, dir / "link.ips");
  std::filesystem::create_directory(dir / "folder.ips");
  for (const std::string& path : {dir / "link.ips", dir / "folder.ips", dir / "missing.ips"}) {
    EXPECT_EQ(read_first_line(path), std::nullopt) << path;
  }
  EXPECT_EQ(read_first_line(target), "{\"bug_type\":\"210\"}\n");
}

TEST(FirstLine, APipeWithoutWriterDoesNotHang) {
  TempDir dir;
  const std::string fifo = dir / "pipe.ips";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto read = std::async(std::launch::async, [&] { return read_first_line(fifo); });
  if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Let the stuck reader go so the test can end, then fail.
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    // Opening the write end wakes a reader blocked in open, and closing it gives that reader end
    // of file. Without this the test could not return, because the destructor of a future from
    // std::async waits for its task.
    if (writer >= 0) close(writer);
    FAIL() << "reading a pipe waited for a writer";
  }
  EXPECT_EQ(read.get(), std::nullopt);
}

}  // namespace
}  // namespace pralix
