#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace pralix::testing {

// What /proc tells of a process that a test started or watches.

// Alive, and not a zombie waiting for a parent that may never reap it.
bool is_running(pid_t pid);

// A size line of /proc/PID/status ("VmRSS", "VmHWM", ...) in bytes; none when there is none.
std::optional<std::uint64_t> status_bytes(pid_t pid, std::string_view field);

// Sets the process's peak resident size (VmHWM) back to its resident size now.
bool reset_peak_memory(pid_t pid);

// How many descriptors the process has open.
std::size_t open_descriptors(pid_t pid);

// Looks every few milliseconds, for at most `limit`, until `done` holds; answers whether it does.
bool holds_within(const std::function<bool()>& done, std::chrono::milliseconds limit);

}  // namespace pralix::testing
