#include <gtest/gtest.h>

#include "devicelink/link_test_support.h"
#include "devicelink/services/lockdown.h"
#include "devicelink/sni/tls_upgrade.h"
#include "devicelink/usbmuxd/usbmuxd.h"

namespace pralix::devicelink {
namespace {

using Kind = DeviceLinkError::Kind;
using nlohmann::json;
using testing::UsbmuxdStandIn;

struct SessionOutcome {
  LinkStatus started;
  bool encrypted = false;
  std::optional<std::string> session_id;
  LinkResult<plist::Value> name = DeviceLinkError{Kind::NoEstablishedConnection, ""};
};

// Reads device `id`'s pairing record, opens its lockdown port, starts a session and, when that
// worked, reads DeviceName inside it.
SessionOutcome start_session(const UsbmuxdStandIn& standin, std::uint32_t id) {
  return run([&]() -> asio::awaitable<SessionOutcome> {
    SessionOutcome out;
    const auto record = co_await read_pair_record(standin.address(), id, "U" + std::to_string(id));
    auto connection =
        co_await connect_to_device_port(standin.address(), id, id, kLockdownPort, "Pralix");
    if (!record || !connection) {
      out.started = record ? connection.error() : record.error();
      co_return out;
    }
    out.started = co_await lockdown_start_session(*connection, *record);
    out.encrypted = connection->encrypted();
    out.session_id = connection->session_id;
    if (!out.started) out.name = co_await lockdown_get_value(*connection, "DeviceName", {});
    co_return out;
  }());
}

json device(std::uint32_t id, const char* set, json extra = json::object()) {
  json d = {{"device_id", id},
            {"udid", "U" + std::to_string(id)},
            {"cert_set", set},
            {"values", {{"", {{"DeviceName", "Phone " + std::to_string(id)}}}}}};
  d.update(extra);
  return d;
}

TEST(TlsSession, TrustsOnlyTheDeviceOfThePairing) {
  struct Row {
    const char* record_cert;
    const char* presents;
    bool opens;
  };
  const Row rows[] = {
      {"device", "device", true},    // the record's own certificate
      {"expired", "expired", true},  // the record's own certificate, although expired
      {"device", "second", true},    // another valid leaf of the pairing's root
      {"device", "expired", false},  // another leaf of the root that has expired
      {"device", "rogue", false},    // a leaf of another root
  };
  for (const char* set : {"sha256", "sha1"}) {
    json devices = json::array();
    for (std::size_t i = 0; i < std::size(rows); ++i) {
      devices.push_back(
          device(std::uint32_t(i + 1), set,
                 {{"record_device_cert", rows[i].record_cert}, {"presents", rows[i].presents}}));
    }
    const UsbmuxdStandIn standin(json{{"devices", devices}});
    for (std::size_t i = 0; i < std::size(rows); ++i) {
      const std::string row = std::string(set) + " " + rows[i].record_cert + "/" + rows[i].presents;
      const SessionOutcome outcome = start_session(standin, std::uint32_t(i + 1));
      if (rows[i].opens) {
        EXPECT_FALSE(outcome.started) << row << ": " << outcome.started->detail;
        EXPECT_TRUE(outcome.encrypted) << row;
        EXPECT_EQ(outcome.session_id, "F00D-SESSION") << row;
        ASSERT_TRUE(outcome.name) << row << ": " << outcome.name.error().detail;
        EXPECT_EQ(*outcome.name->get_if<std::string>(), "Phone " + std::to_string(i + 1));
      } else {
        ASSERT_TRUE(outcome.started) << row;
        EXPECT_EQ(outcome.started->kind, Kind::Socket) << row;
        EXPECT_NE(outcome.started->detail.find("certificate verify failed"), std::string::npos)
            << row << ": " << outcome.started->detail;
        EXPECT_EQ(device_link_error_text(*outcome.started), "device socket io failed");
        EXPECT_FALSE(outcome.encrypted) << row;
      }
    }
    // Every handshake named the server "Device"; the value requests after it went inside TLS.
    int handshakes = 0;
    for (const json& entry : standin.record()) {
      if (entry.value("event", "") == "sni") {
        EXPECT_EQ(entry["name"], "Device");
        ++handshakes;
      }
    }
    EXPECT_EQ(handshakes, int(std::size(rows))) << set;
    int inside = 0;
    for (const json& message : standin.messages("lockdown")) {
      if (message["tls"] == true) {
        EXPECT_EQ(message["plist"]["Key"], "DeviceName");
        ++inside;
      }
    }
    EXPECT_EQ(inside, 3) << set;
  }
}

TEST(TlsSession, TakesTheFirstPrivateKeySectionOfTheHostKey) {
  const UsbmuxdStandIn standin(json{{"devices",
                                     {device(1, "sha256", {{"host_key", "public_first"}}),
                                      device(2, "sha256", {{"host_key", "none"}}),
                                      device(3, "sha1")}}});  // an "RSA PRIVATE KEY" section
  EXPECT_FALSE(start_session(standin, 1).started);
  const auto no_key = start_session(standin, 2).started;
  ASSERT_TRUE(no_key);
  EXPECT_EQ(no_key->kind, Kind::PemParse);
  EXPECT_EQ(device_link_error_text(*no_key), "PEM parse failed");
  EXPECT_FALSE(start_session(standin, 3).started);
}

TEST(TlsSession, ASilentHandshakeEndsWithTheLimit) {
  const UsbmuxdStandIn standin(
      json{{"devices", {device(1, "sha256")}}, {"faults", {{{"at", "tls"}, {"kind", "silent"}}}}});
  const ShortExchangeLimit limit;
  const auto outcome = start_session(standin, 1);
  EXPECT_EQ(outcome.started, socket_error("timed out"));
  EXPECT_FALSE(outcome.encrypted);
}

TEST(TlsSession, AConnectionWithoutAStreamIsRefused) {
  const UsbmuxdStandIn standin(json{{"devices", {device(1, "sha256")}}});
  const auto outcome = run([&]() -> asio::awaitable<std::pair<LinkStatus, LinkStatus>> {
    const auto record = co_await read_pair_record(standin.address(), 1, "U1");
    auto connection =
        co_await connect_to_device_port(standin.address(), 1, 1, kLockdownPort, "Pralix");
    connection->drop_stream();
    co_return std::pair{co_await lockdown_tls_upgrade(*connection, *record),
                        co_await lockdown_start_session(*connection, *record)};
  }());
  EXPECT_EQ(outcome.first, (DeviceLinkError{Kind::NoEstablishedConnection, ""}));
  EXPECT_EQ(outcome.second, (DeviceLinkError{Kind::NoEstablishedConnection, ""}));
  EXPECT_TRUE(standin.messages("lockdown").empty());
}

}  // namespace
}  // namespace pralix::devicelink
