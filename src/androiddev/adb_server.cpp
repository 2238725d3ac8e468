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

// One step of the exchange, which fails the whole exchange when it fails.
template <class Step>
asio::awaitable<bool> step(devicelink::Socket& socket, Step body) {
  co_return !co_await devicelink::with_deadline(socket, std::move(body));
}

}  // namespace

std::optional<std::string> adb_host_request(std::string_view service) {
  if (service.size() > kLongestText) return std::nullopt;
  char digits[kLengthDigits + 1];
  const auto [end, error] =
      std::to_chars(digits, digits + sizeof(digits), static_cast<unsigned>(service.size()), 16);
  std::string request(kLengthDigits - static_cast<std::size_t>(end - digits), '0');
  request.append(digits, end);
  request += service;
  return request;
}

std::optional<std::size_t> adb_host_length(std::string_view digits) {
  std::size_t length = 0;
  const char* end = digits.data() + digits.size();
  const auto [last, error] = std::from_chars(digits.data(), end, length, 16);
  if (digits.size() != kLengthDigits || error != std::errc() || last != end) return std::nullopt;
  return length;
}

asio::awaitable<AdbServerList> adb_server_devices(std::uint16_t port) {
  devicelink::Socket socket(co_await asio::this_coro::executor);
  const asio::generic::stream_protocol::endpoint server(
      asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), port));
  const bool connected = co_await step(socket, [&]() -> asio::awaitable<std::error_code> {
    std::error_code error;
    co_await socket.async_connect(server, asio::redirect_error(asio::use_awaitable, error));
    co_return error;
  });
  AdbServerList answer{.reached = connected};
  if (!connected) co_return answer;

  const SecureBytes request = secure_bytes(*adb_host_request("host:devices-l"));
  if (!co_await step(socket, [&] { return devicelink::write_all(socket, std::span(request)); })) {
    co_return answer;
  }
  std::uint8_t head[8];  // the status, then the length of the text
  if (!co_await step(socket, [&] { return devicelink::read_exact(socket, std::span(head)); })) {
    co_return answer;
  }
  const std::string_view head_text = as_text(head);
  const auto length = adb_host_length(head_text.substr(4));
  if (!head_text.starts_with("OKAY") || !length) co_return answer;
  SecureBytes lines(*length);
  if (co_await step(socket, [&] { return devicelink::read_exact(socket, std::span(lines)); })) {
    answer.lines = as_text(lines);
  }
  co_return answer;
}

}  // namespace pralix
