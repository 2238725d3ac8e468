/*
 * Runs the capacity test of a drive: numbered blocks are written into its free space, read back
 * and compared, and the test files are removed again. verify_start hands the work to a worker
 * thread, whose progress and result are seen through a shared UsbVerifyState, so the tests poll
 * its snapshots until running turns false. Replacing the write or read function of a BlockIo plays
 * a faulty drive. A Gate set inside such a function stops the worker at a known block, and a test
 * then has to wait for the arrival, act and release, in that order.
 */
#include "usb/usb_verify.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "support/fake_volumes.h"
#include "support/file_size_limit.h"
#include "usb/verify_block.h"

namespace pralix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::uint64_t kMiB = 1024 * 1024;
// Free space that leaves room for `mib` blocks once the test's reserve is kept free.
constexpr std::uint64_t free_for(std::uint64_t mib) {
  // The reserve is 64 MiB and a block is 1 MiB, so free_for(6) is 70 MiB and gives a target of 6
  // MiB.
  return (64 + mib) * kMiB;
}

// Holds the worker inside one block until the test lets it go on.
class Gate {
 public:
  // Called on the worker's side. The wait has no time limit, so a test that never calls release()
  // leaves the worker stuck here.
  void arrive() {
    std::unique_lock lock(mutex_);
    arrived_ = true;
    // Both sides wait on the same condition variable, each for its own flag, so every change wakes
    // all waiters and each checks its flag again.
    changed_.notify_all();
    changed_.wait(lock, [this] { return released_; });
  }
  // Called on the test's side. Gives false if nobody has arrived within 30 s, so the caller can
  // fail instead of hanging.
  bool wait_arrival() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 30s, [this] { return arrived_; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  // Both flags are only ever set, never cleared. A signal that comes before the other side waits
  // is therefore not lost, and once released the gate lets every later arrival straight through.
  bool arrived_ = false;
  bool released_ = false;
};

// A drive whose writes and reads go through as usual, but stop at the gate before block `at`
// of the phase that the gate is set on.
struct GatedIo {
  // Shared with the function stored in `io`, so copies of a GatedIo use one gate, and the gate
  // lives on for as long as a copy of that function does.
  std::shared_ptr<Gate> gate = std::make_shared<Gate>();
  BlockIo io;

  static GatedIo on_write(std::uint64_t at) {
    GatedIo g;
    // `plain` keeps the default write of a fresh BlockIo. The lambda captures the gate's pointer
    // rather than `g`, which is local to this function.
    g.io.write = [gate = g.gate, at, plain = BlockIo{}.write](int fd, std::uint64_t l,
                                                              std::span<const std::uint8_t> data) {
      // The stop comes before the real write, so block `at` is not on the drive while the gate is
      // closed. Other blocks pass freely and may overtake it.
      if (l == at) gate->arrive();
      return plain(fd, l, data);
    };
    return g;
  }
  static GatedIo on_read(std::uint64_t at) {
    GatedIo g;
    g.io.read = [gate = g.gate, at, plain = BlockIo{}.read](int fd, std::uint64_t l,
                                                            std::span<std::uint8_t> out) {
      if (l == at) gate->arrive();
      return plain(fd, l, out);
    };
    return g;
  }
};

// Gives the final record, or after 60 s the one still running. ADD_FAILURE is used because the
// ASSERT macros return without a value and so cannot be used in a function that returns one.
UsbVerifyStatus wait_for_end(const UsbVerifyState& state) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  for (;;) {
    // The record is read before the clock, so an end that comes right at the limit still counts.
    UsbVerifyStatus s = state.snapshot();
    if (!s.running) return s;
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the test is still running: " << to_json(s);
      return s;
    }
    std::this_thread::sleep_for(2ms);
  }
}

// The record once `holds` is true of it (after at most 30 s).
template <class Holds>
UsbVerifyStatus wait_for(const UsbVerifyState& state, Holds holds) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  UsbVerifyStatus s = state.snapshot();
  // The record returned is the very one that `holds` accepted, not a later one that may have moved
  // on.
  for (; !holds(s); s = state.snapshot()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the record never got there: " << to_json(s);
      break;
    }
    std::this_thread::sleep_for(2ms);
  }
  return s;
}

