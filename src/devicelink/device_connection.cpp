/*
 * Carries bytes to and from a device over either a plain socket or a TLS stream, choosing by what
 * the variant holds at the time of the call. Each write or framed read runs under one deadline set
 * on the underlying socket, and a failure empties the variant so that no later call continues in
 * the middle of a message. For a TLS upgrade the plain socket is taken out and the finished
 * session put in its place.
 */
#include "devicelink/device_connection.h"

namespace pralix::devicelink {

DeviceConnection::DeviceConnection(Socket socket, std::string label_text)
    : label(std::move(label_text)), stream_(std::move(socket)) {}

// Needs a stream: with the variant empty, std::get throws std::bad_variant_access.
Socket& DeviceConnection::lowest_layer() {
  if (auto* tls = std::get_if<std::unique_ptr<TlsSession>>(&stream_)) {
    return (*tls)->stream.next_layer();
  }
  return std::get<Socket>(stream_);
}

asio::awaitable<LinkStatus> DeviceConnection::write(std::span<const std::uint8_t> bytes) {
  const LinkStatus failure =
      co_await with_deadline(lowest_layer(), [&]() -> asio::awaitable<std::error_code> {
        if (auto* tls = std::get_if<std::unique_ptr<TlsSession>>(&stream_)) {
          co_return co_await write_all((*tls)->stream, bytes);
        }
        co_return co_await write_all(std::get<Socket>(stream_), bytes);
      });
  if (failure) drop_stream();
  co_return failure;
}

asio::awaitable<LinkResult<SecureBytes>> DeviceConnection::read_framed(std::size_t max_body) {
  SecureBytes body;
  LinkStatus too_long;
  auto read_bytes = [&](auto& stream) -> asio::awaitable<std::error_code> {
    std::uint8_t prefix[4];
    if (auto e = co_await read_exact(stream, std::span(prefix))) co_return e;
    // The first byte is the most significant: 00 00 01 02 gives 258. Widening before the shifts
    // keeps the top byte out of the sign bit of an int.
    const std::size_t size = std::size_t(prefix[0]) << 24 | std::size_t(prefix[1]) << 16 |
                             std::size_t(prefix[2]) << 8 | prefix[3];
    if (size > max_body) {
      too_long = DeviceLinkError{DeviceLinkError::Kind::PropertyList,
                                 "message of " + std::to_string(size) + " bytes is too long"};
      // Success here only ends the read early; the failure travels in too_long, since an error
      // code could not carry its text.
      co_return std::error_code();
    }
    co_return co_await read_message_body(stream, size, body);
  };
  LinkStatus failure =
      co_await with_deadline(lowest_layer(), [&]() -> asio::awaitable<std::error_code> {
        if (auto* tls = std::get_if<std::unique_ptr<TlsSession>>(&stream_)) {
          co_return co_await read_bytes((*tls)->stream);
        }
        co_return co_await read_bytes(std::get<Socket>(stream_));
      });
  // An error of the exchange itself takes precedence over the length failure.
  if (!failure) failure = std::move(too_long);
  if (!failure) co_return body;
  drop_stream();  // out of step with the peer from here on
  co_return std::move(*failure);
}

std::optional<Socket> DeviceConnection::take_plain_socket() {
  auto* socket = std::get_if<Socket>(&stream_);
  if (!socket) return std::nullopt;
  std::optional<Socket> taken(std::move(*socket));
  // A moved-from socket would still count as a stream, so the variant is emptied until put_tls
  // fills it.
  stream_ = std::monostate();
  return taken;
}

}  // namespace pralix::devicelink
