#include "devicelink/services/lockdown.h"

#include <gtest/gtest.h>

#include "devicelink/link_test_support.h"
#include "devicelink/usbmuxd/usbmuxd.h"
#include "plist/codec.h"
#include "support/bytes.h"

namespace pralix::devicelink {
namespace {

using Kind = DeviceLinkError::Kind;
using nlohmann::json;
using testing::UsbmuxdStandIn;

// Values by domain, the empty name standing for requests that give none. The disk capacity does
// not fit in 32 bits, so a narrowed integer would fail the tests.
const json kValues = {
    {"",
     {{"DeviceName", "Lan's iPhone"}, {"ProductVersion", "17.5"}, {"ProductType", "iPhone15,2"}}},
    {"com.apple.disk_usage", {{"TotalDiskCapacity", 127989493760}}}};

json device(json extra = json::object()) {
  json d = {{"device_id", 5}, {"udid", "U5"}, {"values", kValues}};
  // Replaces whole members, so an extra "values" would take the place of kValues.
  d.update(extra);
  return d;
}

// The text of a recorded message's body (after its 4-byte length).
std::string body_text(const json& message) {
  const auto raw = testing::from_hex(message["raw"].get<std::string>());
  return std::string(raw.begin() + 4, raw.end());
}

// Where each of the keys stands in a request's text, in the order given.
std::vector<std::size_t> key_positions(const std::string& text,
                                       std::initializer_list<const char*> keys) {
  std::vector<std::size_t> positions;
  // The "<" after the name makes the match cover the whole key. A missing key gives npos, the
  // largest position, so a sorted list whose last entry is not npos proves that every key is there
  // and in order.
  for (const char* key : keys) positions.push_back(text.find(std::string("<key>") + key + "<"));
  return positions;
}

// Runs `body` on a fresh lockdown connection to device 5 of the stand-in.
template <class T>
T on_lockdown(const UsbmuxdStandIn& standin,
              std::function<asio::awaitable<T>(DeviceConnection&)> body) {
  // The connection lives in this coroutine and closes when `body` is done, so `body` must not keep
  // the reference. No session is started here; a test that wants one does it itself.
  return run([&]() -> asio::awaitable<T> {
    auto connection =
        co_await connect_to_device_port(standin.address(), 5, 5, kLockdownPort, "Pralix");
    EXPECT_TRUE(connection) << connection.error().detail;
    co_return co_await body(*connection);
  }());
}

TEST(Lockdown, GetValueSendsItsKeysInOrderAndAnswersAnyType) {
  const UsbmuxdStandIn standin(json{{"devices", {device({{"pair_record", nullptr}})}}});
  const auto values = on_lockdown<std::vector<LinkResult<plist::Value>>>(
      standin, [](DeviceConnection& c) -> asio::awaitable<std::vector<LinkResult<plist::Value>>> {
        std::vector<LinkResult<plist::Value>> out;
        // Key alone, domain alone, then both. A domain without a key answers with the whole
        // dictionary of that domain.
        out.push_back(co_await lockdown_get_value(c, "DeviceName", std::nullopt));
        out.push_back(co_await lockdown_get_value(c, std::nullopt, "com.apple.disk_usage"));
        out.push_back(co_await lockdown_get_value(c, "TotalDiskCapacity", "com.apple.disk_usage"));
        co_return out;
      });
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(*values[0]->get_if<std::string>(), "Lan's iPhone");
  const auto* usage = values[1]->get_if<plist::Dictionary>();
  ASSERT_NE(usage, nullptr);
  EXPECT_EQ(usage->get<plist::Integer>("TotalDiskCapacity")->as_i64(), 127989493760);
  EXPECT_EQ(values[2]->get_if<plist::Integer>()->as_i64(), 127989493760);

  const auto sent = standin.messages("lockdown");
  ASSERT_EQ(sent.size(), 3u);
  const std::string first = body_text(sent[0]);
  const auto order = key_positions(first, {"Label", "Request", "Key"});
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()) && order.back() != std::string::npos);
  // A domain that was not given is left out of the request, not sent empty.
  EXPECT_EQ(first.find("<key>Domain<"), std::string::npos);
  EXPECT_NE(first.find("<string>Pralix</string>"), std::string::npos);
  const std::string second = body_text(sent[1]);
  EXPECT_EQ(second.find("<key>Key<"), std::string::npos);
  const auto domain_order = key_positions(second, {"Label", "Request", "Domain"});
  EXPECT_TRUE(std::is_sorted(domain_order.begin(), domain_order.end()) &&
              domain_order.back() != std::string::npos);
  const auto both = key_positions(body_text(sent[2]), {"Label", "Request", "Key", "Domain"});
  EXPECT_TRUE(std::is_sorted(both.begin(), both.end()) && both.back() != std::string::npos);
}

