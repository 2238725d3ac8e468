#include "devicelink/services/lockdown.h"

#include "devicelink/reply_dictionary.h"
#include "devicelink/sni/tls_upgrade.h"
#include "plist/codec.h"
#include "util/utf8.h"

namespace pralix::devicelink {
namespace {

using Kind = DeviceLinkError::Kind;

const DeviceLinkError kNoStream{Kind::NoEstablishedConnection, ""};

// The dictionary, or the failure that its "Error" entry reports.
LinkResult<plist::Dictionary> reply_outcome(plist::Dictionary reply) {
  const plist::Value* error = reply.find("Error");
  if (!error) return reply;
  std::string text;
  if (const auto* word = error->get_if<std::string>()) {
    text = *word;
  } else if (const auto* code = error->get_if<plist::Integer>()) {
    const auto* error_string = reply.get<std::string>("ErrorString");
    text = error_string ? *error_string : code->text();
  } else {
    return unexpected("error value is not a string or integer");
  }
  if (auto known = map_lockdown_error(text, reply)) return std::move(*known);
  if (const auto* description = reply.get<std::string>("ErrorDescription")) {
    text += " (" + *description + ")";
  }
  return DeviceLinkError{Kind::UnknownErrorType, std::move(text)};
}

}  // namespace

std::optional<DeviceLinkError> map_lockdown_error(std::string_view text,
                                                  const plist::Dictionary& reply) {
  const auto plain = [](Kind kind) { return DeviceLinkError{kind, ""}; };
  if (text.find("NSDebugDescription=Canceled by user.") != std::string_view::npos) {
    return plain(Kind::CanceledByUser);
  }
  if (text.find("Developer mode is not enabled.") != std::string_view::npos) {
    return plain(Kind::DeveloperModeNotEnabled);
  }
  if (text == "DeviceLocked") return plain(Kind::DeviceLocked);
  if (text == "GetProhibited") return plain(Kind::GetProhibited);
  if (text == "InvalidHostID") return plain(Kind::InvalidHostID);
  if (text == "InternalError") {
    const auto* detailed = reply.get<std::string>("DetailedError");
    std::string detail = detailed ? *detailed : "No context";
    if (detail.find("There is no matching entry in the device map for") != std::string::npos) {
      return plain(Kind::ImageNotMounted);
    }
    return DeviceLinkError{Kind::InternalError, std::move(detail)};
  }
  if (text == "SessionInactive") return plain(Kind::SessionInactive);
  if (text == "MalformedCommand") return plain(Kind::MalformedCommand);
  if (text == "UnsupportedWatchKey") return plain(Kind::UnsupportedWatchKey);
  return std::nullopt;
}

asio::awaitable<LinkStatus> lockdown_send_plist(DeviceConnection& connection,
                                                const plist::Dictionary& message) {
  if (!connection.has_stream()) co_return kNoStream;
  std::string body;
  try {
    body = plist::write_xml_plist(message);
  } catch (const plist::Error& e) {
    co_return DeviceLinkError{Kind::PropertyList, e.what()};
  }
  if (!is_valid_utf8(body)) co_return DeviceLinkError{Kind::Utf8Conversion, ""};
  // The whole message is assembled first, so the length prefix is known.
  SecureBytes frame;
  frame.reserve(4 + body.size());
  for (int shift = 24; shift >= 0; shift -= 8) frame.push_back(std::uint8_t(body.size() >> shift));
  frame.insert(frame.end(), body.begin(), body.end());
  co_return co_await connection.write(frame);
}

asio::awaitable<LinkResult<plist::Dictionary>> lockdown_read_reply(DeviceConnection& connection) {
  if (!connection.has_stream()) co_return kNoStream;
  auto body = co_await connection.read_framed(kMaxLockdownMessage);
  if (!body) co_return body.error();
  auto reply = reply_dictionary(*body);
  if (!reply) co_return reply.error();
  co_return reply_outcome(std::move(*reply));
}

asio::awaitable<LinkResult<plist::Value>> lockdown_get_value(DeviceConnection& connection,
                                                             std::optional<std::string> key,
                                                             std::optional<std::string> domain) {
  plist::Dictionary request =
      plist::Dictionary().with("Label", connection.label).with("Request", "GetValue");
  if (key) request.insert("Key", std::move(*key));
  if (domain) request.insert("Domain", std::move(*domain));
  if (auto failure = co_await lockdown_send_plist(connection, request)) co_return *failure;
  auto reply = co_await lockdown_read_reply(connection);
  if (!reply) co_return reply.error();
  const plist::Value* value = reply->find("Value");
  if (!value) co_return unexpected("missing Value in GetValue response");
  co_return *value;
}

asio::awaitable<LinkStatus> lockdown_start_session(DeviceConnection& connection,
                                                   const PairingRecord& record) {
  if (!connection.has_stream()) co_return kNoStream;
  // Only precedes the session request; what it gives is not used.
  (void)co_await lockdown_get_value(connection, "ProductVersion", std::nullopt);
  const plist::Dictionary request = plist::Dictionary()
                                        .with("Label", connection.label)
                                        .with("Request", "StartSession")
                                        .with("HostID", record.HostID)
                                        .with("SystemBUID", record.SystemBUID);
  if (auto failure = co_await lockdown_send_plist(connection, request)) co_return failure;
  auto reply = co_await lockdown_read_reply(connection);
  if (!reply) co_return reply.error();
  const bool* ssl = reply->get<bool>("EnableSessionSSL");
  if (!ssl) co_return unexpected("missing EnableSessionSSL in StartSession response");
  if (!*ssl) co_return unexpected("EnableSessionSSL is false in StartSession response");
  const auto* session = reply->get<std::string>("SessionID");
  connection.session_id = session ? std::optional(*session) : std::nullopt;
  co_return co_await lockdown_tls_upgrade(connection, record);
}

asio::awaitable<LinkResult<ServiceEndpoint>> lockdown_start_service(DeviceConnection& connection,
                                                                    std::string service) {
  const plist::Dictionary request =
      plist::Dictionary().with("Request", "StartService").with("Service", std::move(service));
  if (auto failure = co_await lockdown_send_plist(connection, request)) co_return *failure;
  auto reply = co_await lockdown_read_reply(connection);
  if (!reply) co_return reply.error();
  const auto* port = reply->get<plist::Integer>("Port");
  if (!port) co_return unexpected("missing Port in StartService response");
  // Negative, or beyond 64 bits.
  const auto number = port->as_u64();
  if (!number) co_return unexpected("Port is not an unsigned integer in StartService response");
  // A port beyond 16 bits is refused rather than cut to its low bits.
  if (*number > 0xFFFF) co_return unexpected("Port is above 65535 in StartService response");
  const bool* tls = reply->get<bool>("EnableServiceSSL");
  co_return ServiceEndpoint{std::uint16_t(*number), tls && *tls};
}

}  // namespace pralix::devicelink