std::vector<std::string> entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  // A directory is listed in no fixed order, so the names are sorted to compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// The whole test through `io` on a stick of its own with room for 6 blocks; the record at its
// end. The stick must be left empty.
UsbVerifyStatus run_on_stick_of_six(const BlockIo& io) {
  testing::FakeVolumes volumes;
  volumes.add("STICK", free_for(6));
  auto state = std::make_shared<UsbVerifyState>();
  EXPECT_TRUE(verify_start(volumes.env(), state, "/Volumes/STICK", 0, {.io = io}));
  // The stick is listed as soon as running turns false, so the worker has to remove its files
  // before it publishes the end. Waiting here also keeps the fake volume alive until the worker is
  // done with it.
  const UsbVerifyStatus end = wait_for_end(*state);
  EXPECT_TRUE(entries(volumes.folder("STICK")).empty()) << "the test left files behind";
  return end;
}

class UsbVerify : public ::testing::Test {
 protected:
  // A stick with `mib` blocks to test and one file of the user's own.
  fs::path add_stick(std::uint64_t mib) {
    const fs::path stick = volumes_.add("STICK", free_for(mib));
    testing::write_file(stick / "photo.jpg", "mine");
    return stick;
  }
  // Needs add_stick first, as a start on an unlisted volume is refused. It returns only once the
  // test has ended, so it can be called again on the same state.
  UsbVerifyStatus run(const VerifyOptions& options = {}) {
    EXPECT_TRUE(verify_start(volumes_.env(), state_, "/Volumes/STICK", 0, options));
    return wait_for_end(*state_);
  }

  testing::FakeVolumes volumes_;
  std::shared_ptr<UsbVerifyState> state_ = std::make_shared<UsbVerifyState>();
};

TEST(VerifyTarget, KeepsSixtyFourMiBFreeAndHonoursTheCap) {
  struct Case {
    std::uint64_t free;
    std::uint64_t max_gb;
    std::uint64_t target;
  };
  // The target is the free space less 64 MiB, rounded down to whole MiB and capped at max_gb times
  // 2^30 bytes, where 0 means no cap. For 10,000,000,000 bytes free, 9,932,891,136 remain, which
  // is 9472 whole MiB; a cap of 1 is smaller and wins, a cap of 100 is larger and does nothing. A
  // cap of 2^34 would be 2^64 bytes, which wraps to 0 in 64 bits, and one more would wrap to 1
  // GiB.
  const Case cases[] = {
      {10'000'000'000, 1, 1ull << 30},
      {10'000'000'000, 0, (10'000'000'000 - 64 * kMiB) / kMiB * kMiB},
      {10'000'000'000, 100, (10'000'000'000 - 64 * kMiB) / kMiB * kMiB},
      {64 * kMiB + kMiB / 2, 0, 0},
      {64 * kMiB, 0, 0},
      {kMiB, 0, 0},
      {free_for(3) + 5, 0, 3 * kMiB},
      // Caps too large to count in bytes cap nothing, where a wrapped product would be tiny.
      {10'000'000'000, 1ull << 34, (10'000'000'000 - 64 * kMiB) / kMiB * kMiB},
      {10'000'000'000, (1ull << 34) + 1, (10'000'000'000 - 64 * kMiB) / kMiB * kMiB},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(verify_target(c.free, c.max_gb), c.target) << c.free << " free, cap " << c.max_gb;
  }
}

