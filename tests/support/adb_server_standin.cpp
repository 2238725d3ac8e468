#include "support/adb_server_standin.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "util/fd_io.h"

namespace pralix::testing {
namespace {

// Reads exactly `size` bytes; false when the peer closes first.
bool read_exact(int fd, std::string& into, std::size_t size) {
  while (into.size() < size) {
    char chunk[256];
    const ssize_t n = ::recv(fd, chunk, std::min(sizeof(chunk), size - into.size()), 0);
    if (n <= 0) return false;
    into.append(chunk, static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

AdbServerStandIn::AdbServerStandIn(std::vector<AdbServerReply> replies)
    : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  socklen_t length = sizeof(address);
  if (!listener_ || ::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_.get(), 8) != 0 ||
      ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("the stand-in server cannot listen");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this, replies = std::move(replies)]() mutable { serve(replies); });
}

AdbServerStandIn::~AdbServerStandIn() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ending_.notify_all();
  ::shutdown(listener_.get(), SHUT_RDWR);  // ends a pending accept
  thread_.join();
}

std::vector<std::string> AdbServerStandIn::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void AdbServerStandIn::serve(std::vector<AdbServerReply> replies) {
  for (const AdbServerReply& reply : replies) {
    const UniqueFd connection(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection) return;
    std::string request;
    if (read_exact(connection.get(), request, 4)) {
      const std::size_t length = std::strtoul(request.c_str(), nullptr, 16);
      read_exact(connection.get(), request, 4 + length);
    }
    {
      std::unique_lock lock(mutex_);
      requests_.push_back(request);
      if (reply.silent) {
        ending_.wait(lock, [&] { return stopping_; });
        return;
      }
    }
    write_all(connection.get(), reply.bytes);
  }
}

std::string adb_server_reply(std::string_view status, std::string_view text) {
  char length[5];
  std::snprintf(length, sizeof(length), "%04zx", text.size());
  return std::string(status) + length + std::string(text);
}

}  // namespace pralix::testing
