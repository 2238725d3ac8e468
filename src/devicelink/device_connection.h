#pragma once

#include <asio/awaitable.hpp>
#include <asio/ssl/context.hpp>
#include <asio/ssl/stream.hpp>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "devicelink/stream_io.h"

namespace pralix::devicelink {

// A TLS session over the device's socket, with the configuration it was made from: the
// configuration and the verifier's copy of the expected device certificate live exactly as long
// as the stream that uses them.
struct TlsSession {
  TlsSession(SecureBytes expected_device_certificate, asio::ssl::context configured, Socket socket)
      : device_certificate(std::move(expected_device_certificate)),
        context(std::move(configured)),
        stream(std::move(socket), context) {}

  SecureBytes device_certificate;
  asio::ssl::context context;
  asio::ssl::stream<Socket> stream;
};

// One byte stream to one TCP port of one device: the plain socket the daemon handed over, after a
// TLS upgrade the TLS stream over it, or none once a failure dropped it. Releasing the
// connection closes the stream.
class DeviceConnection {
 public:
  DeviceConnection(Socket socket, std::string label);

  std::string label;                      // sent as "Label" in lockdown requests
  std::optional<std::string> udid;        // attached by the caller to service connections
  std::optional<std::string> session_id;  // of the last StartSession reply

  bool has_stream() const { return !std::holds_alternative<std::monostate>(stream_); }
  bool encrypted() const { return std::holds_alternative<std::unique_ptr<TlsSession>>(stream_); }

  // Writes the bytes whole within the exchange limit. Call only with a stream. This and
  // `read_framed` drop the stream on any failure, since it may then stand inside a message.
  asio::awaitable<LinkStatus> write(std::span<const std::uint8_t> bytes);
  // Reads a 4-byte big-endian length, then the body, within one exchange limit. A length above
  // `max_body` fails as PropertyList without reading or allocating the body.
  asio::awaitable<LinkResult<SecureBytes>> read_framed(std::size_t max_body);

  // The plain socket, taken out for a TLS handshake; nothing when the connection has none.
  std::optional<Socket> take_plain_socket();
  void put_tls(std::unique_ptr<TlsSession> session) { stream_ = std::move(session); }
  void drop_stream() { stream_ = std::monostate(); }

 private:
  Socket& lowest_layer();

  std::variant<std::monostate, Socket, std::unique_ptr<TlsSession>> stream_;
};

}  // namespace pralix::devicelink