TEST(Lockdown, FramesWithABigEndianLength) {
  const UsbmuxdStandIn standin(json{{"devices", {device({{"pair_record", nullptr}})}}});
  const plist::Dictionary shape = plist::Dictionary().with("Label", "").with("Request", "x");
  // The size with an empty label. Each "L" then adds one byte, so a label of 300 - base letters
  // makes a body of exactly 300 bytes.
  const std::size_t base = plist::write_xml_plist(shape).size();
  const plist::Dictionary request =
      plist::Dictionary().with("Label", std::string(300 - base, 'L')).with("Request", "x");
  const auto sent_ok =
      on_lockdown<bool>(standin, [&](DeviceConnection& c) -> asio::awaitable<bool> {
        co_return !(co_await lockdown_send_plist(c, request)) &&
            (co_await lockdown_read_reply(c)).error().kind == Kind::UnknownErrorType;
      });
  EXPECT_TRUE(sent_ok);
  const auto sent = standin.messages("lockdown");
  ASSERT_EQ(sent.size(), 1u);
  // Eight hex digits are the four length bytes: 0x012c is 256 + 44 = 300. In little-endian order
  // they would read "2c010000".
  EXPECT_EQ(sent[0]["raw"].get<std::string>().substr(0, 8), "0000012c");
  EXPECT_EQ(body_text(sent[0]).size(), 300u);

  // A text that is no UTF-8 is not sent.
  const auto invalid =
      on_lockdown<LinkStatus>(standin, [](DeviceConnection& c) -> asio::awaitable<LinkStatus> {
        // C3 opens a two-byte sequence, but "(" cannot continue one.
        co_return co_await lockdown_send_plist(c, plist::Dictionary().with("Label", "\xC3("));
      });
  EXPECT_EQ(invalid, (DeviceLinkError{Kind::Utf8Conversion, ""}));
}

TEST(Lockdown, RepliesThatCarryAnErrorFailWithItsKind) {
  struct Case {
    json reply;
    DeviceLinkError expected;
    // Null where the shown text is not checked.
    const char* text;
  };
  // A numeric error takes its name from ErrorString and, without one, is shown as its digits.
  // ErrorDescription is added in brackets only when it is a string. The developer mode and cancel
  // phrases are found inside a longer text, whereas "devicelocked" shows that the plain names are
  // matched with their case. InternalError depends on DetailedError: the device map phrase turns
  // it into ImageNotMounted, and without any detail it carries "No context". The last row has
  // neither an error nor a value.
  const Case cases[] = {
      {{{"Error", "GetProhibited"}}, {Kind::GetProhibited, ""}, "this request was prohibited"},
      {{{"Error", 7}, {"ErrorString", "SessionInactive"}},
       {Kind::SessionInactive, ""},
       "no SSL session is active"},
      {{{"Error", 7}}, {Kind::UnknownErrorType, "7"}, "unknown error `7` returned from device"},
      {{{"Error", "Weird"}, {"ErrorDescription", "It broke"}},
       {Kind::UnknownErrorType, "Weird (It broke)"},
       "unknown error `Weird (It broke)` returned from device"},
      {{{"Error", "Weird"}, {"ErrorDescription", 5}}, {Kind::UnknownErrorType, "Weird"}, nullptr},
      {{{"Error", "InternalError"}}, {Kind::InternalError, "No context"}, "internal error"},
      {{{"Error", "InternalError"},
        {"DetailedError", "There is no matching entry in the device map for: x"}},
       {Kind::ImageNotMounted, ""},
       "image not mounted"},
      {{{"Error", "Oh. Developer mode is not enabled. Bye"}},
       {Kind::DeveloperModeNotEnabled, ""},
       "Developer mode is not enabled"},
      {{{"Error", "E NSDebugDescription=Canceled by user. F"}},
       {Kind::CanceledByUser, ""},
       nullptr},
      {{{"Error", "DeviceLocked"}}, {Kind::DeviceLocked, ""}, "device locked"},
      {{{"Error", "InvalidHostID"}}, {Kind::InvalidHostID, ""}, nullptr},
      {{{"Error", "MalformedCommand"}}, {Kind::MalformedCommand, ""}, nullptr},
      {{{"Error", "UnsupportedWatchKey"}}, {Kind::UnsupportedWatchKey, ""}, nullptr},
      {{{"Error", "devicelocked"}}, {Kind::UnknownErrorType, "devicelocked"}, nullptr},
      {{{"Error", true}}, unexpected_response("error value is not a string or integer"), nullptr},
      {{{"Key", "K"}},
       unexpected_response("missing Value in GetValue response"),
       "unexpected response from device: missing Value in GetValue response"},
  };
  json replies = json::object();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The reply is chosen by the requested key, so asking for "K3" below gets the reply of case 3.
    replies["GetValue:K" + std::to_string(i)] = cases[i].reply;
  }
  const UsbmuxdStandIn standin(
      json{{"devices", {device({{"pair_record", nullptr}})}}, {"replies", replies}});
  // One connection serves every case: a reply that reports an error is still a whole reply.
  const auto outcomes = on_lockdown<std::vector<LinkResult<plist::Value>>>(
      standin, [&](DeviceConnection& c) -> asio::awaitable<std::vector<LinkResult<plist::Value>>> {
        std::vector<LinkResult<plist::Value>> out;
        for (std::size_t i = 0; i < std::size(cases); ++i) {
          out.push_back(co_await lockdown_get_value(c, "K" + std::to_string(i), std::nullopt));
        }
        co_return out;
      });
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The error may be read only once the result is known to have failed.
    ASSERT_FALSE(outcomes[i]) << cases[i].reply.dump();
    EXPECT_EQ(outcomes[i].error(), cases[i].expected) << cases[i].reply.dump();
    if (cases[i].text) {
      EXPECT_EQ(device_link_error_text(outcomes[i].error()), cases[i].text);
    }
  }
}

