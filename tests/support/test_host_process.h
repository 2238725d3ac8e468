#pragma once

#include <sys/types.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pralix::testing {

// The test host of this build, started as a child with its options, its own HOME and this
// process's PATH, and called over HTTP as the page calls it.
class TestHostProcess {
 public:
  TestHostProcess(const std::string& home, const std::vector<std::string>& options);
  ~TestHostProcess();
  TestHostProcess(const TestHostProcess&) = delete;
  TestHostProcess& operator=(const TestHostProcess&) = delete;

  struct Answer {
    int status;  // 200 with the JSON text, 400 with the error text
    std::string body;
  };
  // One bridge call with the host's key, from the page's own origin.
  Answer call(const std::string& command, const nlohmann::json& args = nlohmann::json::object());
  // A bridge message of any text, from the page's own origin, on a connection of its own.
  Answer post(const std::string& body);

  pid_t pid() const { return pid_; }
  const std::string& origin() const { return origin_; }  // "http://127.0.0.1:PORT"
  const std::string& key() const { return key_; }

  // Stops the host with SIGTERM and answers its exit code (none when a signal ended it).
  std::optional<int> stop();
  // The same, with the signal `then` sent `gap` after the SIGTERM, while the host quits.
  std::optional<int> stop_twice(int then, std::chrono::milliseconds gap);

 private:
  std::optional<int> wait_for_exit();

  pid_t pid_ = -1;
  std::string origin_;
  std::string key_;
};

}  // namespace pralix::testing
