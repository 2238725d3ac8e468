#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/inspect_env.h"
#include "util/json_writer.h"
#include "util/spawn.h"

namespace pralix {

// One finding of the security checks.
struct SecurityCheck {
  std::string id;      // activation_lock, mdm, sip, gatekeeper, filevault, firewall, autoupdate
  std::string status;  // detected, not_detected, on, off, warn or unknown
  std::string detail;  // a short word, the management signals, or ""
  std::string source = "auto";
};

void write(JsonWriter& w, const SecurityCheck& c);

// Each check from its tool's output; no output reads as "".

// From the text of `system_profiler SPHardwareDataType`.
SecurityCheck activation_lock_check(std::string_view hardware_report);
// From `csrutil status`, matched in lower case.
SecurityCheck sip_check(std::string_view csrutil_output);
// From `spctl --status`, matched as printed.
SecurityCheck gatekeeper_check(std::string_view spctl_output);
// From `fdesetup status`.
SecurityCheck filevault_check(std::string_view fdesetup_output);
// From `socketfilterfw --getglobalstate`; state 2 (essential services only) counts as on.
SecurityCheck firewall_check(std::string_view firewall_output);
// From the run of `defaults read` of the critical-update setting: "off" only for a stored 0, "on"
// for anything else the tool gave once it ended of itself (an unset key included), "unknown" when
// it could not be started, was stopped at its time limit or by a signal, or printed too much.
SecurityCheck autoupdate_check(const SpawnResult& defaults_run);

// The seven checks in their fixed order, one tool after another.
std::vector<SecurityCheck> read_security_checks(const InspectEnv& env);

}  // namespace pralix