TEST(Lockdown, StartServiceAnswersThePortAndTheTlsFlag) {
  struct Case {
    json reply;  // null: the stand-in's own answer (port 49152, TLS)
    std::optional<ServiceEndpoint> expected;
    const char* failure;
  };
  // 65535 is the highest port accepted. 18446744073709551615 is the largest 64-bit unsigned
  // number, so it is read and then found too high; one more no longer fits and is not an unsigned
  // integer at all. That row is given as XML text because a JSON integer could not hold it. A port
  // sent as a string counts as missing, and a TLS flag that is not a boolean counts as false.
  const Case cases[] = {
      {nullptr, ServiceEndpoint{49152, true}, nullptr},
      {{{"Port", 50000}}, ServiceEndpoint{50000, false}, nullptr},
      {{{"Port", 50000}, {"EnableServiceSSL", "yes"}}, ServiceEndpoint{50000, false}, nullptr},
      {{{"Port", 65535}, {"EnableServiceSSL", true}}, ServiceEndpoint{65535, true}, nullptr},
      {{{"Port", -1}}, std::nullopt, "Port is not an unsigned integer in StartService response"},
      {{{"Port", 70000}}, std::nullopt, "Port is above 65535 in StartService response"},
      {{{"Port", 18446744073709551615u}},
       std::nullopt,
       "Port is above 65535 in StartService response"},
      {{{"$xml",
         "<plist><dict><key>Port</key><integer>18446744073709551616</integer></dict>"
         "</plist>"}},
       std::nullopt,
       "Port is not an unsigned integer in StartService response"},
      {{{"Port", "62078"}}, std::nullopt, "missing Port in StartService response"},
      {{{"Service", "x"}}, std::nullopt, "missing Port in StartService response"},
  };
  for (const Case& c : cases) {
    json config = {{"devices", {device({{"pair_record", nullptr}})}}};
    if (!c.reply.is_null()) config["replies"] = {{"StartService", c.reply}};
    const UsbmuxdStandIn standin(config);
    const auto started = on_lockdown<LinkResult<ServiceEndpoint>>(standin, [](DeviceConnection& c) {
      return lockdown_start_service(c, "com.apple.mobile.diagnostics_relay");
    });
    if (c.expected) {
      ASSERT_TRUE(started) << c.reply.dump() << started.error().detail;
      EXPECT_EQ(started->port, c.expected->port);
      EXPECT_EQ(started->tls, c.expected->tls);
    } else {
      ASSERT_FALSE(started) << c.reply.dump();
      EXPECT_EQ(started.error(), unexpected_response(c.failure));
    }
    const auto sent = standin.messages("lockdown");
    ASSERT_EQ(sent.size(), 1u);
    const std::string text = body_text(sent[0]);
    // Unlike the value requests, this one carries no label.
    EXPECT_EQ(text.find("<key>Label<"), std::string::npos);
    const auto order = key_positions(text, {"Request", "Service"});
    EXPECT_LT(order[0], order[1]);
  }
}

