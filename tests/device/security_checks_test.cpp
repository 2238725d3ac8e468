/*
 * Tests the security checks at two levels: functions that turn one tool's output into a status and
 * a detail, and the full read that gathers tools and files through an environment. The fixture
 * points that environment at scripted tools and a temporary folder, so a test first sets up
 * answers and files and then reads. Within a test these add up, and a later read sees what earlier
 * steps left behind. Much of the detail turns on whether a source was read at all, not just on
 * what it said.
 */
#include "device/security_checks.h"

#include <gtest/gtest.h>

#include "support/fake_tools.h"
#include "support/temp_dir.h"

namespace pralix {
namespace {

// Joins both parts so that one comparison covers them. A check without a detail ends in the slash,
// as in "on/".
std::string status_and_detail(const SecurityCheck& c) {
  return c.status + "/" + c.detail;
}

// The value is trimmed and may begin with a capital or a small letter. In the row with two colons
// the value starts with the second colon, so it matches neither word and is treated like a missing
// line.
TEST(SecurityChecks, ActivationLock) {
  const std::pair<const char*, const char*> cases[] = {
      {"      Activation Lock Status: Enabled\n", "detected/enabled"},
      {"Activation Lock Status:   disabled  \n", "not_detected/disabled"},
      {"      Activation Lock Status: Unknown\n", "unknown/not_reported"},
      // Only the first status line counts.
      {"  Activation Lock Status: Pending\n  Activation Lock Status: Enabled\n",
       "unknown/not_reported"},
      {"  Activation Lock Status:: Enabled\n", "unknown/not_reported"},
      {"      Model Name: MacBook Air\n", "unknown/not_reported"},
      {"", "unknown/not_reported"},
  };
  for (const auto& [report, want] : cases) {
    const SecurityCheck c = activation_lock_check(report);
    EXPECT_EQ(c.id, "activation_lock");
    EXPECT_EQ(status_and_detail(c), want) << report;
  }
}

// Of these four checks only the SIP one fills in a detail and ignores capitals. When its output
// holds both words, enabled wins over disabled. The firewall also counts as on when it reports
// blocking, although the word enabled is absent there.
TEST(SecurityChecks, ProtectionWords) {
  struct Case {
    SecurityCheck (*check)(std::string_view);
    const char* output;
    const char* want;
  };
  const Case cases[] = {
      {sip_check, "System Integrity Protection status: enabled.\n", "on/enabled"},
      {sip_check, "System Integrity Protection status: DISABLED.\n", "off/disabled"},
      {sip_check, "System Integrity Protection status: unknown (Custom Configuration).\n",
       "unknown/not_reported"},
      {sip_check, "enabled, except disabled parts\n", "on/enabled"},
      {gatekeeper_check, "assessments enabled\n", "on/"},
      {gatekeeper_check, "assessments disabled\n", "off/"},
      // Gatekeeper's words are matched as printed.
      {gatekeeper_check, "assessments Enabled\n", "unknown/"},
      {filevault_check, "FileVault is On.\n", "on/"},
      {filevault_check, "FileVault is Off.\n", "off/"},
      {filevault_check, "FileVault is on.\n", "unknown/"},
      {firewall_check, "Firewall is enabled. (State = 1)\n", "on/"},
      {firewall_check, "Firewall is blocking all non-essential connections. (State = 2)\n", "on/"},
      {firewall_check, "Firewall is disabled. (State = 0)\n", "off/"},
      {firewall_check, "", "unknown/"},
  };
  for (const auto& c : cases) EXPECT_EQ(status_and_detail(c.check(c.output)), c.want) << c.output;
}

// "Off" needs a run that ended by itself and printed 0. The output is compared as text once blanks
// are trimmed, so "00" is not a 0 and counts as on. A run that never started, timed out, died by a
// signal or had its output cut proves nothing and gives unknown, even with exit code 0.
TEST(SecurityChecks, AutomaticUpdates) {
  // Builds the result of a run that started and ended by itself, leaving the timeout, signal and
  // cut fields at their defaults.
  const auto ended = [](int code, std::string out) {
    return SpawnResult{.started = true, .exit_code = code, .out = std::move(out)};
  };
  struct Case {
    const char* what;
    SpawnResult run;
    const char* status;
  };
  const Case cases[] = {
      {"a stored 0", ended(0, "0"), "off"},
      {"a stored 0 among blanks", ended(0, " 0\n"), "off"},
      {"a stored 1", ended(0, "1\n"), "on"},
      {"another value", ended(0, "00"), "on"},
      {"the key not set", ended(1, ""), "on"},
      {"not started", SpawnResult{}, "unknown"},
      {"stopped at its limit", SpawnResult{.started = true, .timed_out = true}, "unknown"},
      {"ended by a signal", SpawnResult{.started = true, .signal = 9}, "unknown"},
      {"too much output", SpawnResult{.started = true, .cut = true, .exit_code = 0}, "unknown"},
  };
  for (const auto& c : cases) EXPECT_EQ(autoupdate_check(c.run).status, c.status) << c.what;
}

// Keeps the tests away from the real system: what a test writes under root_ is read as if it lay
// in the system's own places, and tools_ supplies the programs' answers.
class SecurityCommand : public ::testing::Test {
 protected:
  SecurityCommand() {
    // The firewall tool is known by its full path, not by a bare name as `defaults` or `profiles`
    // are, so it needs its own entry to reach the fake one.
    env_.tool_paths = {{"/usr/libexec/ApplicationFirewall/socketfilterfw", tools_.path("fw")}};
    // A file written as Settings/x is thus found as /var/db/ConfigurationProfiles/Settings/x, and
    // the hosts entry maps a single file in the same way.
    env_.file_roots = {{"/etc/hosts", root_ / "hosts"},
                       {"/var/db/ConfigurationProfiles/Settings", root_ / "Settings"},
                       {"/Library", root_ / "Library"}};
    env_.management_hosts = {"deviceenrollment.apple.com", "iprofiles.apple.com"};
  }
  // Runs all the checks again on each call, so it sees files and answers added since the last one.
  // The reference points into checks_ and is valid only until the next call. Index 1 relies on the
  // order that the first test below pins down.
  const SecurityCheck& mdm() {
    checks_ = read_security_checks(env_);
    return checks_.at(1);
  }