TEST(VerifyBlock, HoldsItsNumberAndDiffersFromEveryOther) {
  std::vector<std::vector<std::uint8_t>> blocks;
  // The last number does not fit in 32 bits, so a block number cut short on its way into the block
  // would show.
  for (const std::uint64_t l : {0ull, 1ull, 2ull, 1ull << 40}) {
    std::vector<std::uint8_t> block(kVerifyBlockBytes);
    fill_verify_block(l, block);
    std::uint64_t stored = 0;
    // The number fills the first 8 bytes with the lowest byte first, so reading runs from byte 7
    // down to byte 0. Block 1 starts with a 1 followed by seven zeros.
    for (int i = 7; i >= 0; --i) stored = stored << 8 | block[i];
    EXPECT_EQ(stored, l);
    std::vector<std::uint8_t> again(kVerifyBlockBytes);
    fill_verify_block(l, again);
    EXPECT_EQ(again, block) << "block " << l << " is not the same every time";
    EXPECT_TRUE(verify_block_matches(l, block)) << l;
    // Intact data of the neighbouring block must not pass, as a drive may return a good block from
    // the wrong place.
    EXPECT_FALSE(verify_block_matches(l + 1, block)) << l;
    // One bit is flipped in the number, in the first byte after it and in the last byte. It is
    // flipped back each time, so every check sees a single changed byte.
    for (const std::size_t at : {0ul, 8ul, kVerifyBlockBytes - 1}) {
      again[at] ^= 0x80;
      EXPECT_FALSE(verify_block_matches(l, again)) << "block " << l << " changed at " << at;
      again[at] ^= 0x80;
    }
    // A block that is 8 bytes short does not match, even though all the bytes it has are right.
    EXPECT_FALSE(verify_block_matches(l, std::span(block).first(kVerifyBlockBytes - 8)));
    blocks.push_back(std::move(block));
  }
  for (std::size_t a = 0; a < blocks.size(); ++a) {
    for (std::size_t b = a + 1; b < blocks.size(); ++b) {
      // The number in the first 8 bytes differs anyway, so it is left out to show that the rest of
      // the block depends on the number too.
      EXPECT_NE(std::vector(blocks[a].begin() + 8, blocks[a].end()),
                std::vector(blocks[b].begin() + 8, blocks[b].end()))
          << a << " and " << b;
    }
  }
  // Names are padded to five digits, and a larger number simply makes the name longer.
  EXPECT_EQ(verify_file_name(0), "00000.dat");
  EXPECT_EQ(verify_file_name(42), "00042.dat");
  EXPECT_EQ(verify_file_name(123456), "123456.dat");
}

TEST_F(UsbVerify, ARealDriveReadsBackEveryBlockAndKeepsOnlyTheUsersFiles) {
  const fs::path stick = add_stick(5);
  const UsbVerifyStatus end = run();
  EXPECT_EQ(end.phase, "done");
  EXPECT_EQ(end.mount, "/Volumes/STICK");
  // The cap is 0, so the target is all the room that add_stick left above the reserve.
  EXPECT_EQ(end.target_bytes, 5 * kMiB);
  EXPECT_EQ(end.written_bytes, 5 * kMiB);
  EXPECT_EQ(end.verified_bytes, 5 * kMiB);
  EXPECT_EQ(end.bad_bytes, 0u);
  EXPECT_EQ(end.first_bad_at, std::nullopt);
  EXPECT_TRUE(end.write_mbs && end.read_mbs) << to_json(end);
  EXPECT_EQ(end.error, std::nullopt);
  EXPECT_EQ(entries(stick), std::vector<std::string>{"photo.jpg"});
  EXPECT_EQ(testing::read_file(stick / "photo.jpg"), "mine");
}

TEST_F(UsbVerify, AFakeDriveCountsWhatComesBackWrongFromItsRealSizeOn) {
  // Two drives that hold 3 MiB: one reads back other data from there on, the other forgets
  // the writes, so that its files end early.
  struct Case {
    const char* name;
    BlockIo io;
  };
  Case cases[] = {{"corrupt reads", {}}, {"dropped writes", {}}};
  cases[0].io.read = [plain = BlockIo{}.read](int fd, std::uint64_t l,
                                              std::span<std::uint8_t> out) {
    // The real read goes first and a failure of it is passed on, so only the contents are
    // falsified.
    if (!plain(fd, l, out)) return false;
    // Block 3 comes back as block 0, block 4 as block 1 and block 5 as block 2, as if the
    // addresses wrapped around. Each is a well-formed block that merely carries the wrong number.
    if (l >= 3) fill_verify_block(l % 3, out);
    return true;
  };
  cases[1].io.write = [plain = BlockIo{}.write](int fd, std::uint64_t l,
                                                std::span<const std::uint8_t> data) {
    // Blocks from 3 on are reported as written without being touched, which is why written_bytes
    // still reaches 6 MiB.
    return l >= 3 || plain(fd, l, data);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UsbVerifyStatus end = run_on_stick_of_six(c.io);
    EXPECT_EQ(end.phase, "done");
    EXPECT_EQ(end.written_bytes, 6 * kMiB);
    EXPECT_EQ(end.verified_bytes, 3 * kMiB);
    // Blocks 3, 4 and 5 are bad, starting at byte offset 3 MiB. For the dropped writes this means
    // that data missing past the end of a file counts as bad and does not become an error.
    EXPECT_EQ(end.bad_bytes, 3 * kMiB);
    EXPECT_EQ(end.first_bad_at, 3 * kMiB);
    EXPECT_EQ(end.error, std::nullopt);
  }
}

