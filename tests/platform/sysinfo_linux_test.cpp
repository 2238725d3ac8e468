#include <errno.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <vector>

#include "platform/sysinfo.h"

namespace pralix::platform {
namespace {

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

const ProcessReading* find_pid(const std::vector<ProcessReading>& table, int pid) {
  const auto it =
      std::find_if(table.begin(), table.end(), [&](const auto& p) { return p.pid == pid; });
  return it == table.end() ? nullptr : &*it;
}

TEST(LinuxSampler, ReadsThisProcessUsageSinceThePreviousRefresh) {
  auto sampler = make_sampler();
  const ProcessReading* first = find_pid(sampler->refresh_processes(), ::getpid());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->cpu_pct, 0.0f);  // nothing to compare with yet
  EXPECT_EQ(first->name, std::string(program_invocation_short_name).substr(0, 15));
  EXPECT_GT(first->rss_bytes, 1u << 20);

  // Keep one core busy for a while, then the next refresh reports about that share.
  const auto start = std::chrono::steady_clock::now();
  const double cpu_start = process_cpu_seconds();
  while (process_cpu_seconds() - cpu_start < 0.4) {
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double expected_pct = (process_cpu_seconds() - cpu_start) / wall * 100.0;

  const auto& table = sampler->refresh_processes();
  const ProcessReading* busy = find_pid(table, ::getpid());
  ASSERT_NE(busy, nullptr);
  EXPECT_NEAR(busy->cpu_pct, expected_pct, 15.0);
  EXPECT_NE(find_pid(table, 1), nullptr);
}

TEST(LinuxSampler, DropsEndedProcesses) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  auto sampler = make_sampler();
  EXPECT_NE(find_pid(sampler->refresh_processes(), child), nullptr);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(find_pid(sampler->refresh_processes(), child), nullptr);
}

std::size_t open_files() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

// However many processes there are, the sampler keeps at most a quarter of the files this
// process may open, and still reads every process each time.
TEST(LinuxSampler, KeepsAtMostAQuarterOfItsFileLimitOpen) {
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit low = before;
  low.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < 40; ++i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::pause();
      ::_exit(0);
    }
    children.push_back(child);
  }
  const std::size_t files_before = open_files();
  {
    auto sampler = make_sampler();
    for (int refresh = 0; refresh < 2; ++refresh) {
      const auto& table = sampler->refresh_processes();
      for (const pid_t child : children) EXPECT_NE(find_pid(table, child), nullptr) << refresh;
      EXPECT_LE(open_files(), files_before + 64 / 4) << refresh;
    }
  }
  EXPECT_EQ(open_files(), files_before);  // a sampler that is gone keeps nothing open
  for (const pid_t child : children) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
}

TEST(LinuxSampler, ReadsProcessorsMemoryAndInterfaces) {
  auto sampler = make_sampler();
  sampler->refresh_cpu();
  const CpuUsage cpu = sampler->refresh_cpu();
  EXPECT_EQ(cpu.per_core_pct.size(), static_cast<size_t>(::sysconf(_SC_NPROCESSORS_ONLN)));
  for (const float pct : cpu.per_core_pct) {
    EXPECT_GE(pct, 0.0f);
    EXPECT_LE(pct, 100.0f);
  }
  EXPECT_GE(cpu.overall_pct, 0.0f);
  EXPECT_LE(cpu.overall_pct, 100.0f);

  const MemoryReading memory = sampler->read_memory();
  EXPECT_GT(memory.total_bytes, 0u);
  EXPECT_GT(memory.used_bytes, 0u);
  EXPECT_LE(memory.used_bytes, memory.total_bytes);
  EXPECT_LE(memory.swap_free_bytes, memory.swap_total_bytes);

  const auto interfaces = sampler->read_interfaces();
  EXPECT_TRUE(std::any_of(interfaces.begin(), interfaces.end(),
                          [](const auto& i) { return i.name == "lo"; }));
}

// Reads this machine: only what holds on any Linux machine is checked.
TEST(LinuxSystemFacts, ReadsThisMachine) {
  auto facts = make_system_facts();
  EXPECT_EQ(facts->processor_brands().size(), static_cast<size_t>(::sysconf(_SC_NPROCESSORS_CONF)));
  EXPECT_GT(facts->memory().total_bytes, 0u);
  EXPECT_NE(facts->interface_names(), std::vector<std::string>{});

  const OsReading os = facts->os();
  utsname names{};
  ASSERT_EQ(::uname(&names), 0);
  EXPECT_EQ(os.kernel_name, names.sysname);

  const auto disks = facts->disks();
  for (size_t i = 0; i < disks.size(); ++i) {
    SCOPED_TRACE(disks[i].mount);
    EXPECT_TRUE(disks[i].name.starts_with("/"));
    EXPECT_LE(disks[i].available_bytes, disks[i].total_bytes);
    if (i > 0) {
      EXPECT_NE(disks[i].mount, "/");  // the root disk, when it is a device, comes first
    }
  }
}

TEST(LinuxSystemFacts, BootTimeIsInThePast) {
  const auto boot = boot_time_secs();
  ASSERT_TRUE(boot.has_value());
  EXPECT_GT(*boot, 0);
  EXPECT_LE(*boot, static_cast<std::int64_t>(::time(nullptr)));
}

}  // namespace
}  // namespace pralix::platform
