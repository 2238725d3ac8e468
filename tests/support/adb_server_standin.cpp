/*
 * Plays scripted replies to clients on the loopback address from one background thread. The
 * constructor listens before it starts the thread, so a client can connect as soon as it returns.
 * For each reply in turn, serve accepts a connection, records the request and sends the bytes in
 * two parts. A mutex guards the request list and the stop flag, and the condition variable lets
 * the destructor cut short pauses and silent connections.
 */
#include "support/adb_server_standin.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace pralix::testing {
namespace {

// Reads exactly `size` bytes; false when the peer closes first.
bool read_exact(int fd, std::string& into, std::size_t size) {
  // The size includes what the string already holds, so a second call can extend it. Capping each
  // read at the missing amount leaves later bytes in the socket.
  while (into.size() < size) {
    char chunk[256];
    const ssize_t n = ::recv(fd, chunk, std::min(sizeof(chunk), size - into.size()), 0);
    if (n <= 0) return false;
    into.append(chunk, static_cast<std::size_t>(n));
  }
  return true;
}

// Sends all of `bytes`; a client that has gone away ends it without a signal.
void send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

AdbServerStandIn::AdbServerStandIn(std::vector<AdbServerReply> replies, std::uint16_t port)
    : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{
      .sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
  socklen_t length = sizeof(address);
  const int reuse = 1;  // a port given back a moment ago is taken again at once
  if (!listener_ ||
      ::setsockopt(listener_.get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse)) != 0 ||
      ::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_.get(), 8) != 0 ||
      ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("the stand-in server cannot listen");
  }
  // With port 0 the kernel chooses the port at bind, and getsockname has written that choice into
  // address.
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this, replies = std::move(replies)]() mutable { serve(replies); });
}

AdbServerStandIn::~AdbServerStandIn() {
  {
    // Setting the flag under the lock keeps serve from testing it, missing the notification and
    // then sleeping.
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
      // For 000chost:version the digits give 12, so the request is read up to 16 bytes, prefix
      // included.
      const std::size_t length = std::strtoul(request.c_str(), nullptr, 16);
      read_exact(connection.get(), request, 4 + length);
    }
    std::unique_lock lock(mutex_);
    // Recorded before anything is sent, so a client that has its answer will find its request
    // listed.
    requests_.push_back(request);
    if (reply.silent) {
      ending_.wait(lock, [&] { return stopping_; });
      return;
    }
    const std::string_view bytes = reply.bytes;
    // The min keeps substr from throwing on a reply shorter than 8 bytes, whose second part is
    // then empty.
    for (const std::string_view part :
         {bytes.substr(0, 8), bytes.substr(std::min<std::size_t>(8, bytes.size()))}) {
      if (ending_.wait_for(lock, reply.pause, [&] { return stopping_; })) return;
      send_all(connection.get(), part);
    }
  }
}

std::string adb_server_reply(std::string_view status, std::string_view text) {
  char length[5];
  // Four hex digits limit the text to 65,535 bytes; the text device gets the length 0006.
  std::snprintf(length, sizeof(length), "%04zx", text.size());
  return std::string(status) + length + std::string(text);
}

}  // namespace pralix::testing
