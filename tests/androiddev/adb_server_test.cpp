#include "androiddev/adb_server.h"

#include <gtest/gtest.h>

#include "devicelink/link_test_support.h"
#include "support/adb_server_standin.h"

namespace pralix {
namespace {

using testing::adb_server_reply;
using testing::AdbServerReply;
using testing::AdbServerStandIn;

TEST(AdbHostProtocol, FramesRequestsAndReadsLengths) {
  EXPECT_EQ(adb_host_request("host:devices-l"), "000ehost:devices-l");
  EXPECT_EQ(adb_host_request(""), "0000");
  EXPECT_EQ(adb_host_request(std::string(0xffff, 'x'))->substr(0, 4), "ffff");
  EXPECT_EQ(adb_host_request(std::string(0x10000, 'x')), std::nullopt);

  struct Case {
    const char* digits;
    std::optional<std::size_t> length;
  };
  for (const Case& c :
       {Case{"0000", 0}, Case{"004f", 0x4f}, Case{"FFfe", 0xfffe}, Case{"04f", std::nullopt},
        Case{"0004f", std::nullopt}, Case{"-04f", std::nullopt}, Case{"+04f", std::nullopt},
        Case{"0x4f", std::nullopt}, Case{"00 4", std::nullopt}}) {
    EXPECT_EQ(adb_host_length(c.digits), c.length) << c.digits;
  }
}

AdbServerList ask(std::uint16_t port) {
  return devicelink::run_to_completion(adb_server_devices(port));
}

TEST(AdbServerDevices, ReadsTheListTheServerSends) {
  const std::string lines = "R5CX12ABCDE device usb:1-1 model:SM_S928B transport_id:3\n";
  AdbServerStandIn server({{adb_server_reply("OKAY", lines)}, {adb_server_reply("OKAY", "")}});
  const AdbServerList first = ask(server.port());
  EXPECT_TRUE(first.reached);
  EXPECT_EQ(first.lines, lines);
  const AdbServerList second = ask(server.port());
  EXPECT_TRUE(second.reached);
  EXPECT_EQ(second.lines, "");  // nothing plugged in
  EXPECT_EQ(server.requests(),
            (std::vector<std::string>{"000ehost:devices-l", "000ehost:devices-l"}));
}

// A server that is there but does not give a list gives no lines; only a port where nothing
// listens counts as no server.
TEST(AdbServerDevices, AServerThatGivesNoListGivesNoLines) {
  const std::string lines = "R5CX12ABCDE device\n";
  struct Case {
    const char* name;
    AdbServerReply reply;
  };
  const Case cases[] = {
      {"a refusal", {adb_server_reply("FAIL", "unknown host service")}},
      {"a length that is no length", {"OKAYzz0e" + lines}},
      {"a text shorter than its length", {adb_server_reply("OKAY", lines).substr(0, 12)}},
      {"another status", {"WAIT" + adb_server_reply("OKAY", lines).substr(4)}},
      {"a close before any answer", {""}},
  };
  for (const Case& c : cases) {
    AdbServerStandIn server({c.reply});
    const AdbServerList listed = ask(server.port());
    EXPECT_TRUE(listed.reached) << c.name;
    EXPECT_EQ(listed.lines, "") << c.name;
  }

  const devicelink::ShortExchangeLimit short_limit;
  AdbServerStandIn silent({AdbServerReply{.silent = true}});
  const AdbServerList unanswered = ask(silent.port());
  EXPECT_TRUE(unanswered.reached);
  EXPECT_EQ(unanswered.lines, "");
}

TEST(AdbServerDevices, APortWhereNothingListensIsNoServer) {
  std::uint16_t port;
  {
    AdbServerStandIn gone({});
    port = gone.port();
  }
  const AdbServerList listed = ask(port);
  EXPECT_FALSE(listed.reached);
  EXPECT_EQ(listed.lines, "");
}

}  // namespace
}  // namespace pralix
