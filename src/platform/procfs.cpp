#include "platform/procfs.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>

#include "util/strings.h"

namespace pralix::platform::procfs {
namespace {

// Most characters read are digits: one comparison tells those apart.
bool is_space(char c) {
  return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || c == '\t' || c == '\n');
}

// Walks the whitespace-separated words of a text.
class Words {
 public:
  explicit Words(std::string_view text) : rest_(text) {}

  std::string_view next() {
    size_t i = 0;
    while (i < rest_.size() && is_space(rest_[i])) ++i;
    size_t end = i;
    while (end < rest_.size() && !is_space(rest_[end])) ++end;
    std::string_view word = rest_.substr(i, end - i);
    rest_.remove_prefix(end);
    return word;
  }

  std::optional<std::uint64_t> next_u64() { return to_u64(next()); }

  void skip(int count) {
    for (int i = 0; i < count; ++i) next();
  }

  static std::optional<std::uint64_t> to_u64(std::string_view word) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || word.empty()) {
      return std::nullopt;
    }
    return value;
  }

 private:
  std::string_view rest_;
};

// The fields of a process's stat file after its name, each after one blank. The sampler parses
// one such file per process every sample, so the blanks are found eight bytes at a time.
class StatFields {
 public:
  explicit StatFields(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  // The decimal number that follows the `blanks`-th blank from here; nothing when the text ends
  // first or the field is not a number (the last field ends the line).
  std::optional<std::uint64_t> number_after(int blanks) {
    if (!skip_blanks(blanks)) return std::nullopt;
    const char* const start = at_;
    std::uint64_t value = 0;
    for (; at_ != end_ && *at_ >= '0' && *at_ <= '9'; ++at_) {
      if (__builtin_mul_overflow(value, 10u, &value) ||
          __builtin_add_overflow(value, static_cast<unsigned>(*at_ - '0'), &value)) {
        return std::nullopt;
      }
    }
    if (at_ == start || (at_ != end_ && *at_ != ' ' && *at_ != '\n')) return std::nullopt;
    return value;
  }

 private:
  // Moves past the `count`-th blank from here; false when there are fewer.
  bool skip_blanks(int count) {
    if constexpr (std::endian::native == std::endian::little) {
      constexpr std::uint64_t kBlanks = 0x2020202020202020, kLow7 = 0x7f7f7f7f7f7f7f7f;
      while (end_ - at_ >= 8) {
        std::uint64_t word;
        std::memcpy(&word, at_, sizeof word);
        // The top bit of each byte that is a blank, and of no other: exact, unlike the shorter
        // test for a zero byte, which also marks a byte just above one.
        const std::uint64_t x = word ^ kBlanks;
        std::uint64_t marks = ~(((x & kLow7) + kLow7) | x | kLow7);
        for (; marks != 0; marks &= marks - 1) {
          if (--count == 0) {
            at_ += std::countr_zero(marks) / 8 + 1;
            return true;
          }
        }
        at_ += 8;
      }
    }
    for (; at_ != end_; ++at_) {
      if (*at_ == ' ' && --count == 0) {
        ++at_;
        return true;
      }
    }
    return false;
  }

  const char* at_;
  const char* end_;
};

// The value of a "key<TAB>: value" line of /proc/cpuinfo when the line has that key.
std::optional<std::string_view> cpuinfo_value(std::string_view line, std::string_view key) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view name = line.substr(0, colon);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  if (name != key) return std::nullopt;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  return value;
}

