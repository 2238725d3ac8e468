#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

namespace pralix {

// Where a call's answer goes. The host (window shell or test host) supplies it and decides on
// which thread the page finally hears the answer; the dispatcher may answer from any thread.
class ReplyChannel {
 public:
  virtual ~ReplyChannel() = default;
  virtual void resolve(std::string json_text) = 0;
  virtual void reject(std::string error_text) = 0;
};

// A one-shot handle on a reply channel: the first answer goes through, later ones are dropped.
// A call dropped without an answer is rejected, so no page promise waits forever.
class Reply {
 public:
  explicit Reply(std::shared_ptr<ReplyChannel> channel) : channel_(std::move(channel)) {}
  Reply(Reply&&) = default;
  Reply& operator=(Reply&&) = default;
  ~Reply();

  void resolve(std::string json_text);
  void reject(std::string error_text);
  bool answered() const { return channel_ == nullptr; }

 private:
  std::shared_ptr<ReplyChannel> channel_;
};

// The body of a call as the host hands it over: normally a JSON value, sometimes raw bytes.
struct RawBytes {
  std::vector<std::uint8_t> bytes;
};
using CallBody = std::variant<nlohmann::json, RawBytes>;

struct BridgeCall {
  std::string command;
  CallBody body;
  Reply reply;
};

}  // namespace pralix