TEST_F(UsbVerify, BlocksInFlightAreCountedInTheirOrder) {
  // Several blocks move at once. One drive answers block 0 last and reads blocks 1 and 4 back
  // wrong; the other fails to write block 3 alone while the blocks after it are written.
  struct Case {
    const char* name;
    BlockIo io;
    std::uint64_t written, verified, bad;
    std::optional<std::uint64_t> first_bad_at;
    std::optional<std::string> error;
  };
  // Used the other way round here: the read of block 0 waits for the read of block 4 to arrive.
  auto read_block_4 = std::make_shared<Gate>();
  // In the first case blocks 1 and 4 are wrong, so 2 MiB are bad and the first bad offset is 1
  // MiB, whatever the order of the answers. In the second, blocks after 3 may well reach the
  // drive, but the count ends at the failed one: 3 MiB written, the same 3 MiB read back, and
  // 3145728 is the offset of block 3.
  Case cases[] = {
      {"late and wrong reads", {}, 6 * kMiB, 4 * kMiB, 2 * kMiB, 1 * kMiB, std::nullopt},
      {"one failed write", {}, 3 * kMiB, 3 * kMiB, 0, std::nullopt, "write_error_at:3145728"},
  };
  cases[0].io.read = [plain = BlockIo{}.read, read_block_4](int fd, std::uint64_t l,
                                                            std::span<std::uint8_t> out) {
    // If the blocks were read one at a time, block 4 would never arrive; the wait would then run
    // out after 30 s and block 0 would fail, which upsets the expected counts.
    if (l == 0 && !read_block_4->wait_arrival()) return false;
    const bool read = plain(fd, l, out);
    // Byte 100 lies behind the block number, so the number is right and only the comparison of the
    // data can find the change.
    if (l == 1 || l == 4) out[100] ^= 1;
    if (l == 4) {
      // Releasing first means that the arrive() after it cannot block. It only records the arrival
      // that block 0 is waiting for.
      read_block_4->release();
      read_block_4->arrive();
    }
    return read;
  };
  cases[1].io.write = [plain = BlockIo{}.write](int fd, std::uint64_t l,
                                                std::span<const std::uint8_t> data) {
    return l != 3 && plain(fd, l, data);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UsbVerifyStatus end = run_on_stick_of_six(c.io);
    EXPECT_EQ(end.phase, "done");
    EXPECT_EQ(end.written_bytes, c.written);
    EXPECT_EQ(end.verified_bytes, c.verified);
    EXPECT_EQ(end.bad_bytes, c.bad);
    EXPECT_EQ(end.first_bad_at, c.first_bad_at);
    EXPECT_EQ(end.error, c.error);
  }
}

