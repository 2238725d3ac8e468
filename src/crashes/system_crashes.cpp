/*
 * Walks the report folders and builds one crash summary from the files in them. For each entry the
 * file's type and age are checked first, then its name, and the first line is read last, so most
 * of the cost falls on reports that need it. One `Scan` goes through all the folders, because
 * panics are de-duplicated and applications tallied across them. `finish` then sorts the lists and
 * cuts them to size.
 */
#include "crashes/system_crashes.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "crashes/first_line.h"
#include "crashes/report_kind.h"
#include "util/folder.h"
#include "util/path.h"
#include "util/strings.h"
#include "util/utf8.h"

namespace pralix {
namespace {

using std::chrono::nanoseconds;

constexpr std::uint64_t kWindowDays = 90;
// Panics closer together than this are one crash written to several folders or files.
constexpr std::uint64_t kSamePanicMs = 300'000;
constexpr size_t kMaxRecent = 8;
constexpr size_t kMaxTopApps = 5;

// File times are compared and converted in seconds and nanoseconds apart: a time far in the
// future (which file systems allow) would not fit in one count of nanoseconds.
std::uint64_t modified_ms(const timespec& t) {
  constexpr std::uint64_t kLatest = std::numeric_limits<std::uint64_t>::max();
  if (t.tv_sec < 0) return 0;
  const auto secs = static_cast<std::uint64_t>(t.tv_sec);
  // Past this bound, seconds times 1000 plus up to 999 ms would overflow, so the time is held at
  // the largest value. Below it, 2 s and 500,000,000 ns give 2500.
  if (secs > (kLatest - 999) / 1000) return kLatest;
  return secs * 1000 + static_cast<std::uint64_t>(t.tv_nsec) / 1'000'000;
}

bool before(const timespec& t, nanoseconds instant) {
  // Floor rather than truncation keeps the remainder between 0 and 999,999,999 ns even before
  // 1970: -0.5 s becomes -1 s plus 500,000,000 ns, the form a `timespec` uses.
  const auto secs = std::chrono::floor<std::chrono::seconds>(instant);
  if (t.tv_sec != secs.count()) return t.tv_sec < secs.count();
  return t.tv_nsec < (instant - secs).count();
}

// Collects counts and events over any number of `read_folder` calls. `finish` moves the events
// out, so it is called once, at the end.
class Scan {
 public:
  explicit Scan(std::chrono::system_clock::time_point now)
      : cut_off_(std::chrono::duration_cast<nanoseconds>(now.time_since_epoch()) -
                 std::chrono::days(kWindowDays)) {}

  // False when the folder cannot be listed.
  bool read_folder(const std::string& folder) {
    const auto names = list_folder(folder);
    if (!names) return false;
    for (const std::string& name : *names) read_entry(join_path(folder, name), name);
    return true;
  }

  CrashSummary finish(bool ok) {
    CrashSummary s{.days = kWindowDays, .ok = ok, .system = panics_, .app = app_crashes_};
    std::stable_sort(events_.begin(), events_.end(),
                     [](const CrashEvent& a, const CrashEvent& b) { return a.at_ms > b.at_ms; });
    // Just the list is cut. `system` still counts every kept panic, so it can be larger than the
    // number of recent entries.
    if (events_.size() > kMaxRecent) events_.resize(kMaxRecent);
    s.recent = std::move(events_);
    for (auto& [name, count] : tally_) s.top_apps.push_back({name, count});
    sort_top_apps(s.top_apps);
    // Cut after sorting, since the tally's hash order would otherwise decide which applications
    // stay.
    if (s.top_apps.size() > kMaxTopApps) s.top_apps.resize(kMaxTopApps);
    return s;
  }

 private:
  void read_entry(const std::string& path, std::string_view raw_name) {
    struct stat status;
    // `lstat` does not follow links, so a link to a report is skipped and the report is not
    // counted a second time through it.
    if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    // Only the old end of the window is tested; a file dated after `now` is kept.
    if (before(status.st_mtim, cut_off_)) return;
    const std::string name = lower_case(to_valid_utf8(raw_name));
    switch (judge_report_name(name)) {
      case ReportName::Ignored:
        return;
      case ReportName::Panic:
        return add_panic(modified_ms(status.st_mtim));
      case ReportName::ReadFirstLine:
        break;
    }
    const auto line = read_first_line(path);
    // An unreadable report is left out and the scan goes on.
    if (!line) return;
    const ReportHeader header = judge_first_line(*line);
    if (header.panic) add_panic(modified_ms(status.st_mtim));
    if (header.app) add_app_crash(*header.app);
  }

  void add_panic(std::uint64_t at_ms) {
    const bool seen = std::any_of(kept_panics_.begin(), kept_panics_.end(), [at_ms](auto kept) {
      // The smaller time is taken from the larger because an unsigned difference would wrap. Times
      // exactly 300,000 ms apart are two crashes. Only kept panics are compared: after one at 0 s,
      // one at 200 s is dropped, yet one at 400 s is kept.
      return (kept > at_ms ? kept - at_ms : at_ms - kept) < kSamePanicMs;
    });
    if (seen) return;
    kept_panics_.push_back(at_ms);
    ++panics_;
    events_.push_back({.at_ms = at_ms});
  }

  void add_app_crash(const std::string& name) {
    ++app_crashes_;
    ++tally_[name];
  }

  nanoseconds cut_off_;
  std::uint32_t panics_ = 0;
  std::uint32_t app_crashes_ = 0;
  std::vector<std::uint64_t> kept_panics_;
  std::vector<CrashEvent> events_;
  std::unordered_map<std::string, std::uint32_t> tally_;
};

}  // namespace

ReportRoots mac_report_roots(const InspectEnv& env) {
  ReportRoots roots{.system = env.file(kDiagnosticReports).string()};
  if (!env.home || !is_valid_utf8(*env.home)) return roots;
  // The leading slash is dropped to make the path relative to the home folder.
  if (const auto user = env.in_home(kDiagnosticReports.substr(1))) {
    roots.user = env.file(*user).string();
  }
  return roots;
}

CrashSummary scan_diagnostic_reports(const ReportRoots& roots,
                                     std::chrono::system_clock::time_point now) {
  Scan scan(now);
  // The result of this folder alone becomes `ok`. The others are often absent, and their failure
  // just adds no reports.
  const bool ok = scan.read_folder(roots.system);
  scan.read_folder(join_path(roots.system, "Retired"));
  if (roots.user) {
    scan.read_folder(*roots.user);
    scan.read_folder(join_path(*roots.user, "Retired"));
  }
  return scan.finish(ok);
}

CrashSummary system_crashes(const InspectEnv& env) {
  return scan_diagnostic_reports(mac_report_roots(env), env.now());
}

}  // namespace pralix
