/*
 * Talks to the adb server on the loopback address as coroutines over a plain socket. An exchange
 * opens a socket, puts one deadline over it, connects and writes the framed request, then reads
 * the reply in fixed-size pieces. The framing and the length parsing are plain functions without a
 * socket, and the reader uses the latter on the reply's header. A step that fails ends the
 * exchange with none or false.
 */
#include "androiddev/adb_server.h"

#include <asio/ip/tcp.hpp>
#include <charconv>
#include <span>

#include "devicelink/stream_io.h"
#include "util/secure_bytes.h"

namespace pralix {
namespace {

constexpr std::size_t kLengthDigits = 4;
constexpr std::size_t kLongestText = 0xffff;

asio::awaitable<std::error_code> connect_local(devicelink::Socket& socket, std::uint16_t port) {
  const asio::generic::stream_protocol::endpoint server(
      asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), port));
  std::error_code error;
  co_await socket.async_connect(server, asio::redirect_error(asio::use_awaitable, error));
  co_return error;
}

// Connects to the server and sends it one request; false when nothing took it.
asio::awaitable<bool> send_request(devicelink::Socket& socket, std::uint16_t port,
                                   std::string_view service) {
  if (co_await connect_local(socket, port)) co_return false;
  // The dereference relies on callers passing short literals, which can be framed. The buffer is a
  // local of the coroutine, so it outlives the suspended write.
  const SecureBytes request = secure_bytes(*adb_host_request(service));
  co_return !co_await devicelink::write_all(socket, std::span(request));
}

}  // namespace

std::optional<std::string> adb_host_request(std::string_view service) {
  if (service.size() > kLongestText) return std::nullopt;
  char digits[kLengthDigits + 1];
  const auto [end, error] =
      std::to_chars(digits, digits + sizeof(digits), static_cast<unsigned>(service.size()), 16);
  // Pads to four digits: "host:devices-l" has 14 characters, so to_chars writes "e" and three
  // zeros go before it, giving "000e". The size check above keeps the subtraction from going below
  // zero.
  std::string request(kLengthDigits - static_cast<std::size_t>(end - digits), '0');
  request.append(digits, end);
  request += service;
  return request;
}

std::optional<std::size_t> adb_host_length(std::string_view digits) {
  std::size_t length = 0;
  const char* end = digits.data() + digits.size();
  const auto [last, error] = std::from_chars(digits.data(), end, length, 16);
  // from_chars stops at the first character that is no hex digit and still reports success, so
  // "00g0" is caught only by last != end, and "1f" only by the size.
  if (digits.size() != kLengthDigits || error != std::errc() || last != end) return std::nullopt;
  return length;
}

asio::awaitable<std::optional<std::string>> adb_server_devices(std::uint16_t port,
                                                               std::chrono::milliseconds limit) {
  devicelink::Socket socket(co_await asio::this_coro::executor);
  const devicelink::ExchangeDeadline deadline(socket, limit);
  if (!co_await send_request(socket, port, "host:devices-l")) co_return std::nullopt;
  std::uint8_t head[8];  // the status, then the length of the text
  if (co_await devicelink::read_exact(socket, std::span(head))) co_return std::nullopt;
  const std::string_view head_text = as_text(head);
  const auto length = adb_host_length(head_text.substr(4));
  // Any status but "OKAY" ends here, without reading the text after it. Four hex digits keep the
  // buffer below to at most 65,535 bytes.
  if (!head_text.starts_with("OKAY") || !length) co_return std::nullopt;
  SecureBytes lines(*length);
  if (co_await devicelink::read_exact(socket, std::span(lines))) co_return std::nullopt;
  co_return std::string(as_text(lines));
}

asio::awaitable<bool> adb_server_kill(std::uint16_t port, std::chrono::milliseconds limit) {
  devicelink::Socket socket(co_await asio::this_coro::executor);
  const devicelink::ExchangeDeadline deadline(socket, limit);
  if (!co_await send_request(socket, port, "host:kill")) co_return false;
  // The server answers "OKAY" as it ends; the request counts once sent.
  std::uint8_t status[4];
  (void)co_await devicelink::read_exact(socket, std::span(status));
  co_return true;
}

}  // namespace pralix
