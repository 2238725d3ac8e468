#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/procfs.h"
#include "platform/sysinfo.h"

namespace pralix::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Reads small /proc files into one reused buffer, with one open and as few reads as it takes.
class FileReader {
 public:
  std::optional<std::string_view> read(int dir_fd, const char* path) {
    const int fd = ::openat(dir_fd, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    size_t size = 0;
    bool ok = true;
    for (;;) {
      if (size == buffer_.size()) buffer_.resize(buffer_.size() * 2);
      const ssize_t n = ::read(fd, buffer_.data() + size, buffer_.size() - size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      size += static_cast<size_t>(n);
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return std::string_view(buffer_.data(), size);
  }

 private:
  std::string buffer_ = std::string(4096, '\0');
};

// What a process's next usage figure is measured against. A pid is only the same process while
// its start time stays the same.
struct ProcessBaseline {
  int pid;
  std::uint64_t start_time;
  std::uint64_t cpu_ticks;
};

std::optional<int> pid_of(const char* name) {
  int pid = 0;
  const char* end = name + std::char_traits<char>::length(name);
  const auto [last, error] = std::from_chars(name, end, pid);
  if (error != std::errc() || last != end || last == name) return std::nullopt;
  return pid;
}

class LinuxSampler final : public Sampler {
 public:
  CpuUsage refresh_cpu() override {
    CpuUsage usage;
    const auto text = files_.read(AT_FDCWD, "/proc/stat");
    std::vector<procfs::CpuTicks> now =
        text ? procfs::parse_stat_cpus(*text) : std::vector<procfs::CpuTicks>{};
    for (size_t i = 0; i < now.size(); ++i) {
      const procfs::CpuTicks* before = previous_cpu(now[i].index, i);
      const float pct = before ? procfs::busy_pct(*before, now[i]) : 0.0f;
      if (now[i].index < 0) {
        usage.overall_pct = pct;
      } else {
        usage.per_core_pct.push_back(pct);
      }
    }
    cpus_ = std::move(now);
    return usage;
  }

  MemoryReading read_memory() override {
    const auto text = files_.read(AT_FDCWD, "/proc/meminfo");
    return text ? procfs::parse_meminfo(*text) : MemoryReading{};
  }

  const std::vector<ProcessReading>& refresh_processes() override {
    const auto now = Clock::now();
    const double elapsed = processes_read_ ? std::chrono::duration<double>(now - last_).count() : 0;
    processes_read_ = true;
    last_ = now;
    table_.clear();
    next_baselines_.clear();
    if (DIR* proc = ::opendir("/proc")) {
      while (const dirent* entry = ::readdir(proc))
        read_process(::dirfd(proc), entry->d_name, elapsed);
      ::closedir(proc);
    }
    std::sort(next_baselines_.begin(), next_baselines_.end(),
              [](const auto& a, const auto& b) { return a.pid < b.pid; });
    baselines_.swap(next_baselines_);
    return table_;
  }

  std::vector<InterfaceCounters> read_interfaces() override {
    const auto text = files_.read(AT_FDCWD, "/proc/net/dev");
    return text ? procfs::parse_net_dev(*text) : std::vector<InterfaceCounters>{};
  }

 private:
  // The previous reading of one processor, usually found at the same position.
  const procfs::CpuTicks* previous_cpu(int index, size_t position) const {
    if (position < cpus_.size() && cpus_[position].index == index) return &cpus_[position];
    for (const auto& cpu : cpus_) {
      if (cpu.index == index) return &cpu;
    }
    return nullptr;
  }

  void read_process(int proc_fd, const char* name, double elapsed) {
    const auto pid = pid_of(name);
    if (!pid) return;
    char path[32];
    char* end = std::to_chars(path, path + sizeof(path) - 6, *pid).ptr;
    std::char_traits<char>::copy(end, "/stat", 6);
    const auto text = files_.read(proc_fd, path);
    if (!text) return;  // the process ended meanwhile
    const auto stat = procfs::parse_process_stat(*text);
    if (!stat) return;
    next_baselines_.push_back({*pid, stat->start_time, stat->cpu_ticks});
    table_.push_back({*pid, std::string(stat->name), usage_pct(*pid, *stat, elapsed),
                      stat->rss_pages * page_size_});
  }

  float usage_pct(int pid, const procfs::ProcessStat& stat, double elapsed) const {
    if (elapsed <= 0) return 0;
    const auto it = std::lower_bound(baselines_.begin(), baselines_.end(), pid,
                                     [](const ProcessBaseline& b, int p) { return b.pid < p; });
    if (it == baselines_.end() || it->pid != pid || it->start_time != stat.start_time ||
        stat.cpu_ticks < it->cpu_ticks) {
      return 0;
    }
    const double seconds = static_cast<double>(stat.cpu_ticks - it->cpu_ticks) / ticks_per_second_;
    return static_cast<float>(seconds / elapsed * 100.0);
  }

  FileReader files_;
  std::vector<procfs::CpuTicks> cpus_;
  std::vector<ProcessReading> table_;
  std::vector<ProcessBaseline> baselines_;
  std::vector<ProcessBaseline> next_baselines_;
  bool processes_read_ = false;
  Clock::time_point last_;
  const double ticks_per_second_ = static_cast<double>(::sysconf(_SC_CLK_TCK));
  const std::uint64_t page_size_ = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
};

}  // namespace

std::unique_ptr<Sampler> make_sampler() {
  return std::make_unique<LinuxSampler>();
}

}  // namespace pralix::platform
