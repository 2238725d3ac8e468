#pragma once

#include <chrono>
#include <nlohmann/json.hpp>

#include "devicelink/run.h"
#include "devicelink/stream_io.h"
#include "support/usbmuxd_standin.h"

namespace pralix::devicelink {

template <class T>
T run(asio::awaitable<T> operation) {
  return run_to_completion(std::move(operation));
}

// Shortens the exchange limit for a test that plays a silent peer; the peer never answers, so
// the outcome does not depend on how long the limit is.
class ShortExchangeLimit {
 public:
  ShortExchangeLimit() { set_exchange_time_limit(std::chrono::seconds(2)); }
  ~ShortExchangeLimit() { set_exchange_time_limit(std::chrono::seconds(10)); }
};

inline DeviceLinkError socket_error(std::string cause) {
  return {DeviceLinkError::Kind::Socket, std::move(cause)};
}
inline DeviceLinkError unexpected_response(std::string text) {
  return {DeviceLinkError::Kind::UnexpectedResponse, std::move(text)};
}

}  // namespace pralix::devicelink
