/*
 * Reads a process's state from its files under /proc and polls conditions up to a time limit. Each
 * reading opens its file anew, so it holds for that moment only and nothing is kept between calls.
 */
#include "support/process_readings.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace pralix::testing {
namespace {

std::string proc_path(pid_t pid, std::string_view entry) {
  return "/proc/" + std::to_string(pid) + "/" + std::string(entry);
}

}  // namespace

bool is_running(pid_t pid) {
  std::ifstream stat(proc_path(pid, "stat"));
  std::string text;
  std::getline(stat, text);
  // The program's name stands in parentheses and may itself hold ')' or blanks, so the state
  // letter is sought after the last one: "7 (a) b) S 1" gives 'S'. Without the file the text is
  // empty and the answer is false.
  const auto paren = text.rfind(')');
  return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] != 'Z';
}

std::optional<std::uint64_t> status_bytes(pid_t pid, std::string_view field) {
  std::ifstream status(proc_path(pid, "status"));
  for (std::string line; std::getline(status, line);) {
    // The colon makes the whole name match, so "VmR" does not find "VmRSS". For "VmRSS:  2048 kB"
    // stoull skips the blanks, stops at the unit and the answer is 2048 * 1024 = 2097152.
    if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
      return std::stoull(line.substr(field.size() + 1)) * 1024;  // written in kB
    }
  }
  return std::nullopt;
}

bool reset_peak_memory(pid_t pid) {
  std::ofstream clear(proc_path(pid, "clear_refs"));
  clear << "5";
  return bool(clear.flush());
}

std::size_t open_descriptors(pid_t pid) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator(proc_path(pid, "fd"))) {
    ++count;
  }
  return count;
}

bool holds_within(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Asked once more, so that a condition met during the last sleep still counts; `done` must bear
  // another call after it has held.
  return done();
}

}  // namespace pralix::testing
