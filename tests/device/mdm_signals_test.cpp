/*
 * Covers the way from evidence of device management to a verdict. Parsers recognise an enrolment
 * report, redirected hosts and disabled services in plain text, and the collected signals then
 * give a status word and a compact detail string. An optional signal can be unread, read and
 * clear, or read and set, and the tests keep the first two apart. In the detail an unread signal
 * loses its field, while a clear one shows 0 or an empty list; in the status an unread file or
 * service list raises no warning.
 */
#include "device/mdm_signals.h"

#include <gtest/gtest.h>

namespace pralix {
namespace {

using Names = std::vector<std::string>;

// The expected lists below follow this order, not the order of the file searched, so rearranging
// the names breaks them.
const Names kHosts = {"deviceenrollment.apple.com", "mdmenrollment.apple.com",
                      "iprofiles.apple.com"};

// The rows show which evidence wins. Without a report the status is unknown even when a host is
// redirected, and an enrolment outweighs a pre-login file. After that one redirected host,
// pre-login file or disabled service is enough for "warn". A cloud record or a missing activation
// record does not change the status, even when both are set.
TEST(MdmSignals, StatusRule) {
  struct Case {
    const char* what;
    const char* profiles;
    MdmSignals signals;
    const char* status;
  };
  const Case cases[] = {
      {"no enrolment report at all", "", {.redirected_hosts = Names{"iprofiles.apple.com"}}, "unknown"},
      {"enrolled",
       "mdm enrollment: yes",
       {.enrolled = true, .prelogin_settings = true},
       "detected"},
      {"a redirected host", "mdm enrollment: no", {.redirected_hosts = Names{"x"}}, "warn"},
      {"a pre-login file", "mdm enrollment: no", {.prelogin_settings = true}, "warn"},
      {"a disabled service", "mdm enrollment: no", {.disabled_services = Names{"x"}}, "warn"},
      {"an unread service list",
       "mdm enrollment: no",
       {.disabled_services = std::nullopt},
       "not_detected"},
      {"unread files",
       "mdm enrollment: no",
       {.cloud_record = std::nullopt,
        .redirected_hosts = std::nullopt,
        .prelogin_settings = std::nullopt},
       "not_detected"},
      {"company markers alone",
       "mdm enrollment: no",
       {.cloud_record = true, .no_activation_record = true},
       "not_detected"},
      {"clean", "mdm enrollment: no", {}, "not_detected"},
  };
  for (const auto& c : cases) EXPECT_EQ(mdm_status(c.profiles, c.signals), c.status) << c.what;
}

// The letters keep a fixed order: a is the enrolment, b the cloud record, c the missing activation
// record, d the redirected hosts, e the pre-login file and f the disabled services. Default
// signals count as read and clear, which is why all six fields appear in the first case.
TEST(MdmSignals, DetailText) {
  EXPECT_EQ(mdm_detail({}), "a=0;b=0;c=0;d=;e=0;f=");
  // An unread service list leaves f out, so that it is not read as "nothing disabled".
  EXPECT_EQ(mdm_detail({.prelogin_settings = true, .disabled_services = std::nullopt}),
            "a=0;b=0;c=0;d=;e=1");
  // So are signals read from files that could not be told of.
  EXPECT_EQ(mdm_detail({.no_activation_record = std::nullopt,
                        .redirected_hosts = std::nullopt,
                        .prelogin_settings = std::nullopt}),
            "a=0;b=0;f=");
  // Lists are joined with commas, and a repeated service label is written twice, not merged.
  EXPECT_EQ(mdm_detail({.enrolled = true,
                        .cloud_record = true,
                        .no_activation_record = true,
                        .redirected_hosts = Names{"deviceenrollment.apple.com", "iprofiles.apple.com"},
                        .prelogin_settings = true,
                        .disabled_services = Names{"com.apple.mdmclient", "com.apple.mdmclient"}}),
            "a=1;b=1;c=1;d=deviceenrollment.apple.com,iprofiles.apple.com;e=1;"
            "f=com.apple.mdmclient,com.apple.mdmclient");
}

// One positive line is enough: the second report counts as enrolled through its DEP line although
// its MDM line says No. Capitals make no difference.
TEST(MdmSignals, EnrolmentReport) {
  const std::pair<const char*, bool> cases[] = {
      {"Enrolled via DEP: No\nMDM enrollment: Yes (User Approved)\n", true},
      {"Enrolled via DEP: Yes\nMDM enrollment: No\n", true},
      {"ENROLLED VIA DEP: YES", true},
      {"Enrolled via DEP: No\nMDM enrollment: No\n", false},
      // The two words must share a line.
      {"MDM enrollment:\nYes\n", false},
      {"", false},
  };
  for (const auto& [report, enrolled] : cases) {
    EXPECT_EQ(reports_enrolment(report), enrolled) << report;
  }
}

TEST(MdmSignals, RedirectedHosts) {
  struct Case {
    const char* what;
    std::string file;
    Names found;
  };
  // The bytes 0xe9 and 0xff in one of the rows are not valid UTF-8. The file has to be searched as
  // plain bytes, since a decoder that gave up there would lose the real entry on the last line.
  const Case cases[] = {
      {"capitals on an active line",
       "0.0.0.0 DeviceEnrollment.Apple.COM\n",
       {"deviceenrollment.apple.com"}},
      {"a comment after the host",
       "127.0.0.1\tiprofiles.apple.com # blocked\n",
       {"iprofiles.apple.com"}},
      {"a comment glued to the host", "0.0.0.0 iprofiles.apple.com#x\n", {"iprofiles.apple.com"}},
      {"a line that begins with #", "#0.0.0.0 iprofiles.apple.com\n", {}},
      {"blanks, then #", "   \t# 0.0.0.0 iprofiles.apple.com\n", {}},
      {"a host after a # is a comment", "127.0.0.1 localhost # iprofiles.apple.com\n", {}},
      {"a longer name", "0.0.0.0 xiprofiles.apple.com iprofiles.apple.com.cn\n", {}},
      {"the setting's order, each once",
       "0.0.0.0 iprofiles.apple.com\n0.0.0.0 deviceenrollment.apple.com\n"
       "0.0.0.0 iprofiles.apple.com mdmenrollment.apple.com\n",
       {"deviceenrollment.apple.com", "mdmenrollment.apple.com", "iprofiles.apple.com"}},
      {"a stray byte hides nothing",
       "# caf\xe9\n0.0.0.0 mdm\xff\n0.0.0.0 iprofiles.apple.com\n",
       {"iprofiles.apple.com"}},
      {"carriage returns and form feeds are blanks",
       "0.0.0.0\fiprofiles.apple.com\r\n",
       {"iprofiles.apple.com"}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(redirected_hosts(c.file, kHosts), c.found) << c.what;
  // The list decides what is looked for.
  EXPECT_EQ(redirected_hosts("0.0.0.0 gdmf.apple.com\n", {"gdmf.apple.com"}),
            Names{"gdmf.apple.com"});
  EXPECT_EQ(redirected_hosts("0.0.0.0 gdmf.apple.com\n", kHosts), Names{});
}

// Unlike the host search, this one respects capitals and keeps repeats. The label is the text
// between the quotes, and the line must also say disabled or true; without a closing quote the
// rest of the line becomes the label, arrow and all.
TEST(MdmSignals, DisabledServices) {
  struct Case {
    const char* what;
    const char* listing;
    Names labels;
  };
  const Case cases[] = {
      {"disabled and true, in output order with repeats",
       "disabled services = {\n"
       "\t\"com.apple.ManagedClient.enroll\" => disabled\n"
       "\t\"com.apple.mdmclient.daemon\" => true\n"
       "\t\"com.apple.ManagedClient.enroll\" => disabled\n"
       "}\n",
       {"com.apple.ManagedClient.enroll", "com.apple.mdmclient.daemon",
        "com.apple.ManagedClient.enroll"}},
      {"enabled or false does not count",
       "\t\"com.apple.ManagedClient\" => enabled\n\t\"com.apple.cloudconfigurationd\" => false\n",
       {}},
      {"other capitals do not count", "\t\"com.apple.managedclient\" => disabled\n", {}},
      {"a label without a closing quote runs to the end",
       "\t\"com.apple.cloudconfig => disabled\n",
       {"com.apple.cloudconfig => disabled"}},
      {"a line without quotes", "com.apple.mdmclient => disabled\n", {}},
      {"another service", "\t\"com.apple.ftpd\" => disabled\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(disabled_mdm_services(c.listing), c.labels) << c.what;
}

}  // namespace
}  // namespace pralix
