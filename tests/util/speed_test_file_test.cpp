/*
 * Checks the disk speed test from its size and rate arithmetic to real runs that write a file,
 * read it back and remove it. Runs take a set of cache operations and a path, and answer timings
 * or nothing. The failure cases check that nothing is left behind and that a file already there is
 * not touched. The last test swaps a pipe in for the file through one of the cache operations, so
 * that a signal can break off a blocked read at a known moment.
 */
#include "util/speed_test_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/uncached_io.h"
#include "support/file_size_limit.h"
#include "support/immutable_folder.h"
#include "support/temp_dir.h"
#include "util/fd_io.h"

namespace pralix {
namespace {

namespace fs = std::filesystem;
constexpr std::uint64_t kMiB = 1024 * 1024;

// Follows links. A path that can't be opened gives an empty string, so a dangling link reads the
// same before and after a run.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool is_empty_folder(const fs::path& p) {
  return fs::is_empty(p);
}

TEST(SpeedTestBytes, RoundsUpToWholeChunksInRange) {
  struct Case {
    std::uint32_t mib;
    std::optional<std::uint64_t> bytes;
  };
  // Sizes go up to the next multiple of 8 MiB, so 9 becomes 16. The largest accepted is 2040,
  // which is 255 chunks; 2041 would round up to 2048 and is refused, as is 0.
  for (const Case c :
       {Case{1, 8 * kMiB}, Case{8, 8 * kMiB}, Case{9, 16 * kMiB}, Case{256, 268'435'456},
        Case{512, 536'870'912}, Case{2040, 2040 * kMiB}, Case{0, std::nullopt},
        Case{2041, std::nullopt}, Case{4096, std::nullopt}, Case{0xFFFFFFFF, std::nullopt}}) {
    EXPECT_EQ(speed_test_bytes(c.mib), c.bytes) << c.mib;
  }
}

TEST(RateMbs, RoundsHalvesAwayFromZeroFromTheBytesGiven) {
  struct Case {
    std::uint64_t bytes;
    double secs;
    double mbs;
  };
  // A megabyte is 1,000,000 bytes here: 536,870,912 bytes in half a second are 1073.74 MB/s,
  // rounded to 1074. The half in 2.5 goes up to 3, where rounding to even would give 2.
  for (const Case c : {Case{2'500'000, 1, 3}, Case{1'499'999, 1, 1}, Case{536'870'912, 0.5, 1074},
                       Case{8 * kMiB, 4, 2}}) {
    EXPECT_EQ(rate_mbs(c.bytes, c.secs), c.mbs) << c.bytes << " in " << c.secs;
  }
  EXPECT_TRUE(std::isinf(rate_mbs(8 * kMiB, 0)));
  // A read that ended early is rated on what it read.
  const DiskRates r = rates_of(
      {.bytes_written = 16'000'000, .bytes_read = 4'000'000, .write_secs = 2, .read_secs = 2});
  EXPECT_EQ(r.write_mbs, 8);
  EXPECT_EQ(r.read_mbs, 2);
}

TEST(TestPattern, IsTheLowBytesOfSuccessiveXorshiftStates) {
  std::uint8_t bytes[3] = {};
  fill_test_pattern(bytes);
  EXPECT_EQ(bytes[0], 0xD4);  // state 0x048429D75462A0D4 after one step from 0x12345678
  EXPECT_EQ(bytes[1], 0x95);  // 0xFD06D22C1752D095 after two
  EXPECT_EQ(bytes[2], 0x74);
}

TEST(SpeedTestFile, WritesAndReadsWholeChunksAndLeavesNoFile) {
  testing::TempDir dir;
  struct Case {
    std::uint32_t mib;
    std::uint64_t chunks;
  };
  // One chunk is 8 MiB, so 256 MiB make 32 chunks and 512 make 64, while 1 MiB is rounded up to
  // one whole chunk.
  for (const Case c : {Case{1, 1}, Case{256, 32}, Case{512, 64}}) {
    const auto timing = time_file_write_read(platform::kSystemFileCache,
                                             (dir.path() / "speed.tmp").string(), c.mib);
    ASSERT_TRUE(timing) << c.mib << " MiB";
    EXPECT_EQ(timing->bytes_written, c.chunks * kSpeedChunkBytes) << c.mib;
    EXPECT_EQ(timing->bytes_read, c.chunks * kSpeedChunkBytes) << c.mib;
    EXPECT_GT(timing->write_secs, 0) << c.mib;
    EXPECT_GT(timing->read_secs, 0) << c.mib;
    EXPECT_TRUE(is_empty_folder(dir.path())) << "test file left behind after " << c.mib;
  }
  const auto rates =
      speed_test_file(platform::kSystemFileCache, (dir.path() / "speed.tmp").string(), 8);
  ASSERT_TRUE(rates);
  EXPECT_EQ(rates->write_mbs, std::round(rates->write_mbs));
  EXPECT_GT(rates->read_mbs, 0);
  EXPECT_TRUE(is_empty_folder(dir.path()));
}

TEST(SpeedTestFile, AnswersNothingWhereNoFileCanBeMade) {
  testing::TempDir dir;
  dir.write("plain", "x");
  const fs::path locked = dir.path() / "locked";
  fs::create_directory(locked);
  // Declared after dir and therefore destroyed before it. The error is checked first, because a
  // folder that still took new files would make the third path below a valid one.
  const testing::ImmutableFolder refusing(locked);
  ASSERT_EQ(refusing.error(), "") << "cannot set up a folder that refuses new files";

  // Three reasons for a failed create: the parent is missing, the parent is a plain file, or the
  // parent refuses new entries.
  for (const fs::path& path : {dir.path() / "absent" / "speed.tmp",
                               dir.path() / "plain" / "speed.tmp", locked / "speed.tmp"}) {
    EXPECT_FALSE(time_file_write_read(platform::kSystemFileCache, path.string(), 8)) << path;
  }
  EXPECT_TRUE(is_empty_folder(locked));
  EXPECT_FALSE(
      time_file_write_read(platform::kSystemFileCache, (dir.path() / "speed.tmp").string(), 0))
      << "size refused";
  EXPECT_FALSE(fs::exists(dir.path() / "speed.tmp"));
}

TEST(SpeedTestFile, LeavesATakenNameAndWhatItLeadsToAlone) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& at, const fs::path& target)> plant;
  };
  // A create that followed links would overwrite the target in the second case and make a new
  // file, target.gone, in the third.
  const Case cases[] = {
      {"file", [](const fs::path& at, const fs::path&) { std::ofstream(at) << "someone's"; }},
      {"link to a file", [](const fs::path& at, const fs::path& t) { fs::create_symlink(t, at); }},
      {"dangling link",
       [](const fs::path& at, const fs::path& t) { fs::create_symlink(t.string() + ".gone", at); }},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const fs::path target = dir.write("target", "precious");
    const fs::path at = dir.path() / "speed.tmp";
    c.plant(at, target);
    // symlink_status looks at the link itself and not at what it leads to, so a link replaced by a
    // plain file is noticed.
    const auto before = fs::symlink_status(at).type();
    const std::string content_before = read_file(at);

    EXPECT_FALSE(time_file_write_read(platform::kSystemFileCache, at.string(), 8)) << c.name;
    ASSERT_EQ(fs::symlink_status(at).type(), before) << c.name << " was removed or replaced";
    EXPECT_EQ(read_file(at), content_before) << c.name;
    EXPECT_EQ(read_file(target), "precious") << c.name;
    EXPECT_FALSE(fs::exists(dir.path() / "target.gone")) << c.name;
  }
}

