#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/json_writer.h"

namespace pralix {

// One kept kernel panic.
struct CrashEvent {
  std::string kind = "crash";
  std::uint64_t at_ms = 0;  // the report file's modification time
  std::optional<std::string> detail;
};

struct CrashingApp {
  std::string name;
  std::uint32_t count = 0;
};

// The Mac's crashes of the last `days` days. `since_ms`, `power` and `hw` stay null on a Mac;
// the empty record (days 0) is what a scan that broke answers.
struct CrashSummary {
  std::uint64_t days = 0;
  bool ok = false;  // whether the machine's own report folder could be listed
  std::optional<std::uint64_t> since_ms;
  std::uint32_t system = 0;  // kernel panics after de-duplication
  std::optional<std::uint32_t> power;
  std::optional<std::uint32_t> hw;
  std::uint32_t app = 0;  // application crash reports
  std::vector<CrashEvent> recent;
  std::vector<CrashingApp> top_apps;
};

void write(JsonWriter& w, const CrashEvent& e);
void write(JsonWriter& w, const CrashingApp& a);
void write(JsonWriter& w, const CrashSummary& s);

// Most crashes first; equal counts by name, so the same reports always give the same list.
void sort_top_apps(std::vector<CrashingApp>& apps);

}  // namespace pralix