// The kernel writes blanks, tabs, new lines and backslashes in mount fields as \ooo.
std::string unescape_mount_field(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    const auto is_octal = [&](size_t at) { return field[at] >= '0' && field[at] <= '7'; };
    if (field[i] == '\\' && i + 3 < field.size() && is_octal(i + 1) && is_octal(i + 2) &&
        is_octal(i + 3)) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                               (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

std::string_view base_name(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A name that a program may be shown by.
bool is_program_name(std::string_view name) {
  return !name.empty() && !name.starts_with("memfd:");
}

// Whether `text` begins with `prefix` followed by one or more decimal digits and then `suffix`.
bool is_numbered(std::string_view text, std::string_view prefix, std::string_view suffix) {
  if (!text.starts_with(prefix) || !text.ends_with(suffix)) return false;
  if (text.size() <= prefix.size() + suffix.size()) return false;
  const std::string_view number =
      text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
  return std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<std::string_view> exe_program_name(std::string_view exe_target) {
  // The kernel marks the target of a file removed since it was started.
  if (exe_target.ends_with(" (deleted)")) exe_target.remove_suffix(10);
  const std::string_view name = base_name(exe_target);
  if (!is_program_name(name)) return std::nullopt;
  return name;
}

std::string process_name(std::optional<std::string_view> exe_target, std::string_view cmdline,
                         std::string_view stat_name) {
  if (exe_target) {
    if (const auto name = exe_program_name(*exe_target)) return std::string(*name);
  }
  // The arguments are separated by NULs; a program that rewrote its command line may have put
  // them all in the first, separated by blanks.
  constexpr std::string_view kWordEnds(" \t\n\0", 4);
  const std::string_view first = cmdline.substr(0, cmdline.find_first_of(kWordEnds));
  if (const std::string_view name = base_name(first); is_program_name(name)) {
    return std::string(name);
  }
  return std::string(stat_name);
}

std::vector<CpuTicks> parse_stat_cpus(std::string_view text) {
  std::vector<CpuTicks> cpus;
  // The processor lines come first; the long interrupt lines after them are not read.
  for_each_line(text, [&](std::string_view line) {
    if (!line.starts_with("cpu")) return cpus.empty();
    Words words(line);
    const std::string_view label = words.next().substr(3);
    CpuTicks ticks;
    if (!label.empty()) {
      const auto index = Words::to_u64(label);
      if (!index) return true;
      ticks.index = static_cast<int>(*index);
    }
    // user nice system idle iowait irq softirq steal; the guest figures are inside user already.
    std::uint64_t fields[8] = {};
    int read = 0;
    for (auto& field : fields) {
      const auto value = words.next_u64();
      if (!value) break;
      field = *value;
      ++read;
    }
    if (read < 4) return true;
    const std::uint64_t idle = fields[3] + fields[4];
    ticks.busy = fields[0] + fields[1] + fields[2] + fields[5] + fields[6] + fields[7];
    ticks.total = ticks.busy + idle;
    cpus.push_back(ticks);
    return true;
  });
  return cpus;
}

float busy_pct(const CpuTicks& before, const CpuTicks& now) {
  if (now.total <= before.total || now.busy < before.busy) return 0;
  const double busy = static_cast<double>(now.busy - before.busy);
  const double total = static_cast<double>(now.total - before.total);
  return static_cast<float>(std::min(busy / total, 1.0) * 100.0);
}

MemoryReading parse_meminfo(std::string_view text) {
  std::optional<std::uint64_t> total, available, free, buffers, cached, swap_total, swap_free;
  const std::pair<std::string_view, std::optional<std::uint64_t>*> keys[] = {
      {"MemTotal:", &total},     {"MemAvailable:", &available}, {"MemFree:", &free},
      {"Buffers:", &buffers},    {"Cached:", &cached},          {"SwapTotal:", &swap_total},
      {"SwapFree:", &swap_free},
  };
  for_each_line(text, [&](std::string_view line) {
    Words words(line);
    const std::string_view key = words.next();
    for (const auto& [name, slot] : keys) {
      if (key != name) continue;
      if (const auto kib = words.next_u64()) *slot = *kib * 1024;
    }
    return true;
  });
  // Kernels older than 3.14 give no estimate of available memory.
  if (!available) available = free.value_or(0) + buffers.value_or(0) + cached.value_or(0);
  MemoryReading memory;
  memory.total_bytes = total.value_or(0);
  memory.used_bytes = memory.total_bytes - std::min(*available, memory.total_bytes);
  memory.swap_total_bytes = swap_total.value_or(0);
  memory.swap_free_bytes = std::min(swap_free.value_or(0), memory.swap_total_bytes);
  return memory;
}

std::optional<ProcessStat> parse_process_stat(std::string_view text) {
  // The name sits in parentheses and may itself hold spaces and parentheses. The last ')' is
  // looked for with memrchr: a loop over the fields after it costs the sampler more than all
  // the rest of the parse.
  const size_t open = text.find('(');
  const void* last = text.empty() ? nullptr : ::memrchr(text.data(), ')', text.size());
  if (open == std::string_view::npos || last == nullptr) return std::nullopt;
  const size_t close = static_cast<size_t>(static_cast<const char*>(last) - text.data());
  if (close < open) return std::nullopt;
  ProcessStat stat;
  stat.name = text.substr(open + 1, close - open - 1);
  // Fields after the name, counted from 3 as the kernel documents them: utime 14, stime 15,
  // starttime 22, rss 24. The kernel puts one blank before each.
  StatFields fields(text.substr(close + 1));
  const auto utime = fields.number_after(12);
  const auto stime = fields.number_after(1);
  const auto start_time = fields.number_after(7);
  const auto rss = fields.number_after(2);
  if (!utime || !stime || !start_time || !rss) return std::nullopt;
  stat.cpu_ticks = *utime + *stime;
  stat.start_time = *start_time;
  stat.rss_pages = *rss;
  return stat;
}

std::vector<InterfaceCounters> parse_net_dev(std::string_view text) {
  std::vector<InterfaceCounters> interfaces;
  for_each_line(text, [&](std::string_view line) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return true;  // the two heading lines
    InterfaceCounters counters;
    counters.name = Words(line.substr(0, colon)).next();
    // Received: bytes packets errs drop fifo frame compressed multicast; then sent: bytes ...
    Words words(line.substr(colon + 1));
    const auto rx = words.next_u64();
    words.skip(7);
    const auto tx = words.next_u64();
    if (counters.name.empty() || !rx || !tx) return true;
    counters.rx_bytes = *rx;
    counters.tx_bytes = *tx;
    interfaces.push_back(std::move(counters));
    return true;
  });
  return interfaces;
}

std::vector<std::string> parse_cpu_brands(std::string_view text) {
  std::vector<std::string> brands;
  for_each_line(text, [&](std::string_view line) {
    if (cpuinfo_value(line, "processor")) {
      brands.emplace_back();
    } else if (const auto brand = cpuinfo_value(line, "model name"); brand && !brands.empty()) {
      brands.back() = std::string(*brand);
    }
    return true;
  });
  return brands;
}

std::optional<std::uint64_t> parse_cpu_cores(std::string_view text) {
  struct Processor {
    std::optional<std::string_view> package, core;
  };
  std::vector<Processor> processors;
  for_each_line(text, [&](std::string_view line) {
    if (cpuinfo_value(line, "processor")) {
      processors.emplace_back();
      return true;
    }
    if (processors.empty()) return true;
    if (const auto package = cpuinfo_value(line, "physical id"))
      processors.back().package = package;
    if (const auto core = cpuinfo_value(line, "core id")) processors.back().core = core;
    return true;
  });
  std::set<std::pair<std::string_view, std::string_view>> cores;
  for (const Processor& p : processors) {
    if (!p.core) return std::nullopt;
    cores.emplace(p.package.value_or(""), *p.core);
  }
  if (cores.empty()) return std::nullopt;
  return cores.size();
}

std::optional<std::int64_t> parse_boot_time(std::string_view text) {
  std::optional<std::int64_t> boot_time;
  for_each_line(text, [&](std::string_view line) {
    Words words(line);
    if (words.next() != "btime") return true;
    if (const auto secs = words.next_u64()) boot_time = static_cast<std::int64_t>(*secs);
    return false;
  });
  return boot_time;
}

std::vector<MountEntry> parse_device_mounts(std::string_view text) {
  std::vector<MountEntry> mounts;
  for_each_line(text, [&](std::string_view line) {
    Words words(line);
    const std::string_view source = words.next();
    const std::string_view mount = words.next();
    const std::string_view file_system = words.next();
    if (!source.starts_with('/') || mount.empty() || file_system.empty()) return true;
    mounts.push_back(
        {unescape_mount_field(source), unescape_mount_field(mount), std::string(file_system)});
    return true;
  });
  std::stable_partition(mounts.begin(), mounts.end(),
                        [](const MountEntry& m) { return m.mount == "/"; });
  return mounts;
}

DiskKind disk_kind_of(std::string_view rotational, std::string_view driver,
                      std::string_view device_path) {
  const std::string_view flag = trim(rotational);
  if (flag == "0") return DiskKind::Ssd;
  const bool behind_usb = device_path.find("/usb") != std::string_view::npos;
  if (flag == "1" && driver == "sd" && !behind_usb) return DiskKind::Hdd;
  return DiskKind::Unknown;
}

bool is_sound_card_entry(std::string_view name) {
  return is_numbered(name, "card", "");
}

PcmDirections pcm_directions(const std::vector<std::string>& card_entries) {
  PcmDirections directions;
  for (const std::string& entry : card_entries) {
    directions.capture = directions.capture || is_numbered(entry, "pcm", "c");
    directions.playback = directions.playback || is_numbered(entry, "pcm", "p");
  }
  return directions;
}

}  // namespace pralix::platform::procfs
