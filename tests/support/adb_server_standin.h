#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "util/unique_fd.h"

namespace pralix::testing {

// What the stand-in server does on one connection, after it has read one framed request.
struct AdbServerReply {
  std::string bytes;    // sent as they stand, then the connection is closed
  bool silent = false;  // sends nothing and holds the connection open until the stand-in ends
  // Waited before the first 8 bytes (a status and a length) and again before the rest.
  std::chrono::milliseconds pause{0};
};

// A stand-in for the bridge tool's server on 127.0.0.1, at `port` or a free one: it answers one
// connection after another with its replies in order, then takes no more, and keeps every
// request it read.
class AdbServerStandIn {
 public:
  explicit AdbServerStandIn(std::vector<AdbServerReply> replies, std::uint16_t port = 0);
  ~AdbServerStandIn();
  AdbServerStandIn(const AdbServerStandIn&) = delete;
  AdbServerStandIn& operator=(const AdbServerStandIn&) = delete;

  std::uint16_t port() const { return port_; }
  // The requests so far, each as the bytes its connection sent: four hex digits and the text.
  std::vector<std::string> requests() const;

 private:
  void serve(std::vector<AdbServerReply> replies);

  UniqueFd listener_;
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable ending_;
  bool stopping_ = false;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// A reply of the server: the status ("OKAY" or "FAIL") and the text after its length.
std::string adb_server_reply(std::string_view status, std::string_view text);

}  // namespace pralix::testing
