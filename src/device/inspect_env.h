#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sysinfo.h"

namespace pralix {

// Everything outside the program that the Mac inspections read, apart from the tools they run
// by bare name (those are looked up along PATH). Every reader takes one.
//
// The readers name programs and files by the Mac's own fixed paths ("/etc/hosts",
// "/usr/libexec/ApplicationFirewall/socketfilterfw", "/Applications", ...) and ask the
// environment what to use for them: the shipped program's environment (`mac_inspect_env`)
// answers each path as it stands and uses this machine's system-information reader and clock.
// Tests and the test host build their own, with stand-ins for programs and folders, a fixed
// reading of the system and a fixed clock. Nothing in the shipped program changes it.
struct InspectEnv {
  // Program as the reader names it → program that runs instead.
  std::map<std::string, std::string, std::less<>> tool_paths;
  // Folder as the reader names it → folder that stands in for it. A path inside a listed folder
  // is moved into the stand-in (the longest listed folder wins).
  std::map<std::string, std::string, std::less<>> file_roots;
  std::shared_ptr<platform::SystemFacts> system;
  std::function<std::chrono::system_clock::time_point()> now;
  // When the kernel booted, in Unix seconds; nothing when it cannot be read.
  std::function<std::optional<std::int64_t>()> boot_time_secs;

  // The program to run for `program` (a bare name or an absolute path).
  std::string tool(std::string_view program) const;
  // The path to read for `path`.
  std::filesystem::path file(std::string_view path) const;
  // `run_tool` of `tool(program)`.
  std::optional<std::string> run_tool(std::string_view program,
                                      const std::vector<std::string>& args) const;
};

// The shipped program's environment.
InspectEnv mac_inspect_env();

// Every fact that the system-information reader gives, fixed: what tests and the test host pin.
struct SystemSnapshot {
  std::vector<std::string> processor_brands;
  platform::MemoryReading memory;
  std::vector<platform::DiskReading> disks;
  std::vector<std::string> interface_names;
  platform::OsReading os;
};

// A reader that answers the snapshot at every call.
std::shared_ptr<platform::SystemFacts> fixed_system_facts(SystemSnapshot snapshot);

}  // namespace pralix
