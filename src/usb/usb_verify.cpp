#include "usb/usb_verify.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/uncached_io.h"
#include "usb/block_pipeline.h"
#include "usb/usb_volume.h"
#include "usb/verify_block.h"
#include "util/folder.h"
#include "util/os_error.h"
#include "util/speed_test_file.h"
#include "util/unique_fd.h"

namespace pralix {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kFreeReserve = 64 * kVerifyBlockBytes;
// Progress is published after every 64th block of a file, to keep the lock quiet.
constexpr std::uint64_t kPublishEvery = 64;
// Blocks in flight at once: a drive (and the file system over it) works far better with a queue
// of requests than with one at a time, but a deeper queue than about eight 1 MiB requests only
// makes them wait on each other (measured: 16 at once ran about a tenth slower than 8). Filling
// or checking a block takes a small part of its transfer's time, so 8 keeps the queue nearly full.
constexpr std::size_t kBlocksInFlight = 8;
// Blocks whose outcome may wait to be counted, so that one slow block holds up no others.
constexpr std::size_t kOutcomeWindow = 4 * kBlocksInFlight;

// The rate of `bytes` since `start`, timed as at least a millisecond.
double rate_since(std::uint64_t bytes, Clock::time_point start) {
  const std::chrono::duration<double> elapsed = Clock::now() - start;
  return rate_mbs(bytes, std::max(elapsed.count(), 0.001));
}

std::uint64_t files_for(std::uint64_t bytes) {
  return (bytes + kVerifyFileBytes - 1) / kVerifyFileBytes;
}

struct ReadTally {
  std::uint64_t verified = 0;
  std::uint64_t bad = 0;
  std::optional<std::uint64_t> first_bad_at;

  void add_bad(std::uint64_t bytes, std::uint64_t at) {
    bad += bytes;
    if (!first_bad_at) first_bad_at = at;
  }
};

// One run of the test. Files are made inside the folder it created, through that folder's
// descriptor, so that nothing it writes or removes can lie outside it.
class VerifyRun {
 public:
  VerifyRun(UsbVerifyState& state, const BlockIo& io) : state_(state), io_(io) {}

  // The ending text: none for a test that ran to its end.
  std::optional<std::string> run(const std::string& volume_root) {
    const std::uint64_t target = state_.snapshot().target_bytes;
    if (target < kVerifyBlockBytes) return "no_space";
    if (auto failed = make_folder(volume_root)) return failed;
    pipeline_.emplace(kBlocksInFlight, kOutcomeWindow);

    std::uint64_t written = 0;
    const auto write_start = Clock::now();
    if (auto ended = write_files(target, written, write_start)) return ended;

    state_.update([&](UsbVerifyStatus& s) {
      s.written_bytes = written;
      s.write_mbs = rate_since(written, write_start);
      s.phase = "read";
    });
    return read_files(written);
  }

  // Removes the files and the folder that this run created; what fails to go stays.
  void remove_created() {
    for (const auto& name : files_) unlinkat(folder_.get(), name.c_str(), 0);
    if (made_folder_) unlinkat(root_.get(), std::string(kVerifyFolder).c_str(), AT_REMOVEDIR);
  }