  testing::TempDir root_;
  testing::FakeTools tools_;
  InspectEnv env_;
  std::vector<SecurityCheck> checks_;
};

TEST_F(SecurityCommand, SevenChecksInOrderFromOneToolAfterAnother) {
  tools_.silent("defaults",
                {"read", "/Library/Preferences/com.apple.SoftwareUpdate", "CriticalUpdateInstall"},
                1);
  const auto checks = read_security_checks(env_);
  std::vector<std::string> ids;
  for (const auto& c : checks) {
    ids.push_back(c.id);
    EXPECT_EQ(c.source, "auto");
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"activation_lock", "mdm", "sip", "gatekeeper",
                                           "filevault", "firewall", "autoupdate"}));
  // An unset key: `defaults` ran, failed and printed nothing.
  EXPECT_EQ(checks.back().status, "on");
  // The other tools were given no answers and leave no entry here, so the list holds the
  // `defaults` run alone although seven checks come back.
  EXPECT_EQ(tools_.runs(),
            (std::vector<std::string>{"defaults read /Library/Preferences/com.apple.SoftwareUpdate "
                                      "CriticalUpdateInstall"}));
  EXPECT_EQ(
      to_json(checks.front()),
      R"({"id":"activation_lock","status":"unknown","detail":"not_reported","source":"auto"})");
}

// One scene is built up in steps, and each expected detail includes what the steps before it left
// in place.
TEST_F(SecurityCommand, ManagementSignalsFromFilesAndTools) {
  // Without an enrolment report the status stays unknown, though a host is redirected; without
  // `launchctl` the service list is not read, so f is left out.
  root_.write("hosts", "0.0.0.0 iprofiles.apple.com\n");
  EXPECT_EQ(status_and_detail(mdm()), "unknown/a=0;b=0;c=0;d=iprofiles.apple.com;e=0");

  tools_.answer("profiles", {"status", "-type", "enrollment"},
                "Enrolled via DEP: No\nMDM enrollment: No\n");
  // Writing the file again replaces its content, so the redirected host is gone and d becomes
  // empty.
  root_.write("hosts", "127.0.0.1 localhost\n");
  // The marker file is empty: its presence alone sets c, and the status stays not_detected.
  root_.write("Settings/.cloudConfigNoActivationRecord", "");
  EXPECT_EQ(status_and_detail(mdm()), "not_detected/a=0;b=0;c=1;d=;e=0");

  root_.write("Library/Preferences/com.apple.mdm.prelogin.plist", "");
  EXPECT_EQ(status_and_detail(mdm()), "warn/a=0;b=0;c=1;d=;e=1");

  // The status was already "warn" because of the pre-login file; what the service list adds is the
  // field f.
  tools_.answer("launchctl", {"print-disabled", "system"},
                "\t\"com.apple.ManagedClient.enroll\" => disabled\n");
  EXPECT_EQ(status_and_detail(mdm()), "warn/a=0;b=0;c=1;d=;e=1;f=com.apple.ManagedClient.enroll");
}

