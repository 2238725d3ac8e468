/*
 * Writes the crash records as JSON objects and puts the list of crashing applications into its
 * final order.
 */
#include "crashes/crash_summary.h"

#include <algorithm>

namespace pralix {

void write(JsonWriter& w, const CrashEvent& e) {
  w.begin_object();
  w.field("kind", e.kind).field("at_ms", e.at_ms).field("detail", e.detail);
  w.end_object();
}

void write(JsonWriter& w, const CrashingApp& a) {
  w.begin_object();
  w.field("name", a.name).field("count", a.count);
  w.end_object();
}

void write(JsonWriter& w, const CrashSummary& s) {
  w.begin_object();
  w.field("days", s.days)
      .field("ok", s.ok)
      .field("since_ms", s.since_ms)
      .field("system", s.system)
      .field("power", s.power)
      .field("hw", s.hw)
      .field("app", s.app)
      .field("recent", s.recent)
      .field("top_apps", s.top_apps);
  w.end_object();
}

void sort_top_apps(std::vector<CrashingApp>& apps) {
  // An application with 3 crashes comes before one with 2, and two with 3 each go by the byte
  // order of their names. As long as names are unique no two entries tie, so the unstable sort
  // still gives one fixed order.
  std::sort(apps.begin(), apps.end(), [](const CrashingApp& a, const CrashingApp& b) {
    return a.count != b.count ? a.count > b.count : a.name < b.name;
  });
}

}  // namespace pralix
