#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pralix {

// The findings of the device-management check. On a clean Mac every flag is false and both
// lists are empty. A signal read from a file is nothing when the file could not be told of (a
// folder on the way that may not be searched), so that an unread file is not taken for a missing
// one.
struct MdmSignals {
  bool enrolled = false;                             // a: the enrolment tool reports an enrolment
  std::optional<bool> cloud_record = false;          // b: ".cloudConfigRecordFound" exists
  std::optional<bool> no_activation_record = false;  // c: ".cloudConfigNoActivationRecord" exists
  // d: management hosts the hosts file redirects
  std::optional<std::vector<std::string>> redirected_hosts = std::vector<std::string>{};
  std::optional<bool> prelogin_settings = false;  // e: a pre-login enrolment settings file exists
  // f: management services switched off; none when the service list could not be read.
  std::optional<std::vector<std::string>> disabled_services = std::vector<std::string>{};
};

// "a=…;b=…;c=…;d=…;e=…;f=…", flags as 1 or 0 and lists joined by ","; a signal that was not read
// is left out, so that it is not taken for one that is clear.
std::string mdm_detail(const MdmSignals& signals);

// "unknown" when the enrolment tool printed nothing, "detected" for an enrolment, "warn" when a
// sign of a dodged enrolment (d, e or f) is there, else "not_detected". b and c never count; an
// unread signal is no sign.
std::string mdm_status(std::string_view profiles_output, const MdmSignals& signals);

// Whether `profiles status -type enrollment` reports an enrolment through the enrolment
// programme or a management server, matched in lower case.
bool reports_enrolment(std::string_view profiles_output);

// The names of `hosts` (in their order, each once) that some active line of the hosts file
// names. The file is matched as bytes with ASCII letters folded, so text that is not UTF-8 is
// still read; a "#" starts a comment wherever it stands on the line.
std::vector<std::string> redirected_hosts(std::string_view hosts_file,
                                          const std::vector<std::string>& hosts);

// The labels of `launchctl print-disabled system` lines that switch off a management service,
// in output order.
std::vector<std::string> disabled_mdm_services(std::string_view launchctl_output);

}  // namespace pralix
