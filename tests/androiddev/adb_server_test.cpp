#include "androiddev/adb_server.h"

#include <gtest/gtest.h>

#include "devicelink/run.h"
#include "support/adb_server_standin.h"

namespace pralix {
namespace {

using testing::adb_server_reply;
using testing::AdbServerReply;
using testing::AdbServerStandIn;

TEST(AdbHostProtocol, FramesRequestsAndReadsLengths) {
  // The prefix is the request's length in four hexadecimal digits: "host:devices-l" has 14
  // characters, so 000e. 0xffff is the most four digits can hold, and one character more gives no
  // request at all.
  EXPECT_EQ(adb_host_request("host:devices-l"), "000ehost:devices-l");
  EXPECT_EQ(adb_host_request(""), "0000");
  EXPECT_EQ(adb_host_request(std::string(0xffff, 'x'))->substr(0, 4), "ffff");
  EXPECT_EQ(adb_host_request(std::string(0x10000, 'x')), std::nullopt);

  struct Case {
    const char* digits;
    std::optional<std::size_t> length;
  };
  // Exactly four hexadecimal digits count, in either case. Signs, a 0x prefix and blanks, which
  // common number parsers let through, are refused.
  for (const Case& c :
       {Case{"0000", 0}, Case{"004f", 0x4f}, Case{"FFfe", 0xfffe}, Case{"04f", std::nullopt},
        Case{"0004f", std::nullopt}, Case{"-04f", std::nullopt}, Case{"+04f", std::nullopt},
        Case{"0x4f", std::nullopt}, Case{"00 4", std::nullopt}}) {
    EXPECT_EQ(adb_host_length(c.digits), c.length) << c.digits;
  }
}

constexpr std::chrono::milliseconds kLimit{10'000};

std::optional<std::string> ask(std::uint16_t port, std::chrono::milliseconds limit = kLimit) {
  return devicelink::run_to_completion(adb_server_devices(port, limit));
}

TEST(AdbServerDevices, ReadsTheListTheServerSends) {
  const std::string lines = "R5CX12ABCDE device usb:1-1 model:SM_S928B transport_id:3\n";
  // The replies are used in order, one for each ask, so the second ask meets the empty list. That
  // list is an answer, "", and not none.
  AdbServerStandIn server({{adb_server_reply("OKAY", lines)}, {adb_server_reply("OKAY", "")}});
  EXPECT_EQ(ask(server.port()), lines);
  EXPECT_EQ(ask(server.port()), "");  // nothing plugged in
  EXPECT_EQ(server.requests(),
            (std::vector<std::string>{"000ehost:devices-l", "000ehost:devices-l"}));
}

// Only a whole list counts: anything else, and a port where nothing listens, gives none.
TEST(AdbServerDevices, AServerThatGivesNoListGivesNone) {
  const std::string lines = "R5CX12ABCDE device\n";
  struct Case {
    const char* name;
    AdbServerReply reply;
  };
  // The cut at 12 characters leaves the status, the four length digits and only four of the 19
  // characters promised.
  const Case cases[] = {
      {"a refusal", {adb_server_reply("FAIL", "unknown host service")}},
      {"a length that is no length", {"OKAYzz0e" + lines}},
      {"a text shorter than its length", {adb_server_reply("OKAY", lines).substr(0, 12)}},
      {"another status", {"WAIT" + adb_server_reply("OKAY", lines).substr(4)}},
      {"a close before any answer", {""}},
  };
  for (const Case& c : cases) {
    AdbServerStandIn server({c.reply});
    EXPECT_EQ(ask(server.port()), std::nullopt) << c.name;
  }

  std::uint16_t port;
  {
    AdbServerStandIn gone({});
    port = gone.port();
  }
  EXPECT_EQ(ask(port), std::nullopt);
}

// The limit bounds the whole exchange, not each step: a server that never answers, and one that
// takes longer than the limit over two steps each shorter than it, give no list.
TEST(AdbServerDevices, TheWholeExchangeHasOneDeadline) {
  const std::chrono::milliseconds limit{300};
  AdbServerStandIn silent({AdbServerReply{.silent = true}});
  EXPECT_EQ(ask(silent.port(), limit), std::nullopt);

  const std::string paced = adb_server_reply("OKAY", "R5CX12ABCDE device\n");
  // Each pause is 200 ms, within the 300 ms limit on its own, but two make 400 ms. The second
  // reply serves the later ask with the long limit.
  AdbServerStandIn slow({AdbServerReply{.bytes = paced, .pause = limit * 2 / 3},
                         AdbServerReply{.bytes = paced, .pause = limit * 2 / 3}});
  EXPECT_EQ(ask(slow.port(), limit), std::nullopt);
  EXPECT_EQ(ask(slow.port()), "R5CX12ABCDE device\n");  // the same, given the time
}

TEST(AdbServerKill, SendsTheServerItsKillRequest) {
  AdbServerStandIn server({{"OKAY"}});
  // The bare status is enough here; no length or text follows it.
  EXPECT_TRUE(devicelink::run_to_completion(adb_server_kill(server.port(), kLimit)));
  EXPECT_EQ(server.requests(), (std::vector<std::string>{"0009host:kill"}));
  std::uint16_t port;
  {
    AdbServerStandIn gone({});
    port = gone.port();
  }
  EXPECT_FALSE(devicelink::run_to_completion(adb_server_kill(port, kLimit)));
}

}  // namespace
}  // namespace pralix
