#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "inspect/inspect_env.h"
#include "usb/usb_verify_status.h"
#include "usb/verify_block.h"
#include "util/fd_io.h"
#include "util/start_thread.h"

namespace pralix {

// The folder at the root of the volume that holds the test's files while it runs.
inline constexpr std::string_view kVerifyFolder = "Pralix_check";

// Where block `index` lies in its test file.
inline std::uint64_t verify_block_offset(std::uint64_t index) {
  return index % kVerifyBlocksPerFile * kVerifyBlockBytes;
}

// How the test's blocks reach the drive and come back. Tests put a failing or forgetful drive
// in place of the plain one. Several blocks of one file move at once, from several threads.
struct BlockIo {
  // Writes block `index` (the whole of `data`) at its place in the file; false on failure.
  std::function<bool(int fd, std::uint64_t index, std::span<const std::uint8_t> data)> write =
      [](int fd, std::uint64_t index, std::span<const std::uint8_t> data) {
        return write_all_at(fd, data, verify_block_offset(index));
      };
  // Reads block `index` into the whole of `out`; false when it fails or the file ends first.
  std::function<bool(int fd, std::uint64_t index, std::span<std::uint8_t> out)> read =
      [](int fd, std::uint64_t index, std::span<std::uint8_t> out) {
        return read_full_at(fd, out, verify_block_offset(index));
      };
};

struct VerifyOptions {
  BlockIo io;
  StartThread start = start_thread;
};

// The bytes a test writes on a volume with `free_bytes` free: all but 64 MiB, at most `max_gb`
// GiB when that is not 0, in whole MiB.
std::uint64_t verify_target(std::uint64_t free_bytes, std::uint64_t max_gb);

// Starts the test on a listed volume on a detached worker thread. False when the volume is not
// listed, a test is already running, or the worker cannot be started (the record then ends in
// the phase "error" with the error "thread:" and the system's error text).
bool verify_start(const InspectEnv& env, const std::shared_ptr<UsbVerifyState>& state,
                  std::string_view mount, std::uint64_t max_gb, const VerifyOptions& options = {});

// How long quitting waits for a running test to remove its files before the process ends.
inline constexpr std::chrono::seconds kVerifyQuitWait{5};

// Cancels the running test, if one runs, and waits up to `limit` for it to remove its files and
// end its record. True when no test runs any more.
bool end_verify_test(UsbVerifyState& state, std::chrono::steady_clock::duration limit);

// The test itself: fills the test folder at the root of the volume (a folder as this machine
// names it) with numbered blocks up to the record's target, reads them back and compares,
// publishing its progress in the record. Every file and the folder that it created are removed
// before it ends the record.
void usb_verify_worker(std::shared_ptr<UsbVerifyState> state, std::string volume_root, BlockIo io);

}  // namespace pralix
