#pragma once

#include <algorithm>
#include <asio/generic/stream_protocol.hpp>
#include <asio/read.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>
#include <chrono>
#include <memory>
#include <span>
#include <system_error>

#include "devicelink/device_link_error.h"
#include "util/secure_bytes.h"

namespace pralix::devicelink {

// The byte stream that the daemon hands out: a Unix-domain or TCP socket.
using Socket = asio::generic::stream_protocol::socket;

// How long one exchange step (connecting, writing one message, reading one message, a TLS
// handshake) may take before the peer counts as silent: about 10 s. Tests that play a silent
// peer shorten it for their own process.
std::chrono::milliseconds exchange_time_limit();
void set_exchange_time_limit(std::chrono::milliseconds limit);

// Bounds the steps taken while it lives: when the limit (the exchange limit unless given) passes
// first, the socket is closed, so the pending step ends at once and any later one fails. The
// socket must stay where it is for the deadline's life.
class ExchangeDeadline {
 public:
  explicit ExchangeDeadline(Socket& socket);
  ExchangeDeadline(Socket& socket, std::chrono::milliseconds limit);
  ~ExchangeDeadline();
  ExchangeDeadline(const ExchangeDeadline&) = delete;
  ExchangeDeadline& operator=(const ExchangeDeadline&) = delete;

  bool expired() const { return state_->expired; }

 private:
  struct State {
    Socket* socket;
    bool expired = false;
  };
  std::shared_ptr<State> state_;
  asio::steady_timer timer_;
};

// The Socket failure for a stream error: "early eof" when the stream ended, "timed out" when
// the deadline closed it.
DeviceLinkError stream_failure(std::error_code error, const ExchangeDeadline& deadline);

// Takes one exchange step (a coroutine answering its stream error) under a deadline on `socket`:
// the step's failure, or none. The deadline is gone when this answers, so the caller may then
// close or drop the stream.
template <class Step>
asio::awaitable<LinkStatus> with_deadline(Socket& socket, Step step) {
  LinkStatus failure;
  {
    ExchangeDeadline deadline(socket);
    if (const std::error_code error = co_await step()) failure = stream_failure(error, deadline);
  }
  co_return failure;
}

template <class Stream>
asio::awaitable<std::error_code> write_all(Stream& stream, std::span<const std::uint8_t> bytes) {
  std::error_code error;
  co_await asio::async_write(stream, asio::buffer(bytes.data(), bytes.size()),
                             asio::redirect_error(asio::use_awaitable, error));
  co_return error;
}

template <class Stream>
asio::awaitable<std::error_code> read_exact(Stream& stream, std::span<std::uint8_t> into) {
  std::error_code error;
  if (into.empty()) co_return error;
  co_await asio::async_read(stream, asio::buffer(into.data(), into.size()),
                            asio::redirect_error(asio::use_awaitable, error));
  co_return error;
}

// Reads exactly `size` bytes into `out`. The buffer grows with the bytes that really arrive, so
// a peer that announces a long message and sends nothing cannot make it allocate that length.
template <class Stream>
asio::awaitable<std::error_code> read_message_body(Stream& stream, std::size_t size,
                                                   SecureBytes& out) {
  constexpr std::size_t kFirstChunk = 64 * 1024;
  out.clear();
  while (out.size() < size) {
    const std::size_t have = out.size();
    const std::size_t chunk = std::min(size - have, std::max(have, kFirstChunk));
    out.resize(have + chunk);
    if (const auto error = co_await read_exact(stream, std::span(out).subspan(have, chunk))) {
      co_return error;
    }
  }
  co_return std::error_code();
}

}  // namespace pralix::devicelink
