/*
 * Puts a time limit on socket steps by closing the socket under them, then turns the stream error
 * that results into a failure saying why the step ended. The timer's handler and the destructor
 * meet in a shared state, and whichever runs first decides whether the socket is closed.
 */
#include "devicelink/stream_io.h"

#include <asio/error.hpp>
#include <asio/ssl/error.hpp>
#include <atomic>

namespace pralix::devicelink {
namespace {

std::atomic<std::chrono::milliseconds::rep> limit_ms{10'000};

}  // namespace

std::chrono::milliseconds exchange_time_limit() {
  return std::chrono::milliseconds(limit_ms.load());
}

void set_exchange_time_limit(std::chrono::milliseconds limit) {
  limit_ms.store(limit.count());
}

ExchangeDeadline::ExchangeDeadline(Socket& socket)
    : ExchangeDeadline(socket, exchange_time_limit()) {}

ExchangeDeadline::ExchangeDeadline(Socket& socket, std::chrono::milliseconds limit)
    : state_(std::make_shared<State>(State{&socket})), timer_(socket.get_executor(), limit) {
  // The handler holds the state, not the deadline: it may run after the deadline is gone.
  timer_.async_wait([state = state_](std::error_code error) {
    if (error || !state->socket) return;
    state->expired = true;
    std::error_code ignored;
    state->socket->close(ignored);
  });
}

ExchangeDeadline::~ExchangeDeadline() {
  // Cancelling the timer cannot recall a handler already queued as a success; the null pointer
  // makes that one return.
  state_->socket = nullptr;
  timer_.cancel();
}

DeviceLinkError stream_failure(std::error_code error, const ExchangeDeadline& deadline) {
  std::string cause;
  // Asked first, because a step ended by the deadline reports only the closing of its socket, not
  // the timeout.
  if (deadline.expired()) {
    cause = "timed out";
  } else if (error == asio::error::eof || error == asio::ssl::error::stream_truncated) {
    cause = "early eof";
  } else {
    cause = error.message();
  }
  return {DeviceLinkError::Kind::Socket, std::move(cause)};
}

}  // namespace pralix::devicelink