 private:
  std::optional<std::string> make_folder(const std::string& volume_root) {
    root_.reset(open(volume_root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root_) return "mkdir:" + os_error_text(errno);
    const std::string name(kVerifyFolder);
    if (mkdirat(root_.get(), name.c_str(), 0777) != 0) {
      if (errno != EEXIST) return "mkdir:" + os_error_text(errno);
      return take_over_leftover(name);
    }
    made_folder_ = true;
    folder_.reset(open_folder(name));
    if (!folder_) return "mkdir:" + os_error_text(errno);
    return std::nullopt;
  }

  int open_folder(const std::string& name) const {
    return openat(root_.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }

  // A run cut off before its cleanup leaves the folder empty or holding only its test files.
  // Such a folder is emptied through its own descriptor and used as if this run had made it;
  // links are never followed. A folder holding anything else stays as it is, and so does an
  // entry of that name that is no folder.
  std::optional<std::string> take_over_leftover(const std::string& name) {
    const std::string taken = "mkdir:" + os_error_text(EEXIST);
    UniqueFd folder(open_folder(name));
    if (!folder) return taken;
    const auto names = list_open_folder(folder.get());
    if (!names) return taken;
    for (const std::string& entry : *names) {
      struct stat info {};
      if (!is_test_file_name(entry) ||
          fstatat(folder.get(), entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
          !S_ISREG(info.st_mode)) {
        return taken;
      }
    }
    // Removing a name never follows it, should a link have taken a file's place meanwhile.
    for (const std::string& entry : *names) {
      if (unlinkat(folder.get(), entry.c_str(), 0) != 0) return "mkdir:" + os_error_text(errno);
    }
    folder_ = std::move(folder);
    made_folder_ = true;
    return std::nullopt;
  }

  // Five digits, then ".dat", as the first 100,000 test files are named.
  static bool is_test_file_name(std::string_view name) {
    return name.size() == 9 && name.ends_with(".dat") &&
           std::all_of(name.begin(), name.begin() + 5, [](char c) { return c >= '0' && c <= '9'; });
  }

  // A block that cannot be written ends the writing but not the test: what was written is read
  // back. Blocks of one file are written several at a time; each file is flushed onto the medium
  // before the next one starts.
  std::optional<std::string> write_files(std::uint64_t target, std::uint64_t& written,
                                         Clock::time_point start) {
    const std::uint64_t blocks = target / kVerifyBlockBytes;
    for (std::uint64_t f = 0; f < files_for(target); ++f) {
      std::string name = verify_file_name(f);
      UniqueFd fd(openat(folder_.get(), name.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
      if (!fd) return "open:" + os_error_text(errno);
      files_.push_back(std::move(name));
      const bool uncached = platform::bypass_file_cache(fd.get());
      const std::uint64_t first = f * kVerifyBlocksPerFile;
      const std::uint64_t end_block = std::min(first + kVerifyBlocksPerFile, blocks);
      platform::reserve_file_space(fd.get(), (end_block - first) * kVerifyBlockBytes);
      const auto end = pipeline_->run(
          first, end_block,
          [&](std::uint64_t l, std::span<std::uint8_t> buffer) {
            fill_verify_block(l, buffer);
            return io_.write(fd.get(), l, buffer);
          },
          [&] { return !state_.cancelled(); },
          [&](std::uint64_t l, bool ok) {
            if (!ok) {
              state_.update([&](UsbVerifyStatus& s) {
                s.error = "write_error_at:" + std::to_string(l * kVerifyBlockBytes);
              });
              return false;
            }
            written += kVerifyBlockBytes;
            if ((l - first) % kPublishEvery == 0) {
              state_.update([&](UsbVerifyStatus& s) {
                s.written_bytes = written;
                s.write_mbs = rate_since(written, start);
              });
            }
            return true;
          });
      if (end == BlockPipeline::End::halted) return "cancelled";
      if (end == BlockPipeline::End::stopped) return std::nullopt;
      platform::flush_to_medium(fd.get());
      if (!uncached) platform::drop_file_cache(fd.get());
    }
    return std::nullopt;
  }

  // Blocks of one file are read and checked several at a time and counted in their order.
  std::optional<std::string> read_files(std::uint64_t written) {
    ReadTally tally;
    const auto start = Clock::now();
    const auto publish = [&] {
      state_.update([&](UsbVerifyStatus& s) {
        s.verified_bytes = tally.verified;
        s.bad_bytes = tally.bad;
        s.first_bad_at = tally.first_bad_at;
        s.read_mbs = rate_since(tally.verified + tally.bad, start);
      });
    };
    const std::uint64_t blocks = written / kVerifyBlockBytes;
    for (std::uint64_t f = 0; f < files_for(written); ++f) {
      const std::uint64_t first = f * kVerifyBlocksPerFile;
      UniqueFd fd(
          openat(folder_.get(), verify_file_name(f).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
      if (!fd) {
        tally.add_bad(std::min(blocks - first, kVerifyBlocksPerFile) * kVerifyBlockBytes,
                      f * kVerifyFileBytes);
        continue;
      }
      platform::keep_out_of_cache(fd.get());
      const auto end = pipeline_->run(
          first, std::min(first + kVerifyBlocksPerFile, blocks),
          [&](std::uint64_t l, std::span<std::uint8_t> buffer) {
            return io_.read(fd.get(), l, buffer) && verify_block_matches(l, buffer);
          },
          [&] { return !state_.cancelled(); },
          [&](std::uint64_t l, bool good) {
            if (good) {
              tally.verified += kVerifyBlockBytes;
            } else {
              tally.add_bad(kVerifyBlockBytes, l * kVerifyBlockBytes);
            }
            if ((l - first) % kPublishEvery == 0) publish();
            return true;
          });
      if (end == BlockPipeline::End::halted) return "cancelled";
    }
    publish();
    return std::nullopt;
  }

  UsbVerifyState& state_;
  const BlockIo& io_;
  std::optional<BlockPipeline> pipeline_;  // made inside the run, where its failure ends the test
  UniqueFd root_;
  UniqueFd folder_;
  bool made_folder_ = false;
  std::vector<std::string> files_;
};

void end_record(UsbVerifyState& state, const std::optional<std::string>& ending) {
  state.update([&](UsbVerifyStatus& s) {
    s.running = false;
    if (!ending) {
      s.phase = "done";
    } else if (*ending == "cancelled") {
      s.phase = "cancelled";
    } else {
      s.phase = "error";
      s.error = *ending;
    }
  });
}

}  // namespace

std::uint64_t verify_target(std::uint64_t free_bytes, std::uint64_t max_gb) {
  std::uint64_t target = free_bytes > kFreeReserve ? free_bytes - kFreeReserve : 0;
  if (max_gb != 0) {
    // A cap too large to count in bytes caps nothing.
    const std::uint64_t cap = max_gb > (std::numeric_limits<std::uint64_t>::max() >> 30)
                                  ? std::numeric_limits<std::uint64_t>::max()
                                  : max_gb << 30;
    target = std::min(target, cap);
  }
  return target / kVerifyBlockBytes * kVerifyBlockBytes;
}

bool verify_start(const InspectEnv& env, const std::shared_ptr<UsbVerifyState>& state,
                  std::string_view mount, std::uint64_t max_gb, const VerifyOptions& options) {
  const auto volume = find_volume(env, mount);
  if (!volume) return false;
  bool started = false;
  state->update([&](UsbVerifyStatus& s) {
    if (s.running) return;
    s = {.running = true,
         .mount = volume->mount,
         .phase = "write",
         .target_bytes = verify_target(volume->free_bytes, max_gb)};
    started = true;
  });
  if (!started) return false;
  state->clear_cancel();
  try {
    options
        .start([state, root = env.file(volume->mount).string(), io = options.io] {
          usb_verify_worker(state, root, io);
        })
        .detach();
  } catch (const std::system_error& e) {
    end_record(*state, "thread:" + os_error_text(e.code().value()));
    return false;
  }
  return true;
}

bool end_verify_test(UsbVerifyState& state, std::chrono::steady_clock::duration limit) {
  if (!state.snapshot().running) return true;
  state.cancel();
  return state.wait_until_idle(limit);
}

void usb_verify_worker(std::shared_ptr<UsbVerifyState> state, std::string volume_root, BlockIo io) {
  VerifyRun run(*state, io);
  std::optional<std::string> ending;
  try {
    ending = run.run(volume_root);
  } catch (const std::exception& e) {
    ending = std::string("worker:") + e.what();
  }
  run.remove_created();
  try {
    end_record(*state, ending);
  } catch (...) {
    // The record is broken now; its readers get the initial record.
  }
}

}  // namespace pralix
