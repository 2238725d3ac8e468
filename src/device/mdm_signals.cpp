/*
 * Interprets the raw findings about device management; it runs no tools and reads no files itself.
 * Three parsers turn the enrolment tool's output, the hosts file and the service list into the
 * values of an `MdmSignals`, and two functions then reduce the filled record to a status word and
 * a compact detail text. An optional signal without a value means "not read" throughout: it is
 * left out of the detail and does not count towards the status.
 */
#include "device/mdm_signals.h"

#include <algorithm>

#include "util/strings.h"

namespace pralix {
namespace {

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out += ',';
    out += item;
  }
  return out;
}

bool is_ascii_blank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Whether one of the words of a hosts line before any "#" (split at runs of ASCII white space) is
// exactly `host`.
bool line_names(std::string_view line, std::string_view host) {
  // Without a "#", `find` gives `npos` and the whole line is kept.
  line = line.substr(0, line.find('#'));
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_ascii_blank(line[i])) ++i;
    size_t end = i;
    while (end < line.size() && !is_ascii_blank(line[end])) ++end;
    if (end > i && line.substr(i, end - i) == host) return true;
    i = end;
  }
  return false;
}

}  // namespace

// The letters and their order are the format of the text. With the hosts file unread, nothing else
// found and the rest read, the result is "a=0;b=0;c=0;e=0;f=": an empty list that was read keeps
// its letter, and an unread one loses it.
std::string mdm_detail(const MdmSignals& s) {
  std::string detail;
  const auto add = [&detail](char letter, const std::optional<std::string>& value) {
    if (!value) return;
    if (!detail.empty()) detail += ';';
    detail += letter;
    detail += '=';
    detail += *value;
  };
  const auto flag = [](std::optional<bool> on) -> std::optional<std::string> {
    if (!on) return std::nullopt;
    return *on ? "1" : "0";
  };
  const auto list = [](const std::optional<std::vector<std::string>>& names) {
    return names ? std::optional(joined(*names)) : std::nullopt;
  };
  add('a', flag(s.enrolled));
  add('b', flag(s.cloud_record));
  add('c', flag(s.no_activation_record));
  add('d', list(s.redirected_hosts));
  add('e', flag(s.prelogin_settings));
  add('f', list(s.disabled_services));
  return detail;
}

// The order of the tests is the order of precedence. Empty tool output gives "unknown" even when
// other signals are set, and an enrolment outranks the warning signs.
std::string mdm_status(std::string_view profiles_output, const MdmSignals& s) {
  if (profiles_output.empty()) return "unknown";
  if (s.enrolled) return "detected";
  const auto any = [](const std::optional<std::vector<std::string>>& names) {
    return names && !names->empty();
  };
  // An unread flag is taken as false and an unread list as empty, so neither can raise the
  // warning.
  if (any(s.redirected_hosts) || s.prelogin_settings.value_or(false) || any(s.disabled_services)) {
    return "warn";
  }
  return "not_detected";
}

bool reports_enrolment(std::string_view profiles_output) {
  const std::string lowered = lower_case(profiles_output);
  // "yes" and the label have to stand on the same line; a "yes" that answers another line's
  // question does not count.
  return std::ranges::any_of(split_lines(lowered), [](std::string_view line) {
    return contains(line, "yes") &&
           (contains(line, "enrolled via dep") || contains(line, "mdm enrollment"));
  });
}

std::vector<std::string> redirected_hosts(std::string_view hosts_file,
                                          const std::vector<std::string>& hosts) {
  // Only the file is folded, not the names in `hosts`, so these must come in lower case to match.
  // The copy has to outlive `lines`, which holds views into it.
  const std::string lowered = ascii_lower(hosts_file);
  const std::vector<std::string_view> lines = split_lines(lowered);
  std::vector<std::string> found;
  for (const std::string& host : hosts) {
    const bool named = std::ranges::any_of(
        lines, [&host](std::string_view line) { return line_names(line, host); });
    // Guards against a name listed twice in `hosts`; several matching lines in the file already
    // count once through `any_of`.
    if (named && std::ranges::find(found, host) == found.end()) found.push_back(host);
  }
  return found;
}

std::vector<std::string> disabled_mdm_services(std::string_view output) {
  std::vector<std::string> labels;
  for (const std::string_view line : split_lines(output)) {
    // Both spellings, "=> disabled" and "=> true", are accepted as switched off; lines with
    // another value are passed over.
    if (!contains(line, "=> disabled") && !contains(line, "=> true")) continue;
    const size_t open = line.find('"');
    if (open == std::string_view::npos) continue;
    std::string_view label = line.substr(open + 1);
    // Keeps what stands between the first two quotes: `"com.example.mdmclient" => disabled` gives
    // com.example.mdmclient. The service names are looked for in this label alone, with case kept.
    label = label.substr(0, label.find('"'));
    if (contains(label, "mdmclient") || contains(label, "ManagedClient") ||
        contains(label, "cloudconfig")) {
      labels.emplace_back(label);
    }
  }
  return labels;
}

}  // namespace pralix
