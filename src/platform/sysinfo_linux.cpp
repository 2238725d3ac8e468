#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_limit.h"
#include "platform/os_release.h"
#include "platform/procfs.h"
#include "platform/sysinfo.h"
#include "util/fd_io.h"
#include "util/unique_fd.h"

namespace pralix::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Reads small /proc files into one reused buffer.
class FileReader {
 public:
  // The whole file, with one open and as few reads as it takes.
  std::optional<std::string_view> read(int dir_fd, const char* path) {
    const UniqueFd fd(::openat(dir_fd, path, O_RDONLY | O_CLOEXEC));
    if (!fd || !read_all(fd.get(), buffer_)) return std::nullopt;
    return std::string_view(buffer_);
  }

  // A record that the system writes in one piece for each read from its start, as a process's
  // stat file: one read gives all of it whenever the buffer has room to spare, so a read that
  // fills the buffer is made again with a larger one.
  std::optional<std::string_view> read_record(int fd) {
    keep_room();
    for (;;) {
      const ssize_t n = ::pread(fd, buffer_.data(), buffer_.size(), 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return std::nullopt;  // the process is gone
      if (static_cast<std::size_t>(n) < buffer_.size()) {
        return std::string_view(buffer_.data(), static_cast<std::size_t>(n));
      }
      buffer_.resize(buffer_.size() * 2);
    }
  }

  // The whole of a file kept open, read again from its start: a listing of the system (such as
  // the interfaces) may come in several reads, each taken at the end of the one before.
  std::optional<std::string_view> reread(int fd) {
    keep_room();
    std::size_t got = 0;
    for (;;) {
      if (got == buffer_.size()) buffer_.resize(buffer_.size() * 2);
      const ssize_t n =
          ::pread(fd, buffer_.data() + got, buffer_.size() - got, static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return std::nullopt;
      if (n == 0) return std::string_view(buffer_.data(), got);
      got += static_cast<std::size_t>(n);
    }
  }

 private:
  // The buffer keeps its size between reads, so that no read fills it anew with zeros.
  void keep_room() {
    constexpr std::size_t kFirstRoom = 4096;
    if (buffer_.size() < std::max(buffer_.capacity(), kFirstRoom)) {
      buffer_.resize(std::max(buffer_.capacity(), kFirstRoom));
    }
  }

  std::string buffer_;
};

// What a process's next usage figure is measured against. A pid is only the same process while
// its start time stays the same. Its stat file stays open between refreshes, which spares the
// sampler an open and a close for each process every time; the file then belongs to that process
// alone, and reading it fails once the process is gone, even when its pid is taken again. Its
// name is read when the process is first seen, and again only when its stat name changes (it
// started another program).
struct ProcessBaseline {
  int pid;
  std::uint64_t start_time;
  std::uint64_t cpu_ticks;
  UniqueFd stat;
  std::string stat_name;
  std::string name;
};

// How many stat files the sampler keeps open: a quarter of what the process may open, so that
// a machine with many processes leaves the rest of the program its files.
std::size_t kept_files_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 256;
  return static_cast<std::size_t>(usable_file_limit(limit, kernel_file_ceiling()) / 4);
}

// "<pid>/<file>", a path below /proc.
std::string_view process_file(char (&path)[48], int pid, std::string_view file) {
  char* end = std::to_chars(path, path + 16, pid).ptr;
  *end++ = '/';
  end = std::copy(file.begin(), file.end(), end);
  *end = '\0';
  return std::string_view(path, end);
}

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
    const auto text = reread(stat_, "/proc/stat");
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
    const auto text = reread(meminfo_, "/proc/meminfo");
    return text ? procfs::parse_meminfo(*text) : MemoryReading{};
  }

  const std::vector<ProcessReading>& refresh_processes() override {
    const auto now = Clock::now();
    const double elapsed = processes_read_ ? std::chrono::duration<double>(now - last_).count() : 0;
    processes_read_ = true;
    last_ = now;
    readings_ = 0;
    next_lookup_ = 0;
    if (DIR* proc = ::opendir("/proc")) {
      while (const dirent* entry = ::readdir(proc)) {
        read_process(::dirfd(proc), entry->d_name, elapsed);
      }
      ::closedir(proc);
    }
    const auto by_pid = [](const auto& a, const auto& b) { return a.pid < b.pid; };
    // The folder lists the processes in the order of their ids, so they rarely need sorting.
    if (!std::is_sorted(next_baselines_.begin(), next_baselines_.end(), by_pid)) {
      std::sort(next_baselines_.begin(), next_baselines_.end(), by_pid);
    }
    baselines_.swap(next_baselines_);
    next_baselines_.clear();  // closes the files of the processes that ended
    table_.resize(readings_);
    return table_;
  }

  std::vector<InterfaceCounters> read_interfaces() override {
    const auto text = reread(net_dev_, "/proc/net/dev");
    return text ? procfs::parse_net_dev(*text) : std::vector<InterfaceCounters>{};
  }

 private:
  // A file of the system's figures, kept open from its first reading on, which spares an open
  // and a close every refresh; opened again after a reading that failed.
  std::optional<std::string_view> reread(UniqueFd& file, const char* path) {
    if (!file) file.reset(::open(path, O_RDONLY | O_CLOEXEC));
    const auto text = file ? files_.reread(file.get()) : std::nullopt;
    if (!text) file.reset();
    return text;
  }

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
    ProcessBaseline* before = baseline_of(*pid);
    UniqueFd stat_file = before ? std::move(before->stat) : UniqueFd();
    std::optional<std::string_view> text;
    if (stat_file) text = files_.read_record(stat_file.get());
    if (!text) {
      // First seen, never kept open, or a new process under an old pid.
      char path[48];
      stat_file.reset(
          ::openat(proc_fd, process_file(path, *pid, "stat").data(), O_RDONLY | O_CLOEXEC));
      if (!stat_file) return;  // the process ended meanwhile
      text = files_.read_record(stat_file.get());
      if (!text) return;
    }
    const auto stat = procfs::parse_process_stat(*text);
    if (!stat) return;
    if (next_baselines_.size() >= kept_files_limit_) stat_file.reset();
    const bool known =
        before && before->start_time == stat->start_time && before->stat_name == stat->name;
    std::string stat_name = known ? std::move(before->stat_name) : std::string(stat->name);
    std::string process_name =
        known ? std::move(before->name) : read_name(proc_fd, *pid, stat_name);
    add_reading(*pid, process_name, usage_pct(before, *stat, elapsed),
                stat->rss_pages * page_size_);
    next_baselines_.push_back({*pid, stat->start_time, stat->cpu_ticks, std::move(stat_file),
                               std::move(stat_name), std::move(process_name)});
  }

  std::string read_name(int proc_fd, int pid, std::string_view stat_name) {
    char path[48];
    char target[PATH_MAX];
    const ssize_t length =
        ::readlinkat(proc_fd, process_file(path, pid, "exe").data(), target, sizeof target);
    // A target that fills the buffer may have been cut.
    const std::optional<std::string_view> exe =
        length > 0 && static_cast<std::size_t>(length) < sizeof target
            ? std::optional(std::string_view(target, static_cast<std::size_t>(length)))
            : std::nullopt;
    // The command line is read only when the executable does not name the program. Where there
    // is no executable at all (a kernel thread, a process that is ending), there is no command
    // line either.
    if (exe) {
      if (const auto name = procfs::exe_program_name(*exe)) return std::string(*name);
    } else if (length < 0 && errno == ENOENT) {
      return std::string(stat_name);
    }
    // Only the first word counts, and a program's path fits in PATH_MAX with its end.
    char start[PATH_MAX];
    const UniqueFd cmdline_file(
        ::openat(proc_fd, process_file(path, pid, "cmdline").data(), O_RDONLY | O_CLOEXEC));
    const ssize_t got = cmdline_file ? ::pread(cmdline_file.get(), start, sizeof start, 0) : -1;
    const std::string_view cmdline(start, got > 0 ? static_cast<std::size_t>(got) : 0);
    return procfs::process_name(exe, cmdline, stat_name);
  }

  // The table keeps its entries from one refresh to the next, so that a name longer than a
  // string holds in place takes no new memory each time.
  void add_reading(int pid, std::string_view name, float cpu_pct, std::uint64_t rss_bytes) {
    if (readings_ == table_.size()) table_.emplace_back();
    ProcessReading& reading = table_[readings_++];
    reading.pid = pid;
    if (reading.name != name) reading.name.assign(name);  // mostly the same process as before
    reading.cpu_pct = cpu_pct;
    reading.rss_bytes = rss_bytes;
  }

  // The baseline of a pid, looked for from where the previous one was found: the folder lists
  // the processes in the order of their ids, as the baselines are kept.
  ProcessBaseline* baseline_of(int pid) {
    const auto by_pid = [](const ProcessBaseline& b, int p) { return b.pid < p; };
    const auto from = next_lookup_ < baselines_.size() && baselines_[next_lookup_].pid <= pid
                          ? baselines_.begin() + static_cast<std::ptrdiff_t>(next_lookup_)
                          : baselines_.begin();
    // A few steps find it when a few processes ended; farther on, a binary search.
    auto it = from;
    while (it != baselines_.end() && it - from < 8 && it->pid < pid) ++it;
    if (it != baselines_.end() && it->pid < pid) {
      it = std::lower_bound(it, baselines_.end(), pid, by_pid);
    }
    next_lookup_ = static_cast<std::size_t>(it - baselines_.begin());
    return it != baselines_.end() && it->pid == pid ? &*it : nullptr;
  }

  float usage_pct(const ProcessBaseline* before, const procfs::ProcessStat& stat,
                  double elapsed) const {
    if (elapsed <= 0 || !before || before->start_time != stat.start_time ||
        stat.cpu_ticks < before->cpu_ticks) {
      return 0;
    }
    const double seconds =
        static_cast<double>(stat.cpu_ticks - before->cpu_ticks) / ticks_per_second_;
    return static_cast<float>(seconds / elapsed * 100.0);
  }

  FileReader files_;
  UniqueFd stat_, meminfo_, net_dev_;
  std::vector<procfs::CpuTicks> cpus_;
  std::vector<ProcessReading> table_;
  std::size_t readings_ = 0;  // the entries of the table filled by this refresh
  std::vector<ProcessBaseline> baselines_;
  std::vector<ProcessBaseline> next_baselines_;
  std::size_t next_lookup_ = 0;  // where baseline_of starts looking
  bool processes_read_ = false;
  Clock::time_point last_;
  const std::size_t kept_files_limit_ = kept_files_limit();
  const double ticks_per_second_ = static_cast<double>(::sysconf(_SC_CLK_TCK));
  const std::uint64_t page_size_ = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
};