TEST_F(UsbVerify, AFullDriveEndsTheWritingAndWhatWasWrittenIsReadBack) {
  const fs::path stick = add_stick(6);
  UsbVerifyStatus end;
  {
    // No file may grow past 3 MiB: writing block 3 fails as on a full drive.
    const testing::FileSizeLimit limit(3 * kMiB);
    ASSERT_EQ(limit.error(), "");
    // run() returns only after the worker has ended, so the limit covers the whole test and is
    // lifted before the checks. That block 3 fails also shows that the first blocks share one
    // file.
    end = run();
  }
  // A failed write does not make the phase an error: the blocks before it are still read back, and
  // the record carries the offset beside the result.
  EXPECT_EQ(end.phase, "done");
  EXPECT_EQ(end.error, "write_error_at:3145728");
  EXPECT_EQ(end.written_bytes, 3 * kMiB);
  EXPECT_EQ(end.verified_bytes, 3 * kMiB);
  EXPECT_EQ(end.bad_bytes, 0u);
  EXPECT_EQ(entries(stick), std::vector<std::string>{"photo.jpg"});
}

TEST_F(UsbVerify, EndsInAnErrorWhenThereIsNoRoomOrTheFolderIsTaken) {
  struct Case {
    const char* name;
    std::uint64_t free;
    bool folder_taken;
    std::string error;
  };
  // The first stick is one byte short of a single block above the reserve. The second has room for
  // four blocks, so only the folder can stop it.
  const Case cases[] = {
      {"less than 65 MiB free", free_for(1) - 1, false, "no_space"},
      {"folder taken", free_for(4), true, "mkdir:File exists (os error 17)"},
  };
  for (const Case& c : cases) {
    testing::FakeVolumes volumes;
    const fs::path stick = volumes.add("STICK", c.free);
    if (c.folder_taken) {
      fs::create_directory(stick / "Pralix_check");
      testing::write_file(stick / "Pralix_check" / "mine.txt", "keep");
    }
    auto state = std::make_shared<UsbVerifyState>();
    // The start itself succeeds in both cases. These errors are found afterwards and reach the
    // caller through the record alone.
    ASSERT_TRUE(verify_start(volumes.env(), state, "/Volumes/STICK", 0)) << c.name;
    const UsbVerifyStatus end = wait_for_end(*state);
    EXPECT_EQ(end.phase, "error") << c.name;
    EXPECT_EQ(end.error, c.error) << c.name;
    EXPECT_EQ(end.written_bytes, 0u) << c.name;
    if (c.folder_taken) {
      // The folder was there before the test, so ending in an error must not clean it up.
      EXPECT_EQ(testing::read_file(stick / "Pralix_check" / "mine.txt"), "keep");
    } else {
      EXPECT_TRUE(entries(stick).empty()) << c.name;
    }
  }
}

