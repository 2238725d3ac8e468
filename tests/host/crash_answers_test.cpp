// The crash summary over HTTP through the test host, read from a home folder of reports. The
// machine's own report folder does not exist on this system, so `ok` is false unless the
// inspection settings put a folder in its place.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "crashes/system_crashes.h"
#include "support/dated_file.h"
#include "support/temp_dir.h"
#include "support/test_host_process.h"

namespace pralix {
namespace {

using namespace std::chrono;

// The summary's text for the kept panics (newest first), the application crashes and the top
// applications' JSON list.
std::string summary_text(bool ok, const std::vector<seconds>& panics, int apps,
                         const std::string& top_apps) {
  std::string recent;
  for (const seconds at : panics) {
    recent += std::string(recent.empty() ? "" : ",") + R"({"kind":"crash","at_ms":)" +
              std::to_string(at.count() * 1000) + R"(,"detail":null})";
  }
  return std::string(R"({"days":90,"ok":)") + (ok ? "true" : "false") +
         R"(,"since_ms":null,"system":)" + std::to_string(panics.size()) +
         R"(,"power":null,"hw":null,"app":)" + std::to_string(apps) + R"(,"recent":[)" + recent +
         R"(],"top_apps":)" + top_apps + "}";
}

TEST(HostCrashes, SummarisesTheHomeFoldersReports) {
  if (std::filesystem::exists(kDiagnosticReports)) GTEST_SKIP() << "this machine keeps reports";
  testing::TempDir home;
  const std::filesystem::path reports = home.path() / "Library/Logs/DiagnosticReports";
  // Whole seconds, so the expected times need no rounding.
  const seconds now = floor<seconds>(system_clock::now().time_since_epoch());
  const seconds panic_at = now - hours(1);
  const seconds retired_panic_at = now - days(3);
  const auto app = [](const char* name) {
    return std::string(R"({"bug_type":"309","app_name":")") + name + "\"}\n{\"frames\":[]}\n";
  };
  testing::write_dated_file(reports / "Kernel-2025-06-01.panic", "", panic_at);
  testing::write_dated_file(reports / "Retired/Kernel-2025-05-29.panic", "", retired_panic_at);
  // A copy of the first panic a few seconds later is the same crash; one 91 days old is past.
  testing::write_dated_file(reports / "Kernel-copy.panic", "", panic_at + seconds(5));
  testing::write_dated_file(reports / "Kernel-old.panic", "", now - days(91));
  testing::write_dated_file(reports / "Mail-1.ips", app("Mail"), now - days(2));
  testing::write_dated_file(reports / "Safari-1.ips", app("Safari"), now - days(4));
  testing::write_dated_file(reports / "Retired/Safari-2.ips", app("Safari"), now - days(5));
  testing::write_dated_file(reports / "notes.txt", "", now - days(1));

  testing::TestHostProcess host(home.path().string(), {});
  const auto answer = host.call("system_crashes");
  EXPECT_EQ(answer.status, 200) << answer.body;
  EXPECT_EQ(answer.body,
            summary_text(false, {panic_at, retired_panic_at}, 3,
                         R"([{"name":"Safari","count":2},{"name":"Mail","count":1}])"));
  EXPECT_EQ(host.stop(), 0);
}

// With inspection settings the summary comes from their folders, their home and their clock,
// whatever the host's own HOME holds and whatever the time is.
TEST(HostCrashes, ReadsTheSettingsHomeAndClock) {
  testing::TempDir dir;
  const seconds now(1'700'000'000);
  testing::write_dated_file(dir.path() / "Library/Logs/DiagnosticReports/Kernel-a.panic", "",
                            now - days(2));
  testing::write_dated_file(dir.path() / "ann/Library/Logs/DiagnosticReports/Kernel-b.panic", "",
                            now - days(80));
  testing::write_dated_file(dir.path() / "decoy/Library/Logs/DiagnosticReports/Kernel-c.panic", "",
                            floor<seconds>(system_clock::now().time_since_epoch()));
  const nlohmann::json settings = {
      {"file_roots",
       {{"/Library", (dir.path() / "Library").string()},
        {"/Users/ann", (dir.path() / "ann").string()}}},
      {"home", "/Users/ann"},
      {"now_ms", now.count() * 1000},
  };
  testing::write_file(dir.path() / "inspection.json", settings.dump());

  testing::TestHostProcess host((dir.path() / "decoy").string(),
                                {"--inspection", (dir.path() / "inspection.json").string()});
  const auto answer = host.call("system_crashes");
  EXPECT_EQ(answer.status, 200) << answer.body;
  EXPECT_EQ(answer.body, summary_text(true, {now - days(2), now - days(80)}, 0, "[]"));
  EXPECT_EQ(host.stop(), 0);
}

}  // namespace
}  // namespace pralix
