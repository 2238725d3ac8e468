#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>

#include "devicelink/run.h"
#include "devicelink/stream_io.h"
#include "support/usbmuxd_standin.h"

namespace pralix::devicelink {

template <class T>
T run(asio::awaitable<T> operation) {
  return run_to_completion(std::move(operation));
}

// Sets the exchange limit for a test and puts the usual one back after.
class ScopedExchangeLimit {
 public:
  explicit ScopedExchangeLimit(std::chrono::milliseconds limit) { set_exchange_time_limit(limit); }
  ~ScopedExchangeLimit() { set_exchange_time_limit(std::chrono::seconds(10)); }
};

// Shortens the exchange limit for a test that plays a silent peer; the peer never answers, so
// the outcome does not depend on how long the limit is.
class ShortExchangeLimit : public ScopedExchangeLimit {
 public:
  ShortExchangeLimit() : ScopedExchangeLimit(std::chrono::seconds(2)) {}
};

// Lengthens the exchange limit past any test's run: a silent peer is then cut off only by the
// deadline of the call under test.
class EndlessExchangeLimit : public ScopedExchangeLimit {
 public:
  EndlessExchangeLimit() : ScopedExchangeLimit(std::chrono::hours(1)) {}
};

// The answer of `call`, run on a thread of its own, once it ends within `bound`. When it does
// not, `release` runs (it must make the call end, such as by stopping the stand-in it waits on)
// and the answer is none: a call that outlives its own deadline fails its test instead of
// hanging it.
template <class Call>
std::optional<std::invoke_result_t<Call>> ended_within(std::chrono::seconds bound, Call call,
                                                       const std::function<void()>& release) {
  auto answer = std::async(std::launch::async, std::move(call));
  if (answer.wait_for(bound) == std::future_status::ready) return answer.get();
  release();
  return std::nullopt;
}

inline DeviceLinkError socket_error(std::string cause) {
  return {DeviceLinkError::Kind::Socket, std::move(cause)};
}
inline DeviceLinkError unexpected_response(std::string text) {
  return {DeviceLinkError::Kind::UnexpectedResponse, std::move(text)};
}

}  // namespace pralix::devicelink