// Every path below `folder`, links with what they name, without following them.
std::vector<std::string> tree(const fs::path& folder) {
  std::vector<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string path = fs::relative(entry.path(), folder);
    if (entry.is_symlink()) path += " -> " + fs::read_symlink(entry.path()).string();
    paths.push_back(std::move(path));
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// A run cut off before its cleanup leaves its folder empty or holding test files only: the next
// test empties it and runs. A folder holding anything else, or an entry of that name that is no
// folder, is refused and kept as it is; links are never followed.
TEST(UsbVerifyFolder, ALeftoverTestFolderIsTakenOverAndAnyOtherIsKept) {
  // Outside the stick: a test file that a link on the stick points at.
  testing::TempDir outside;
  // It bears the name of a test file on purpose: a cleanup that followed a link would take it for
  // one and delete it.
  const fs::path kept = outside.path() / "00000.dat";
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder)> make;
    bool taken_over;
  };
  const auto folder_with = [](std::vector<std::string> files) {
    // The list is captured by copy, because the parameter is gone by the time the returned
    // function runs.
    return [files](const fs::path& folder) {
      fs::create_directory(folder);
      for (const auto& file : files) testing::write_file(folder / file, "left");
    };
  };
  // The digits matter because a test file's number is padded to five: 0000.dat is too short, and
  // block file 0 is never called 000000.dat, so neither can come from a test.
  const Case cases[] = {
      {"empty", folder_with({}), true},
      {"test files of a run cut short", folder_with({"00000.dat", "00001.dat"}), true},
      {"a file of the user's among them", folder_with({"00000.dat", "mine.txt"}), false},
      {"a name of four digits", folder_with({"0000.dat"}), false},
      {"a name of six digits", folder_with({"000000.dat"}), false},
      {"a link named like a test file",
       [&](const fs::path& folder) {
         folder_with({"00000.dat"})(folder);
         fs::create_symlink(kept, folder / "00001.dat");
       },
       false},
      {"a folder named like a test file",
       [](const fs::path& folder) { fs::create_directories(folder / "00000.dat"); }, false},
      {"the folder a link to a folder of test files",
       [&](const fs::path& folder) { fs::create_directory_symlink(outside.path(), folder); },
       false},
      {"a file in the folder's place",
       [](const fs::path& folder) { testing::write_file(folder, "mine"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so that damage done in one case cannot show up in the next.
    testing::write_file(kept, "keep");
    testing::FakeVolumes volumes;
    const fs::path stick = volumes.add("STICK", free_for(2));
    testing::write_file(stick / "photo.jpg", "mine");
    c.make(stick / "Pralix_check");
    // Taken after the leftovers are made and before the start, so it is what a refused folder must
    // still look like at the end.
    const std::vector<std::string> before = tree(stick);

    auto state = std::make_shared<UsbVerifyState>();
    ASSERT_TRUE(verify_start(volumes.env(), state, "/Volumes/STICK", 0));
    const UsbVerifyStatus end = wait_for_end(*state);
    if (c.taken_over) {
      EXPECT_EQ(end.phase, "done");
      EXPECT_EQ(end.verified_bytes, 2 * kMiB);
      EXPECT_EQ(end.error, std::nullopt);
      EXPECT_EQ(entries(stick), std::vector<std::string>{"photo.jpg"});
    } else {
      EXPECT_EQ(end.phase, "error");
      EXPECT_EQ(end.error, "mkdir:File exists (os error 17)");
      EXPECT_EQ(end.written_bytes, 0u);
      // The whole tree is compared because the folder must not be half emptied: 00000.dat has to
      // survive next to mine.txt as well.
      EXPECT_EQ(tree(stick), before);
    }
    EXPECT_EQ(testing::read_file(kept), "keep");
    EXPECT_EQ(tree(outside.path()), std::vector<std::string>{"00000.dat"});
  }
}

TEST_F(UsbVerify, CancelStopsBeforeTheNextBlockAndRemovesTheTestFiles) {
  struct Case {
    const char* name;
    GatedIo gated;
    std::optional<std::string> error;
  };
  // The read phase is reached by a write that fails at block 3.
  GatedIo in_read = GatedIo::on_read(1);
  in_read.io.write = [plain = BlockIo{}.write](int fd, std::uint64_t l,
                                               std::span<const std::uint8_t> data) {
    // Only the write is replaced, so the gate set on the read of block 1 stays in place.
    return l != 3 && plain(fd, l, data);
  };
  // A cancel during the read phase sets the phase to cancelled but keeps the write error recorded
  // before it.
  const Case cases[] = {
      {"while writing", GatedIo::on_write(2), std::nullopt},
      {"while reading after a failed write", in_read, "write_error_at:3145728"},
  };
  for (const Case& c : cases) {
    testing::FakeVolumes volumes;
    const fs::path stick = volumes.add("STICK", free_for(6));
    auto state = std::make_shared<UsbVerifyState>();
    ASSERT_TRUE(verify_start(volumes.env(), state, "/Volumes/STICK", 0, {.io = c.gated.io}));
    // The order matters. Waiting for the arrival proves that the test is in the named phase, and
    // the gate opens only after the cancel, as the worker could otherwise finish first and end as
    // done.
    ASSERT_TRUE(c.gated.gate->wait_arrival()) << c.name;
    state->cancel();
    c.gated.gate->release();
    const UsbVerifyStatus end = wait_for_end(*state);
    EXPECT_EQ(end.phase, "cancelled") << c.name;
    EXPECT_EQ(end.error, c.error) << c.name;
    EXPECT_TRUE(entries(stick).empty()) << c.name;
  }
}

// Quitting cancels the test and waits until it has removed its files: the stick then holds
// only what it held before, and a new test runs there. The held block keeps the test running
// until the quit has cancelled it, so the quit always finds it mid-way.
TEST_F(UsbVerify, QuittingWaitsForTheTestToRemoveItsFiles) {
  struct Case {
    const char* name;
    GatedIo gated;
  };
  const Case cases[] = {
      {"while writing", GatedIo::on_write(2)},
      {"while reading", GatedIo::on_read(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FakeVolumes volumes;
    const fs::path stick = volumes.add("STICK", free_for(6));
    testing::write_file(stick / "photo.jpg", "mine");
    auto state = std::make_shared<UsbVerifyState>();
    ASSERT_TRUE(verify_start(volumes.env(), state, "/Volumes/STICK", 0, {.io = c.gated.io}));
    ASSERT_TRUE(c.gated.gate->wait_arrival());
    // While the worker is held, its folder stands beside the user's file, so the later check has
    // something to see removed.
    EXPECT_EQ(entries(stick), (std::vector<std::string>{"Pralix_check", "photo.jpg"}));

    bool ended = false;
    // end_verify_test blocks until the test ends, and the test cannot end while the gate is
    // closed, so it needs a thread of its own.
    std::thread quit([&] { ended = end_verify_test(*state, 60s); });
    // The predicate ignores the record and asks the state for its cancel flag. Opening the gate
    // before the flag is set could let the test run to its normal end.
    wait_for(*state, [&](const UsbVerifyStatus&) { return state->cancelled(); });
    c.gated.gate->release();
    // `ended` is a plain bool written by the other thread, so it may be read only after the join.
    quit.join();
    EXPECT_TRUE(ended);
    EXPECT_EQ(state->snapshot().phase, "cancelled");
    EXPECT_EQ(entries(stick), std::vector<std::string>{"photo.jpg"});

    // The same state is used again, so a start has to clear the earlier cancel, or this test would
    // end as cancelled too.
    ASSERT_TRUE(verify_start(volumes.env(), state, "/Volumes/STICK", 0));
    EXPECT_EQ(wait_for_end(*state).phase, "done");
    EXPECT_EQ(entries(stick), std::vector<std::string>{"photo.jpg"});
  }
}

// A test that does not end within the quit's wait is given up on: quitting goes on.
TEST_F(UsbVerify, QuittingWaitsNoLongerThanItsLimit) {
  const fs::path stick = add_stick(4);
  const GatedIo gated = GatedIo::on_write(1);
  ASSERT_TRUE(verify_start(volumes_.env(), state_, "/Volumes/STICK", 0, {.io = gated.io}));
  ASSERT_TRUE(gated.gate->wait_arrival());
  // The worker is held at the gate, so the 10 ms are sure to run out. The cancel it asked for
  // stays in force and ends the test once the gate opens.
  EXPECT_FALSE(end_verify_test(*state_, 10ms));
  EXPECT_TRUE(state_->snapshot().running);
  gated.gate->release();
  EXPECT_EQ(wait_for_end(*state_).phase, "cancelled");
  EXPECT_EQ(entries(stick), std::vector<std::string>{"photo.jpg"});
  // With nothing running there is nothing to wait for, so even a limit of zero gives true.
  EXPECT_TRUE(end_verify_test(*state_, 0s)) << "no test runs";
}

TEST_F(UsbVerify, OneTestAtATimeAndItsProgressIsPublished) {
  volumes_.add("OTHER", free_for(8));
  add_stick(4);
  const GatedIo gated = GatedIo::on_write(1);
  const InspectEnv env = volumes_.env();
  ASSERT_TRUE(verify_start(env, state_, "/Volumes/STICK", 0, {.io = gated.io}));
  ASSERT_TRUE(gated.gate->wait_arrival());

  // Published after the first block of the file, which may still be on its way while the next
  // blocks are.
  const UsbVerifyStatus during =
      wait_for(*state_, [](const UsbVerifyStatus& s) { return s.written_bytes == kMiB; });
  EXPECT_TRUE(during.running);
  EXPECT_EQ(during.phase, "write");
  EXPECT_EQ(during.target_bytes, 4 * kMiB);
  EXPECT_EQ(during.written_bytes, kMiB);
  EXPECT_TRUE(during.write_mbs);

  // While a test runs, each start is refused, be it for the same volume, another listed one or one
  // that does not exist.
  EXPECT_FALSE(verify_start(env, state_, "/Volumes/STICK", 0));
  EXPECT_FALSE(verify_start(env, state_, "/Volumes/OTHER", 0));
  EXPECT_FALSE(verify_start(env, state_, "/Volumes/NONE", 0));
  // The two records can be compared as a whole because block 1 is held: blocks are counted in
  // order, so later ones that finish do not move written_bytes past 1 MiB.
  EXPECT_EQ(to_json(state_->snapshot()), to_json(during)) << "a refused start changed the record";

  gated.gate->release();
  EXPECT_EQ(wait_for_end(*state_).phase, "done");
  EXPECT_FALSE(verify_start(env, state_, "/Volumes/NONE", 0)) << "an unlisted volume";
  // The unlisted volume is refused before the record is touched, so it still describes the
  // finished test.
  EXPECT_EQ(state_->snapshot().mount, "/Volumes/STICK");
  // The cap of 1 GiB is far above the 8 MiB of room, so all 8 blocks are tested.
  EXPECT_TRUE(verify_start(env, state_, "/Volumes/OTHER", 1));
  EXPECT_EQ(wait_for_end(*state_).verified_bytes, 8 * kMiB);
}

TEST_F(UsbVerify, AWorkerThatCannotStartEndsTheRecordSoThatTheNextStartWorks) {
  const fs::path stick = add_stick(2);
  // Stands in for the step that starts the worker and throws as std::thread does when the system
  // has no thread to give.
  const VerifyOptions no_thread{.start = [](std::function<void()>) -> std::thread {
    throw std::system_error(EAGAIN, std::generic_category());
  }};
  // Unlike a refusal for an unlisted volume, this one does change the record. It has to end with
  // running false, or each later start would be turned away as a second test.
  EXPECT_FALSE(verify_start(volumes_.env(), state_, "/Volumes/STICK", 0, no_thread));
  const UsbVerifyStatus end = state_->snapshot();
  EXPECT_FALSE(end.running);
  EXPECT_EQ(end.phase, "error");
  EXPECT_EQ(end.error, "thread:Resource temporarily unavailable (os error 11)");
  EXPECT_EQ(entries(stick), std::vector<std::string>{"photo.jpg"});
  EXPECT_EQ(run().phase, "done");
}

TEST(UsbVerifyState, ABrokenLockAnswersTheInitialRecordAndRefusesChanges) {
  UsbVerifyState state;
  ASSERT_TRUE(state.update([](UsbVerifyStatus& s) {
    s.running = true;
    s.mount = "/Volumes/STICK";
  }));
  EXPECT_EQ(state.snapshot().mount, "/Volumes/STICK");
  // The exception passes through update() to the caller and leaves the lock broken for good.
  EXPECT_THROW(state.update([](UsbVerifyStatus& s) {
    s.phase = "write";
    throw std::bad_alloc();
  }),
               std::bad_alloc);
  // The snapshot shows neither the half-made change to the phase nor the mount set before it, but
  // the record as it is at the very beginning.
  EXPECT_EQ(to_json(state.snapshot()),
            R"({"running":false,"mount":"","phase":"","target_bytes":0,"written_bytes":0,)"
            R"("verified_bytes":0,"bad_bytes":0,"first_bad_at":null,"write_mbs":null,)"
            R"("read_mbs":null,"error":null})");
  bool ran = false;
  // A refused change gives false and its function is not called at all, so it cannot have side
  // effects.
  EXPECT_FALSE(state.update([&](UsbVerifyStatus&) { ran = true; }));
  EXPECT_FALSE(ran);
}

TEST_F(UsbVerify, AStartWithABrokenLockIsRefused) {
  add_stick(2);
  EXPECT_THROW(state_->update([](UsbVerifyStatus&) { throw std::bad_alloc(); }), std::bad_alloc);
  // The stick is listed and has room for two blocks, which leaves the broken lock as the only
  // reason to refuse.
  EXPECT_FALSE(verify_start(volumes_.env(), state_, "/Volumes/STICK", 0));
  EXPECT_FALSE(state_->snapshot().running);
}

}  // namespace
}  // namespace pralix