// The tool did run, but exit status 1 with no output tells nothing about the services, so f must
// not appear as an empty list.
TEST_F(SecurityCommand, AServiceListRunThatFailedSilentlyIsLeftOut) {
  tools_.answer("profiles", {"status", "-type", "enrollment"}, "MDM enrollment: No\n");
  tools_.silent("launchctl", {"print-disabled", "system"}, 1);
  EXPECT_EQ(status_and_detail(mdm()), "not_detected/a=0;b=0;c=0;d=;e=0");
}

// Here the same exit status comes with output, so the list counts as read. Safari is not a
// management service, which leaves f present but empty.
TEST_F(SecurityCommand, AServiceListThatPrintedCountsAsReadWhateverItsExitStatus) {
  tools_.answer("profiles", {"status", "-type", "enrollment"}, "MDM enrollment: No\n");
  tools_.answer("launchctl", {"print-disabled", "system"}, "\t\"com.apple.Safari\" => true\n", 1);
  EXPECT_EQ(status_and_detail(mdm()), "not_detected/a=0;b=0;c=0;d=;e=0;f=");
}

// The redirected host would give "warn" by itself, yet the enrolment decides. The signals found
// still go into the detail, and f is missing because `launchctl` has no answer.
TEST_F(SecurityCommand, AnEnrolmentOutweighsEverySign) {
  tools_.answer("profiles", {"status", "-type", "enrollment"},
                "Enrolled via DEP: No\nMDM enrollment: Yes (User Approved)\n");
  root_.write("hosts", "0.0.0.0 deviceenrollment.apple.com\n");
  root_.write("Settings/.cloudConfigRecordFound", "");
  EXPECT_EQ(status_and_detail(mdm()), "detected/a=1;b=1;c=0;d=deviceenrollment.apple.com;e=0");
}

// The pre-login file can lie in either of two folders. The earlier test puts it under
// Library/Preferences, this one under Settings, and both set e.
TEST_F(SecurityCommand, PreloginFileInTheProfileFolder) {
  tools_.answer("profiles", {"status", "-type", "enrollment"}, "MDM enrollment: No\n");
  root_.write("Settings/com.apple.mdm.prelogin.plist", "");
  EXPECT_EQ(status_and_detail(mdm()), "warn/a=0;b=0;c=0;d=;e=1");
}

// Files that are there but cannot be told of (here a loop of links, and a folder where the hosts
// file should be; on a Mac, a folder that may not be searched) leave their signals out of the
// detail, where they read as clear.
TEST_F(SecurityCommand, FilesThatCannotBeToldOfLeaveTheirSignalsOut) {
  tools_.answer("profiles", {"status", "-type", "enrollment"}, "MDM enrollment: No\n");
  // A run that succeeds and prints nothing still counts as read, so f stays in the detail as an
  // empty list, unlike after a silent failure.
  tools_.answer("launchctl", {"print-disabled", "system"}, "");
  std::filesystem::create_directories(root_.path() / "Settings");
  // The link names itself, so following it ends in an error and not in a plain "not found".
  std::filesystem::create_symlink(".cloudConfigRecordFound",
                                  root_.path() / "Settings/.cloudConfigRecordFound");
  std::filesystem::create_symlink("com.apple.mdm.prelogin.plist",
                                  root_.path() / "Settings/com.apple.mdm.prelogin.plist");
  std::filesystem::create_directories(root_.path() / "hosts");
  // The fields b, d and e are gone, one for each obstacle. The marker behind c is simply absent
  // from a folder that can be read, so c is a true 0.
  EXPECT_EQ(status_and_detail(mdm()), "not_detected/a=0;c=0;f=");

  // A pre-login file found at its other place is found all the same.
  root_.write("Library/Preferences/com.apple.mdm.prelogin.plist", "");
  // One certain find is enough for e=1 and "warn", though the place under Settings still cannot be
  // read; b and d stay out.
  EXPECT_EQ(status_and_detail(mdm()), "warn/a=0;c=0;e=1;f=");
}

}  // namespace
}  // namespace pralix