TEST(SpeedTestFile, WriteFailureMidwayAnswersNothingAndLeavesNoFile) {
  testing::TempDir dir;
  // Lives outside the block below, so that the limit is gone again before the checks run and can
  // report.
  std::optional<DiskTiming> timing;
  {
    // Files of this process may not grow past 12 MiB: the second chunk fails.
    const testing::FileSizeLimit limit(12 * kMiB);
    ASSERT_EQ(limit.error(), "") << "cannot limit the file size";
    timing =
        time_file_write_read(platform::kSystemFileCache, (dir.path() / "speed.tmp").string(), 16);
  }
  EXPECT_FALSE(timing);
  EXPECT_TRUE(is_empty_folder(dir.path()));
}

// For the read-back interrupted by a signal: the speed test reads from a pipe instead of its file,
// and the test's writer sends nothing until a signal has broken off the read blocked on it.
std::atomic<int> g_interruptions{0};
std::atomic<int> g_read_fd{-1};
// These are globals because the signal handler and the cache operation are plain functions and
// can't capture anything. They are atomic because the writer thread reads them while the speed
// test runs.
std::atomic<pid_t> g_reader{0};
int g_pipe_in = -1;

void count_interruption(int) {
  // A lock-free atomic is among the few things a signal handler may touch.
  g_interruptions.fetch_add(1);
}

