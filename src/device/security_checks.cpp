/*
 * Runs the system's own tools for a set of security settings and reduces each answer to a
 * `SecurityCheck` with a short status word. Most checks are plain functions of a tool's text, so
 * they can be tried without running anything; the device-management check also reads files and is
 * given the environment itself. `read_security_checks` ties them together and fixes their order. A
 * tool that gives no output becomes an empty text, which these text checks report as "unknown" and
 * not as switched off.
 */
#include "device/security_checks.h"

#include <filesystem>

#include "device/mdm_signals.h"
#include "util/folder.h"
#include "util/strings.h"
#include "util/tool_runner.h"

namespace pralix {
namespace {

// Named as on a real Mac; `env.file` is applied to the folder once, and the file names are then
// added to the result.
constexpr std::string_view kProfileSettings = "/var/db/ConfigurationProfiles/Settings";
constexpr std::string_view kPreloginFile = "com.apple.mdm.prelogin.plist";

// On/off from the first of the two words that the output contains.
SecurityCheck on_off_check(std::string id, std::string_view output, std::string_view on_word,
                           std::string_view off_word) {
  // The on word is tested first and wins when both are present. The test is for a substring with
  // case kept, so callers choose words that do not contain one another: "disabled" does not
  // contain "enabled".
  const char* status = contains(output, on_word)    ? "on"
                       : contains(output, off_word) ? "off"
                                                    : "unknown";
  return {.id = std::move(id), .status = status};
}

// Found where either path is; nothing where neither is found and one could not be told of.
std::optional<bool> either_found(std::optional<bool> first, std::optional<bool> second) {
  // One path found settles the answer even if the other could not be examined. Not found together
  // with unknown stays unknown, since the unread place might hold the file.
  if (first.value_or(false) || second.value_or(false)) return true;
  if (!first || !second) return std::nullopt;
  return false;
}

SecurityCheck mdm_check(const InspectEnv& env) {
  // Lower-cased once for both uses below. An empty text here is what makes `mdm_status` answer
  // "unknown".
  const std::string profiles =
      lower_case(env.run_tool("profiles", {"status", "-type", "enrollment"}).value_or(""));
  const std::filesystem::path settings = env.file(kProfileSettings);
  MdmSignals signals;
  signals.enrolled = reports_enrolment(profiles);
  signals.cloud_record = path_found(settings / ".cloudConfigRecordFound");
  signals.no_activation_record = path_found(settings / ".cloudConfigNoActivationRecord");
  const std::optional<std::string> hosts = read_file_if_any(env.file("/etc/hosts"));
  // Without the file's text the signal is nothing and not an empty list, because an empty list
  // would claim that no host is redirected.
  signals.redirected_hosts =
      hosts ? std::optional(redirected_hosts(*hosts, env.management_hosts)) : std::nullopt;
  signals.prelogin_settings =
      either_found(path_found(settings / kPreloginFile),
                   path_found(env.file("/Library/Preferences/com.apple.mdm.prelogin.plist")));
  const std::optional<std::string> services =
      env.run_tool("launchctl", {"print-disabled", "system"});
  // The same distinction as for the hosts file: no output means unread, while output without a
  // matching line gives an empty list.
  signals.disabled_services =
      services ? std::optional(disabled_mdm_services(*services)) : std::nullopt;
  return {.id = "mdm", .status = mdm_status(profiles, signals), .detail = mdm_detail(signals)};
}

}  // namespace

void write(JsonWriter& w, const SecurityCheck& c) {
  w.begin_object();
  w.field("id", c.id).field("status", c.status).field("detail", c.detail).field("source", c.source);
  w.end_object();
}

// Takes the first line with the label and ignores the rest. The value must be exactly "enabled" or
// "disabled" once trimmed and lower-cased; a missing line, an empty value or any other wording
// ends as "unknown".
SecurityCheck activation_lock_check(std::string_view report) {
  constexpr std::string_view kLabel = "Activation Lock Status:";
  std::string value;
  for (const std::string_view raw : split_lines(report)) {
    const std::string_view line = trim(raw);
    if (line.starts_with(kLabel)) {
      value = lower_case(trim(line.substr(kLabel.size())));
      break;
    }
  }
  // The status says whether a lock was found, not whether a protection is on, hence "detected"
  // where the other checks say "on".
  if (value == "enabled") return {.id = "activation_lock", .status = "detected", .detail = value};
  if (value == "disabled") {
    return {.id = "activation_lock", .status = "not_detected", .detail = value};
  }
  return {.id = "activation_lock", .status = "unknown", .detail = "not_reported"};
}

SecurityCheck sip_check(std::string_view output) {
  // Lower-cased first, so the words match however the tool capitalises them; the Gatekeeper,
  // FileVault and firewall checks match the text as printed.
  SecurityCheck check = on_off_check("sip", lower_case(output), "enabled", "disabled");
  check.detail = check.status == "on"    ? "enabled"
                 : check.status == "off" ? "disabled"
                                         : "not_reported";
  return check;
}

SecurityCheck gatekeeper_check(std::string_view output) {
  return on_off_check("gatekeeper", output, "enabled", "disabled");
}

SecurityCheck filevault_check(std::string_view output) {
  return on_off_check("filevault", output, "is On", "is Off");
}

SecurityCheck firewall_check(std::string_view output) {
  // The numeric state is looked at first, and both 1 and 2 count as on. Any other state is left to
  // the words "enabled" and "disabled".
  if (contains(output, "State = 1") || contains(output, "State = 2")) {
    return {.id = "firewall", .status = "on"};
  }
  return on_off_check("firewall", output, "enabled", "disabled");
}

SecurityCheck autoupdate_check(const SpawnResult& run) {
  // A run that did not end of itself has said nothing about the setting.
  if (!run.output_whole() || !run.exit_code) return {.id = "autoupdate", .status = "unknown"};
  // Only a trimmed "0" is off. Any other text, the empty one included, is on, and the exit code's
  // value plays no part beyond being there.
  return {.id = "autoupdate", .status = trim(run.out) == "0" ? "off" : "on"};
}

std::vector<SecurityCheck> read_security_checks(const InspectEnv& env) {
  // Folds a failed run into an empty text, so that the checks need no separate case for it.
  const auto output = [&env](std::string_view tool, const std::vector<std::string>& args) {
    return env.run_tool(tool, args).value_or("");
  };
  std::vector<SecurityCheck> checks;
  // The checks run one after another, and the order here is the order of the returned list.
  checks.push_back(activation_lock_check(output("system_profiler", {"SPHardwareDataType"})));
  checks.push_back(mdm_check(env));
  checks.push_back(sip_check(output("csrutil", {"status"})));
  checks.push_back(gatekeeper_check(output("spctl", {"--status"})));
  checks.push_back(filevault_check(output("fdesetup", {"status"})));
  checks.push_back(firewall_check(
      output("/usr/libexec/ApplicationFirewall/socketfilterfw", {"--getglobalstate"})));
  // Needs the run itself and not just its text: empty output from a run that ended normally means
  // something else here than a run that was cut short.
  const SpawnResult defaults = env.run_tool_status(
      "defaults",
      {"read", "/Library/Preferences/com.apple.SoftwareUpdate", "CriticalUpdateInstall"});
  checks.push_back(autoupdate_check(defaults));
  return checks;
}

}  // namespace pralix
