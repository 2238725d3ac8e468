#include "devicelink/services/diagnostics_relay.h"

#include <gtest/gtest.h>

#include "devicelink/link_test_support.h"

namespace pralix::devicelink {
namespace {

using Kind = DeviceLinkError::Kind;
using nlohmann::json;
using testing::UsbmuxdStandIn;

const json kBattery = {{"CurrentCapacity", 87},
                       {"DesignCapacity", 3279},
                       {"AppleRawMaxCapacity", 2861},
                       {"IsCharging", true},
                       {"BatteryData", {{"CycleCount", 412}}}};

struct RelayOutcome {
  // Starts as a failure, so an outcome that was never filled in cannot pass for a successful read.
  LinkResult<std::optional<plist::Dictionary>> registry =
      DeviceLinkError{Kind::NoEstablishedConnection, ""};
  // Empty means success. It also stays empty when the relay did not open, so check the registry
  // first.
  LinkStatus goodbye;
  std::optional<std::string> udid;
  bool encrypted = false;
};

RelayOutcome read_battery(const UsbmuxdStandIn& standin) {
  // The lambda is a coroutine that reaches its captures through the lambda object. That object is
  // a temporary which lives until run returns, so the coroutine has to finish inside this call.
  return run([&]() -> asio::awaitable<RelayOutcome> {
    const UsbmuxdProvider provider(standin.address(), 5, "U5", 5, "Pralix");
    RelayOutcome out;
    auto relay = co_await open_diagnostics_relay(provider);
    if (!relay) {
      out.registry = relay.error();
      co_return out;
    }
    out.udid = relay->udid;
    out.encrypted = relay->encrypted();
    out.registry = co_await diagnostics_relay_ioregistry(*relay, "AppleSmartBattery");
    // Sent even when the registry request failed, which lets one case check both replies.
    out.goodbye = co_await diagnostics_relay_goodbye(*relay);
    co_return out;
  }());
}

json device(json extra) {
  json d = {{"device_id", 5},
            {"udid", "U5"},
            {"battery", kBattery},
            {"values", {{"", {{"UniqueDeviceID", "U5-FROM-DEVICE"}}}}}};
  // Replaces whole top-level members and does not merge them: an extra "values" would drop the
  // UniqueDeviceID above.
  d.update(extra);
  return d;
}

TEST(DiagnosticsRelay, ReadsTheBatteryRegistryWithAndWithoutTls) {
  for (const bool tls : {true, false}) {
    // Without TLS the device answers in binary property lists.
    const UsbmuxdStandIn standin(
        json{{"devices", {device({{"relay_tls", tls}})}}, {"format", tls ? "xml" : "binary"}});
    const RelayOutcome outcome = read_battery(standin);
    ASSERT_TRUE(outcome.registry) << outcome.registry.error().detail;
    // The outer result says the request succeeded, the inner optional that a registry came with
    // it; both are needed before the double dereference below.
    ASSERT_TRUE(*outcome.registry);
    const plist::Dictionary& registry = **outcome.registry;
    EXPECT_EQ(registry.get<plist::Integer>("DesignCapacity")->as_i64(), 3279);
    EXPECT_EQ(*registry.get<bool>("IsCharging"), true);
    EXPECT_EQ(
        registry.get<plist::Dictionary>("BatteryData")->get<plist::Integer>("CycleCount")->as_i64(),
        412);
    EXPECT_EQ(outcome.goodbye, std::nullopt);
    // The provider was given "U5", so this value can only have come from the device's own answer.
    EXPECT_EQ(outcome.udid, "U5-FROM-DEVICE");
    EXPECT_EQ(outcome.encrypted, tls);

    // Two lockdown sessions' worth of requests: the relay's own session starts the service.
    const auto relay = standin.messages("relay");
    ASSERT_EQ(relay.size(), 2u);
    EXPECT_EQ(relay[0]["plist"],
              json({{"Request", "IORegistry"}, {"EntryName", "AppleSmartBattery"}}));
    EXPECT_EQ(relay[1]["plist"], json({{"Request", "Goodbye"}}));
    EXPECT_EQ(relay[0]["tls"], tls);
    const auto lockdown = standin.messages("lockdown");
    ASSERT_FALSE(lockdown.empty());
    EXPECT_EQ(lockdown.back()["plist"], json({{"Request", "StartService"},
                                              {"Service", "com.apple.mobile.diagnostics_relay"}}));
    // Holds in both rounds: the lockdown session is encrypted even when the relay it starts is
    // not.
    EXPECT_EQ(lockdown.back()["tls"], true);
  }
}

TEST(DiagnosticsRelay, RepliesWithoutARegistryOrSuccess) {
  struct Case {
    json replies;
    bool has_registry;
    // A null failure text means that the step is expected to succeed.
    const char* registry_failure;
    const char* goodbye_failure;
  };
  // Success without a usable registry, such as the number 5 in place of a dictionary, is no error
  // but an empty answer. A goodbye with another status names it in the error, while one with no
  // status gets the general text.
  const Case cases[] = {
      {{{"IORegistry", {{"Status", "Success"}, {"Diagnostics", {{"IORegistry", 5}}}}}},
       false,
       nullptr,
       nullptr},
      {{{"IORegistry", {{"Status", "Success"}}}}, false, nullptr, nullptr},
      {{{"IORegistry", {{"Status", "Failure"}}}, {"Goodbye", {{"Status", "UnknownRequest"}}}},
       false,
       "missing or non-Success Status in IORegistry response",
       "Goodbye request returned UnknownRequest"},
      {{{"IORegistry", {{"Diagnostics", json::object()}}}, {"Goodbye", json::object()}},
       false,
       "missing or non-Success Status in IORegistry response",
       "missing or non-Success Status in Goodbye response"},
  };
  for (const Case& c : cases) {
    const UsbmuxdStandIn standin(
        json{{"devices", {device({{"relay_tls", false}})}}, {"replies", c.replies}});
    const RelayOutcome outcome = read_battery(standin);
    if (c.registry_failure) {
      EXPECT_EQ(outcome.registry.error(), unexpected_response(c.registry_failure));
    } else {
      ASSERT_TRUE(outcome.registry) << c.replies.dump();
      EXPECT_EQ(outcome.registry->has_value(), c.has_registry);
    }
    if (c.goodbye_failure) {
      EXPECT_EQ(outcome.goodbye, unexpected_response(c.goodbye_failure));
    } else {
      EXPECT_EQ(outcome.goodbye, std::nullopt);
    }
  }
}

TEST(DiagnosticsRelay, AnUntrustedDeviceGivesNoRelay) {
  const UsbmuxdStandIn standin(json{{"devices", {device({{"pair_record", nullptr}})}}});
  const RelayOutcome outcome = read_battery(standin);
  EXPECT_EQ(outcome.registry.error(),
            unexpected_response("missing PairRecordData in pair record response"));
  // The failure comes before any request reaches the relay.
  EXPECT_TRUE(standin.messages("relay").empty());
}

}  // namespace
}  // namespace pralix::devicelink
