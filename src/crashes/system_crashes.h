#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "crashes/crash_summary.h"
#include "inspect/inspect_env.h"

namespace pralix {

// Where macOS keeps its diagnostic reports, for the whole machine and under each home folder.
inline constexpr std::string_view kDiagnosticReports = "/Library/Logs/DiagnosticReports";

// The report folders to scan; each is read together with its "Retired" subfolder.
struct ReportRoots {
  std::string system;               // decides the summary's `ok`
  std::optional<std::string> user;  // none without a home folder
};

// The Mac's folders, read through `env`. A home folder that the environment's guards refuse
// (none, a relative path, the root folder) or that is not UTF-8 gives no user folder, since it
// would name the machine's folder again and count its crashes twice.
ReportRoots mac_report_roots(const InspectEnv& env);

// Counts the panics and application crashes of the 90 days before `now`.
CrashSummary scan_diagnostic_reports(const ReportRoots& roots,
                                     std::chrono::system_clock::time_point now);

// The command: the Mac's folders with the environment's home folder, at its time.
CrashSummary system_crashes(const InspectEnv& env);

}  // namespace pralix
