// One live_stats sample, as the main thread takes it every 2 s, on a machine with many processes,
// beside the least such a sample can cost: a bare loop that lists the processes and reads each
// one's stat file again, kept open from the loop before for as many processes as the sampler
// keeps (a quarter of the open-file limit) and opened afresh for the others. Prints the ratio of
// their processor times (medians when repeated) as the last line, "ratio R".
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/app_commands.h"
#include "platform/file_limit.h"
#include "util/unique_fd.h"

namespace {

constexpr int kChildren = 500;

// Sleeping children that make the process table large; they die with this process.
class SleepingChildren {
 public:
  explicit SleepingChildren(int count) {
    const pid_t parent = ::getpid();
    for (int i = 0; i < count; ++i) {
      const pid_t pid = ::fork();
      if (pid < 0) {
        std::perror("fork");
        break;
      }
      if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() == parent) ::pause();
        ::_exit(0);
      }
      pids_.push_back(pid);
    }
  }
  ~SleepingChildren() {
    for (const pid_t pid : pids_) ::kill(pid, SIGKILL);
    for (const pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
  }
  SleepingChildren(const SleepingChildren&) = delete;
  SleepingChildren& operator=(const SleepingChildren&) = delete;

 private:
  std::vector<pid_t> pids_;
};

// The process folder listed, and every process's stat file read with one pread, from a file kept
// open since the pass before for the first `kept` processes; nothing parsed, nothing kept but the
// files. The folder lists the processes in the order of their ids, so the kept files are found
// walking along.
class BareKeepOpenLoop {
 public:
  explicit BareKeepOpenLoop(std::size_t kept) : kept_(kept) {}

  // The processes whose stat file it read.
  std::size_t pass() {
    next_.clear();
    DIR* proc = ::opendir("/proc");
    if (!proc) return 0;
    std::size_t at = 0, read = 0;
    while (const dirent* entry = ::readdir(proc)) {
      int pid = 0;
      const char* end = entry->d_name + std::char_traits<char>::length(entry->d_name);
      const auto [last, error] = std::from_chars(entry->d_name, end, pid);
      if (error != std::errc() || last != end) continue;
      while (at < files_.size() && files_[at].first < pid) ++at;
      pralix::UniqueFd file;
      if (at < files_.size() && files_[at].first == pid) file = std::move(files_[at++].second);
      if (!file) {
        char path[32];
        std::snprintf(path, sizeof path, "%d/stat", pid);
        file.reset(::openat(::dirfd(proc), path, O_RDONLY | O_CLOEXEC));
      }
      if (!file || ::pread(file.get(), buffer_, sizeof buffer_, 0) <= 0) continue;
      ++read;
      if (next_.size() < kept_) next_.emplace_back(pid, std::move(file));
    }
    ::closedir(proc);
    files_.swap(next_);
    return read;
  }

 private:
  const std::size_t kept_;
  std::vector<std::pair<int, pralix::UniqueFd>> files_, next_;
  char buffer_[4096];
};

void BM_LiveStatsSample(benchmark::State& state) {
  pralix::AppState app;
  const pralix::CommandTable table = pralix::build_command_table(app);
  const pralix::Command& command = *table.find("live_stats");
  const pralix::Args no_args;
  command.body(no_args);  // the first call loads the process table
  for (auto _ : state) benchmark::DoNotOptimize(command.body(no_args));
  state.counters["processes"] = static_cast<double>(app.live.sample().processes);
}
BENCHMARK(BM_LiveStatsSample)->Unit(benchmark::kMillisecond)->UseRealTime();

// As many stat files as the sampler keeps open under this process's limit.
std::size_t sampler_kept_files() {
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  return pralix::platform::usable_file_limit(limit, pralix::platform::kernel_file_ceiling()) / 4;
}

void BM_BareKeepOpenLoop(benchmark::State& state) {
  BareKeepOpenLoop loop(sampler_kept_files());
  loop.pass();  // the first pass opens the files
  std::size_t processes = 0;
  for (auto _ : state) benchmark::DoNotOptimize(processes = loop.pass());
  state.counters["processes"] = static_cast<double>(processes);
}
BENCHMARK(BM_BareKeepOpenLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console's report, and each benchmark's processor time per sample: the median of its
// repetitions when it was repeated.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      auto& times = run.run_type == Run::RT_Aggregate ? medians_ : singles_;
      times[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
  }
  // Nothing when one of the two did not run.
  std::optional<double> ratio() const {
    const double live = time_of("BM_LiveStatsSample"), bare = time_of("BM_BareKeepOpenLoop");
    if (live <= 0 || bare <= 0) return std::nullopt;
    return live / bare;
  }

 private:
  double time_of(const std::string& name) const {
    for (const auto* times : {&medians_, &singles_}) {
      if (const auto it = times->find(name); it != times->end()) return it->second;
    }
    return 0;
  }
  std::map<std::string, double> medians_, singles_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // As the program does at its start, so that the sampler keeps as many files as it would.
  pralix::platform::raise_file_limit();
  rlimit limit{};
  ::getrlimit(RLIMIT_NOFILE, &limit);
  std::printf("open-file limit %llu (hard %llu); stat files kept open %zu\n",
              static_cast<unsigned long long>(limit.rlim_cur),
              static_cast<unsigned long long>(limit.rlim_max), sampler_kept_files());
  const SleepingChildren children(kChildren);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto ratio = reporter.ratio();
  if (!ratio) {
    std::fprintf(stderr, "live_stats_bench: both benchmarks must run for the ratio\n");
    return 1;
  }
  std::printf("live_stats / bare keep-open loop, processor time: ratio %.2f\n", *ratio);
  return 0;
}
