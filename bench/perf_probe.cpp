// Runs one measurement of the disk routine or the processor workers and prints its figures, so a
// script can set them beside those of other tools:
//   pralix_perf_probe disk PATH MIB      write and read MB/s of the disk routine on PATH
//   pralix_perf_probe workers N SECS     units the worker run counts on N threads in SECS seconds
//   pralix_perf_probe bare N SECS        units a bare loop of the work unit does on N threads
// The processor figures are followed by the processor seconds the process used meanwhile, so a
// comparison can hold on a machine that other work shares.
//   pralix_perf_probe suite              the benchmark command's record (TMPDIR picks the folder)
//   pralix_perf_probe verify SETTINGS MOUNT MAXGB
//                                        write and read MB/s of the write and verify test on the
//                                        volume MOUNT that the inspection settings file presents
#include <sys/resource.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bench/benchmark.h"
#include "bench/cpu_work.h"
#include "bench/worker_run.h"
#include "inspect/inspect_settings.h"
#include "platform/uncached_io.h"
#include "usb/usb_verify.h"
#include "util/json_writer.h"
#include "util/speed_test_file.h"

namespace {

using namespace pralix;

std::optional<std::uint64_t> number(std::string_view text) {
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

double cpu_seconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  const auto secs = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
  };
  return secs(u.ru_utime) + secs(u.ru_stime);
}

void print_units(std::uint64_t units, double cpu_before) {
  std::printf("%llu %.3f\n", static_cast<unsigned long long>(units), cpu_seconds() - cpu_before);
}

int usage() {
  std::fputs(
      "usage: pralix_perf_probe disk PATH MIB | workers N SECS | bare N SECS | suite |"
      " verify SETTINGS MOUNT MAXGB\n",
      stderr);
  return 2;
}

int disk(const std::string& path, std::uint32_t mib) {
  const auto rates = speed_test_file(platform::kSystemFileCache, path, mib);
  if (!rates) {
    std::fputs("the disk routine answered nothing\n", stderr);
    return 1;
  }
  std::printf("%.0f %.0f\n", rates->write_mbs, rates->read_mbs);
  return 0;
}

int workers(std::size_t n, std::uint64_t secs) {
  const double cpu_before = cpu_seconds();
  const auto counters = run_workers({.workers = n, .slots = secs});
  if (!counters) return 1;
  print_units(std::accumulate(counters->begin(), counters->end(), 0ULL), cpu_before);
  return 0;
}

// The same work with nothing around it: no clock reads, no per-unit counting, only the loop's
// own index and the stop flag.
int bare(std::size_t n, std::uint64_t secs) {
  const double cpu_before = cpu_seconds();
  std::atomic<bool> stop = false;
  std::vector<std::uint64_t> done(n, 0);
  std::vector<std::thread> threads;
  for (std::size_t k = 0; k < n; ++k) {
    threads.emplace_back([&, k] {
      std::uint64_t acc = k;
      std::uint64_t i = 0;
      while (!stop.load(std::memory_order_relaxed)) {
        acc += cpu_work_unit(acc ^ i);
        ++i;
      }
      keep_value(acc);
      done[k] = i;
    });
  }
  std::this_thread::sleep_for(std::chrono::seconds(secs));
  stop = true;
  for (auto& t : threads) t.join();
  print_units(std::accumulate(done.begin(), done.end(), 0ULL), cpu_before);
  return 0;
}

int verify(const std::string& settings, const std::string& mount, std::uint64_t max_gb) {
  const InspectEnv env = load_inspect_settings(settings);
  const auto state = std::make_shared<UsbVerifyState>();
  if (!verify_start(env, state, mount, max_gb)) {
    std::fputs("the test did not start: the volume is not listed\n", stderr);
    return 1;
  }
  UsbVerifyStatus s = state->snapshot();
  for (; s.running; s = state->snapshot()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (s.phase != "done" || s.error || s.bad_bytes != 0 || !s.write_mbs || !s.read_mbs) {
    std::fprintf(stderr, "the test failed: %s\n", to_json(s).c_str());
    return 1;
  }
  std::printf("%.0f %.0f\n", *s.write_mbs, *s.read_mbs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "suite") {
    std::puts(to_json(run_benchmark_suite(default_benchmark_plan())).c_str());
    return 0;
  }
  if (args.size() == 4 && args[0] == "verify") {
    const auto max_gb = number(args[3]);
    return max_gb ? verify(std::string(args[1]), std::string(args[2]), *max_gb) : usage();
  }
  if (args.size() != 3) return usage();
  const auto a = number(args[1]);
  const auto b = number(args[2]);
  if (args[0] == "disk" && b && *b <= 0xFFFFFFFF) {
    return disk(std::string(args[1]), static_cast<std::uint32_t>(*b));
  }
  if (!a || !b || *a == 0) return usage();
  if (args[0] == "workers") return workers(*a, *b);
  if (args[0] == "bare") return bare(*a, *b);
  return usage();
}