TEST(Lockdown, StartSessionNeedsABooleanEnableSessionSsl) {
  struct Case {
    json reply;
    const char* failure;
  };
  // A flag of the wrong type is reported as missing; only a real false gets its own message.
  const Case cases[] = {
      {{{"SessionID", "S"}}, "missing EnableSessionSSL in StartSession response"},
      {{{"EnableSessionSSL", "true"}}, "missing EnableSessionSSL in StartSession response"},
      {{{"EnableSessionSSL", false}}, "EnableSessionSSL is false in StartSession response"},
  };
  for (const Case& c : cases) {
    // The ProductVersion request before the session fails; the session request still goes out.
    const UsbmuxdStandIn standin(json{
        {"devices", {device()}},
        {"replies", {{"StartSession", c.reply}, {"GetValue:ProductVersion", {{"Error", "X"}}}}}});
    const auto record = run(read_pair_record(standin.address(), 5, "U5"));
    ASSERT_TRUE(record);
    const auto started = on_lockdown<LinkStatus>(
        standin, [&](DeviceConnection& c) { return lockdown_start_session(c, *record); });
    EXPECT_EQ(started, unexpected_response(c.failure)) << c.reply.dump();
    const auto sent = standin.messages("lockdown");
    // The version request and the session request, with nothing sent after the refused session.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["plist"]["Key"], "ProductVersion");
    // Comparing JSON objects ignores the order of keys, so that is checked on the raw text below.
    EXPECT_EQ(sent[1]["plist"], json({{"Label", "Pralix"},
                                      {"Request", "StartSession"},
                                      {"HostID", "5B1D7C1E-HOST-ID"},
                                      {"SystemBUID", "30B5D1E2-SYSTEM-BUID"}}));
    const auto order =
        key_positions(body_text(sent[1]), {"Label", "Request", "HostID", "SystemBUID"});
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  }
}

TEST(Lockdown, LengthFaultsAndSilenceDropTheStream) {
  struct Case {
    const char* fault;
    DeviceLinkError expected;
  };
  // The refused length is 4 MiB plus one byte (4 * 1024 * 1024 + 1). The other two end the stream
  // early or never answer.
  const Case cases[] = {
      {"huge", {Kind::PropertyList, "message of 4194305 bytes is too long"}},
      {"cut", socket_error("early eof")},
      {"silent", socket_error("timed out")},
  };
  // Has to outlive the loop: the silent case ends only when this limit runs out, and the usual
  // limit returns when it is destroyed.
  const ShortExchangeLimit limit;
  for (const Case& c : cases) {
    const UsbmuxdStandIn standin(
        json{{"devices", {device({{"pair_record", nullptr}})}},
             {"faults", {{{"at", "GetValue:DeviceName"}, {"kind", c.fault}}}}});
    const auto outcome = on_lockdown<std::pair<LinkResult<plist::Value>, LinkResult<plist::Value>>>(
        standin,
        [](DeviceConnection& c)
            -> asio::awaitable<std::pair<LinkResult<plist::Value>, LinkResult<plist::Value>>> {
          auto first = co_await lockdown_get_value(c, "DeviceName", std::nullopt);
          // After a broken or missing reply the place in the stream is unknown, and a late answer
          // could be taken for the next one. The connection therefore gives up its stream, and the
          // second call fails without using it.
          EXPECT_FALSE(c.has_stream());
          auto second = co_await lockdown_get_value(c, "ProductType", std::nullopt);
          co_return std::pair{std::move(first), std::move(second)};
        });
    ASSERT_FALSE(outcome.first) << c.fault;
    EXPECT_EQ(outcome.first.error(), c.expected) << c.fault;
    ASSERT_FALSE(outcome.second) << c.fault;
    EXPECT_EQ(outcome.second.error(), (DeviceLinkError{Kind::NoEstablishedConnection, ""}));
    // Only the first request reached the device.
    EXPECT_EQ(standin.messages("lockdown").size(), 1u) << c.fault;
  }
}

}  // namespace
}  // namespace pralix::devicelink
