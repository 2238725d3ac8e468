#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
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
#include "support/temp_dir.h"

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
  EXPECT_EQ(first->name, program_invocation_short_name);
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

// A child that runs a program once the test says, from a path or from an open file: `go` lets
// it go on, and answers once the program runs (its end of a close-on-exec pipe is closed then).
class ProgramChild {
 public:
  ProgramChild(std::string path, std::vector<std::string> args, int program_fd = -1) {
    if (::pipe2(gate_, O_CLOEXEC) != 0 || ::pipe2(ran_, O_CLOEXEC) != 0) return;
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      char byte;
      if (::read(gate_[0], &byte, 1) == 1) {
        if (program_fd >= 0) {
          ::fexecve(program_fd, argv.data(), environ);
        } else {
          ::execv(path.c_str(), argv.data());
        }
      }
      ::_exit(127);
    }
    ::close(gate_[0]);
    ::close(ran_[1]);
  }
  ~ProgramChild() {
    ::close(gate_[1]);
    ::close(ran_[0]);
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  ProgramChild(const ProgramChild&) = delete;
  ProgramChild& operator=(const ProgramChild&) = delete;

  pid_t pid() const { return pid_; }
  bool go() {
    char byte = 1;
    if (::write(gate_[1], &byte, 1) != 1) return false;
    return ::read(ran_[0], &byte, 1) == 0;
  }

 private:
  pid_t pid_ = -1;
  int gate_[2] = {-1, -1};
  int ran_[2] = {-1, -1};
};

std::string name_of(Sampler& sampler, pid_t pid) {
  const ProcessReading* process = find_pid(sampler.refresh_processes(), pid);
  return process ? process->name : "(not listed)";
}

// The kernel's own name of a process is cut at 15 bytes; its program's is not. The name is read
// once per process, so a program renamed on disk keeps the name it was started under, until the
// process runs another program.
TEST(LinuxSampler, NamesAProcessByItsProgramOnceUntilItRunsAnother) {
  const testing::TempDir dir;
  const std::string program = dir / "program-with-a-long-name";
  std::filesystem::copy_file("/bin/sleep", program);
  ProgramChild child(program, {"sleep", "600"});
  ASSERT_GT(child.pid(), 0);
  auto sampler = make_sampler();
  EXPECT_EQ(name_of(*sampler, child.pid()), program_invocation_short_name);
  ASSERT_TRUE(child.go());
  EXPECT_EQ(name_of(*sampler, child.pid()), "program-with-a-long-name");
  std::filesystem::rename(program, dir / "renamed");
  EXPECT_EQ(name_of(*sampler, child.pid()), "program-with-a-long-name");
  // Another sampler reads it afresh.
  EXPECT_EQ(name_of(*make_sampler(), child.pid()), "renamed");
}

// A program run from a memory file is named by its command line, not by the memory file.
TEST(LinuxSampler, AProgramRunFromMemoryIsNamedByItsCommandLine) {
  const int memory = ::memfd_create("sealed-91", MFD_CLOEXEC);
  ASSERT_GE(memory, 0);
  const std::string bytes = testing::read_file("/bin/sleep");
  ASSERT_EQ(::write(memory, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ProgramChild child("", {"/opt/tools/sleeper-in-memory", "600"}, memory);
  ASSERT_GT(child.pid(), 0);
  ASSERT_TRUE(child.go());
  ::close(memory);
  char target[256] = {};
  ASSERT_GT(::readlink(("/proc/" + std::to_string(child.pid()) + "/exe").c_str(), target,
                       sizeof target - 1),
            0);
  EXPECT_STREQ(target, "/memfd:sealed-91 (deleted)");
  EXPECT_EQ(name_of(*make_sampler(), child.pid()), "sleeper-in-memory");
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

  // The system's files stay open between readings: each reading is whole again.
  for (int reading = 1; reading <= 3; ++reading) {
    SCOPED_TRACE(reading);
    const MemoryReading memory = sampler->read_memory();
    EXPECT_GT(memory.total_bytes, 0u);
    EXPECT_GT(memory.used_bytes, 0u);
    EXPECT_LE(memory.used_bytes, memory.total_bytes);
    EXPECT_LE(memory.swap_free_bytes, memory.swap_total_bytes);

    const auto interfaces = sampler->read_interfaces();
    EXPECT_TRUE(std::any_of(interfaces.begin(), interfaces.end(),
                            [](const auto& i) { return i.name == "lo"; }));
  }
}

// Reads this machine: only what holds on any Linux machine is checked.
TEST(LinuxSystemFacts, ReadsThisMachine) {
  auto facts = make_system_facts();
  EXPECT_EQ(facts->processor_brands().size(), static_cast<size_t>(::sysconf(_SC_NPROCESSORS_CONF)));
  if (const auto cores = facts->physical_cores()) {
    EXPECT_GE(*cores, 1u);
    EXPECT_LE(*cores, facts->processor_brands().size());
  }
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
    // A Linux file system always says all its free space, which holds what the user may write.
    ASSERT_TRUE(disks[i].free_bytes.has_value());
    EXPECT_GE(*disks[i].free_bytes, disks[i].available_bytes);
    EXPECT_LE(*disks[i].free_bytes, disks[i].total_bytes);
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
