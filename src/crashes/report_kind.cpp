/*
 * Sorts diagnostic reports into kernel panics, application crashes and the rest. The file name is
 * judged first, and the JSON header line is needed just for names that leave the question open.
 */
#include "crashes/report_kind.h"

#include <nlohmann/json.hpp>

#include "util/utf8.h"

namespace pralix {
namespace {

constexpr std::string_view kPanicBugType = "210";
constexpr std::string_view kAppCrashBugType = "309";

bool panic_by_name(std::string_view name) {
  return name.size() > 5 &&
         (name.ends_with(".panic") || name.starts_with("panic-") || name.starts_with("kernel"));
}

// The pointer refers into `header`, so it must not outlive it. A missing member and one that is
// not text both give null.
const std::string* text_member(const nlohmann::json& header, const char* key) {
  const auto it = header.find(key);
  return it != header.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

}  // namespace

ReportName judge_report_name(std::string_view lower_name) {
  if (lower_name.size() < 4) return ReportName::Ignored;
  // Tested before the ".ips" rule, so a name such as "panic-full.ips" counts as a panic without
  // its header being read.
  if (panic_by_name(lower_name)) return ReportName::Panic;
  // User-fault reports are not crashes of their own.
  if (!lower_name.ends_with(".ips") || lower_name.starts_with("excuserfault")) {
    return ReportName::Ignored;
  }
  return ReportName::ReadFirstLine;
}

ReportHeader judge_first_line(std::string_view line) {
  if (!is_valid_utf8(line)) return {};
  // With exceptions off, broken JSON gives a discarded value, which the object test below turns
  // away.
  const auto header = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (!header.is_object()) return {};
  const std::string* bug_type = text_member(header, "bug_type");
  if (bug_type == nullptr) return {};
  if (*bug_type == kPanicBugType) return {.panic = true};
  if (*bug_type != kAppCrashBugType) return {};
  const std::string* name = text_member(header, "app_name");
  if (name == nullptr) name = text_member(header, "name");
  // A crash report without a text name under either key gives an empty header, so the scan does
  // not count it.
  if (name == nullptr) return {};
  return {.app = *name};
}

}  // namespace pralix
