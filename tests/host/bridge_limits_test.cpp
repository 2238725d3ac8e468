// Hostile and crowded callers of the test host, over HTTP as the page calls it: refusals come
// with their texts and leave the host answering, finished connections are closed, and a burst of
// callers is all let in.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/process_readings.h"
#include "support/temp_dir.h"
#include "support/test_host_process.h"
#include "util/unique_fd.h"

namespace pralix {
namespace {

using nlohmann::json;

std::string nested(int levels, std::string_view inner) {
  return std::string(size_t(levels), '[') + std::string(inner) + std::string(size_t(levels), ']');
}

TEST(HostBridge, HostileBodiesAreRefusedAndTheHostGoesOn) {
  testing::TempDir home;
  testing::TestHostProcess host(home.path().string(), {});
  const std::string key = json(host.key()).dump();
  const auto message = [](std::string_view key_member, std::string_view args) {
    return R"({"key":)" + std::string(key_member) + R"(,"cmd":"gpu_sample","args":)" +
           std::string(args) + "}";
  };
  const std::string normal = message(key, "{}");
  const std::string deep = "Refused: the bridge call is nested too deeply";
  const std::string malformed = "Refused: the bridge call is malformed";
  struct Case {
    const char* name;
    std::string body;
    std::string refusal;
  };
  const Case cases[] = {
      {"nested 6,000 deep", message(key, nested(6000, "{}")), deep},
      {"nested 6,000 deep with a wrong key", message(R"("wrong")", nested(6000, "{}")), deep},
      {"nested 6,000 deep without a key", R"({"cmd":"gpu_sample","args":)" + nested(6000, "") + "}",
       deep},
      {"nothing but nesting", nested(6000, ""), deep},
      {"over 16 MiB", message(key, R"({"pad":")" + std::string(16 * 1024 * 1024, 'p') + R"("})"),
       "Refused: the bridge call is too large"},
      {"truncated", normal.substr(0, normal.size() - 1), malformed},
      {"a NUL after it", normal + '\0', malformed},
      {"a NUL and text after it", normal + '\0' + message(key, "{}"), malformed},
      {"text after it", normal + "x", malformed},
  };
  for (const Case& c : cases) {
    const auto refused = host.post(c.body);
    EXPECT_EQ(refused.status, 400) << c.name;
    EXPECT_EQ(refused.body, c.refusal) << c.name;
    const auto next = host.post(normal);
    EXPECT_EQ(next.status, 200) << c.name;
    EXPECT_EQ(next.body, "null") << c.name;
  }
  EXPECT_EQ(host.stop(), 0);  // a sanitizer report would end it otherwise
}

TEST(HostConnections, ClosedConnectionsLeaveNoDescriptorsBehind) {
  testing::TempDir home;
  testing::TestHostProcess host(home.path().string(), {});
  ASSERT_EQ(host.call("gpu_sample").status, 200);
  const size_t before = testing::open_descriptors(host.pid());
  // Each call comes on a connection of its own, which the caller closes once answered.
  for (int i = 0; i < 300; ++i) ASSERT_EQ(host.call("gpu_sample").status, 200) << i;
  EXPECT_LE(testing::open_descriptors(host.pid()), before + 5);
}

// Sends SIGCONT at the end of the scope, so a failed test never leaves the host stopped.
struct Stopped {
  explicit Stopped(pid_t pid) : pid(pid) { kill(pid, SIGSTOP); }
  ~Stopped() { kill(pid, SIGCONT); }
  const pid_t pid;
};

// All connections are made while the host is stopped, as when its main loop is busy: only the
// system's queue of waiting connections takes them in.
TEST(HostConnections, ABurstOfCallsIsAllAnswered) {
  constexpr int kCalls = 200;
  testing::TempDir home;
  testing::TestHostProcess host(home.path().string(), {});
  const std::string port_text = host.origin().substr(host.origin().rfind(':') + 1);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(std::uint16_t(std::stoi(port_text)));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const std::string body = json{{"key", host.key()}, {"cmd", "gpu_sample"}, {"args", {}}}.dump();
  const std::string request =
      "POST /__pralix/invoke HTTP/1.1\r\nHost: 127.0.0.1:" + port_text +
      "\r\nOrigin: " + host.origin() +
      "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
      "\r\n\r\n" + body;

  std::vector<UniqueFd> sockets;
  {
    const Stopped stopped(host.pid());
    std::vector<pollfd> waiting;
    for (int i = 0; i < kCalls; ++i) {
      UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
      ASSERT_TRUE(fd);
      const int rc = connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
      ASSERT_TRUE(rc == 0 || errno == EINPROGRESS) << i;
      waiting.push_back({fd.get(), POLLOUT, 0});
      sockets.push_back(std::move(fd));
    }
    // A connection the queue has no room for is not even made.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    size_t connected = 0;
    while (connected < waiting.size() && std::chrono::steady_clock::now() < deadline) {
      poll(waiting.data(), waiting.size(), 100);
      for (pollfd& p : waiting) {
        if (p.fd < 0 || !(p.revents & (POLLOUT | POLLERR | POLLHUP))) continue;
        int error = 0;
        socklen_t size = sizeof error;
        getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &size);
        EXPECT_EQ(error, 0);
        p.fd = -1;
        ++connected;
      }
    }
    ASSERT_EQ(connected, size_t(kCalls));
    for (const UniqueFd& fd : sockets) {
      ASSERT_EQ(send(fd.get(), request.data(), request.size(), MSG_NOSIGNAL),
                ssize_t(request.size()));
    }
  }

  int answered = 0;
  for (const UniqueFd& fd : sockets) {
    std::string response;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      pollfd p{fd.get(), POLLIN, 0};
      if (std::chrono::steady_clock::now() >= deadline || poll(&p, 1, 1000) < 0) break;
      char chunk[4096];
      const ssize_t n = recv(fd.get(), chunk, sizeof chunk, 0);
      if (n > 0) {
        response.append(chunk, size_t(n));
      } else if (n == 0 || errno != EAGAIN) {
        break;  // the host closes each connection once it has answered
      }
    }
    if (response.starts_with("HTTP/1.1 200") && response.ends_with("\r\n\r\nnull")) ++answered;
  }
  EXPECT_EQ(answered, kCalls);
}

}  // namespace
}  // namespace pralix
