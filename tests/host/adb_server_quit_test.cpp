// Quitting the test host as the window quits: the bridge tool's server that Pralix's own run of
// the tool started is ended with its own kill request, and one that was there before is not.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "androiddev/adb_server.h"
#include "devicelink/run.h"
#include "support/adb_server_standin.h"
#include "support/fake_adb.h"
#include "support/temp_dir.h"
#include "support/test_host_process.h"

namespace pralix {
namespace {

using nlohmann::json;
using testing::adb_server_reply;
using testing::AdbServerReply;
using testing::AdbServerStandIn;
using testing::FakeAdb;
using testing::TempDir;
using testing::TestHostProcess;

const std::string kDevice = "R5CX12ABCDE            unauthorized usb:3-1 transport_id:2\n";
const std::string kListed = adb_server_reply("OKAY", kDevice);
const std::string kAsked = "000ehost:devices-l";
const std::string kKill = "0009host:kill";

// A host whose bridge lookup finds the fake tool under `dir` and asks the server at `port`.
struct Host {
  Host(const TempDir& dir, std::uint16_t port)
      : adb(dir.path() / "sdk/platform-tools/adb"),
        process(
            home.path().string(),
            {"--inspection",
             dir.write("settings.json", json{{"adb_environment", {{"ANDROID_HOME", dir / "sdk"}}},
                                             {"adb_server_port", port}}
                                            .dump())
                 .string()}) {
    adb.devices("R5CX12ABCDE\tunauthorized\n");
    adb.long_devices(kDevice);
  }
  FakeAdb adb;
  TempDir home;
  TestHostProcess process;
};

// A port where nothing listens, until a test puts a server there.
std::uint16_t free_port() {
  const AdbServerStandIn gone({});
  return gone.port();
}

TEST(HostAdbServer, AServerThatWasThereBeforeStillListensAfterQuit) {
  TempDir dir;
  AdbServerStandIn server({{kListed}, {kListed}, {kListed}});
  Host host(dir, server.port());
  EXPECT_EQ(json::parse(host.process.call("android_devices").body).size(), 1u);
  EXPECT_EQ(json::parse(host.process.call("cable_peek").body).size(), 1u);
  EXPECT_EQ(host.process.stop(), 0);

  EXPECT_EQ(
      devicelink::run_to_completion(adb_server_devices(server.port(), std::chrono::seconds(10))),
      kDevice);
  EXPECT_EQ(server.requests(), (std::vector<std::string>{kAsked, kAsked, kAsked}));
  EXPECT_EQ(host.adb.runs(), (std::vector<std::vector<std::string>>{{"devices"}}));
}

// Nothing listens before the tool runs, and a server answers after: the run started it (the fake
// tool starts none, so the test puts it there).
TEST(HostAdbServer, AServerThatPralixsRunStartedIsEndedAtQuit) {
  for (const char* command : {"cable_peek", "android_devices"}) {
    TempDir dir;
    const std::uint16_t port = free_port();
    Host host(dir, port);
    EXPECT_EQ(json::parse(host.process.call(command).body).size(), 1u) << command;
    AdbServerStandIn started({{kListed}, {"OKAY"}}, port);
    EXPECT_EQ(host.process.stop(), 0);
    EXPECT_EQ(started.requests(), (std::vector<std::string>{kAsked, kKill})) << command;
  }
}

// A server that refuses the list is replaced by the tool's run, so the one that gives it at quit
// is Pralix's; one that still refuses then was never replaced and is left alone.
TEST(HostAdbServer, ARefusingServerCountsAsReplacedOnlyOnceItAnswers) {
  struct Case {
    std::string at_quit;
    std::vector<std::string> requests;
  };
  const std::string refusal = adb_server_reply("FAIL", "device still authorizing");
  for (const Case& c : {Case{kListed, {kAsked, kAsked, kKill}}, Case{refusal, {kAsked, kAsked}}}) {
    TempDir dir;
    AdbServerStandIn server({{refusal}, {c.at_quit}, {"OKAY"}});
    Host host(dir, server.port());
    EXPECT_EQ(json::parse(host.process.call("cable_peek").body).size(), 1u);
    EXPECT_EQ(host.process.stop(), 0);
    EXPECT_EQ(server.requests(), c.requests) << c.at_quit;
  }
}

}  // namespace
}  // namespace pralix
