#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pralix {

// What a diagnostic report's file name alone says about it.
enum class ReportName {
  Ignored,        // not a report that counts
  Panic,          // a kernel panic by its name, whatever the file holds
  ReadFirstLine,  // a ".ips" report whose first line tells its kind
};

// `lower_name` is the file name, lower-cased.
ReportName judge_report_name(std::string_view lower_name);

// What the first line of a ".ips" report (its JSON header) says.
struct ReportHeader {
  bool panic = false;
  std::optional<std::string> app;  // set for an application crash: the application's name
};

// Bytes that are not UTF-8 JSON, or a header of another kind, say nothing.
ReportHeader judge_first_line(std::string_view line);

}  // namespace pralix