std::optional<std::string> read_file(const char* path) {
  FileReader reader;
  const auto text = reader.read(AT_FDCWD, path);
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

// The sysfs folder of the whole disk that holds a device node, such as /sys/block/sda for
// /dev/sda2, as its real path; nothing when the path is not a block device.
std::optional<std::string> whole_disk_folder(const std::string& device) {
  struct stat st {};
  if (::stat(device.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) return std::nullopt;
  const std::string link = "/sys/dev/block/" + std::to_string(major(st.st_rdev)) + ":" +
                           std::to_string(minor(st.st_rdev));
  char resolved[PATH_MAX];
  if (::realpath(link.c_str(), resolved) == nullptr) return std::nullopt;
  std::string folder = resolved;
  // A partition's folder sits inside its disk's folder and holds a "partition" file.
  if (::access((folder + "/partition").c_str(), F_OK) == 0) {
    folder.erase(folder.rfind('/'));
  }
  return folder;
}

// The name of the driver that runs a disk: the last part of its device's "driver" link.
std::string driver_name(const std::string& folder) {
  char target[PATH_MAX];
  const ssize_t length = ::readlink((folder + "/device/driver").c_str(), target, sizeof target - 1);
  if (length <= 0) return "";
  const std::string_view link(target, static_cast<std::size_t>(length));
  return std::string(link.substr(link.rfind('/') + 1));
}

void read_disk_kind(const std::string& device, DiskReading& disk) {
  const auto folder = whole_disk_folder(device);
  if (!folder) return;
  disk.kind = procfs::disk_kind_of(read_file((*folder + "/queue/rotational").c_str()).value_or(""),
                                   driver_name(*folder), *folder);
  const auto removable = read_file((*folder + "/removable").c_str());
  disk.removable = removable && removable->starts_with('1');
}

class LinuxSystemFacts final : public SystemFacts {
 public:
  std::vector<std::string> processor_brands() override {
    const auto text = read_file("/proc/cpuinfo");
    return text ? procfs::parse_cpu_brands(*text) : std::vector<std::string>{};
  }

  std::optional<std::uint64_t> physical_cores() override {
    const auto text = read_file("/proc/cpuinfo");
    return text ? procfs::parse_cpu_cores(*text) : std::nullopt;
  }

  MemoryReading memory() override {
    const auto text = read_file("/proc/meminfo");
    return text ? procfs::parse_meminfo(*text) : MemoryReading{};
  }

  std::vector<DiskReading> disks() override {
    std::vector<DiskReading> disks;
    const auto text = read_file("/proc/self/mounts");
    if (!text) return disks;
    for (auto& mount : procfs::parse_device_mounts(*text)) {
      struct statvfs fs {};
      if (::statvfs(mount.mount.c_str(), &fs) != 0) continue;
      DiskReading disk{.name = mount.source,
                       .mount = std::move(mount.mount),
                       .file_system = std::move(mount.file_system),
                       .total_bytes = static_cast<std::uint64_t>(fs.f_blocks) * fs.f_frsize,
                       .available_bytes = static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize,
                       .free_bytes = static_cast<std::uint64_t>(fs.f_bfree) * fs.f_frsize};
      read_disk_kind(mount.source, disk);
      disks.push_back(std::move(disk));
    }
    return disks;
  }

  std::vector<std::string> interface_names() override {
    std::vector<std::string> names;
    if (const auto text = read_file("/proc/net/dev")) {
      for (auto& counters : procfs::parse_net_dev(*text)) names.push_back(std::move(counters.name));
    }
    return names;
  }

  OsReading os() override {
    auto text = read_file("/etc/os-release");
    if (!text) text = read_file("/usr/lib/os-release");
    OsReading os = text ? parse_os_release(*text) : OsReading{};
    struct utsname names {};
    if (::uname(&names) == 0) os.kernel_name = names.sysname;
    return os;
  }
};

}  // namespace

std::unique_ptr<Sampler> make_sampler() {
  return std::make_unique<LinuxSampler>();
}

std::unique_ptr<SystemFacts> make_system_facts() {
  return std::make_unique<LinuxSystemFacts>();
}

std::optional<std::int64_t> boot_time_secs() {
  const auto text = read_file("/proc/stat");
  return text ? procfs::parse_boot_time(*text) : std::nullopt;
}

}  // namespace pralix::platform
