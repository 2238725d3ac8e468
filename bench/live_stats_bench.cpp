// One live_stats sample, as the main thread takes it every 2 s, on a machine with many processes.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "lib/app_commands.h"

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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const SleepingChildren children(kChildren);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