// Puts the pipe in place of the file the speed test is about to read, and tells who reads it.
void read_from_pipe(int fd) {
  // dup2 closes the speed test's file under this number and puts the pipe's read end there, so
  // later reads of the same descriptor come from the pipe.
  dup2(g_pipe_in, fd);
  g_read_fd = fd;
  // Stored last: the writer looks at g_read_fd only once this is no longer 0.
  g_reader = gettid();
}

std::string syscall_file_of(pid_t thread) {
  return "/proc/self/task/" + std::to_string(thread) + "/syscall";
}

// Whether `thread` of this process is asleep in a read of `fd` (the system shows a thread's call
// only while the thread is not running).
bool asleep_reading(pid_t thread, int fd) {
  // For a blocked thread the line starts with the call's number and its arguments in hex, such as
  // "0 0x5" on x86-64 for a read of descriptor 5. For a running thread it is the word "running",
  // which does not parse as a number, so the answer is false.
  std::ifstream in(syscall_file_of(thread));
  long call = -1;
  std::string first_argument;
  in >> call >> first_argument;
  // The order matters: stoul throws on an empty string, so it is reached only after both words
  // were read and the call is a read.
  return in && call == SYS_read && std::stoul(first_argument, nullptr, 16) == unsigned(fd);
}

TEST(SpeedTestFile, ReadInterruptedBySignalIsRetried) {
  ASSERT_TRUE(std::ifstream(syscall_file_of(gettid()))) << "the system shows no thread's call";
  struct sigaction counting = {}, before = {};
  counting.sa_handler = count_interruption;  // no SA_RESTART: the blocked read fails with EINTR
  sigemptyset(&counting.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &counting, &before), 0);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  g_pipe_in = ends[0];
  // Cleared so that a repeated run in the same process does not start from the last run's thread
  // and count.
  g_reader = 0;
  g_interruptions = 0;
  FileCacheOps cache = platform::kSystemFileCache;
  cache.keep_out_of_cache = &read_from_pipe;

  // 12,293 bytes fit in a pipe of the default size, so the writer does not block. They are far
  // fewer than the 8 MiB written to the file.
  const std::string sent(3 * 4096 + 5, 'x');
  std::atomic<bool> returned{false};
  std::thread writer([&, out = UniqueFd(ends[1])] {
    while (!returned && !(g_reader != 0 && asleep_reading(g_reader, g_read_fd))) {
      std::this_thread::yield();
    }
    // Leaving here closes the write end, so a read still blocked on the pipe sees the end of the
    // data and does not hang. tgkill aims at the reading thread, since a signal sent to the
    // process could land on another.
    if (returned || tgkill(getpid(), g_reader, SIGUSR1) != 0) return;
    while (g_interruptions == 0) std::this_thread::yield();
    // Sent only after the handler has run; earlier data could complete the read before the signal
    // broke it off.
    write_all(out.get(), sent);
  });  // the write end closes as the writer ends: the read then sees the end of the data

  testing::TempDir dir;
  const auto timing = time_file_write_read(cache, (dir.path() / "speed.tmp").string(), 1);
  // Set before the join, since a writer whose reader never came would otherwise spin forever.
  returned = true;
  writer.join();
  close(g_pipe_in);
  sigaction(SIGUSR1, &before, nullptr);

  EXPECT_EQ(g_interruptions, 1) << "the read was not interrupted";
  ASSERT_TRUE(timing) << "an interrupted read ended the test";
  EXPECT_EQ(timing->bytes_read, sent.size());
  EXPECT_TRUE(is_empty_folder(dir.path()));
}

}  // namespace
}  // namespace pralix
