/*
 * Pins the two steps that sort a report without its body. judge_report_name looks at the name
 * alone and either settles the matter or asks for the first line; judge_first_line then reads that
 * line as JSON to tell a panic from an application crash. Both take plain strings, so no files are
 * needed.
 */
#include "crashes/report_kind.h"

#include <gtest/gtest.h>

namespace pralix {
namespace {

TEST(ReportName, NameAloneMarksPanicsAndPicksReportsToRead) {
  struct Case {
    std::string name;
    ReportName want;
  };
  // A mark in the name goes before the .ips ending: kernel_2025-06-01.ips is a panic and the
  // excuserfault_ name is ignored. panic.ips has neither a dash after panic nor the .panic ending,
  // so its first line has to decide.
  const Case cases[] = {
      {"system-2025-06-01-101500.panic", ReportName::Panic},
      {".panic", ReportName::Panic},
      {"panic-full-2025-06-01.txt", ReportName::Panic},
      {"kernel", ReportName::Panic},
      {"kernel_2025-06-01.ips", ReportName::Panic},
      {"panic", ReportName::Ignored},  // five bytes: too short for a mark
      {"panic.ips", ReportName::ReadFirstLine},
      {"safari-2025-06-01-101500.ips", ReportName::ReadFirstLine},
      {"a.ips", ReportName::ReadFirstLine},
      {".ips", ReportName::ReadFirstLine},
      {"ips", ReportName::Ignored},
      {"excuserfault_safari-2025-06-01.ips", ReportName::Ignored},
      {"safari-2025-06-01.crash", ReportName::Ignored},
      {"safari.ips.gz", ReportName::Ignored},
      {"", ReportName::Ignored},
  };
  for (const auto& c : cases) EXPECT_EQ(judge_report_name(c.name), c.want) << c.name;
}

TEST(ReportHeader, BugTypeTellsPanicsFromApplicationCrashes) {
  struct Case {
    std::string line;
    bool panic;
    std::optional<std::string> app;
  };
  // An app_name that is no string gives way to name, yet an empty one is kept. bug_type must be
  // the exact string, so the number 309 and "3090" give neither result. Blanks after the object
  // are allowed, but a second value, a cut-off object or invalid UTF-8 voids the line.
  const Case cases[] = {
      {R"({"bug_type":"210","os_version":"macOS 14.5"})"
       "\n",
       true, std::nullopt},
      {R"({"bug_type":"309","app_name":"Safari","name":"WebKit"})", false, "Safari"},
      {R"({"bug_type":"309","name":"Finder"})", false, "Finder"},
      {R"({"bug_type":"309","app_name":7,"name":"Finder"})", false, "Finder"},
      {R"({"bug_type":"309","app_name":""})", false, ""},
      {"{\"bug_type\":\"309\",\"app_name\":\"Caf\xC3\xA9\"}  \r\n", false, "Café"},
      {R"({"bug_type":"309"})", false, std::nullopt},
      {R"({"bug_type":309,"app_name":"Safari"})", false, std::nullopt},
      {R"({"bug_type":"3090","app_name":"Safari"})", false, std::nullopt},
      {R"({"bug_type":"288","app_name":"Safari"})", false, std::nullopt},
      {R"(["bug_type","210"])", false, std::nullopt},
      {R"({"bug_type":"210"} {})", false, std::nullopt},
      {R"({"bug_type":"210")", false, std::nullopt},
      {"{\"bug_type\":\"309\",\"app_name\":\"\xFF\"}", false, std::nullopt},
      {"", false, std::nullopt},
  };
  for (const auto& c : cases) {
    const ReportHeader header = judge_first_line(c.line);
    EXPECT_EQ(header.panic, c.panic) << c.line;
    EXPECT_EQ(header.app, c.app) << c.line;
  }
}

}  // namespace
}  // namespace pralix
